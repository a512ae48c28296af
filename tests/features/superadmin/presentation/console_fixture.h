/*
 * Prepares the superadmin console for widget tests: a shell window whose service and clipboard are
 * replaced by recording fakes, with helpers that look up buttons and labels in a widget tree. The
 * constructor installs the overrides before a page exists, open() then navigates and lets events
 * settle, and the test reads widgets or the fake's records. Fixture and provider container hold
 * the same fake through shared pointers, so data changed by a test is what the next read returns.
 */
#pragma once

#include "base/platform/clipboard.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/widget_kit.h"
#include "fake_superadmin_service.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "support/shell_fixture.h"

#include <QLabel>
#include <QTest>

// Keeps just the last copied text, so a second copy overwrites the first.
struct RecordingClipboard : Clipboard {
    QString text;
    void setText(const QString &t) override { text = t; }
};

// A signed-in shell whose console service is the scripted fake; an operator unless told.
struct ConsoleFixture {
    ShellFixture shell;
    std::shared_ptr<FakeSuperadminService> fake = std::make_shared<FakeSuperadminService>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::shared_ptr<FlagState> isOperator;

    explicit ConsoleFixture(bool asOperator = true)
        : shell(AuthState::signedIn(ShellFixture::staff()), !asOperator),
          isOperator(std::make_shared<FlagState>(asOperator))
    {
        // End states at once: dialogs close without their exit animation.
        widget_kit::forceAnimations(false);
        // Operator status lives in the fake, the provider flag and the session; the constructor
        // sets them alike, so page and service agree on who is signed in.
        fake->operatorSignedIn = asOperator;
        shell.c.overrideWithValue<SuperadminService>(superadminServiceProvider, fake);
        shell.c.overrideWithValue(isSuperadminUserProvider, isOperator);
        shell.c.overrideWithValue<Clipboard>(clipboardProvider, clipboard);
        shell.session().setSuperadmin(asOperator);
    }

    ProviderContainer &c() { return shell.c; }
    Router &router() { return shell.router(); }

    template <typename Page>
    Page *open(const QString &location)
    {
        // The window is shown on the first call only; later calls navigate inside it.
        if (!shell.window)
            shell.show(1280, 720);
        router().go(location);
        settle();
        return page<Page>();
    }
    template <typename Page>
    Page *page()
    {
        QWidget *shown = router().currentPage();
        if (!shown)
            return nullptr;
        // The routed widget can be the page itself or a wrapper round it. findChild() searches
        // descendants only, so the widget itself is tried first.
        if (auto *p = qobject_cast<Page *>(shown))
            return p;
        return shown->findChild<Page *>();
    }
    static void settle() { settleEvents(8); }
    QString message() const
    {
        const auto &m = snackBarMessengerProvider(const_cast<ProviderContainer &>(shell.c)).current();
        return m ? m->text : QString();
    }
    // Call it once a message is up; message() is the one that copes with none.
    SnackBarMessenger::Kind messageKind() { return snackBarMessengerProvider(shell.c).current()->kind; }
};

inline LiquidHoverExpandButton *buttonIn(QWidget *root, const QString &label, int nth = 0)
{
    // nth drops only on a label match, because && stops earlier: nth = 1 skips one match and
    // returns the second.
    for (auto *b : root->findChildren<LiquidHoverExpandButton *>())
        if (b->options().label == label && nth-- == 0)
            return b;
    return nullptr;
}

inline QStringList buttonLabels(QWidget *root, bool enabledOnly)
{
    QStringList out;
    for (auto *b : root->findChildren<LiquidHoverExpandButton *>())
        if (!enabledOnly || b->isEnabled())
            out << b->options().label;
    return out;
}

inline bool hasText(QWidget *root, const QString &text)
{
    // The whole text must match. isHidden() reports an explicit hide only, so labels on a tab that
    // isn't current still count.
    for (auto *l : root->findChildren<QLabel *>())
        if (l->text() == text && !l->isHidden())
            return true;
    return false;
}

inline SuperadminParishOverview parish(const QString &id, const QString &name, const QString &status,
                                       std::optional<QString> diocese = std::nullopt)
{
    SuperadminParishOverview p;
    p.parishId = id;
    p.parishName = name;
    p.registrationStatus = status;
    p.diocese = diocese;
    // Derived from the id, so different ids give different accounts.
    p.userEmail = id + QStringLiteral("@parafia.pl");
    return p;
}
