#pragma once

#include "features/confirmations/data/confirmation_descriptor.h"
#include "features/sacraments/common/register_remote_source.h"

namespace confirmations {

// The backend table "confirmations": the parish's rows and their stream.
class ConfirmationRemoteDatasource : public RegisterRemoteSource<Confirmation, db::Confirmation> {
public:
    ConfirmationRemoteDatasource(PostgrestApi &api, SupabaseClient *client)
        : RegisterRemoteSource(api, client, confirmationDescriptor())
    {
    }
};
using ConfirmationRemoteDatasourceImpl = ConfirmationRemoteDatasource;

} // namespace confirmations
