/*
 * Gives the first communion register its repository by binding the shared implementation to this
 * record and row type; the inherited constructors take the same arguments.
 */
#pragma once

#include "features/first_communions/data/datasources/first_communion_local_datasource.h"
#include "features/first_communions/data/datasources/first_communion_remote_datasource.h"
#include "features/sacraments/common/register_repository_impl.h"

namespace first_communions {

class FirstCommunionRepositoryImpl : public RegisterRepositoryImpl<FirstCommunion, db::FirstCommunionEntry> {
public:
    using RegisterRepositoryImpl::RegisterRepositoryImpl;
};

} // namespace first_communions
