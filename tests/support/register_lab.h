#pragma once

// Two computers of one parish against the backend stand-in, each with a register's repository
// over its own database and backend client, the remote work on as in the program.

#include "computer_fixture.h"
#include "core/providers/sync_sources.h"
#include "features/sacraments/common/register_repository_impl.h"

#include <QTemporaryDir>

// The engine's prompt run of the asked tables, as the program's wiring hands it in; each run's
// outcome is kept for the test.
class EngineRunsOfComputer final : public TablePuller {
public:
    explicit EngineRunsOfComputer(Computer &c) : m_computer(&c) {}
    QFuture<void> pullNow(const QStringList &tables) override
    {
        std::shared_ptr<QList<SyncResult>> runs = m_runs;
        return finishedHere(m_computer->engine().synchronizeTables(tables)).then([runs](const SyncResult &r) {
            runs->append(r);
        });
    }
    // The runs finished so far.
    QList<SyncResult> runs() const { return *m_runs; }

private:
    Computer *m_computer;
    std::shared_ptr<QList<SyncResult>> m_runs = std::make_shared<QList<SyncResult>>();
};

template <typename Repository, typename Local, typename Remote>
struct RegisterOnComputer {
    std::shared_ptr<Local> local;
    std::shared_ptr<Remote> remote;
    std::shared_ptr<EngineRunsOfComputer> engineRuns;
    std::shared_ptr<Repository> repository;

    explicit RegisterOnComputer(Computer &c)
    {
        c.engine();
        engineRuns = std::make_shared<EngineRunsOfComputer>(c);
        c.container->overrideWith(tablePullerProvider, [runs = engineRuns](ProviderContainer &) {
            return std::make_shared<std::shared_ptr<TablePuller>>(runs);
        });
        local = std::make_shared<Local>(*c.database);
        remote = std::make_shared<Remote>(postgrestApiProvider(*c.container), c.client.get());
        repository = std::make_shared<Repository>(local, remote, true,
                                                  tablePullStep(*c.container, {local->descriptor().table}));
    }
};

template <typename Register>
struct RegisterLab {
    QTemporaryDir documents;
    StandinHttp http;
    Account account;
    QString parish = uniqueId(QStringLiteral("parish-"));
    QString table;
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;
    std::unique_ptr<Register> ra;
    std::unique_ptr<Register> rb;

    // A speaks to `urlOfA` and B to `urlOfB` (a gateway the test may stop, or the stand-in).
    RegisterLab(const QString &registerTable, const QString &accountName, const QString &urlOfA = StandinEnv::get().url,
                const QString &urlOfB = StandinEnv::get().url)
        : table(registerTable)
    {
        db::setDocumentsDirectoryOverride(documents.path());
        account = http.signUp(accountName);
        a = std::make_unique<Computer>(QStringLiteral("A"), urlOfA);
        b = std::make_unique<Computer>(QStringLiteral("B"), urlOfB);
        a->signIn(account.email);
        b->signIn(account.email);
        a->write(QStringLiteral("parish_configurations"), parish,
                 {{QStringLiteral("name"), QStringLiteral("Parafia św. Anny")}, {QStringLiteral("parish_id"), parish}});
        if (!a->sync().success)
            qFatal("the parish was not created");
        ra = std::make_unique<Register>(*a);
        rb = std::make_unique<Register>(*b);
        // Pushes happen when a test syncs, never by themselves: a pending edit stays pending.
        onOutboxChanged = nullptr;
    }
    ~RegisterLab()
    {
        register_repository::realtimeSlot(table).subscription.reset();
        ra.reset();
        rb.reset();
        a.reset();
        b.reset();
        db::setDocumentsDirectoryOverride({});
    }
};

// Waits for a register call of a test.
template <typename T>
T done(QFuture<T> f)
{
    if (!QTest::qWaitFor([&] { return f.isFinished(); }, 30000))
        qFatal("a register call did not finish");
    return f.result();
}
