#pragma once

#include "data/local/date_time.h"
#include "data/local/ordered_json.h"

#include <QString>

#include <array>
#include <optional>

// The change history of a family's card: its own entries, apart from the registers' audit log.
namespace families {

enum class AuditAction { create, update, delete_, view, export_, print, restore };
enum class AuditEntityType {
    family,
    familyMember,
    familyCard,
    familyCardVersion,
    familyCardPerson,
    familyCardCouple,
    familyCardChild,
    familyCardOtherResident,
    familyCardReport,
};

inline constexpr std::array<AuditAction, 7> allAuditActions{AuditAction::create, AuditAction::update, AuditAction::delete_,
                                                           AuditAction::view,   AuditAction::export_, AuditAction::print,
                                                           AuditAction::restore};
inline constexpr std::array<AuditEntityType, 9> allAuditEntityTypes{
    AuditEntityType::family,           AuditEntityType::familyMember,     AuditEntityType::familyCard,
    AuditEntityType::familyCardVersion, AuditEntityType::familyCardPerson, AuditEntityType::familyCardCouple,
    AuditEntityType::familyCardChild,  AuditEntityType::familyCardOtherResident, AuditEntityType::familyCardReport};

// The text kept in the table and the Polish label of the history.
QString storedName(AuditAction action);
QString label(AuditAction action);
QString storedName(AuditEntityType type);
QString label(AuditEntityType type);
// The member whose stored name equals the text exactly; update and family otherwise.
AuditAction auditActionFromString(const QString &text);
AuditEntityType auditEntityTypeFromString(const QString &text);

// A history entry of entity type family written in the same transaction as the change it
// describes, so that the history never names a change that did not happen, nor misses one.
struct FamilyAuditNote {
    AuditAction action = AuditAction::update;
    QString description;
    QString familyId;
    QString parishId;
    std::optional<QString> userId;
    std::optional<QString> userName;

    bool operator==(const FamilyAuditNote &) const = default;
};

struct FamilyAuditLog {
    QString id;
    QString parishId;
    AuditEntityType entityType = AuditEntityType::family;
    QString entityId;
    AuditAction action = AuditAction::update;
    std::optional<QString> userId;
    std::optional<QString> userName;
    std::optional<db::JsonObject> previousData;
    std::optional<db::JsonObject> newData;
    std::optional<QString> description;
    db::DateTime timestamp;
    std::optional<QString> versionId;
    std::optional<QString> familyId;

    bool operator==(const FamilyAuditLog &) const = default;
};

} // namespace families
