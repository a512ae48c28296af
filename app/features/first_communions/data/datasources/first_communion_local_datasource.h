#pragma once

#include "features/first_communions/data/first_communion_descriptor.h"
#include "features/sacraments/common/register_local_store.h"

namespace first_communions {

// The local store of the book of first communions ("first_communions").
class FirstCommunionLocalDatasource : public RegisterLocalStore<FirstCommunion, db::FirstCommunionEntry> {
public:
    explicit FirstCommunionLocalDatasource(db::AppDatabase &database, DatabaseRequestQueue *queue = nullptr)
        : RegisterLocalStore(database, firstCommunionDescriptor(), queue)
    {
    }
};
using FirstCommunionLocalDatasourceImpl = FirstCommunionLocalDatasource;

} // namespace first_communions
