#pragma once

#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/ui/snack_bar.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/support/parish_container.h"

#include <QTest>
#include <QVBoxLayout>

// A container whose setup state has loaded (a new account's default configuration), with
// helpers for the screens' tests.
struct SetupFixture : ParishContainer {
    explicit SetupFixture(const QString &userId = QStringLiteral("u1")) : ParishContainer(userId)
    {
        ParishSetupNotifier &n = setup();
        // Without the state the helpers below would read an empty configuration: stop here.
        if (!QTest::qWaitFor([&] { return n.status() == ParishSetupNotifier::Status::Data; }, 30000))
            qFatal("the setup state did not load");
    }
    ParishSetupNotifier &setup() { return parishSetupNotifierProvider(c); }
    ParishConfiguration configuration() { return *setup().parishConfiguration(); }
    // Gives the configuration being set up a name (and makes it the current parish).
    void name(const QString &name, bool makeCurrent = true)
    {
        ParishConfiguration c2 = configuration();
        c2.name = name;
        setup().updateParishConfiguration(c2);
        if (makeCurrent)
            currentParishProvider(c).selectParish(configuration());
        settle();
    }
    std::optional<QString> snack() { return snackBarMessengerProvider(c).current() ? std::optional(snackBarMessengerProvider(c).current()->text) : std::nullopt; }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A top-level holder with the light theme, for widgets under test.
    static QWidget *themed(QWidget *child, QSize size = QSize(900, 700))
    {
        auto *holder = new QWidget;
        installTheme(holder, lightTheme());
        auto *l = new QVBoxLayout(holder);
        l->addWidget(child);
        holder->resize(size);
        holder->show();
        return holder;
    }
};
