#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <cstdio>

using AppEntry = int (*)(int, const char *const *, void *);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);

    const QString modulePath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
    QLibrary module(modulePath);
    auto entry = reinterpret_cast<AppEntry>(module.resolve("sorvia_app_main"));
    if (!entry) {
        std::fprintf(stderr, "Failed to load the application module: %s\n", qPrintable(module.errorString()));
        return 1;
    }

    // The module gets the arguments without the program path.
    QList<QByteArray> utf8;
    const auto args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        utf8 << args.at(i).toUtf8();
    std::vector<const char *> argvOut;
    for (const auto &a : utf8)
        argvOut.push_back(a.constData());
    argvOut.push_back(nullptr);

    if (entry(int(utf8.size()), argvOut.data(), nullptr) != 0)
        return 1;
    return application.exec() == 0 ? 0 : 1;
}
