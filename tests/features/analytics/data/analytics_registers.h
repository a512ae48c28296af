/*
 * Builds register rows in layers: the required values first, then id, parish and act numbers, and
 * last what the case names, so the later layer wins.
 */
#pragma once

#include "data/local/database_fixture.h"
#include "support/await_future.h"

#include <QDateTime>

// A fresh database with rows made from the required columns and the values a case names.
namespace analytics_fixture {

inline const QString parish = QStringLiteral("parish-1");

// Local time, at noon unless a case tests the edge of a day, and returned as the seconds the
// database stores.
inline qint64 at(int year, int month, int day, QTime time = QTime(12, 0))
{
    return db::DateTime(QDateTime(QDate(year, month, day), time)).storedSeconds();
}

// A fixed length, so stepping over a clock change shifts the local hour.
constexpr qint64 day = 86400;

struct Registers {
    TestDatabase t;
    int next = 0;

    // The counter is shared by all tables, so ids are unique across the whole database.
    QString insert(const db::TableInfo &table, QVariantMap values)
    {
        QVariantMap row = requiredValues(table);
        const QString id = QStringLiteral("%1-%2").arg(table.tableName()).arg(++next);
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("parish_id"), parish);
        row.insert(QStringLiteral("is_deleted"), 0);
        // Act numbers are unique within a parish.
        for (const char *number : {"baptism_number", "certificate_number", "funeral_act_number"})
            if (row.contains(QLatin1String(number)))
                row.insert(QLatin1String(number), id);
        // Must come last: this lets a case override even parish_id or is_deleted.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        t->run([&](db::Connection &c) { c.insert(table, row); });
        return id;
    }
    // Age counts back from the baptism: 30 days before the default 1 June 2025 gives 2 May. An
    // empty age stores a null birth date, a negative one a birth after the baptism.
    QString baptism(const QString &firstName, std::optional<qint64> ageInDays, QVariantMap more = {})
    {
        const qint64 when = more.value(QStringLiteral("baptism_date"), at(2025, 6, 1)).toLongLong();
        more.insert(QStringLiteral("baptized_first_name"), firstName);
        more.insert(QStringLiteral("baptism_date"), when);
        more.insert(QStringLiteral("birth_date"), ageInDays ? QVariant(when - *ageInDays * day) : QVariant());
        return insert(t->baptisms(), more);
    }
};

} // namespace analytics_fixture
