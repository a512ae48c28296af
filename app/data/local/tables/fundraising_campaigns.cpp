#include "data/local/tables/fundraising_campaigns.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FundraisingCampaignEntry, FundraisingCampaignsCompanion)
} // namespace db
