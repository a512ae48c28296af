#pragma once

#include "features/baptisms/data/baptism_descriptor.h"
#include "features/sacraments/common/register_remote_source.h"

namespace baptisms {

// The backend table "baptisms": the parish's rows and their stream.
class BaptismRemoteDatasource : public RegisterRemoteSource<Baptism, db::Baptism> {
public:
    BaptismRemoteDatasource(PostgrestApi &api, SupabaseClient *client)
        : RegisterRemoteSource(api, client, baptismDescriptor())
    {
    }
};
using BaptismRemoteDatasourceImpl = BaptismRemoteDatasource;

} // namespace baptisms
