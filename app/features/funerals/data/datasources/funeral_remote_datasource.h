#pragma once

#include "features/funerals/data/funeral_descriptor.h"
#include "features/sacraments/common/register_remote_source.h"

namespace funerals {

// The backend table "funerals": the parish's rows and their stream.
class FuneralRemoteDatasource : public RegisterRemoteSource<Funeral, db::FuneralRow> {
public:
    FuneralRemoteDatasource(PostgrestApi &api, SupabaseClient *client)
        : RegisterRemoteSource(api, client, funeralDescriptor()), m_api(&api)
    {
    }

    // The parish's rows, with console lines of the start, the raw row count and a summary
    // (records, rows skipped as deleted or unreadable, time); a failure says why and when.
    QFuture<QList<Funeral>> fetchAll(const QString &parishId) override;

private:
    PostgrestApi *m_api;
};
using FuneralRemoteDatasourceImpl = FuneralRemoteDatasource;

} // namespace funerals
