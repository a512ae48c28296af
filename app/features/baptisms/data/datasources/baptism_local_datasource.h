#pragma once

#include "features/baptisms/data/baptism_descriptor.h"
#include "features/sacraments/common/register_local_store.h"

namespace baptisms {

// The local store of the book of baptisms ("baptisms").
class BaptismLocalDatasource : public RegisterLocalStore<Baptism, db::Baptism> {
public:
    explicit BaptismLocalDatasource(db::AppDatabase &database, DatabaseRequestQueue *queue = nullptr)
        : RegisterLocalStore(database, baptismDescriptor(), queue)
    {
    }
};
using BaptismLocalDatasourceImpl = BaptismLocalDatasource;

} // namespace baptisms
