/*
 * Supplies the default act-number repository, whose answer is ready at once: a successful, empty
 * list, whatever the parish or sacrament type.
 */
#include "core/providers/act_number_repository.h"

#include <QFuture>

QFuture<Result<QStringList>> EmptyActNumberRepository::getAllActNumbers(const QString &)
{
    return QtFuture::makeReadyFuture(Result<QStringList>(QStringList{}));
}

const ProviderFamily<ActNumberRepository, SacramentType> actNumberRepositoryProvider{
    "actNumberRepositoryProvider", [](ProviderContainer &, const SacramentType &) -> std::shared_ptr<ActNumberRepository> {
        return std::make_shared<EmptyActNumberRepository>();
    }};
