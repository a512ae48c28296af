#pragma once

#include <QDate>
#include <QString>

#include <cstddef>
#include <optional>

// What every register book or list prints besides its records: the chosen period and search,
// and the parish's data for the headers.
struct RegisterListHeader {
    std::optional<QDate> fromDate;
    std::optional<QDate> toDate;
    std::optional<QString> searchQuery;
    QString parishName;
    QString parishAddress;
    std::optional<QString> parishPhone;
    std::optional<QString> parishEmail;

    bool operator==(const RegisterListHeader &) const = default;
    // ", fromDate: …, toDate: …, searchQuery: …, parishName: …", the middle of a list's toString().
    QString describe() const;
};

size_t qHash(const RegisterListHeader &h, size_t seed = 0);
// The hash of a list value: the very list it holds (by address), then its header.
size_t qHashListData(const void *records, const RegisterListHeader &h, size_t seed);
// null, or the text; and its hash, the seed itself when there is none.
QString describeOptional(const std::optional<QString> &value);
size_t qHashOptional(const std::optional<QString> &value, size_t seed);
