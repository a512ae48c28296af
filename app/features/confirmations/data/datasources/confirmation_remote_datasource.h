#pragma once

#include "features/confirmations/data/confirmation_descriptor.h"
#include "features/sacraments/common/register_remote_source.h"

namespace confirmations {

// The backend table "confirmations": the parish's rows, their stream, upserts (each row names
// this installation), soft deletes.
class ConfirmationRemoteDatasource : public RegisterRemoteSource<Confirmation, db::Confirmation> {
public:
    ConfirmationRemoteDatasource(PostgrestApi &api, SupabaseClient *client, DeviceIdService *deviceIds)
        : RegisterRemoteSource(api, client, confirmationDescriptor(), deviceIds)
    {
    }
};
using ConfirmationRemoteDatasourceImpl = ConfirmationRemoteDatasource;

} // namespace confirmations
