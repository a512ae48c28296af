/*
 * Checks the built program and its Windows parts by running other processes and judging them by
 * exit code and output. One test starts a copy of the program alone in an empty folder; the other
 * two run MinGW-w64 tools over the Windows source and the resource script, and skip themselves
 * when the tool is not installed. The paths come from SORVIA_SOURCE_DIR and SORVIA_DATA_DIR, which
 * must be set before the tests run.
 */
#include "support/registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The built program and its Windows parts, checked from outside.
class ProgramTest : public QObject {
    Q_OBJECT
private:
    static QString sourceDir() { return qEnvironmentVariable("SORVIA_SOURCE_DIR"); }

    // Runs a tool and fails the test with its output when it does not succeed.
    static void runTool(const QString &program, const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(program, arguments);
        // False both when the tool could not be started and when it runs longer than two minutes;
        // the message then names the tool only.
        QVERIFY2(tool.waitForFinished(120000), qPrintable(program));
        // exitCode() means something only after a normal exit, so a crash is ruled out first.
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 qPrintable(QString::fromLocal8Bit(tool.readAll())));
    }

private Q_SLOTS:
    void endsWithOneWithoutTheModule()
    {
        const QString built = QDir(qEnvironmentVariable("SORVIA_DATA_DIR")).filePath(QStringLiteral("../sorvia_app"));
        QVERIFY2(QFile::exists(built), qPrintable(built));
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("sorvia_app"));
        // Only the executable is copied, so nothing it looks for beside itself can be found.
        QVERIFY(QFile::copy(built, program));

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        // Started from elsewhere: the data folder is looked up beside the program, not here.
        process.setWorkingDirectory(QDir::tempPath());
        process.start(program, {QStringLiteral("--any")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("application module"));
    }

    void windowsPartsPassTheCrossCompiler()
    {
        const QString compiler = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-g++-posix"));
        if (compiler.isEmpty())
            QSKIP("The MinGW-w64 cross compiler is not installed");
        const QString runner = QDir(sourceDir()).filePath(QStringLiteral("runner"));
        // -fsyntax-only checks the source without writing an object file, and -Werror turns a
        // warning into the non-zero exit code that runTool() looks for.
        runTool(compiler, {QStringLiteral("-fsyntax-only"), QStringLiteral("-std=c++20"), QStringLiteral("-Wall"),
                           QStringLiteral("-Wextra"), QStringLiteral("-Werror"),
                           QDir(runner).filePath(QStringLiteral("windows_platform.cpp"))});
    }

    void windowsResourcesCompile()
    {
        const QString windres = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-windres"));
        if (windres.isEmpty())
            QSKIP("The MinGW-w64 resource compiler is not installed");
        const QString resources = QDir(sourceDir()).filePath(QStringLiteral("runner/resources"));
        QTemporaryDir output;
        runTool(windres, {QStringLiteral("-I"), resources, QDir(resources).filePath(QStringLiteral("sorvia_app.rc")),
                          QStringLiteral("-O"), QStringLiteral("coff"), QStringLiteral("-o"),
                          output.filePath(QStringLiteral("sorvia_app.res"))});
        // size() is 0 for a missing file too, so this covers both no output and empty output.
        QVERIFY(QFileInfo(output.filePath(QStringLiteral("sorvia_app.res"))).size() > 0);
    }
};

SORVIA_TEST(ProgramTest)
#include "test_program.moc"
