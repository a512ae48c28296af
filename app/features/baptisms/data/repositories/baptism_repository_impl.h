#pragma once

#include "features/baptisms/data/datasources/baptism_local_datasource.h"
#include "features/baptisms/data/datasources/baptism_remote_datasource.h"
#include "features/sacraments/common/register_repository_impl.h"

namespace baptisms {

class BaptismRepositoryImpl : public RegisterRepositoryImpl<Baptism, db::Baptism> {
public:
    using RegisterRepositoryImpl::RegisterRepositoryImpl;
};

} // namespace baptisms
