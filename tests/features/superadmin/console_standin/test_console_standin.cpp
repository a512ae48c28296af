#include <QJsonObject> // before the client headers, which expect it

#include "kit/widgets/liquid_hover_expand_button.h"
#include "data/remote/supabase/supabase_client.h"
#include "features/superadmin/presentation/dialogs/confirm_restore_dialog.h"
#include "features/superadmin/presentation/pages/superadmin_dashboard_page.h"
#include "features/superadmin/presentation/pages/superadmin_parish_detail_page.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "features/superadmin/presentation/widgets/console_parts.h"
#include "standin_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/shell_fixture.h"
#include "support/shown_dialog.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// Hidden buttons with the same label are passed over. Null means not yet there, which lets the
// waits below poll with it.
LiquidHoverExpandButton *buttonIn(QWidget *root, const QString &label)
{
    for (auto *b : root->findChildren<LiquidHoverExpandButton *>())
        if (b->options().label == label && b->isVisible())
            return b;
    return nullptr;
}

// The router's current page may be the wanted page itself or a wrapper around it, so both are
// tried.
template <typename Page>
Page *pageOf(Router &router)
{
    QWidget *shown = router.currentPage();
    if (auto *p = qobject_cast<Page *>(shown))
        return p;
    return shown ? shown->findChild<Page *>() : nullptr;
}

} // namespace

// An operator lists the parishes, takes a snapshot of one and restores it.
class ConsoleStandinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void operatorSnapshotsAndRestoresAParish()
    {
        QVERIFY(!StandinEnv::get().url.isEmpty());
        StandinHttp http;
        const Account op = http.signUp("console-operator");
        // The || operator merges the role into the existing metadata and keeps the other keys.
        // This has to happen before the sign-in below, so that the new session already carries the
        // role isSuperadmin() is checked for.
        StandinSql().exec("UPDATE auth.users SET raw_app_meta_data = raw_app_meta_data || '{\"role\":\"superadmin\"}' "
                          "WHERE id::text = $1",
                          {op.id.toUtf8()});
        const Account owner = http.signUp("console-owner");
        const QString name = QStringLiteral("Parafia Świętego Łukasza ") + uniqueId().left(6);
        const QString parishId = http.createParish(owner, name);

        SupabaseClientOptions options;
        options.testMode = false;
        options.autoRefreshToken = false;
        options.requestTimeoutMs = 20000;
        auto client = std::make_shared<SupabaseClient>(StandinEnv::get().url, QString::fromUtf8(StandinEnv::get().anonKey),
                                                       options);
        QVERIFY(awaitFuture(client->auth().signInWithEmail(op.email, QStringLiteral("secret123"))).has_value());
        // The service gets a plain pointer, so the client must outlive it. Being declared earlier,
        // the client's own handle is released later.
        auto service = std::make_shared<SuperadminService>(client.get(), QStringList{}, 3600);
        QVERIFY(service->isSuperadmin());

        ShellFixture f(AuthState::signedIn(User{.id = op.id, .email = op.email}));
        // The overrides and the session flag are set before the first visit to the console, so its
        // pages start with this service and role.
        f.c.overrideWithValue(superadminServiceProvider, service);
        f.c.overrideWithValue(isSuperadminUserProvider, std::make_shared<FlagState>(true));
        f.session().setSuperadmin(true);
        f.show(1280, 720);
        f.router().go("/admin/core?tab=2");
        ShellFixture::settle();
        auto *console = pageOf<SuperadminDashboardPage>(f.router());
        QVERIFY(console);
        // Looks the rows up afresh on each call, because the list fills only when the server has
        // answered.
        const auto rowShown = [console, parishId] {
            for (auto *w : console->tabPage(2)->findChildren<QWidget *>(QStringLiteral("parishRow")))
                if (w->property("parishId").toString() == parishId)
                    return true;
            return false;
        };
        QVERIFY(QTest::qWaitFor(rowShown, 60000));

        f.router().go("/admin/core/parish/" + parishId);
        ShellFixture::settle();
        auto *detail = pageOf<SuperadminParishDetailPage>(f.router());
        QVERIFY(detail);
        // Counts all snapshot cards, or with true only those marked as safety snapshots.
        const auto cards = [detail](bool safetyOnly) {
            int n = 0;
            for (auto *w : detail->findChildren<QWidget *>(QStringLiteral("snapshotCard")))
                n += !safetyOnly || w->property("safety").toBool();
            return n;
        };
        QVERIFY(QTest::qWaitFor([&] { return buttonIn(detail, "Kopia zapasowa") != nullptr; }, 60000));
        // Counted before the click, so the wait looks for growth and does not depend on how many
        // snapshots were there already.
        const int before = cards(false);
        buttonIn(detail, "Kopia zapasowa")->click();
        QVERIFY(QTest::qWaitFor([&] { return cards(false) > before; }, 60000));
        QCOMPARE(cards(true), 0);

        // The new card is shown once the timeline has been laid out again.
        QVERIFY(QTest::qWaitFor([&] { return buttonIn(detail, "Przywróć") != nullptr; }, 30000));
        buttonIn(detail, "Przywróć")->click();
        ConfirmRestoreTenantDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownDialog<ConfirmRestoreTenantDialog>()) != nullptr; }, 30000));
        QVERIFY(!dialog->restoreButton()->isEnabled());
        // The name is typed in capitals, so the confirmation must ignore case, including for Ś and
        // Ł. A click on a disabled button does nothing, so the dialog closing below also shows
        // that the text was accepted.
        dialog->confirmationField()->setText(name.toUpper());
        dialog->restoreButton()->click();
        QVERIFY(QTest::qWaitFor([] { return !shownDialog<ConfirmRestoreTenantDialog>(); }, 60000));
        // There was no safety snapshot before the restore and there is exactly one after it:
        // restoring first saves the state it replaces.
        QVERIFY(QTest::qWaitFor([&] { return cards(true) == 1; }, 60000));
    }
};

SORVIA_TEST(ConsoleStandinTest)
#include "test_console_standin.moc"
