/*
 * Builds the signed-in state that the hub tests start from: user u1, a chosen parish and a mailing
 * service pointed at the fakes. The constructor puts the service and the optional list id in place
 * before it selects the parish, so the hub finds them when it first loads. Tests then call
 * loaded() and read the hub through state() and emails().
 */
#pragma once

#include "core/providers/current_parish_provider.h"
#include "core/providers/preferences_provider.h"
#include "data/local/user_scope_controller.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "marketing_fixture.h"

#include <QTest>

// A signed-in parish whose hub talks to the loopback fakes.
struct HubFixture : SetupFixture {
    MailingFakes fakes;

    explicit HubFixture(bool configured = false, std::optional<int> listId = std::nullopt,
                        const QString &parishId = QStringLiteral("p1"), const QString &resendKey = {})
    {
        UserScopeController::instance().updateUserId(QStringLiteral("u1"));
        const ListmonkConfig config = fakes.config(configured, resendKey);
        c.overrideWith(listmonkServiceProvider, [config](ProviderContainer &) { return std::make_shared<ListmonkService>(config); });
        // The list id is stored as text under a key of this parish, so a parish selected later
        // does not get it.
        if (listId)
            prefs->setString(marketing::marketingListIdKey(parishId), QString::number(*listId));
        selectParish(parishId);
    }
    void selectParish(const QString &id)
    {
        ParishConfiguration p = configuration();
        p.id = id;
        p.name = QStringLiteral("Parafia św. Anny");
        p.addressCity = QStringLiteral("Kraków");
        p.accountNumber = QStringLiteral("PL 12 3456");
        currentParishProvider(c).selectParish(p);
        settle();
    }
    marketing::MarketingHubNotifier &hub() { return marketing::marketingHubProvider(c); }
    const marketing::MarketingHubState &state() { return hub().state(); }
    // The hub's first load has run.
    void loaded()
    {
        // Asking for the hub is what builds it. The short wait lets its load begin, as isSyncing
        // could otherwise still be false before the sync has started.
        hub();
        QTest::qWait(20);
        QVERIFY(QTest::qWaitFor([&] { return !hub().state().isSyncing; }, 15000));
    }
    QStringList emails()
    {
        QStringList out;
        for (const QVariantMap &s : state().subscribers)
            out << s.value(QStringLiteral("email")).toString();
        return out;
    }
};

inline families::Family family(const QString &name, const QString &notes, bool deleted = false,
                               const QString &attention = {}, const QString &financial = {})
{
    families::Family f;
    f.id = name;
    // An empty name becomes an absent one, so tests can pass an empty string for a family without
    // a name. The same holds for the two optional notes below.
    f.familyName = name.isEmpty() ? std::nullopt : std::optional(name);
    f.notes = notes;
    if (!attention.isEmpty())
        f.attentionNotes = attention;
    if (!financial.isEmpty())
        f.financialNotes = financial;
    f.isDeleted = deleted;
    return f;
}
