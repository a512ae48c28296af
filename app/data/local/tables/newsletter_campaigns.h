/*
 * Declares the newsletter_campaigns table and its row type from one column list, with no companion
 * type. A campaign needs a title, subject and content. Type, status, recipient count and both
 * rates have defaults, so a new row can start as a newsletter in draft with those numbers at 0.
 * The goal columns, donors count, sending time and banner can be null.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// The defaults are SQL text, so the single quotes inside constant() belong to the literal: 'draft'
// in quotes stores the word draft, while the integer default 0 carries none.
#define SORVIA_NEWSLETTER_CAMPAIGNS_COLUMNS(X)                                                                     \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(title, "title", Text, NotNull, noDefault, nullptr)                                                           \
    X(subject, "subject", Text, NotNull, noDefault, nullptr)                                                       \
    X(content, "content", Text, NotNull, noDefault, nullptr)                                                       \
    X(type, "type", Text, NotNull, constant("'newsletter'"), nullptr)                                              \
    X(status, "status", Text, NotNull, constant("'draft'"), nullptr)                                               \
    X(targetGoalName, "target_goal_name", Text, Nullable, noDefault, nullptr)                                      \
    X(goalAmount, "goal_amount", Real, Nullable, noDefault, nullptr)                                               \
    X(currentAmount, "current_amount", Real, Nullable, noDefault, nullptr)                                         \
    X(donorsCount, "donors_count", Integer, Nullable, noDefault, nullptr)                                          \
    X(recipientsCount, "recipients_count", Integer, NotNull, constant("0"), nullptr)                               \
    X(openRatePercent, "open_rate_percent", Integer, NotNull, constant("0"), nullptr)                              \
    X(clickRatePercent, "click_rate_percent", Integer, NotNull, constant("0"), nullptr)                            \
    X(sentAt, "sent_at", DateTime, Nullable, noDefault, nullptr)                                                   \
    X(bannerImageUrl, "banner_image_url", Text, Nullable, noDefault, nullptr)

namespace db {
// Older files get this table in step 59 of the upgrade ladder, which finds it by the SQL name
// given here.
SORVIA_DECLARE_TABLE_WITHOUT_COMPANION(NewsletterCampaignEntry, NewsletterCampaignsTable, "newsletter_campaigns",
                                       SORVIA_NEWSLETTER_CAMPAIGNS_COLUMNS, id)
} // namespace db
