#pragma once

#include "core/services/device_id_service.h"
#include "features/sacraments/common/register_remote_source.h"
#include "features/sacraments/marriages/data/marriage_descriptor.h"

namespace marriages {

// The backend table "marriages": the parish's rows, their stream, upserts on the id, soft
// deletes. Every sent row names this installation in updated_by.
class MarriageRemoteDatasource : public RegisterRemoteSource<Marriage, db::Marriage> {
public:
    MarriageRemoteDatasource(PostgrestApi &api, SupabaseClient *client, DeviceIdService *deviceIds = nullptr)
        : RegisterRemoteSource(api, client, marriageDescriptor(), deviceIds)
    {
    }
};
using MarriageRemoteDatasourceImpl = MarriageRemoteDatasource;

} // namespace marriages
