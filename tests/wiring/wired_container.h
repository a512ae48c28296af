/*
 * Points process-wide state, the documents directory and the current user, at a temporary folder
 * and "u1" until destruction, so two live instances would overwrite each other's settings.
 */
#pragma once

#include "data/local/user_scope_controller.h"
#include "data/local/app_database.h"
#include "support/shell_fixture.h"
#include "wiring/production_wiring.h"

#include <QTemporaryDir>

// One account's database in a folder of the test's own, under the program's wiring.
struct WiredContainer {
    // Declared before the shell, so the folder is removed only after the shell is destroyed.
    QTemporaryDir documents;
    ShellFixture shell;

    WiredContainer()
    {
        db::setDocumentsDirectoryOverride(documents.path());
        UserScopeController::instance().updateUserId(QStringLiteral("u1"));
        installProductionWiring(shell.c);
    }
    ~WiredContainer()
    {
        shell.window.reset();
        // Skips the close when no test step created the database; otherwise blocks until it
        // finishes, before disposal.
        if (shell.c.exists(appDatabaseProvider))
            appDatabaseProvider(shell.c).close().waitForFinished();
        shell.c.disposeAll();
        UserScopeController::instance().updateUserId(std::nullopt);
        db::setDocumentsDirectoryOverride({});
    }
    ProviderContainer &c() { return shell.c; }
};
