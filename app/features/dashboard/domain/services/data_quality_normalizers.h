#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The written forms the data-quality scan proposes. Pure: every input gives a text, and an
// input already in standard form comes back unchanged.
class DataQualityNormalizers {
public:
    // How normalizeCity reached its answer; a guess by edit distance needs a person's eye.
    enum class CityMatch { none, lookup, editDistance };

    static QString normalizePhone(const QString &value);
    static QString normalizePostalCode(const QString &value);
    static QString normalizeName(const QString &value);
    static QString normalizeStreet(const QString &value);
    static QString normalizeCity(const QString &value, CityMatch *how = nullptr);
    static QString stripPolishDiacritics(const QString &text);
    static bool isRomanNumeral(const QString &word);
    static QString capitalizeWord(const QString &word);
    static QString capitalizeWords(const QString &text);
    static int levenshteinDistance(const QString &a, const QString &b);
    static QString normalizeTimeFormat(const QString &value);
    // True for "HH:MM" with hours 00–23 and minutes 00–59.
    static bool isClockTime(const QString &value);

    // The 287 official towns, in the order that breaks edit-distance ties.
    static const QStringList &townTable();
    static QHash<QString, QString> buildCityLookupMap();
    static const QHash<QString, QString> &cityLookupMap();

    // Unicode white space and U+FEFF.
    static bool isWhiteSpace(QChar c);
    static QString trimmed(const QString &value);
    static bool isBlank(const QString &value) { return trimmed(value).isEmpty(); }
    // Trimmed, each run of white space one ordinary space.
    static QString trimmedCollapsed(const QString &value);
};
