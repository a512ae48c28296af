/*
 * Drives the security settings page through the router and checks what clicks leave in the secure
 * store, the session, the current location and the toast. Each test builds its own SettingsBed,
 * which seeds the store, signs in, marks the second factor as passed and then navigates, in that
 * order. The confirmation and new-codes dialogs are looked up among the shown top-level widgets,
 * after a wait for them to appear. The signed-in account is u-1, and its two-factor store keys end
 * with that id.
 */
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "features/auth/auth_test_kit.h"
#include "features/auth/data/repositories/biometric_credentials.h"
#include "features/security/presentation/pages/security_settings_page.h"
#include "features/security/presentation/widgets/security_switch.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace auth_test;

namespace {
const QString secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");

// A bed that already stands on the settings page. The provider override captures this, so a bed
// has to stay at one address while its container may still build or call the setup.
struct SettingsBed : PageBed {
    SecuritySettingsPage *page = nullptr;
    int setupDialogs = 0;
    explicit SettingsBed(bool twoFactor = true)
    {
        // Written before signIn(), so that the session can find the second factor as soon as the
        // account is known.
        if (twoFactor) {
            store->write("2fa_secret_u-1", secret);
            store->write("2fa_backup_codes_u-1", "AB12CD34");
        }
        // Takes the place of the interactive biometric setup: it counts the call, stores the
        // credentials as a completed setup would, and reports success at once. biometricSwitch()
        // reads both the counter and the stored identifier.
        c().overrideWith<BiometricAccountSetup>(biometricAccountSetupProvider, [this](ProviderContainer &pc) {
            // The inner lambda runs later than this factory, so it keeps a pointer to the
            // container, which has to outlive the setup object.
            ProviderContainer *container = &pc;
            return std::make_shared<BiometricAccountSetup>([this, container](QWidget *) {
                ++setupDialogs;
                authNotifierProvider(*container).saveBiometricCredentials("jan@parafia.pl", "tajne-haslo");
                return QtFuture::makeReadyFuture(true);
            });
        });
        awaitFuture(notifier().signIn("jan@parafia.pl", "tajne-haslo"));
        // Without this the router would hold an account with a second factor on /auth/verify-2fa,
        // and the go() below would not reach the settings page.
        session().set2FAVerifiedInSession(true);
        window.show(router().view());
        router().go("/security/settings");
        settle();
        // Null when the router ended on some other page, which opensWithTheStoredState checks
        // first.
        page = qobject_cast<SecuritySettingsPage *>(router().currentPage());
    }
    // Answers the confirmation dialog that is open.
    void answer(bool confirm)
    {
        // The dialog may appear only after the click has returned, hence the wait. A timeout
        // leaves answer() alone, since QVERIFY returns from the function it stands in.
        QVERIFY(QTest::qWaitFor([] { return shownTopLevel<ConfirmDialogCard>() != nullptr; }));
        auto *card = shownTopLevel<ConfirmDialogCard>();
        (confirm ? card->confirmButton() : card->cancelButton())->click();
        settle();
    }
};
} // namespace

class SecuritySettingsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Compares two starting states: with a stored secret the switch is on and the row for new
    // codes shows, without one the switch is off and the row is hidden. Biometric sign-in starts
    // off, as the bed stores no credentials for it.
    void opensWithTheStoredState()
    {
        SettingsBed bed;
        QVERIFY(bed.page);
        QVERIFY(bed.page->twoFactorSwitch()->isOn());
        QVERIFY(bed.page->renewCodesRow()->isVisible());
        QCOMPARE(bed.page->biometricSwitch()->isOn(), false);
        QStringList texts;
        // isVisibleTo() judges a label relative to the page, so labels inside hidden rows drop
        // out.
        for (QLabel *label : bed.page->findChildren<QLabel *>())
            if (label->isVisibleTo(bed.page))
                texts << label->text();
        // The literals reach fromUtf8() as bytes, which keeps the Polish letters intact; on
        // failure QVERIFY2 prints the text that was not found.
        for (const char *text : {"Bezpieczeństwo i logowanie", "Weryfikacja dwuetapowa (2FA)",
                                 "Wymagaj kodu jednorazowego przy każdym logowaniu", "Logowanie biometryczne",
                                 "Włącz Windows Hello (Odcisk palca / Twarz / PIN)", "Kontrola sesji",
                                 "Automatyczne wylogowanie po bezczynności", "Dziennik aktywności i audyt",
                                 "Przeglądaj dziennik zdarzeń"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);

        SettingsBed without(false);
        QVERIFY(!without.page->twoFactorSwitch()->isOn());
        QVERIFY(!without.page->renewCodesRow()->isVisible());
    }

    // Cancelling has to leave the switch and the secret as they were. Confirming has to remove the
    // backup codes along with the secret, because the service accepts a stored backup code even
    // when no secret exists.
    void disablingAsksFirst()
    {
        SettingsBed bed;
        bed.page->twoFactorSwitch()->click();
        bed.answer(false);
        QVERIFY(bed.page->twoFactorSwitch()->isOn());
        QCOMPARE(bed.store->read("2fa_secret_u-1"), std::optional<QString>(secret));

        bed.page->twoFactorSwitch()->click();
        bed.answer(true);
        QVERIFY(!bed.page->twoFactorSwitch()->isOn());
        QVERIFY(!bed.page->renewCodesRow()->isVisible());
        QCOMPARE(bed.store->read("2fa_secret_u-1"), std::nullopt);
        QCOMPARE(bed.store->read("2fa_backup_codes_u-1"), std::nullopt);
        QVERIFY(!bed.session().is2FAEnabled());
        QCOMPARE(bed.toast(), QStringLiteral("Weryfikacja dwuetapowa została wyłączona"));
    }

    // The click only navigates; the session flag turns on once the setup page has verified a code.
    // The switch is read after the navigation, so the settings page has to stay alive behind the
    // setup page.
    void switchingOnOpensTheSetupPage()
    {
        SettingsBed bed(false);
        bed.page->twoFactorSwitch()->click();
        settle();
        QCOMPARE(bed.router().currentLocation(), QStringLiteral("/security/setup-2fa"));
        // The switch follows the flag only.
        QVERIFY(!bed.page->twoFactorSwitch()->isOn());
    }

    // Two dialogs follow each other: the confirmation, then the one with the new codes. The seeded
    // AB12CD34 has to fail afterwards and a displayed code has to pass, which shows that the
    // displayed codes are the stored ones.
    void renewedCodesReplaceTheOldOnes()
    {
        SettingsBed bed;
        bed.page->renewCodesRow()->click();
        bed.answer(true);
        QVERIFY(QTest::qWaitFor([] { return shownTopLevel<AppDialog>() != nullptr; }));
        auto *dialog = shownTopLevel<AppDialog>();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Nowe kody zapasowe"));
        // One code per line: ten codes have nine line breaks between them, so split() returns ten
        // parts.
        const QStringList codes = dialog->findChild<QLabel *>("newBackupCodes")->text().split('\n');
        QCOMPARE(codes.size(), 10);
        TwoFactorAuthService &service = twoFactorAuthServiceProvider(bed.c());
        QCOMPARE(service.verifyCodeForUser("u-1", "AB12CD34"), Result<bool>(false));
        QCOMPARE(service.verifyCodeForUser("u-1", codes.first()), Result<bool>(true));
        auto buttons = dialog->actionRow()->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("Zapisałem kody"));
        buttons.first()->click();
        settle();
    }

    // The first click runs the overridden setup once, and the switch turns on because credentials
    // were saved; the second click has to take them away again.
    void biometricSwitch()
    {
        SettingsBed bed(false);
        bed.page->biometricSwitch()->click();
        settle();
        QCOMPARE(bed.setupDialogs, 1);
        QVERIFY(bed.page->biometricSwitch()->isOn());
        QCOMPARE(bed.store->read(BiometricCredentials::identifierKey), std::optional<QString>("jan@parafia.pl"));
        // Off removes what biometric sign-in would replay.
        bed.page->biometricSwitch()->click();
        settle();
        QVERIFY(!bed.page->biometricSwitch()->isOn());
        QCOMPARE(bed.store->read(BiometricCredentials::identifierKey), std::nullopt);
        QCOMPARE(bed.store->read(BiometricCredentials::passwordKey), std::nullopt);
    }

    void timeoutChoice_data()
    {
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("toast");
        // No option has -1 minutes, so this row clicks none and saves the default of 5.
        QTest::newRow("default") << -1 << "Automatyczne wylogowanie ustawione na: 5 min";
        QTest::newRow("two minutes") << 2 << "Automatyczne wylogowanie ustawione na: 2 min";
        // Zero minutes means no automatic sign-out, so its toast names no duration.
        QTest::newRow("never") << 0 << "Automatyczne wylogowanie wyłączone";
    }
    void timeoutChoice()
    {
        QFETCH(int, pick);
        QFETCH(QString, toast);
        SettingsBed bed(false);
        AppDialog *dialog = bed.page->openTimeoutDialog();
        settle();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Automatyczne wylogowanie"));
        const auto options = dialog->findChildren<TimeoutOption *>();
        QCOMPARE(options.size(), 4);
        for (TimeoutOption *option : options)
            QCOMPARE(option->isSelected(), option->minutes() == 5);
        for (TimeoutOption *option : options)
            if (option->minutes() == pick)
                QTest::mouseClick(option, Qt::LeftButton);
        // Zero is a real choice, so only a negative pick falls back to 5. With pick 2 the option
        // for 2 is selected and the other three are not.
        for (TimeoutOption *option : options)
            QCOMPARE(option->isSelected(), option->minutes() == (pick < 0 ? 5 : pick));
        // The button is found by its caption; if that changes, nothing is saved and the toast
        // check fails.
        for (QPushButton *button : dialog->actionRow()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Zapisz"))
                button->click();
        settle();
        QCOMPARE(bed.toast(), toast);
    }

    void auditLogRowOpensTheLog()
    {
        SettingsBed bed(false);
        bed.page->auditRow()->click();
        settle();
        QCOMPARE(bed.router().currentLocation(), QStringLiteral("/settings/audit-logs"));
    }
};

// The .moc include below has to stay: a Q_OBJECT class defined in a .cpp file gets its meta-object
// code from there.
SORVIA_TEST(SecuritySettingsPageTest)
#include "test_security_settings_page.moc"
