#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace intentions {

struct ParsedIntentionResult {
    QString description;
    std::optional<QDateTime> date;
    std::optional<QString> time;
    std::optional<QString> orderedBy;
    std::optional<double> amount;
    bool amountFound = false;
    bool isDeceased = false;

    bool operator==(const ParsedIntentionResult &) const = default;
};

// Reads one Polish sentence describing a Mass intention by fixed local rules: the text, the
// day, the time, who orders it, the offering and whether it is for a deceased person.
class AIIntentionParserService {
public:
    // The base date is the day the form was opened for; it is the result's date when the text
    // names none.
    ParsedIntentionResult parse(const QString &text, const QDateTime &baseDate) const;

    static std::optional<QDateTime> extractDate(const QString &text, const QDateTime &baseDate);
    static QString extractDescription(const QString &text, const std::optional<QString> &orderedBy);
};

} // namespace intentions
