#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fundraising {

struct SuggestedMilestone {
    double targetAmount = 0;
    QString title;
    QString rewardChallenge;
    bool operator==(const SuggestedMilestone &) const = default;
};

// What the appeal assistant proposes, in the order it is handed over.
struct AppealProposal {
    QString titleSuggestion;
    QString description;
    QString announcementScript;
    QString socialMediaPost;
    QList<SuggestedMilestone> suggestedMilestones;
    bool operator==(const AppealProposal &) const = default;
};

struct AppealTone {
    QString key;
    QString label;
};

// "pastoral", "urgent_repair", "gratitude_focused", "youth_project", in the order offered.
const QList<AppealTone> &appealTones();

// The host name of the product's public web address ("sorvia.pl").
QString productHost(const QString &productWebAddress);

// The fixed texts of the tone filled with the trimmed purpose; an unreadable goal counts as
// 10000; a blank title gives "Zbiórka parafialna na " and the purpose.
AppealProposal draftAppeal(const QString &toneKey, const QString &purpose, const QString &title, const QString &goalText,
                           const QString &host);

} // namespace fundraising
