#pragma once

#include <QList>
#include <QVariant>

// Keeps exported text cells from being taken as formulas by a spreadsheet program.
class CsvSanitizer {
public:
    // Text beginning (after any leading white space) with = + - @ tab or CR gets a leading
    // apostrophe; numbers, booleans and dates stay as they are; a missing value becomes "".
    static QVariant sanitize(const QVariant &value);
    // The same guard for a text cell.
    static QString sanitizeText(const QString &text);
    // The reverse for an imported cell: drops the one apostrophe sanitizeText() would have added,
    // so an export–import round trip gives the text back. Other text stays as it is.
    static QString unsanitizeText(const QString &text);
    // The header row stays as it is; every other cell passes sanitize().
    static QList<QVariantList> sanitizeRows(const QList<QVariantList> &rows);
};
