#pragma once

#include "core/services/device_id_service.h"
#include "features/sacraments/common/register_remote_source.h"
#include "features/sacraments/marriages/data/marriage_descriptor.h"

namespace marriages {

// The backend table "marriages": the parish's rows and their stream.
class MarriageRemoteDatasource : public RegisterRemoteSource<Marriage, db::Marriage> {
public:
    MarriageRemoteDatasource(PostgrestApi &api, SupabaseClient *client)
        : RegisterRemoteSource(api, client, marriageDescriptor())
    {
    }
};
using MarriageRemoteDatasourceImpl = MarriageRemoteDatasource;

} // namespace marriages
