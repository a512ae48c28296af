#pragma once

#include "data/local/date_time.h"
#include "data/local/ordered_json.h"
#include "features/baptisms/domain/entities/parents_connection_type.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// The register's own types. The local table's row class (db::Baptism) and parish setup's
// priest record are namesakes that live elsewhere.
namespace baptisms {

// The minister named in one act.
struct Priest {
    std::optional<QString> title = std::nullopt;
    QString firstName = {};
    QString lastName = {};

    // First and last name with one blank between, no title, no trimming.
    QString fullName() const { return firstName + QLatin1Char(' ') + lastName; }
    bool operator==(const Priest &) const = default;
};

struct Parent {
    QString firstName = {};
    QString lastName = {};
    // Only the mother's is stored.
    std::optional<QString> maidenName = std::nullopt;
    std::optional<int> age = std::nullopt;
    QString religion = {};
    QString address = {};
    bool operator==(const Parent &) const = default;
};

struct Godparent {
    QString firstName = {};
    QString lastName = {};
    std::optional<int> age = std::nullopt;
    QString religion = {};
    QString address = {};
    bool operator==(const Godparent &) const = default;
};

// What copyWith may change; an unset member keeps the current value, so a nullable field
// cannot be cleared this way.
struct BaptismPatch {
    std::optional<QString> id;
    std::optional<QString> parishId;
    std::optional<QString> baptismNumber;
    std::optional<QString> baptizedFirstName;
    std::optional<QString> baptizedLastName;
    std::optional<db::DateTime> baptismDate;
    std::optional<db::DateTime> birthDate;
    std::optional<QString> birthPlace;
    std::optional<QString> birthCertificateNumber;
    std::optional<Priest> priest;
    std::optional<Parent> father;
    std::optional<Parent> mother;
    std::optional<ParentsConnectionType> parentsConnection;
    std::optional<QString> parentsConnectionOther;
    std::optional<Godparent> godfather;
    std::optional<Godparent> godmother;
    std::optional<QString> notes;
    std::optional<bool> isSynced;
    // Only BaptismModel::copyWith takes these two.
    std::optional<QString> priestEntries;
    std::optional<bool> isMotherAddressSameAsFather;
};

// One act of the book of baptisms. Fields in the order of equality and hash.
struct Baptism {
    QString id;
    QString parishId;
    // As written in the book (free text such as 12/2024); may be empty.
    QString baptismNumber;
    QString baptizedFirstName;
    QString baptizedLastName;
    db::DateTime baptismDate;
    std::optional<db::DateTime> birthDate;
    // The one place kept with the act (birth_place).
    QString birthPlace;
    QString birthCertificateNumber;
    Priest priest;
    Parent father;
    Parent mother;
    ParentsConnectionType parentsConnection = ParentsConnectionType::married;
    // Carried by the model's JSON only; stores give it back empty.
    std::optional<QString> parentsConnectionOther;
    Godparent godfather;
    Godparent godmother;
    std::optional<QString> priestEntries;
    std::optional<QString> notes;
    bool isSynced = false;
    bool isDeleted = false;
    db::DateTime createdAt;
    db::DateTime updatedAt;
    bool isMotherAddressSameAsFather = false;

    // Carries priestEntries, isDeleted, createdAt, updatedAt and isMotherAddressSameAsFather
    // over unchanged (the two patch members for those are ignored here).
    Baptism copyWith(const BaptismPatch &patch) const;

    bool operator==(const Baptism &) const = default;
};

size_t qHash(const Priest &p, size_t seed = 0);
size_t qHash(const Parent &p, size_t seed = 0);
size_t qHash(const Godparent &p, size_t seed = 0);
size_t qHash(const Baptism &b, size_t seed = 0);

// The act with its nested JSON form (the body of the server-side patch of an edited act).
// Never equal to a plain Baptism: the two types do not compare.
struct BaptismModel : Baptism {
    BaptismModel() = default;
    static BaptismModel fromEntity(const Baptism &baptism);
    // As Baptism::copyWith, and priestEntries and isMotherAddressSameAsFather as well.
    BaptismModel copyWith(const BaptismPatch &patch) const;
    const Baptism &entity() const { return *this; }

    // Keys in the documented order; dates as held, without conversion.
    db::JsonObject toJson() const;

    bool operator==(const BaptismModel &o) const { return entity() == o.entity(); }
    bool operator==(const Baptism &) const = delete;

private:
    explicit BaptismModel(const Baptism &b) : Baptism(b) {}
};

// The party objects of the model's JSON.
db::JsonObject priestToJson(const Priest &priest);
db::JsonObject parentToJson(const Parent &parent);
db::JsonObject godparentToJson(const Godparent &godparent);

// Reading a stored connection text: a value's name, or its qualified form
// "ParentsConnectionType.<name>"; anything else (empty, missing) reads as married.
ParentsConnectionType readParentsConnection(const std::optional<QString> &text);

// ISO text of a date-time as held: milliseconds, "Z" only for UTC values.
QString isoText(const db::DateTime &dt);

} // namespace baptisms

Q_DECLARE_METATYPE(baptisms::Baptism)
