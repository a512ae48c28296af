#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FUNDRAISING_CAMPAIGNS_COLUMNS(X)                                                                    \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(title, "title", Text, NotNull, noDefault, nullptr)                                                           \
    X(description, "description", Text, Nullable, noDefault, nullptr)                                             \
    X(goalAmount, "goal_amount", Real, NotNull, noDefault, nullptr)                                                \
    X(currentAmount, "current_amount", Real, NotNull, constant("0.0"), nullptr)                                    \
    X(currency, "currency", Text, NotNull, constant("'PLN'"), nullptr)                                             \
    X(status, "status", Text, NotNull, constant("'active'"), nullptr)                                              \
    X(endDate, "end_date", DateTime, Nullable, noDefault, nullptr)                                                 \
    X(imageUrl, "image_url", Text, Nullable, noDefault, nullptr)                                                   \
    X(paymentLink, "payment_link", Text, Nullable, noDefault, nullptr)                                             \
    X(publicSlug, "public_slug", Text, Nullable, noDefault, nullptr)                                               \
    X(visualStyle, "visual_style", Text, NotNull, constant("'liquid_progress'"), nullptr)                          \
    X(enableBlik, "enable_blik", Boolean, NotNull, constant("1"), nullptr)                                         \
    X(donorsCount, "donors_count", Integer, NotNull, constant("0"), nullptr)                                       \
    X(announcementScript, "announcement_script", Text, Nullable, noDefault, nullptr)                               \
    X(stripeAccountId, "stripe_account_id", Text, Nullable, noDefault, nullptr)                                    \
    X(parishWebsiteUrl, "parish_website_url", Text, Nullable, noDefault, nullptr)                                  \
    X(milestonesJson, "milestones_json", Text, Nullable, noDefault, nullptr)                                       \
    X(donorEntriesJson, "donor_entries_json", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FundraisingCampaignEntry, FundraisingCampaignsCompanion, FundraisingCampaignsTable,
                     "fundraising_campaigns", SORVIA_FUNDRAISING_CAMPAIGNS_COLUMNS, id)
} // namespace db
