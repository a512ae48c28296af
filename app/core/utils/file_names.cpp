/*
 * Builds suggested file names of the form base_slug_yyyyMMdd-HHmm.extension, where the slug comes
 * from an optional parish name by one of two rules: ASCII letters only, or letters of any script.
 * A slug that ends up empty is left out together with its underscore.
 */
#include "core/utils/file_names.h"

#include <QRegularExpression>

QString safeSlug(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    QString s = text->trimmed().toLower();
    static const QRegularExpression unwanted(QStringLiteral("[^a-z0-9\\s_-]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Letters outside a-z are dropped, not transliterated: "Święta Anna" ends as "wita_anna".
    s.remove(unwanted);
    s.replace(spaces, QStringLiteral("_"));
    return s;
}

QString readableSlug(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    QString s;
    bool space = false;
    for (const QChar c : text->trimmed().toLower()) {
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-')
            continue;
        // A run of blanks becomes one underscore, written only when a kept character follows: "Św.
        // Anna" gives "św_anna".
        if (space && !s.isEmpty())
            s += u'_';
        space = false;
        s += c;
    }
    return s;
}

QString suggestedFileName(const QString &baseName, const std::optional<QString> &parishName, const QDateTime &now,
                          const QString &extension, bool keepLetters)
{
    QString name = baseName;
    const QString slug = keepLetters ? readableSlug(parishName) : safeSlug(parishName);
    if (!slug.isEmpty())
        name += QLatin1Char('_') + slug;
    name += QLatin1Char('_') + now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmm")) + QLatin1Char('.') + extension;
    return name;
}

QString csvSuggestedName(const QString &baseName, const std::optional<QString> &parishName, const QDateTime &now)
{
    return suggestedFileName(baseName, parishName, now, QStringLiteral("csv"));
}
