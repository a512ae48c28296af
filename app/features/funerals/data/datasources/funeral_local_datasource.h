#pragma once

#include "features/funerals/data/funeral_descriptor.h"
#include "features/sacraments/common/register_local_store.h"

namespace funerals {

// The local store of the book of the deceased ("funerals").
class FuneralLocalDatasource : public RegisterLocalStore<Funeral, db::FuneralRow> {
public:
    explicit FuneralLocalDatasource(db::AppDatabase &database, DatabaseRequestQueue *queue = nullptr)
        : RegisterLocalStore(database, funeralDescriptor(), queue)
    {
    }
};
using FuneralLocalDatasourceImpl = FuneralLocalDatasource;

} // namespace funerals
