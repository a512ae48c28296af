#pragma once

#include "kit/capture/scan_ports.h"
#include "core/validation/form_validators.h"
#include "kit/widgets/app_dialog.h"
#include "features/sacraments/common/presentation/register_form_parts.h"
#include "kit/widgets/dictation_ports.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"
#include "features/sacraments/common/presentation/register_form_fields.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QPointer>

#include <memory>
#include <optional>

class AiFieldHighlight;
class InlineDictationButton;
class ProviderContainer;
class QComboBox;
class QLabel;
class QPushButton;
class RecordEditSession;
class TextController;
struct Priest;

// The one dialog in which a marriage act is added (no record) or corrected: the act as the
// book shows it, the parish's place and priests to choose from, dictation and one scanned
// act to fill it. While an existing act is open it holds the act's presence and lock.
// Closes with true after a save.
class MarriageEditDialog : public AppDialog {
    Q_OBJECT
public:
    static inline const QString parishPlace = QStringLiteral("__parish__");
    static inline const QString otherPlace = QStringLiteral("__other_place__");
    static inline const QString otherPriest = QStringLiteral("__other__");

    MarriageEditDialog(ProviderContainer &container, const std::optional<marriages::Marriage> &act,
                       QWidget *parent = nullptr);
    ~MarriageEditDialog() override;

    static QFuture<bool> open(ProviderContainer &container, QWidget *context,
                              const std::optional<marriages::Marriage> &act);

    // ---- display texts and matching ----
    static QString formatPriest(const ::Priest &priest);
    // Name, then street and "postal code city"; empty parts left out.
    static QString formatParish(const std::optional<QString> &name, const std::optional<QString> &street,
                                const std::optional<QString> &postalCode, const std::optional<QString> &city);
    static std::optional<::Priest> matchPriestByFullName(const QList<::Priest> &priests, const QString &text);
    static std::optional<::Priest> matchPriestFuzzy(const QList<::Priest> &priests, const QString &text);
    // Main priest first, then by "last first".
    static QList<::Priest> sortedPriests(QList<::Priest> priests);
    // A dictated date as dd.MM.yyyy where it reads as ISO or dd/MM/yyyy; else as given.
    static QString formatDateValue(const QString &text);
    // The first word, and the rest joined by single blanks.
    static QString firstName(const QString &fullName);
    static QString lastName(const QString &fullName);
    // The 17 changed fields sent to the server's copy of an edited act.
    static QJsonObject patchOf(const marriages::Marriage &m);

    // ---- what the user does (the controls call these; tests too) ----
    QFuture<void> save();
    void choosePriest(const QString &value);
    void choosePlace(const QString &value);
    void applyDictatedFields(const DictationFieldMap &fields);
    void undoDictation();
    QFuture<void> openOcrSheet();
    // What a scan's entry fills; the number of fields filled.
    int fillFromScan(const ParishRecordDto &entry);

    // ---- what tests look at ----
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);
    QWidget *field(const QString &key) const;
    bool isHighlighted(const QString &key) const { return m_dictation.isMarked(key); }
    QComboBox *priestCombo() const { return m_priestCombo; }
    QComboBox *placeCombo() const { return m_placeCombo; }
    QWidget *placeBox() const { return m_placeBox; }
    QWidget *priestBox() const { return m_priestBox; }
    InlineDictationButton *dictationButton() const { return m_dictationButton; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *scanButton() const { return m_scan; }
    const std::optional<QString> &selectedPriestId() const { return m_selectedPriestId; }
    bool isOtherPriest() const { return m_otherPriest; }
    const QString &placeOption() const { return m_placeOption; }
    bool isSaving() const { return m_saving; }
    // The last message the dialog showed (snack bar or the line under the form).
    const QString &lastMessage() const { return m_lastMessage; }
    QString parishText() const;

Q_SIGNALS:
    void saved();

private:
    using Buttons = RegisterFormButtons;
    using Field = RegisterFormFields::Field;
    MarriageEditDialog(ProviderContainer &container, const std::optional<marriages::Marriage> &act, Buttons buttons,
                       QWidget *parent);

    QWidget *buildContent();
    QWidget *textField(const QString &key, const QString &fieldKey, const QString &label, Validator validator,
                       int lines = 1, const QString &hint = {});
    QWidget *nameField(const QString &key, const QString &label);
    QWidget *dateField(const QString &key, const QString &fieldKey, const QString &label, bool required);
    QWidget *religionField(const QString &key, const QString &label);

    void initialize();
    void startUp();
    QList<::Priest> priests() const;
    void selectDefaultPriest();
    void selectPriest(const ::Priest &priest);
    void refresh();
    void showMessage(const QString &message, bool error);
    std::optional<QString> parishId() const;
    QFuture<void> store(const marriages::Marriage &record, bool isNew);
    void close(bool saved);
    DictationSnapshot::Values captureSnapshot() const;

    ProviderContainer &m_container;
    std::optional<marriages::Marriage> m_act;
    RegisterFormFields m_fields;
    std::optional<QString> m_selectedPriestId;
    bool m_otherPriest = false;
    QString m_placeOption;
    DictationSnapshot m_dictation;
    std::shared_ptr<RecordEditSession> m_session;
    bool m_closed = false;
    bool m_saving = false;
    QString m_lastMessage;

    InlineDictationButton *m_dictationButton = nullptr;
    QComboBox *m_priestCombo = nullptr;
    QWidget *m_priestBox = nullptr;
    QComboBox *m_placeCombo = nullptr;
    QWidget *m_placeBox = nullptr;
    QLabel *m_inlineError = nullptr;
    QPushButton *m_scan;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
