#pragma once

#include "features/newsletters/domain/entities/newsletter_block.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace newsletters {

struct AnnouncementSection {
    QString title;
    QStringList items;
    bool operator==(const AnnouncementSection &) const = default;
};

struct GeneratedAnnouncements {
    QString title;
    QList<AnnouncementSection> sections;
    // The heading, one paragraph per section with items, and the closing wish.
    QList<NewsletterBlock> toNewsletterBlocks() const;
};

// Turns the office's loose notes into the four sections of parish announcements by fixed
// keyword rules; no model and no network.
class AnnouncementsAiService {
public:
    GeneratedAnnouncements generateFromNotes(const QString &notes, const QDate &date) const;
    // One note as a sentence: list marks gone, a capital first letter, a closing full stop.
    static QString polishPastoralSentence(const QString &note);
};

} // namespace newsletters
