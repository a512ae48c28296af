#pragma once

#include <QString>

// The signed-in account; the empty user has an empty id.
struct User {
    QString id = {};
    QString email = {};

    bool isNotEmpty() const { return !id.isEmpty(); }
    bool operator==(const User &) const = default;
};

// The parish a parishioner is looking at (initially the home parish).
struct ParishionerHomeParishInfo {
    QString name = {};
    QString city = {};
    QString diocese = {};

    bool operator==(const ParishionerHomeParishInfo &) const = default;
};
