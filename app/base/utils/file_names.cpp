/*
 * Builds suggested file names by joining a base name, the parish name reduced to a plain slug, the
 * local time and an extension.
 */
#include "base/utils/file_names.h"

#include "base/utils/polish_letters.h"

#include <QRegularExpression>

// "Parafia św. Jana" becomes "parafia_sw_jana".
QString safeSlug(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    // Polish letters become their base letters before the a–z rule, so "św." keeps its "s".
    QString s = withoutPolishDiacritics(text->trimmed().toLower());
    static const QRegularExpression unwanted(QStringLiteral("[^a-z0-9\\s_-]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Whitespace survives this removal so that the next step can turn each run of it into one
    // underscore.
    s.remove(unwanted);
    s.replace(spaces, QStringLiteral("_"));
    return s;
}

QString suggestedFileName(const QString &baseName, const std::optional<QString> &parishName, const QDateTime &now,
                          const QString &extension)
{
    QString name = baseName;
    const QString slug = safeSlug(parishName);
    // A missing name, or one made only of removed signs, adds no stray underscore.
    if (!slug.isEmpty())
        name += QLatin1Char('_') + slug;
    // The time stops at minutes, so two names built alike within one minute are identical.
    name += QLatin1Char('_') + now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmm")) + QLatin1Char('.') + extension;
    return name;
}

QString csvSuggestedName(const QString &baseName, const std::optional<QString> &parishName, const QDateTime &now)
{
    return suggestedFileName(baseName, parishName, now, QStringLiteral("csv"));
}
