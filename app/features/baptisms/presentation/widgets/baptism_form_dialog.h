#pragma once

#include "kit/capture/scan_ports.h"
#include "kit/widgets/app_dialog.h"
#include "features/sacraments/common/presentation/register_form_fields.h"
#include "features/sacraments/common/presentation/register_form_parts.h"
#include "kit/widgets/dictation_ports.h"
#include "features/baptisms/domain/entities/baptism.h"
#include "features/baptisms/presentation/notifiers/baptism_form_notifier.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"

#include <QFuture>
#include <QHash>
#include <QPointer>

#include <memory>
#include <optional>

class AiFieldHighlight;
class InlineDictationButton;
class ProviderContainer;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class RecordEditSession;
class TextController;
class ValidatedDropdownField;
class ValidatedTextField;
struct Priest;

// The one dialog in which a baptism act is entered or corrected: every field grouped as on
// the register page, parish defaults (place, officiant, religion), the next free act number,
// dictation and one scanned act to fill the fields. While an existing act is open it holds
// the act's presence and lock. Closes with true after a save.
class BaptismFormDialog : public AppDialog {
    Q_OBJECT
public:
    static inline const QString parishPlace = QStringLiteral("__parish__");
    static inline const QString otherPlace = QStringLiteral("__other_place__");
    static inline const QString otherPriest = QStringLiteral("__other__");

    BaptismFormDialog(ProviderContainer &container, const std::optional<baptisms::Baptism> &act,
                      QWidget *parent = nullptr);
    ~BaptismFormDialog() override;

    // Shows the dialog over the context; true after a save, false otherwise.
    static QFuture<bool> open(ProviderContainer &container, QWidget *context,
                              const std::optional<baptisms::Baptism> &act);

    // The parish on one line: name, street, postal code and city, empty parts left out.
    static QString formatParish(const std::optional<QString> &name, const std::optional<QString> &street,
                                const std::optional<QString> &postalCode, const std::optional<QString> &city);
    // The priest of the list whose names (and title, when given) match, trimmed and in any
    // letter case; the first with the same title wins, else the first with the same names.
    static std::optional<::Priest> matchPriest(const QList<::Priest> &priests, const QString &firstName,
                                               const QString &lastName, const std::optional<QString> &title);
    // Main priest first, then by last and first name.
    static QList<::Priest> sortedPriests(QList<::Priest> priests);
    static QString priestLabel(const ::Priest &priest);

    // ---- what the user does (the controls call these; tests too) ----
    QFuture<void> save();
    void choosePriest(const QString &value);
    void choosePlace(const QString &value);
    void setSameAddress(bool same);
    void chooseConnection(std::optional<ParentsConnectionType> type);
    void applyDictatedFields(const DictationFieldMap &fields);
    void undoDictation();
    QFuture<void> openOcrSheet();
    // What a scan's entry fills; the number of fields filled.
    int fillFromScan(const ParishRecordDto &entry);

    // ---- what tests look at ----
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);
    ValidatedTextField *field(const QString &key) const;
    AiFieldHighlight *highlight(const QString &key) const;
    bool isHighlighted(const QString &key) const;
    QComboBox *priestCombo() const { return m_priestCombo; }
    QLabel *noPriestsNote() const { return m_noPriests; }
    QComboBox *placeCombo() const { return m_placeCombo; }
    QCheckBox *sameAddressCheck() const { return m_sameAddress; }
    ValidatedDropdownField *connectionField() const { return m_connection; }
    InlineDictationButton *dictationButton() const { return m_dictation; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *scanButton() const { return m_scan; }
    const std::optional<QString> &selectedPriestId() const { return m_selectedPriestId; }
    bool isOtherPriest() const { return m_otherPriest; }
    const QString &placeOption() const { return m_placeOption; }
    bool isNew() const { return !m_act; }
    const DictationSnapshot &dictation() const { return m_dictationState; }
    RecordEditSession *editSession() const { return m_session.get(); }
    // The parish text the place takes.
    QString parishText() const;

Q_SIGNALS:
    void saved();

private:
    using Buttons = RegisterFormButtons;
    BaptismFormDialog(ProviderContainer &container, const std::optional<baptisms::Baptism> &act, Buttons buttons,
                      QWidget *parent);


    QWidget *buildContent();
    QWidget *section(const QString &title);
    QWidget *keyed(const QString &key, QWidget *widget, std::function<QString()> get,
                   std::function<void(const QString &)> set, bool highlightable = true);
    ValidatedTextField *textField(const QString &key, ValidatedTextField *field);
    QWidget *religionField(const QString &key, const QString &label, std::function<void(const QString &)> onChanged);
    QWidget *dateField(const QString &key, const QString &label, bool required);

    void initializeControllers();
    void startUp();
    void setupBaptismPlace();
    void setupPriest();
    void selectDefaultPriest(const QList<::Priest> &list);
    void setupParentsState();
    void suggestNumber();
    void startEditSession();
    void refresh();
    void refreshPriestChoices();
    void setOfficiantControls(const std::optional<QString> &title, const QString &first, const QString &last);
    QList<::Priest> priests() const;

    bool validateAll();
    void updatePerson(const QString &who, const BaptismFormNotifier::PersonPatch &patch);
    // A person's parts from texts by field key; an empty age or maiden name clears it.
    void storePerson(const QString &who, const std::function<QString(const QString &)> &text);
    void writeStateFromFields();
    void close(bool saved);
    DictationSnapshot::Values captureSnapshot() const;

    ProviderContainer &m_container;
    std::optional<baptisms::Baptism> m_act;
    BaptismFormNotifier &m_form;
    QPointer<QObject> m_alive;

    RegisterFormFields m_fields;
    QHash<QString, TextController *> m_controllers;
    QHash<QString, ValidatedTextField *> m_textFields;
    QHash<QString, QWidget *> m_validated; // keyed fields that validate themselves

    // The officiant's hidden controls.
    QString m_priestTitle;
    QString m_priestFirst;
    QString m_priestLast;
    // The full name as the dialog opened; an untouched text keeps the stored officiant.
    QString m_openedFullName;
    std::optional<QString> m_selectedPriestId;
    bool m_otherPriest = false;
    QString m_placeOption;
    bool m_sameAddressFlag = false;
    std::optional<ParentsConnectionType> m_connectionType;

    DictationSnapshot m_dictationState;
    std::shared_ptr<RecordEditSession> m_session;
    bool m_closed = false;

    InlineDictationButton *m_dictation = nullptr;
    QComboBox *m_priestCombo = nullptr;
    QLabel *m_noPriests = nullptr;
    QWidget *m_priestFullNameBox = nullptr;
    QComboBox *m_placeCombo = nullptr;
    QWidget *m_placeBox = nullptr;
    QCheckBox *m_sameAddress = nullptr;
    QWidget *m_motherAddressBox = nullptr;
    ValidatedDropdownField *m_connection = nullptr;
    QWidget *m_connectionOtherBox = nullptr;
    QPushButton *m_scan;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
