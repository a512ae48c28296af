/*
 * Returns a file's record id unchanged or as a name-based UUID, which comes out the same for the
 * same inputs.
 */
#include "core/domain/imported_id.h"

#include <QUuid>

QString importedIdInParish(const QString &fileId, const QString &fileParishId, const QString &parishId)
{
    const QString from = fileParishId.trimmed();
    if (from.isEmpty() || from == parishId || fileId.isEmpty() || parishId.isEmpty())
        return fileId;
    static const QUuid importNamespace(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    // Changing the prefix, separators or order gives other ids, so a repeated import would miss
    // its earlier records.
    return QUuid::createUuidV5(importNamespace, QStringLiteral("sorvia-import:") + parishId + QLatin1Char('/') + from
                                                    + QLatin1Char('/') + fileId)
        .toString(QUuid::WithoutBraces);
}
