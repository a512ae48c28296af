#pragma once

// A gateway process of a test's own over the stand-in fixture's database and storage.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

// A gateway of the test's own over the fixture's database, on a port it keeps, so that a test can
// stop it and start it again while its clients keep its address. `overrides` (KEY=VALUE lines)
// take the place of the fixture's settings.
class OwnGateway {
public:
    explicit OwnGateway(const QList<QByteArray> &overrides = {}) : m_overrides(overrides)
    {
        const QString state = qEnvironmentVariable("SORVIA_STANDIN_STATE");
        QFile source(state + QStringLiteral("/standin.env"));
        if (!source.open(QIODevice::ReadOnly))
            qFatal("stand-in settings missing");
        for (const QByteArray &line : source.readAll().split('\n'))
            if (!line.startsWith("SORVIA_STANDIN_LISTEN=") && !line.isEmpty())
                m_settings += line + '\n';
        m_env = m_dir.filePath(QStringLiteral("gateway.env"));
        writeSettings();
    }
    ~OwnGateway() { stop(); }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    bool running() const { return m_process.state() == QProcess::Running; }

    void start()
    {
        if (running())
            return;
        const QString ready = m_dir.filePath(QStringLiteral("ready"));
        QFile::remove(ready);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A test killed from outside must not leave its gateway behind: it would hold the output
        // pipe the test runner waits on until the test's timeout.
        m_process.setChildProcessModifier([parent = getpid()] {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
        });
        m_process.start(qEnvironmentVariable("SORVIA_STANDIN_BIN"),
                        {QStringLiteral("serve"), QStringLiteral("--env-file"), m_env, QStringLiteral("--ready-file"), ready});
        if (!QTest::qWaitFor([&] { return QFile(ready).size() > 0 || m_process.state() == QProcess::NotRunning; }, 30000)
            || !running())
            qFatal("the gateway did not start");
        if (m_port == 0) {
            // The first start takes the port the gateway found free (a port probed here and let
            // go could be taken by another test before the gateway binds it); later starts keep it.
            QFile address(ready);
            if (!address.open(QIODevice::ReadOnly))
                qFatal("the gateway's address is missing");
            m_port = quint16(address.readAll().trimmed().split(':').last().toUInt());
            if (m_port == 0)
                qFatal("the gateway's address has no port");
            writeSettings();
        }
    }
    // Frozen: connections are still taken, but nothing is answered until resume().
    void pause()
    {
        if (running())
            ::kill(pid_t(m_process.processId()), SIGSTOP);
    }
    void resume()
    {
        if (running())
            ::kill(pid_t(m_process.processId()), SIGCONT);
    }
    // Abrupt, as a crash or a cut cable: answers in flight are lost.
    void stop()
    {
        if (!running())
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    void writeSettings()
    {
        QByteArray settings = m_settings;
        settings += "SORVIA_STANDIN_LISTEN=127.0.0.1:" + QByteArray::number(m_port) + '\n';
        for (const QByteArray &line : m_overrides)
            settings += line + '\n';
        QFile env(m_env);
        if (!env.open(QIODevice::WriteOnly | QIODevice::Truncate) || env.write(settings) != settings.size())
            qFatal("cannot write the gateway settings");
        env.close();
        env.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QList<QByteArray> m_overrides;
    QByteArray m_settings;
    QTemporaryDir m_dir;
    QString m_env;
    quint16 m_port = 0;
    QProcess m_process;
};
