/*
 * Holds the results of a data-quality scan: single findings, and a report that collects them and
 * derives its counts from the list on demand. The enums classify a finding by kind of problem and
 * kind of record.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

enum class DataQualityIssueCategory {
    textFormatting,
    addressAndPostal,
    contactAndPhone,
    missingRequired,
    duplicateCandidate,
    chronologicalMismatch,
    financialAnomaly,
};

// The order decides how a repair picks its table.
enum class DataQualityTargetType {
    // Values run from 0 without gaps; toString() uses them as indexes.
    family,
    familyMember,
    baptism,
    marriage,
    funeral,
    confirmation,
    firstCommunion,
    intention,
    offering,
};

// "DataQualityIssueCategory.textFormatting"
QString toString(DataQualityIssueCategory category);
// "DataQualityTargetType.family"
QString toString(DataQualityTargetType type);
// Plain numbers that nothing ties to the enums: adding a value means raising the count too.
inline constexpr int dataQualityCategoryCount = 7;
inline constexpr int dataQualityTargetTypeCount = 9;

// One finding of the scan with its proposed repair. Findings are the same finding when their
// issueId is the same, whatever else differs.
struct DataQualityIssue {
    QString issueId{};
    DataQualityTargetType targetType = DataQualityTargetType::family;
    QString targetId{};
    QString recordLabel{};
    QString fieldLabel{};
    QString columnKey{};
    std::optional<QString> storedValue{};
    QString proposedValue{};
    QString description{};
    DataQualityIssueCategory category = DataQualityIssueCategory::textFormatting;
    bool autoFixable = false;
    std::optional<QString> assistantNote{};

    bool operator==(const DataQualityIssue &o) const { return issueId == o.issueId; }
};

// Hashes only what operator== compares, so equal findings land in the same bucket of a QSet or
// QHash.
inline size_t qHash(const DataQualityIssue &issue, size_t seed = 0) { return qHash(issue.issueId, seed); }

struct DataQualityReport {
    int totalRecords = 0;
    double healthScore = 100.0;
    QList<DataQualityIssue> issues;

    int autoFixableCount() const
    {
        int n = 0;
        for (const auto &i : issues)
            n += i.autoFixable ? 1 : 0;
        return n;
    }
    // The rest of the list: 5 issues with 2 fixable ones leave 3.
    int manualReviewCount() const { return int(issues.size()) - autoFixableCount(); }
};
