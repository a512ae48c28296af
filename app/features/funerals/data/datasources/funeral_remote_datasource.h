#pragma once

#include "features/funerals/data/funeral_descriptor.h"
#include "features/sacraments/common/register_remote_source.h"

namespace funerals {

// The backend table "funerals": the parish's rows and their stream.
class FuneralRemoteDatasource : public RegisterRemoteSource<Funeral, db::FuneralRow> {
public:
    FuneralRemoteDatasource(PostgrestApi &api, SupabaseClient *client) : RegisterRemoteSource(api, client, funeralDescriptor()) {}
};
using FuneralRemoteDatasourceImpl = FuneralRemoteDatasource;

} // namespace funerals
