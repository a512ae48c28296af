/*
 * Binds the shared register repository to the funeral record and its local row, inheriting its
 * constructors and adding no behaviour of its own.
 */
#pragma once

#include "features/funerals/data/datasources/funeral_local_datasource.h"
#include "features/funerals/data/datasources/funeral_remote_datasource.h"
#include "features/sacraments/common/register_repository_impl.h"

namespace funerals {

class FuneralRepositoryImpl : public RegisterRepositoryImpl<Funeral, db::FuneralRow> {
public:
    using RegisterRepositoryImpl::RegisterRepositoryImpl;
};

} // namespace funerals
