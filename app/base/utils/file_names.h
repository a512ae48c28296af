#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Lower-case a–z, 0–9, "_" and "-" only, Polish letters transliterated first (ś → s, ł → l …);
// runs of white space become "_".
QString safeSlug(const std::optional<QString> &text);

// base_parishslug_YYYYMMDD-HHMM.extension, the time in local time; no parish part when the
// parish's slug is empty.
QString suggestedFileName(const QString &baseName, const std::optional<QString> &parishName, const QDateTime &now,
                          const QString &extension);

// base_parishslug_YYYYMMDD-HHMM.csv, the time in local time.
QString csvSuggestedName(const QString &baseName, const std::optional<QString> &parishName,
                         const QDateTime &now = QDateTime::currentDateTime());
