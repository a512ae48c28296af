/*
 * Builds a Mass from its stored row field by field, turning the stored Mass date and both record
 * timestamps into local time on the way.
 */
#include "features/intentions/domain/entities/mass.h"

namespace intentions {

Mass Mass::fromRow(const db::Mass &row)
{
    Mass m;
    m.id = row.id;
    m.parishId = row.parishId;
    m.priestId = row.priestId;
    m.massDate = row.massDate.toQDateTime().toLocalTime();
    m.massTime = row.massTime;
    m.massType = row.massType;
    m.notes = row.notes;
    m.createdAt = row.createdAt.toQDateTime().toLocalTime();
    m.updatedAt = row.updatedAt.toQDateTime().toLocalTime();
    m.isSynced = row.isSynced;
    m.isDeleted = row.isDeleted;
    return m;
}

} // namespace intentions
