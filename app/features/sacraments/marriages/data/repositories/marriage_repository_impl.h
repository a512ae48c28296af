#pragma once

#include "features/sacraments/common/register_repository_impl.h"
#include "features/sacraments/marriages/data/datasources/marriage_local_datasource.h"
#include "features/sacraments/marriages/data/datasources/marriage_remote_datasource.h"

namespace marriages {

// Local first; each add and edit is also sent at once and saved again as synced (the outbox
// delivers what that misses).
class MarriageRepositoryImpl : public RegisterRepositoryImpl<Marriage, db::Marriage> {
public:
    using RegisterRepositoryImpl::RegisterRepositoryImpl;
};

} // namespace marriages
