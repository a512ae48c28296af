#pragma once

#include "data/local/app_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

// A database of its own in a temporary Documents folder.
struct TestDatabase {
    explicit TestDatabase(const QString &scope = QStringLiteral("guest"))
    {
        db::setDocumentsDirectoryOverride(documents.path());
        database = std::make_unique<db::AppDatabase>(db::connect(scope));
    }
    ~TestDatabase()
    {
        database->close().waitForFinished();
        db::setDocumentsDirectoryOverride({});
    }
    db::AppDatabase &operator*() { return *database; }
    db::AppDatabase *operator->() { return database.get(); }
    QString filePath(const QString &scope = QStringLiteral("guest")) const
    {
        return QDir(documents.path()).filePath(QStringLiteral("databases/%1/sorvia.sqlite").arg(scope));
    }

    QTemporaryDir documents;
    std::unique_ptr<db::AppDatabase> database;
};

inline bool isUuidV4(const QString &id)
{
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return re.match(id).hasMatch();
}

// The ids the outbox and audit writers make one by one: in time order (version 7).
inline bool isOrderedUuid(const QString &id)
{
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return re.match(id).hasMatch();
}

// Either: the set-based writers make random ones.
inline bool isUuid(const QString &id) { return isUuidV4(id) || isOrderedUuid(id); }

// Raw column values for every column that an insert requires: "x" for texts, 1 for the rest.
inline QVariantMap requiredValues(const db::TableInfo &table)
{
    QVariantMap values;
    for (const auto &c : table.columnList())
        if (c.isRequiredOnInsert())
            values.insert(c.sqlName(), c.type() == db::ValueType::Text ? QVariant(QStringLiteral("x")) : QVariant(1));
    return values;
}
