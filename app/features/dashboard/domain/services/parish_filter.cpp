#include "features/dashboard/domain/services/parish_filter.h"

QString parishCondition(const std::optional<QString> &parishId, ParishMatch match, QVariantList &args)
{
    if (!parishId || parishId->isEmpty())
        return QStringLiteral("1");
    args << *parishId;
    if (match == ParishMatch::exact)
        return QStringLiteral("parish_id = ?");
    return QStringLiteral("(parish_id = ? OR parish_id = '' OR parish_id IS NULL)");
}
