#pragma once

#include "data/local/app_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

// The program's database in a throw-away documents folder, plus a raw SQLite handle on the same
// file for the hand-written side of a comparison. The derived fixture fills the database and
// then opens the raw handle.
struct BenchDatabase {
    QTemporaryDir documents;
    // A child process of a bench (a first-in-process measure) opens the folder its parent
    // filled, named in BENCH_DOCUMENTS, rather than filling its own.
    const QString given = qEnvironmentVariable("BENCH_DOCUMENTS");
    std::unique_ptr<db::AppDatabase> database;
    sqlite3 *raw = nullptr;

    QString folder() const { return given.isEmpty() ? documents.path() : given; }
    bool filled() const { return !given.isEmpty(); }

    BenchDatabase()
    {
        db::setDocumentsDirectoryOverride(folder());
        database = std::make_unique<db::AppDatabase>(db::connect(QStringLiteral("bench")));
    }
    ~BenchDatabase()
    {
        sqlite3_close(raw);
        database->close().waitForFinished();
        db::setDocumentsDirectoryOverride({});
    }
    void openRaw(int flags = SQLITE_OPEN_READONLY)
    {
        const QString path = QDir(folder()).filePath(QStringLiteral("databases/bench/sorvia.sqlite"));
        sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    }
};

// One fixture per process, made on first use; main() resets holder() before the application
// object goes, so the database closes while its event loop still exists.
template <typename T>
struct SharedFixture {
    static std::unique_ptr<T> &holder()
    {
        static std::unique_ptr<T> fixture;
        return fixture;
    }
    static T &get()
    {
        if (!holder())
            holder() = std::make_unique<T>();
        return *holder();
    }
};
