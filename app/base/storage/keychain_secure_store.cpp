/*
 * Turns QtKeychain's asynchronous jobs into blocking calls and switches to the file store when no
 * keyring answers. tryRead(), write() and remove() each ask keyringInUse(), run a job through
 * runJob() and let noKeyring() judge the outcome; if it finds none, the same request goes on to
 * m_fallback. The switch lasts as long as the object, since m_useFallback is set but not reset.
 * m_mutex is held during the wait, so callers of one store take turns.
 */
#include "base/storage/keychain_secure_store.h"

#include "base/logging/secure_logger.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QWaitCondition>

#include <qt6keychain/keychain.h>

// Check timedOut before error: on a timeout, error keeps its default NoError.
struct KeychainSecureStore::Outcome {
    QKeychain::Error error = QKeychain::NoError;
    QString text = {};
    QString errorString = {};
    bool timedOut = false;
};

namespace {

// QtKeychain hands its jobs to one executor per process, which lives in the thread of the
// first job: all jobs therefore start from one thread for the life of the application.
QObject *keychainContext()
{
    // The initialiser of a function static runs once even when several threads arrive together, so
    // there is one thread and one context object.
    static QObject *context = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("keychain"));
        thread->start();
        auto *c = new QObject;
        c->moveToThread(thread);
        // Runs while the application object is being destroyed and waits for the thread to end.
        // Use the store before then, since a job queued to a stopped thread does not run.
        qAddPostRoutine([] {
            QThread *t = keychainContext()->thread();
            t->quit();
            t->wait();
        });
        return c;
    }();
    return context;
}

// Meeting point of the waiting caller and the job's handler; the mutex guards all the other
// fields.
struct Pending {
    QMutex mutex;
    QWaitCondition done;
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
    QString errorString;
};

QString defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// The keyrings of these systems answer over the session bus. Without one announced, asking
// only has the D-Bus library try to launch a bus (a fork of dbus-launch) before it gives up,
// on the way to the first window.
bool keyringReachable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // Without the address variable, look for the bus socket at its usual place: with a runtime
    // folder of /run/user/1000 this tests /run/user/1000/bus.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
#else
    return true;
#endif
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service, QString fallbackFolder, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout),
      m_fallback(fallbackFolder.isEmpty() ? defaultFolder() : fallbackFolder)
{
}

KeychainSecureStore::~KeychainSecureStore() = default;

KeychainSecureStore::Outcome KeychainSecureStore::runJob(Op op, const QString &key, const QString &value) const
{
    // Shared ownership, because the caller may time out and return first; a late handler then
    // still writes into live memory. The service name is copied for the same reason: the lambda
    // must not touch this, which may be gone by then.
    auto pending = std::make_shared<Pending>();
    const QString service = m_service;
    QMetaObject::invokeMethod(
        keychainContext(),
        [pending, op, service, key, value] {
            QKeychain::Job *job = nullptr;
            switch (op) {
            case Op::read:
                job = new QKeychain::ReadPasswordJob(service);
                break;
            case Op::write: {
                auto *w = new QKeychain::WritePasswordJob(service);
                w->setTextData(value);
                job = w;
                break;
            }
            case Op::remove:
                job = new QKeychain::DeletePasswordJob(service);
                break;
            }
            // The job deletes itself after finishing, so no pointer to it is kept.
            job->setAutoDelete(true);
            job->setKey(key);
            // Runs in the keychain thread, so it can complete while the caller's thread is
            // blocked.
            QObject::connect(job, &QKeychain::Job::finished, job, [pending, op](QKeychain::Job *j) {
                QMutexLocker lock(&pending->mutex);
                pending->error = j->error();
                pending->errorString = j->errorString();
                if (op == Op::read)
                    pending->text = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
                pending->finished = true;
                pending->done.wakeAll();
            });
            job->start();
        },
        Qt::QueuedConnection);

    QMutexLocker lock(&pending->mutex);
    QDeadlineTimer deadline(m_timeout);
    // Testing finished first covers a job that ended before the lock was taken, and the loop
    // covers spurious wake-ups. The deadline is one fixed moment: with the default 30000 ms, a
    // wake-up after 10 s leaves 20 s. Giving up does not cancel the job.
    while (!pending->finished) {
        if (!pending->done.wait(&pending->mutex, deadline))
            return {.timedOut = true};
    }
    return {pending->error, pending->text, pending->errorString, false};
}

bool KeychainSecureStore::noKeyring(const Outcome &outcome)
{
    // OtherError counts as no keyring as well. Errors outside this list, such as EntryNotFound or
    // a denied access, are answers from a working keyring and do not trigger the fallback.
    const bool missing = outcome.timedOut || outcome.error == QKeychain::NoBackendAvailable ||
        outcome.error == QKeychain::NotImplemented || outcome.error == QKeychain::OtherError;
    if (missing)
        useFallback();
    return missing;
}

bool KeychainSecureStore::keyringInUse()
{
    // The reachability test is skipped once the fallback is in use, so a bus that appears later
    // does not switch this object back.
    if (!m_useFallback && !keyringReachable())
        useFallback();
    return !m_useFallback;
}

// exchange() returns the previous value, so only the call that flips the flag logs.
void KeychainSecureStore::useFallback()
{
    // Many desktops run without a keyring: the file is the normal store there, not a failure.
    if (!m_useFallback.exchange(true))
        logInfo(QStringLiteral("No system keyring answered; secrets are kept in a file only this user can read: ") +
                m_fallback.filePath());
}

Result<std::optional<QString>> KeychainSecureStore::tryRead(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (keyringInUse()) {
        const Outcome outcome = runJob(Op::read, key, {});
        if (!noKeyring(outcome)) {
            if (outcome.error == QKeychain::NoError)
                return std::optional<QString>(outcome.text);
            // An absent entry is a successful empty result; what remains below is a refusal.
            // Neither looks into the file, which is asked only when no keyring answered.
            if (outcome.error == QKeychain::EntryNotFound)
                return std::optional<QString>();
            return fail(CacheFailure(QStringLiteral("Keyring refused the read: ") + outcome.errorString));
        }
    }
    return m_fallback.tryRead(key);
}

std::optional<QString> KeychainSecureStore::read(const QString &key)
{
    auto result = tryRead(key);
    return result ? *result : std::nullopt;
}

bool KeychainSecureStore::write(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    if (keyringInUse()) {
        const Outcome outcome = runJob(Op::write, key, value);
        // A refusal by a working keyring is returned as false; the secret is not put into the file
        // instead.
        if (!noKeyring(outcome))
            return outcome.error == QKeychain::NoError;
    }
    return m_fallback.write(key, value);
}

bool KeychainSecureStore::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (keyringInUse()) {
        const Outcome outcome = runJob(Op::remove, key, {});
        if (!noKeyring(outcome)) {
            // A copy left in the file by an earlier run without keyring goes too.
            const bool fileRemoved = m_fallback.remove(key);
            // The aim is that the key is gone, so EntryNotFound is a success. The file must agree:
            // it reports true when it lacks the key, but false when it cannot be read or saved.
            return fileRemoved && (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound);
        }
    }
    return m_fallback.remove(key);
}
