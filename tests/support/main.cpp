#include "support/registry.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>

std::vector<std::pair<const char *, sorvia_test::Factory>> &sorvia_test::registry()
{
    static std::vector<std::pair<const char *, Factory>> classes;
    return classes;
}

int main(int argc, char **argv)
{
    qputenv("SORVIA_TEST_MODE", "1");
    // A home of its own for every test process: the tests run in parallel, and the program's
    // default folders (the guest database under Documents, settings, the file key store, the
    // runtime folder) would otherwise be shared between them, so one test would wait on or
    // change another's files. A test's own child processes (killed writers, second computers)
    // share their parent's. Removed at the very end: Qt's own statics may still touch it.
    if (!qEnvironmentVariableIsSet("SORVIA_TEST_HOME")) {
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/sorvia-test-home-XXXXXX"));
        if (home.isValid()) {
            home.setAutoRemove(false);
            static std::string ownHome;
            ownHome = QFile::encodeName(home.path()).toStdString();
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(ownHome, ignored);
            });
            const QByteArray root = QFile::encodeName(home.path());
            qputenv("SORVIA_TEST_HOME", root);
            qputenv("HOME", root);
            qputenv("XDG_CONFIG_HOME", root + "/.config");
            qputenv("XDG_DATA_HOME", root + "/.local/share");
            qputenv("XDG_CACHE_HOME", root + "/.cache");
            qputenv("XDG_STATE_HOME", root + "/.local/state");
            qunsetenv("XDG_DOCUMENTS_DIR");
            QDir().mkpath(home.path() + QStringLiteral("/runtime"));
            QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", root + "/runtime");
        }
    }
    QApplication app(argc, argv);
    // Run only the classes named on the command line with -class Name, else all.
    QStringList only;
    QList<QByteArray> passArgs;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "-class" && i + 1 < argc) {
            only << QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        passArgs << QByteArray(argv[i]);
    }
    std::vector<char *> args;
    for (auto &a : passArgs)
        args.push_back(a.data());

    int failed = 0;
    for (auto &[name, factory] : sorvia_test::registry()) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(name)))
            continue;
        auto obj = factory();
        failed += QTest::qExec(obj.get(), int(args.size()), args.data());
    }
    return failed == 0 ? 0 : 1;
}
