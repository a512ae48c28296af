#pragma once

// Binding values to statements and reading them back, by the storage rules of the columns.
// Included by the table implementations and the connection only (it pulls in sqlite3.h).

#include "data/local/converters.h"
#include "data/local/date_time.h"
#include "data/local/text_pool.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <optional>

namespace db::sql {

inline void bindNull(sqlite3_stmt *s, int i) { sqlite3_bind_null(s, i); }

// The text stays owned by the caller until the statement is reset.
inline void bindValue(sqlite3_stmt *s, int i, const QString &v)
{
    static const char16_t empty[1] = {0};
    const void *data = v.isEmpty() ? static_cast<const void *>(empty) : static_cast<const void *>(v.utf16());
    sqlite3_bind_text16(s, i, data, static_cast<int>(v.size() * 2), SQLITE_STATIC);
}
inline void bindOwnedText(sqlite3_stmt *s, int i, const QString &v)
{
    const QByteArray utf8 = v.toUtf8();
    sqlite3_bind_text(s, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}
inline void bindValue(sqlite3_stmt *s, int i, qint64 v) { sqlite3_bind_int64(s, i, v); }
inline void bindValue(sqlite3_stmt *s, int i, double v) { sqlite3_bind_double(s, i, v); }
inline void bindValue(sqlite3_stmt *s, int i, bool v) { sqlite3_bind_int64(s, i, v ? 1 : 0); }
inline void bindValue(sqlite3_stmt *s, int i, const DateTime &v) { sqlite3_bind_int64(s, i, v.storedSeconds()); }
inline void bindValue(sqlite3_stmt *s, int i, const ModulesEnabledMap &v)
{
    bindOwnedText(s, i, ModulesEnabledConverter::toSql(v));
}
inline void bindValue(sqlite3_stmt *s, int i, const QList<DateTime> &v)
{
    bindOwnedText(s, i, DateTimeListConverter::toSql(v));
}
template <typename T>
void bindValue(sqlite3_stmt *s, int i, const std::optional<T> &v)
{
    if (v)
        bindValue(s, i, *v);
    else
        bindNull(s, i);
}
// A raw SQL value: NULL, integer (and bool), real, text, blob; date-times as whole seconds.
void bindVariant(sqlite3_stmt *s, int i, const QVariant &v);

// One result value, whatever its source (a statement column or a raw map entry).
struct Cell {
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    const char *text = nullptr;
    int length = 0;
    bool isNull() const { return type == SQLITE_NULL; }
};

inline Cell cellOf(sqlite3_stmt *s, int column)
{
    // The column's value is looked up once; each sqlite3_column_* call would look it up and
    // check the statement again. A connection is only ever used by one thread at a time.
    sqlite3_value *v = sqlite3_column_value(s, column);
    Cell c;
    c.type = sqlite3_value_type(v);
    switch (c.type) {
    case SQLITE_INTEGER: c.i = sqlite3_value_int64(v); break;
    case SQLITE_FLOAT: c.d = sqlite3_value_double(v); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        c.text = reinterpret_cast<const char *>(c.type == SQLITE_TEXT ? sqlite3_value_text(v) : sqlite3_value_blob(v));
        c.length = sqlite3_value_bytes(v);
        break;
    default: break;
    }
    return c;
}
// `storage` keeps the text of a string value alive while the cell is used.
Cell cellOf(const QVariant &v, QByteArray &storage);

// Thrown by the decoders; the table turns it into a RowReadException naming table and column.
struct ReadError {
    QString reason;
};

[[noreturn]] void throwNull();

inline QString textOf(const Cell &c)
{
    switch (c.type) {
    case SQLITE_INTEGER: return QString::number(c.i);
    case SQLITE_FLOAT: return QString::number(c.d, 'g', QLocale::FloatingPointShortest);
    default: return QString::fromUtf8(c.text, c.length);
    }
}
qint64 integerOf(const Cell &c);
double realOf(const Cell &c);
DateTime dateTimeOf(const Cell &c);

inline void decode(const Cell &c, QString &out)
{
    if (c.isNull())
        throwNull();
    out = textOf(c);
}
inline void decode(const Cell &c, qint64 &out)
{
    if (c.isNull())
        throwNull();
    out = c.type == SQLITE_INTEGER ? c.i : integerOf(c);
}
inline void decode(const Cell &c, double &out)
{
    if (c.isNull())
        throwNull();
    out = c.type == SQLITE_FLOAT ? c.d : realOf(c);
}
inline void decode(const Cell &c, bool &out)
{
    if (c.isNull())
        throwNull();
    out = (c.type == SQLITE_INTEGER ? c.i : integerOf(c)) != 0;
}
inline void decode(const Cell &c, DateTime &out)
{
    if (c.isNull())
        throwNull();
    out = dateTimeOf(c);
}
inline void decode(const Cell &c, QString &out, TextPool &texts, int column)
{
    if (c.isNull())
        throwNull();
    out = c.type == SQLITE_TEXT ? texts.text(column, c.text, c.length) : textOf(c);
}
inline void decode(const Cell &c, std::optional<QString> &out, TextPool &texts, int column)
{
    if (c.isNull())
        out.reset();
    else
        out = c.type == SQLITE_TEXT ? texts.text(column, c.text, c.length) : textOf(c);
}
void decode(const Cell &c, ModulesEnabledMap &out);
void decode(const Cell &c, QList<DateTime> &out);
template <typename T>
void decode(const Cell &c, std::optional<T> &out)
{
    if (c.isNull()) {
        out.reset();
        return;
    }
    T v{};
    decode(c, v);
    out = std::move(v);
}

// The SQL value of a field, as a row's column values hold it.
inline QVariant toSqlVariant(const QString &v) { return v; }
inline QVariant toSqlVariant(qint64 v) { return v; }
inline QVariant toSqlVariant(double v) { return v; }
inline QVariant toSqlVariant(bool v) { return qint64(v ? 1 : 0); }
inline QVariant toSqlVariant(const DateTime &v) { return v.storedSeconds(); }
inline QVariant toSqlVariant(const ModulesEnabledMap &v) { return ModulesEnabledConverter::toSql(v); }
inline QVariant toSqlVariant(const QList<DateTime> &v) { return DateTimeListConverter::toSql(v); }
template <typename T>
QVariant toSqlVariant(const std::optional<T> &v)
{
    return v ? toSqlVariant(*v) : QVariant();
}

} // namespace db::sql
