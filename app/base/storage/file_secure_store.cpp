/*
 * Keeps string pairs in one JSON object on disk and reads the whole file again for each operation.
 * load() tells a missing file, which is an empty store, from one that cannot be opened or parsed.
 * tryRead() reports both errors, write() stops on io but moves a corrupt file aside, and remove()
 * refuses both. These three hold m_mutex from load to save; load() and save() do not lock and rely
 * on that.
 */
#include "base/storage/file_secure_store.h"

#include "base/logging/secure_logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

FileSecureStore::FileSecureStore(QString folder)
    : m_folder(std::move(folder)), m_path(QDir(m_folder).filePath(fileName))
{
}

FileSecureStore::Loaded FileSecureStore::load() const
{
    QHash<QString, QString> values;
    QFile file(m_path);
    if (!file.exists())
        return values;
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(LoadError::io);
    QJsonParseError parseError;
    const auto doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // An empty file or a root that is an array counts as corrupt too, not as an empty store.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return std::unexpected(LoadError::corrupt);
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        values.insert(it.key(), it.value().toString());
    return values;
}

bool FileSecureStore::save(const QHash<QString, QString> &values) const
{
    if (!QDir().mkpath(m_folder))
        return false;
    // Create the file owner-only before anything is written into it; an existing file is
    // narrowed first. The atomic save below keeps the permissions of the file it replaces.
    {
        // NewOnly makes the open fail if the file appeared after the exists() check. The inner
        // scope closes the file before it is replaced below.
        QFile file(m_path);
        if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            return false;
    }
    if (!QFile::setPermissions(m_path, ownerOnly))
        return false;

    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    // QSaveFile writes to a temporary file and renames it on commit, so an interrupted save leaves
    // the old contents whole. commit() also fails if an earlier write did, which is why the result
    // of write() is not tested.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!out.commit())
        return false;
    return QFile::setPermissions(m_path, ownerOnly);
}

Result<std::optional<QString>> FileSecureStore::tryRead(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const auto values = load();
    if (!values)
        return fail(CacheFailure(values.error() == LoadError::io
                                     ? QStringLiteral("Secure store file cannot be opened: ") + m_path
                                     : QStringLiteral("Secure store file cannot be parsed: ") + m_path));
    auto it = values->find(key);
    if (it == values->end())
        return std::optional<QString>();
    return std::optional<QString>(*it);
}

std::optional<QString> FileSecureStore::read(const QString &key)
{
    // Takes no lock here, because tryRead() does and QMutex is not recursive. A failure looks like
    // an absent key; callers that must tell them apart use tryRead().
    auto result = tryRead(key);
    return result ? *result : std::nullopt;
}

bool FileSecureStore::write(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    auto values = load();
    // The contents may be intact but unreadable just now, so they must not be replaced by a set
    // holding this one key.
    if (!values && values.error() == LoadError::io)
        return false;
    if (!values) {
        // Unparsable: keep it aside rather than overwrite whatever it still holds.
        const QString aside =
            m_path + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        // QFile::rename() does not overwrite an existing target. If the move fails, the unparsable
        // file stays where it is and nothing is written.
        if (!QFile::rename(m_path, aside))
            return false;
        logWarning(QStringLiteral("Secure store file could not be parsed and was moved aside: ") + aside);
        values = QHash<QString, QString>{};
    }
    values->insert(key, value);
    return save(*values);
}

bool FileSecureStore::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    auto values = load();
    if (!values)
        return false;
    // An absent key is a success, and the file is neither created nor rewritten for it.
    if (!values->remove(key))
        return true;
    return save(*values);
}
