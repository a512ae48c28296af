#pragma once

#include "core/domain/parish_configuration.h"
#include "base/providers/provider_container.h"
#include "data/local/tables/family_card_versions.h"
#include "features/families/domain/entities/family.h"
#include "features/families/domain/entities/family_member.h"
#include "features/families/presentation/providers/live_value.h"

#include <QDateTime>
#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class Router;

namespace families {

class FamilyCardSheetView;

// One family of the card file at "/families/:id": the card sheet under a title bar with the
// way back, the change history, the printed card, the CSV export and the deletion.
class FamilyDetailsPage : public QWidget {
    Q_OBJECT
public:
    FamilyDetailsPage(ProviderContainer &container, Router *router, const QString &familyId, QWidget *parent = nullptr);
    ~FamilyDetailsPage() override;

    // What the printed card carries besides the family and its members.
    struct FamilyCardExtras {
        std::optional<ParishConfiguration> parish; // its header
        std::optional<db::FamilyCardVersion> lastVisit; // the Kolęda note and its date
        QSet<QString> baptized; // members whose baptism the parish's register holds
    };
    // What the printed card is made of, with the members in list order; the visit date is the
    // last recorded Kolęda's, none (null) when no visit was recorded.
    static QVariantMap familyCardData(const Family &family, const QList<FamilyMember> &members,
                                      const FamilyCardExtras &extras = {});
    // The version of the latest year, deleted ones left out.
    static std::optional<db::FamilyCardVersion> lastVisit(const QList<db::FamilyCardVersion> &versions);
    // The family's address as a Polish letter writes it: "ul. Lipowa 7/3, 00-001 Kraków".
    static QString formatAddress(const Family &family);
    static QVariantMap memberToMap(const FamilyMember &member);

    QFuture<void> printFamilyCard(const Family &family);
    QFuture<void> deleteFamily(const Family &family);
    void exportFamily(const Family &family);
    QFuture<void> openHistory();
    void retry();

    // ---- what tests look at ----
    const QString &familyId() const { return m_id; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *actions() const { return m_actions; }
    // "loading", "error", "missing" or "card".
    QString bodyKey() const;
    // Made when the page first shows no family.
    QLabel *messageLabel() const { return m_message; }
    FamilyCardSheetView *sheet() const { return m_sheet; }
    std::optional<Family> familyAtHand() const;

private:
    void bind();
    void refresh();
    // The members and the pastoral visits of the card have been read (or failed).
    bool householdRead() const;
    QWidget *errorView();
    QLabel *missingView();

    ProviderContainer &m_container;
    Router *m_router;
    QString m_id;
    QPointer<LiveValue<std::optional<Family>>> m_value;
    QLabel *m_title;
    QWidget *m_actions;
    QStackedWidget *m_stack;
    QWidget *m_loading;
    QWidget *m_error = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_message = nullptr;
    FamilyCardSheetView *m_sheet = nullptr;
};

} // namespace families
