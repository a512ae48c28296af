#pragma once

#include <QString>

// The signed-in account as the program sees it; the backend's own record (metadata and the
// like) stays with the backend client. The empty user (empty id, no e-mail) means nobody.
struct User {
    QString id = {};
    QString email = {}; // empty when the account has none

    static User empty() { return {}; }
    bool isEmpty() const { return *this == User{}; }
    bool isNotEmpty() const { return !id.isEmpty(); }
    bool operator==(const User &) const = default;
};

// The parish a parishioner belongs to, read from the account's metadata.
struct ParishionerHomeParishInfo {
    QString homeParishId = {};
    QString name = {};
    QString city = {};
    QString diocese = {};

    bool operator==(const ParishionerHomeParishInfo &) const = default;
};
