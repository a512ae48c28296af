/*
 * Binds the shared register store to the confirmation entity, its table row and
 * confirmationDescriptor(); storage behaviour comes from the base class, and this class adds only
 * the constructor.
 */
#pragma once

#include "features/confirmations/data/confirmation_descriptor.h"
#include "features/sacraments/common/register_local_store.h"

namespace confirmations {

// The local store of the book of confirmations ("confirmations").
class ConfirmationLocalDatasource : public RegisterLocalStore<Confirmation, db::Confirmation> {
public:
    explicit ConfirmationLocalDatasource(db::AppDatabase &database, DatabaseRequestQueue *queue = nullptr)
        : RegisterLocalStore(database, confirmationDescriptor(), queue)
    {
    }
};
using ConfirmationLocalDatasourceImpl = ConfirmationLocalDatasource;

} // namespace confirmations
