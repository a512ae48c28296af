#pragma once

#include "data/local/tables/funerals.h"
#include "features/funerals/domain/entities/funeral.h"

namespace funerals {

// Between the local row and the record, field by field under the same names.
struct FuneralMapper {
    // deleted_at, revision and updated_by are dropped; dates read as local times.
    static Funeral toDomain(db::FuneralRow row);
    // All 26 columns of the record present (absent optional fields as NULL); deleted_at,
    // revision and updated_by absent, so an insert takes their defaults and an update keeps them.
    static db::FuneralsCompanion toCompanion(const Funeral &funeral);
    // The same values as a whole row (the form the shared register store writes).
    static db::FuneralRow toRow(const Funeral &funeral);
};

} // namespace funerals
