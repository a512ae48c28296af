#pragma once

#include "data/local/tables/baptisms.h"
#include "data/local/tables/confirmations.h"
#include "data/local/tables/families.h"
#include "data/local/tables/family_members.h"
#include "data/local/tables/first_communions.h"
#include "data/local/tables/funerals.h"
#include "data/local/tables/intentions.h"
#include "data/local/tables/marriages.h"
#include "data/local/tables/offerings.h"
#include "features/dashboard/domain/models/data_quality_models.h"

#include <QDateTime>
#include <QList>

// The rows one scan reads, copied out of the database so that the rules can run anywhere.
struct DataQualityScanInput {
    QList<db::Family> families;
    QList<db::FamilyMember> members;
    QList<db::Baptism> baptisms;
    QList<db::Marriage> marriages;
    QList<db::FuneralRow> funerals;
    QList<db::Confirmation> confirmations;
    QList<db::FirstCommunionEntry> firstCommunions;
    QList<db::Intention> intentions;
    QList<db::OfferingRow> offerings;
    // The scanned parish as the baptism form writes it into a record's place: such a place
    // names the church, not a birth place, and is not a town name to standardise.
    QString parishName;
    QString parishAddress;

    int totalRecords() const
    {
        return int(families.size() + members.size() + baptisms.size() + marriages.size() + funerals.size() +
                   confirmations.size() + firstCommunions.size() + intentions.size() + offerings.size());
    }
};

// The fixed rules of the scan, table by table in the order of the input.
class DataQualityRules {
public:
    // `now` is the local time the scan started at.
    static QList<DataQualityIssue> evaluate(const DataQualityScanInput &input, const QDateTime &now);
    // 100.0 without issues or records; otherwise between 40.0 and 99.5 with one decimal.
    static double healthScore(const QList<DataQualityIssue> &issues, int totalRecords);
    static DataQualityReport report(const DataQualityScanInput &input, const QDateTime &now);
};
