/*
 * Builds the SQL text and its bound arguments together, so each "?" written must have its value
 * appended in the same order.
 */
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

QString parishCount(const QString &table, const QString &where, const QVariantList &whereArgs,
                    const std::optional<QString> &parishId, QVariantList &args)
{
    args << whereArgs;
    if (!parishId || parishId->isEmpty())
        return QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where);
    // The order follows the placeholders: with whereArgs [a, b] and id p, this appends a, b, p, a,
    // b, since the where text appears twice.
    args << *parishId << whereArgs;
    return QStringLiteral("SELECT (SELECT count(*) FROM %1 WHERE %2 AND parish_id IN (?, '')) + "
                          "(SELECT count(*) FROM %1 WHERE %2 AND parish_id IS NULL)")
        .arg(table, where);
}
