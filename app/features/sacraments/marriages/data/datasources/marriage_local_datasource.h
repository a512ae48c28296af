/*
 * Binds the shared register store to marriages: the constructor hands the base the database, the
 * marriage descriptor and an optional request queue, and the class adds no behaviour beyond that.
 */
#pragma once

#include "features/sacraments/common/register_local_store.h"
#include "features/sacraments/marriages/data/marriage_descriptor.h"

namespace marriages {

// The local store of the marriage register ("marriages").
class MarriageLocalDatasource : public RegisterLocalStore<Marriage, db::Marriage> {
public:
    explicit MarriageLocalDatasource(db::AppDatabase &database, DatabaseRequestQueue *queue = nullptr)
        : RegisterLocalStore(database, marriageDescriptor(), queue)
    {
    }
};
using MarriageLocalDatasourceImpl = MarriageLocalDatasource;

} // namespace marriages
