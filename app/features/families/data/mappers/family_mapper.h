#pragma once

#include "data/local/tables/families.h"
#include "data/local/tables/family_members.h"
#include "features/families/domain/entities/family.h"
#include "features/families/domain/entities/family_member.h"

namespace families {

// Rows of "families" to records and records to companions. The row's deleted_at, revision
// and updated_by are neither read nor written: on insert they take the table's defaults.
struct FamilyMapper {
    static Family toDomain(const db::Family &row);
    static db::FamiliesCompanion toCompanion(const Family &family);
};

// The same for "family_members"; the member's parish_id is the table's alone.
struct FamilyMemberMapper {
    static FamilyMember toDomain(const db::FamilyMember &row);
    static db::FamilyMembersCompanion toCompanion(const FamilyMember &member);
};

} // namespace families
