#pragma once

#include "features/first_communions/data/first_communion_descriptor.h"
#include "features/sacraments/common/register_remote_source.h"

namespace first_communions {

// The backend table "first_communions": the parish's rows (deleted ones skipped here), their
// stream.
class FirstCommunionRemoteDatasource : public RegisterRemoteSource<FirstCommunion, db::FirstCommunionEntry> {
public:
    FirstCommunionRemoteDatasource(PostgrestApi &api, SupabaseClient *client)
        : RegisterRemoteSource(api, client, firstCommunionDescriptor())
    {
    }
};
using FirstCommunionRemoteDatasourceImpl = FirstCommunionRemoteDatasource;

} // namespace first_communions
