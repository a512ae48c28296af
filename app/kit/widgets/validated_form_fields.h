#pragma once

#include "core/validation/form_validators.h"

#include <QDate>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class TextController;

// The calendar dialog of the date fields: a date between `first` and `last`, opening on
// `initial`; none when cancelled. `calendarOut` gets the calendar of the open dialog.
QFuture<std::optional<QDate>> showDatePickerDialog(QWidget *context, const QString &title, const QDate &first,
                                                   const QDate &last, const QDate &initial,
                                                   QCalendarWidget **calendarOut = nullptr);

// A read-only date field: a tap opens a calendar (today first, 1 January 1900 to 1 January
// 2100) and the picked date is written as dd.MM.yyyy into the controller. Its error shows
// through the form error state under its key.
class ValidatedDateField : public QWidget {
    Q_OBJECT
public:
    ValidatedDateField(ProviderContainer &container, const QString &fieldKey, const QString &label,
                       TextController *controller, Validator validator = {},
                       std::function<void(const QDate &)> onDateSelected = {}, QWidget *parent = nullptr);

    static QDate firstDate() { return {1900, 1, 1}; }
    static QDate lastDate() { return {2100, 1, 1}; }
    static QString format(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

    QLineEdit *input() const { return m_input; }
    // Opens the calendar; the returned view is the calendar of the open picker.
    QCalendarWidget *openPicker();
    // What picking a date does (the calendar calls it).
    void applyPickedDate(const QDate &date);
    // Runs the form's check and shows its message under the field.
    std::optional<QString> validate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ProviderContainer &m_container;
    QString m_fieldKey;
    QPointer<TextController> m_controller;
    Validator m_validator;
    std::function<void(const QDate &)> m_onDateSelected;
    QLineEdit *m_input;
    QLabel *m_validatorError;
};

// Chooses a religion among the three usual ones or "Inne" with a typed name, keeping the
// chosen text in the controller (what the record stores).
class ValidatedReligionSelectField : public QWidget {
    Q_OBJECT
public:
    static inline const QString otherValue = QStringLiteral("__other__");
    // (value, shown text) in order.
    static const QList<std::pair<QString, QString>> &options();

    ValidatedReligionSelectField(ProviderContainer &container, const QString &fieldKey, const QString &label,
                                 TextController *controller, std::function<void(const QString &)> onChanged = {},
                                 QWidget *parent = nullptr);

    QString selected() const { return m_selected; }
    // The option value the field opens on for a stored text.
    static QString initialSelection(const QString &stored);
    // What choosing an option does.
    void choose(const QString &value);
    QWidget *otherField() const { return m_otherBox; }
    QLineEdit *otherInput() const { return m_other; }
    std::optional<QString> validate();

private:
    void settleAfterFirstFrame(const QString &stored);
    void refresh();

    ProviderContainer &m_container;
    QString m_fieldKey;
    QString m_label;
    QPointer<TextController> m_controller;
    std::function<void(const QString &)> m_onChanged;
    QString m_selected;
    class QComboBox *m_combo;
    QWidget *m_otherBox;
    QLineEdit *m_other;
    QLabel *m_validatorError;
};
