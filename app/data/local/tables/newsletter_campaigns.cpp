/*
 * Expands the row definitions for NewsletterCampaignEntry, which has no companion.
 */
#include "data/local/tables/newsletter_campaigns.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_ROW(NewsletterCampaignEntry)
} // namespace db
