#pragma once

#include <QString>

class QWidget;

namespace parishioner {

// The parishioner home page's texts, Polish, Italian and English.
enum class HomeText {
    visitedBadge,
    vestments,
    gospelLabel,
    allReadings,
    massCardTitle,
    massLabel,
    massTime,
    massNote,
    confessionLabel,
    confessionTime,
    confessionNote,
    quickHeading,
    orderTitle,
    orderSubtitle,
    wallTitle,
    wallSubtitle,
    sacramentsTitle,
    sacramentsSubtitle,
    offeringTitle,
    offeringSubtitle,
    prayerSectionTitle,
    allIntentions,
    peoplePraying,
};

// "pl", "it" or anything else (English).
QString homeText(HomeText key, const QString &language);
QString homeText(HomeText key, const QWidget *context);

} // namespace parishioner
