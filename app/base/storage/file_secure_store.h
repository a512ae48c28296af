#pragma once

#include "base/storage/secure_store.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <expected>

// Secrets in one JSON file that only its owner may read or write (permissions 0600).
// Stands in for the operating system's keyring where none answers.
class FileSecureStore : public SecureStore {
public:
    static inline const QString fileName = QStringLiteral("secure_store.json");

    explicit FileSecureStore(QString folder);

    std::optional<QString> read(const QString &key) override;
    Result<std::optional<QString>> tryRead(const QString &key) override;
    bool write(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;

    QString filePath() const { return m_path; }

private:
    enum class LoadError { io, corrupt };
    using Loaded = std::expected<QHash<QString, QString>, LoadError>;
    Loaded load() const;
    bool save(const QHash<QString, QString> &values) const;

    QString m_folder;
    QString m_path;
    QMutex m_mutex;
};
