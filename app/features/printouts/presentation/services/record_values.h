#pragma once

#include "data/local/date_time.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Reading a register record's values the same way whatever their stored form: dates kept
// as a day, a local or a UTC instant; texts kept required or optional.
namespace record_values {

inline QDate dayOf(const QDate &d) { return d; }
inline QDate dayOf(const QDateTime &d) { return d.toLocalTime().date(); }
inline QDate dayOf(const db::DateTime &d) { return d.toQDateTime().toLocalTime().date(); }

template <typename D>
std::optional<QDate> dayOf(const std::optional<D> &d)
{
    return d ? std::optional<QDate>(dayOf(*d)) : std::nullopt;
}

// "dd.MM.yyyy".
template <typename D>
QString dayText(const D &d)
{
    return dayOf(d).toString(QStringLiteral("dd.MM.yyyy"));
}

// A text that may be missing: a required text is always there.
inline std::optional<QString> optionalText(const QString &t) { return t; }
inline std::optional<QString> optionalText(const std::optional<QString> &t) { return t; }

inline QString textOf(const QString &t) { return t; }
inline QString textOf(const std::optional<QString> &t) { return t.value_or(QString()); }

} // namespace record_values
