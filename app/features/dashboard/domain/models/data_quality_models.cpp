/*
 * Turns the two data-quality enums into qualified text by using each value as an index into a
 * table of names.
 */
#include "features/dashboard/domain/models/data_quality_models.h"

using namespace Qt::Literals::StringLiterals;

QString toString(DataQualityIssueCategory category)
{
    // Same order as the enum, with an entry for every value: missingRequired is 3 and reads
    // names[3].
    static const char *const names[] = {"textFormatting",     "addressAndPostal",      "contactAndPhone", "missingRequired",
                                        "duplicateCandidate", "chronologicalMismatch", "financialAnomaly"};
    return u"DataQualityIssueCategory."_s + QLatin1String(names[int(category)]);
}

QString toString(DataQualityTargetType type)
{
    // A new target type needs its name at the same position here.
    static const char *const names[] = {"family",       "familyMember",   "baptism",   "marriage", "funeral",
                                        "confirmation", "firstCommunion", "intention", "offering"};
    return u"DataQualityTargetType."_s + QLatin1String(names[int(type)]);
}
