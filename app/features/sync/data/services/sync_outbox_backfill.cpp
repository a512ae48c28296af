/*
 * Calls the backfill template for one pushed table after another inside a single transaction and
 * adds up the rows that the calls report. An exception is carried out of the transaction by hand,
 * so that it reaches the caller without undoing the work already done.
 */
#include "features/sync/data/services/sync_outbox_backfill.h"

#include "data/local/outbox_writer.h"
#include "data/local/app_database.h"

int backfillSyncOutbox(db::Connection &c)
{
    int added = 0;
    std::exception_ptr failure;
    // One transaction for speed; a failure keeps what was queued before it.
    c.transaction([&] {
        // Caught inside the lambda so that the transaction body ends normally and the earlier
        // tables' rows are kept. If the third table throws, the first two stay queued and the
        // later ones are not visited.
        try {
            added += backfillOutboxTable<db::Baptism>(c);
            added += backfillOutboxTable<db::Confirmation>(c);
            added += backfillOutboxTable<db::FirstCommunionEntry>(c);
            added += backfillOutboxTable<db::Marriage>(c);
            added += backfillOutboxTable<db::FuneralRow>(c);
            added += backfillOutboxTable<db::Intention>(c);
            added += backfillOutboxTable<db::Mass>(c);
            added += backfillOutboxTable<db::PriestRow>(c);
            added += backfillOutboxTable<db::Family>(c);
            added += backfillOutboxTable<db::FamilyMember>(c);
            added += backfillOutboxTable<db::ParishConfigurationRow>(c);
            added += backfillOutboxTable<db::IntentionType>(c);
            added += backfillOutboxTable<db::OfferingRow>(c);
            added += backfillOutboxTable<db::OfferingCategory>(c);
            added += backfillOutboxTable<db::MassSchedule>(c);
            added += backfillOutboxTable<db::FamilyCardVersion>(c);
            added += backfillOutboxTable<db::FamilyCardPerson>(c);
            added += backfillOutboxTable<db::FamilyCardCouple>(c);
            added += backfillOutboxTable<db::FamilyCardChild>(c);
            added += backfillOutboxTable<db::FamilyCardOtherResident>(c);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Raised only after the transaction has returned; the caller then gets the error and no count.
    if (failure)
        std::rethrow_exception(failure);
    return added;
}
