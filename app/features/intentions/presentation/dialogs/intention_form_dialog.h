#pragma once

#include "kit/widgets/dictation_ports.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"

#include <QDateTime>
#include <QFuture>
#include <QWidget>

#include <optional>

class AiFieldHighlight;
class ProviderContainer;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace intentions {

class IntentionFormStateNotifier;
class MassTimeDropdown;

enum class FormSeriesType { single, gregorian, supplicatory };
enum class FormFrequency { daily, weekdays, weekly };

// Books one Mass intention, or a Gregorian (30) or supplicatory (7) series, or edits a booked
// one. Closes with true after a save.
class IntentionFormDialog : public QWidget {
    Q_OBJECT
public:
    IntentionFormDialog(ProviderContainer &container, const QDateTime &selectedDay, const QString &presetMassTime,
                        const std::optional<Intention> &intention, QWidget *parent = nullptr);
    ~IntentionFormDialog() override;

Q_SIGNALS:
    // Right before the form closes after a save.
    void saved(const QString &description);

public:

    // The days of a series; each keeps the start's time of day, counted in calendar days.
    static QList<QDateTime> calculateSeriesDates(const QDateTime &start, FormSeriesType type, FormFrequency frequency);

    void applyDictatedFields(const DictationFieldMap &fields);
    void undoDictation();
    QFuture<void> save();
    // The description of the intention being booked, as it will be saved.
    QString bookedDescription() const;

    void setSeriesType(FormSeriesType type);
    void setFrequency(FormFrequency frequency);
    FormSeriesType seriesType() const { return m_seriesType; }
    FormFrequency frequency() const { return m_frequency; }

    bool isInitialised() const { return m_initialised; }
    bool isEditing() const { return m_intention.has_value(); }
    QLabel *titleLabel() const { return m_title; }
    QLabel *massInfoLine() const { return m_massInfo; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QLineEdit *orderedByField() const { return m_orderedBy; }
    QLineEdit *amountField() const { return m_amount; }
    QCheckBox *paidSwitch() const { return m_paid; }
    QCheckBox *recordedSwitch() const { return m_recorded; }
    QPushButton *quickFillButton() const { return m_quickFill; }
    QWidget *seriesSection() const { return m_series; }
    QLabel *seriesPreview() const { return m_preview; }
    QPushButton *wizardButton() const { return m_wizard; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *errorLine() const { return m_error; }
    // The refusal of the chosen time, under the time field.
    QLabel *timeErrorLine() const { return m_timeError; }
    QLabel *amountErrorLine() const { return m_amountError; }
    static bool isTimeRefusal(const QString &message);
    MassTimeDropdown *massTimePicker() const { return m_picker; }
    const QSet<QString> &dictatedFields() const { return m_dictation.highlighted(); }

private:
    void initialise();
    void render();
    void closeWith(std::optional<bool> result);
    QFuture<void> saveSeries();
    void openWizard();
    void setAmountText(double amount);

    ProviderContainer &m_container;
    IntentionFormStateNotifier &m_form;
    QDateTime m_day;
    QString m_preset;
    std::optional<Intention> m_intention;
    FormSeriesType m_seriesType = FormSeriesType::single;
    FormFrequency m_frequency = FormFrequency::daily;
    DictationSnapshot m_dictation;
    bool m_initialised = false;
    bool m_seriesSaving = false;
    QString m_seriesError;

    QLabel *m_title;
    QPushButton *m_quickFill = nullptr;
    QStackedWidget *m_body;
    QLabel *m_massInfo;
    AiFieldHighlight *m_massInfoMark;
    MassTimeDropdown *m_picker;
    AiFieldHighlight *m_pickerMark;
    QPlainTextEdit *m_description;
    AiFieldHighlight *m_descriptionMark;
    QWidget *m_series = nullptr;
    QButtonGroup *m_typeGroup = nullptr;
    QButtonGroup *m_frequencyGroup = nullptr;
    QWidget *m_frequencyBox = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_wizard = nullptr;
    QLineEdit *m_orderedBy;
    AiFieldHighlight *m_orderedByMark;
    QLineEdit *m_amount;
    AiFieldHighlight *m_amountMark;
    QCheckBox *m_paid;
    QCheckBox *m_recorded;
    AiFieldHighlight *m_paymentMark;
    AiFieldHighlight *m_priestMark;
    QLabel *m_error;
    QLabel *m_timeError;
    QLabel *m_amountError;
    QPushButton *m_save;
    bool m_filling = false;
};

// Opens the form over the context: true when it saved, none when cancelled or when the
// Gregorian wizard took over.
QFuture<std::optional<bool>> showIntentionFormDialog(ProviderContainer &container, QWidget *context,
                                                     const QDateTime &selectedDay, const QString &presetMassTime,
                                                     const std::optional<Intention> &intention = std::nullopt);

// As above, completing with the description of what was booked (none when nothing was).
QFuture<std::optional<QString>> bookIntentionWithForm(ProviderContainer &container, QWidget *context,
                                                      const QDateTime &selectedDay, const QString &presetMassTime);

} // namespace intentions
