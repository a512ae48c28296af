#pragma once

#include "base/error/failures.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The column-mapping dialog as the mapper sees it: the screen may be gone, and the user may cancel.
class CsvMappingPrompt {
public:
    virtual ~CsvMappingPrompt() = default;
    virtual bool isShown() const = 0;
    // Official header → file header ("" skips the column); nothing when cancelled.
    virtual std::optional<QHash<QString, QString>> askMapping(const QStringList &requiredFields,
                                                              const QStringList &optionalFields,
                                                              const QStringList &fileHeaders) = 0;
};

// Rewrites a CSV file with foreign headers under a template's headers.
class CsvDynamicMapper {
public:
    // The text unchanged when every required header is there; otherwise the text rebuilt under
    // the official headers, asking the prompt for what synonyms cannot find. Nothing when the
    // user cancelled; a failure for a file without data rows or with unmatched required
    // columns and no screen to ask.
    static Result<std::optional<QString>> mapIfNeeded(CsvMappingPrompt *prompt, const QString &csvText,
                                                      const QStringList &officialHeaders,
                                                      const QStringList &optionalHeaders = {});

    // Lower case, without white space, "_", "-", "." and parentheses, Polish letters folded.
    static QString normalize(const QString &header);

    static const QList<QPair<QString, QStringList>> &synonyms();

private:
    static QString buildTranslatedCsv(const QList<QStringList> &table, const QList<int> &lines,
                                      const QStringList &fileHeaders,
                                      const QStringList &officialHeaders, const QHash<QString, QString> &mapping);
};
