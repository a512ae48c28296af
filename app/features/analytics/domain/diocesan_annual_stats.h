#pragma once

#include <QtGlobal>

// One parish's yearly figures for the diocesan curia. The order of the fields is the order
// in which the annual report reads them.
struct DiocesanAnnualStats {
    qint64 year = 0;
    qint64 totalBaptisms = 0;
    qint64 baptizedBoys = 0;
    qint64 baptizedGirls = 0;
    qint64 baptizedUnderOne = 0;
    qint64 baptizedOneToSeven = 0;
    qint64 baptizedOverSeven = 0;
    qint64 totalConfirmations = 0;
    qint64 firstCommunions = 0;
    qint64 totalMarriages = 0;
    qint64 marriagesBothCatholic = 0;
    qint64 marriagesWithDispensation = 0;
    qint64 marriagesConcordat = 0;
    qint64 marriagesCanonical = 0;
    qint64 totalFunerals = 0;
    qint64 funeralsUnder18 = 0;
    qint64 funerals18To64 = 0;
    qint64 funerals65Plus = 0;
    qint64 funeralsWithSacraments = 0;
    qint64 totalFamilies = 0;
    qint64 livingMembers = 0;
    qint64 totalMasses = 0;

    bool operator==(const DiocesanAnnualStats &) const = default;
};
