#pragma once

#include "features/confirmations/data/datasources/confirmation_local_datasource.h"
#include "features/confirmations/data/datasources/confirmation_remote_datasource.h"
#include "features/sacraments/common/register_repository_impl.h"

namespace confirmations {

// Local first; every stored add or update is upserted at once and then saved as synced.
class ConfirmationRepositoryImpl : public RegisterRepositoryImpl<Confirmation, db::Confirmation> {
public:
    using RegisterRepositoryImpl::RegisterRepositoryImpl;
};

} // namespace confirmations
