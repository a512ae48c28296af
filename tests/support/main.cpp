#include "support/registry.h"

#include <QApplication>
#include <QTest>

std::vector<std::pair<const char *, sorvia_test::Factory>> &sorvia_test::registry()
{
    static std::vector<std::pair<const char *, Factory>> classes;
    return classes;
}

int main(int argc, char **argv)
{
    qputenv("SORVIA_TEST_MODE", "1");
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
