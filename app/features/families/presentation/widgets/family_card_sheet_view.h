#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "data/local/tables/family_card_versions.h"
#include "features/families/domain/entities/family.h"
#include "features/families/domain/entities/family_audit_log.h"
#include "features/families/domain/entities/family_member.h"
#include "features/families/domain/services/household_roles.h"
#include "features/families/presentation/providers/live_value.h"
#include "features/families/presentation/widgets/card_row_view.h"
#include "features/families/presentation/widgets/sacrament_link_dialog.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace families {

// What the header dialog hands back, as typed.
struct FamilyHeaderValues {
    QString familyName;
    QString street;
    QString houseNumber;
    QString apartmentNumber;
    QString postalCode;
    QString city;
    bool attentionRequired = false;
    QString notes;
};

// "Edytuj nagłówek i adres rodziny": the family's name, address, attention flag and notes.
class FamilyHeaderDialog : public AppDialog {
    Q_OBJECT
public:
    using Save = std::function<QFuture<bool>(const FamilyHeaderValues &)>;
    FamilyHeaderDialog(const Family &family, Save save, QWidget *parent = nullptr);
    FamilyHeaderValues values() const;
    // Saves through the sheet; closes only after a save that succeeded.
    QFuture<void> submit();

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *streetEdit() const { return m_street; }

private:
    struct Parts;
    FamilyHeaderDialog(const Family &family, Save save, Parts parts, QWidget *parent);
    static Parts makeParts(const Family &family);
    Save m_save;
    QLineEdit *m_name;
    QLineEdit *m_street;
    QLineEdit *m_house;
    QLineEdit *m_apartment;
    QLineEdit *m_postal;
    QLineEdit *m_city;
    QCheckBox *m_attention;
    QPlainTextEdit *m_notes;
};

// "Odnotuj wizytę duszpasterską (Kolędę)": year, visit date and what was agreed.
class KoledaVisitDialog : public AppDialog {
    Q_OBJECT
public:
    using Save = std::function<QFuture<bool>(const QString &yearText, const std::optional<db::DateTime> &visitDate,
                                             const QString &notes)>;
    explicit KoledaVisitDialog(Save save, QWidget *parent = nullptr);
    QFuture<void> submit();
    void pickDate();
    void setVisitDate(const db::DateTime &date);

    QLineEdit *yearEdit() const { return m_year; }
    QPlainTextEdit *notesEdit() const { return m_notes; }
    QPushButton *dateButton() const { return m_date; }

private:
    struct Parts;
    KoledaVisitDialog(Save save, Parts parts, QWidget *parent);
    static Parts makeParts();
    Save m_save;
    QLineEdit *m_year;
    QPushButton *m_date;
    QPlainTextEdit *m_notes;
    db::DateTime m_visitDate;
};

// One family's card laid out like the parish's paper card: header and address, the couple,
// the children, the other residents and the pastoral visits. Every change made here is written
// through its data layer and then entered in the family's change history; a write that failed
// is reported and leaves no entry.
class FamilyCardSheetView : public QWidget {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const FamilyMember &, sacrament_link::SacramentType)>;
    using Confirm = std::function<QFuture<bool>(const QString &question)>;

    FamilyCardSheetView(ProviderContainer &container, const Family &family, std::function<void()> printAction,
                        QWidget *parent = nullptr);
    ~FamilyCardSheetView() override;

    const Family &family() const { return m_family; }
    // The page hands over the stored family after each change.
    void setFamily(const Family &family);

    void editFamilyHeader();
    void addNewMember(const QString &function, const QString &role);
    void editMember(const FamilyMember &member);
    QFuture<void> deleteMember(FamilyMember member);
    void addKoledaVisit();
    void openHistory();
    void openSacramentLinks(const FamilyMember &member, sacrament_link::SacramentType type);

    // The writes behind the dialogs; true when the write and its audit entry were stored.
    QFuture<bool> saveHeader(FamilyHeaderValues values);
    QFuture<bool> saveNewMember(const FamilyMember &member);
    QFuture<bool> saveEditedMember(const FamilyMember &member);
    QFuture<bool> removeMember(const FamilyMember &member);
    QFuture<bool> recordVisit(QString yearText, std::optional<db::DateTime> visitDate, QString notes);
    // A history entry of this family, written with the change it describes.
    FamilyAuditNote auditNote(const QString &action, const QString &description) const;

    // A fresh member of the family for the add buttons: role, function and the family's name.
    FamilyMember newMember(const QString &function, const QString &role) const;

    // Tests replace the link dialog and the delete question.
    void setLinkOpener(LinkOpener opener) { m_linkOpener = std::move(opener); }
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

Q_SIGNALS:
    // Every message the sheet shows (also while the toasts are silent in tests).
    void feedback(SorviaToastType type, const QString &message);
    void rebuilt();

private:
    void rebuild();
    // Awaits a member write; after a success writes the audit entry.
    // The write's failure as a toast; true when it was stored.
    QFuture<bool> reportWrite(QFuture<Result<Unit>> write);
    void report(SorviaToastType type, const QString &message);
    QWidget *buildCardHeader(const HouseholdRoles &roles);
    QWidget *buildParentsSection(const HouseholdRoles &roles);
    QWidget *buildParentRow(const std::optional<FamilyMember> &person, bool husband);
    QWidget *buildChildrenSection(const HouseholdRoles &roles);
    QWidget *buildOthersSection(const HouseholdRoles &roles);
    QWidget *buildKoledaSection();
    QList<CardRowView::Piece> badges(const FamilyMember &member, bool marriages);
    // A member's row: its number or mark, who it is, birth, badges, contact and its buttons.
    QWidget *memberRow(const QString &objectName, const FamilyMember &m, CardRowView::Column lead, CardRowView::Column who,
                       const QString &birthCaption, bool withPlace, bool marriages, const QString &contactCaption,
                       int contactLines, const QString &editText, const QString &removeText, bool ruleAbove);

    ProviderContainer &m_container;
    Family m_family;
    std::function<void()> m_print;
    LiveValue<QList<FamilyMember>> *m_members = nullptr;
    LiveValue<QList<db::FamilyCardVersion>> *m_versions = nullptr;
    QVBoxLayout *m_body;
    LinkOpener m_linkOpener;
    Confirm m_confirm;
};

} // namespace families
