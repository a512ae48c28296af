#pragma once

#include "core/domain/sacrament_type.h"
#include "base/error/failures.h"
#include "base/providers/provider_container.h"

#include <QFuture>
#include <QStringList>

// What the act-number suggestion needs of a register's repository: the act numbers of
// all records of a parish that are not deleted.
class ActNumberRepository {
public:
    virtual ~ActNumberRepository() = default;
    virtual QFuture<Result<QStringList>> getAllActNumbers(const QString &parishId) = 0;
};

// Holds no numbers; the registers put their own repositories here.
class EmptyActNumberRepository : public ActNumberRepository {
public:
    QFuture<Result<QStringList>> getAllActNumbers(const QString &parishId) override;
};

// The repository of the register chosen by the type.
extern const ProviderFamily<ActNumberRepository, SacramentType> actNumberRepositoryProvider;
