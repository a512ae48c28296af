/*
 * Holds the values typed into the intention form and saves them as one undoable command. Each
 * update method copies the state, changes the copy and passes it to set(), which stores it and
 * signals the change, so listeners see whole states. Both public saves run the coroutine save(),
 * which tells a new intention from an edit by whether a stored one is passed. It snapshots the
 * form, checks the amount, the time and the day's other intentions, runs the command, then
 * invalidates the day's providers and moves the calendar there. After a co_await the notifier may
 * be gone, which has to be checked before touching it.
 */
#include "features/intentions/presentation/notifiers/intention_form_state.h"

#include "kit/commands/command_history.h"
#include "kit/commands/undoable_command.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/last_saved_intention_id_provider.h"
#include "base/async/future_utils.h"
#include "base/error/error_guard.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/money_format.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"

#include <QUuid>

namespace intentions {

// Without an id each call makes a new one, so two calls on the same new form give two different
// entities. Both timestamps are the present moment, even for a form filled from a stored
// intention; save() builds an edit from the stored entity, which keeps its creation time.
Intention IntentionFormState::toEntity(const QString &parishId) const
{
    Intention i;
    i.id = id.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    i.parishId = parishId;
    i.intentionTypeId = intentionTypeId;
    i.priestId = priestId;
    i.intentionDate = intentionDate;
    i.time = massTime.isEmpty() ? std::nullopt : std::optional<QString>(massTime);
    i.description = description;
    i.orderedBy = orderedBy;
    i.amount = amount;
    i.isPaid = isPaid;
    i.isRecorded = isRecorded;
    i.createdAt = QDateTime::currentDateTime();
    i.updatedAt = i.createdAt;
    return i;
}

IntentionFormStateNotifier::IntentionFormStateNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // The current parish wins when it has an id; otherwise the parish setup supplies one. With
    // neither, the id stays empty.
    const auto &parish = container.watch(currentParishProvider).state();
    if (parish && !parish->id.isEmpty()) {
        m_parishId = parish->id;
    } else if (const auto setup = container.watch(parishSetupNotifierProvider).parishConfiguration()) {
        m_parishId = setup->id;
    }
}

const IntentionFormState &IntentionFormStateNotifier::set(IntentionFormState state)
{
    // Stored before the signal, so a listener that calls state() already gets the new values. The
    // returned reference is to the live member and shows later updates too.
    m_state = std::move(state);
    Q_EMIT stateChanged();
    return m_state;
}

void IntentionFormStateNotifier::initialize(const std::optional<Intention> &intention, const QDateTime &date,
                                            const QString &presetTime)
{
    // Starting from the initial state drops an earlier error, amount error or saving flag when the
    // form is filled again.
    IntentionFormState s = IntentionFormState::initial();
    if (!intention) {
        s.intentionDate = date;
        s.massTime = presetTime;
        set(s);
        return;
    }
    s.id = intention->id;
    s.intentionDate = intention->intentionDate;
    s.massTime = intention->time.value_or(QString());
    s.description = intention->description;
    s.orderedBy = intention->orderedBy;
    s.amount = intention->amount;
    s.isPaid = intention->isPaid;
    s.isRecorded = intention->isRecorded;
    s.intentionTypeId = intention->intentionTypeId;
    s.priestId = intention->priestId;
    set(s);
}

// The argument may hold several statements parted by semicolons, but a comma outside parentheses
// would split it into two macro arguments. The macro declares s and returns, so it has to come
// last in a method body.
#define SORVIA_FORM_UPDATE(expr)                                                                                     \
    IntentionFormState s = m_state;                                                                                \
    expr;                                                                                                          \
    return set(s);

const IntentionFormState &IntentionFormStateNotifier::updateMassTime(const std::optional<QString> &time)
{
    SORVIA_FORM_UPDATE(s.massTime = time.value_or(QString()).trimmed())
}
const IntentionFormState &IntentionFormStateNotifier::updateDate(const QDateTime &date) { SORVIA_FORM_UPDATE(s.intentionDate = date) }
const IntentionFormState &IntentionFormStateNotifier::updateDescription(const QString &text) { SORVIA_FORM_UPDATE(s.description = text) }
const IntentionFormState &IntentionFormStateNotifier::updateOrderedBy(const QString &text) { SORVIA_FORM_UPDATE(s.orderedBy = text) }
const IntentionFormState &IntentionFormStateNotifier::updateAmount(const QString &text)
{
    // Unreadable text sets the amount to 0 and fills amountError in the same update; the error is
    // what tells it from a typed zero. The next readable text clears the error.
    const AmountReading read = readAmount(text);
    SORVIA_FORM_UPDATE(s.amount = read.amount.value_or(0);
                       s.amountError = read.error.isEmpty() ? std::nullopt : std::optional<QString>(read.error))
}
const IntentionFormState &IntentionFormStateNotifier::updateIsPaid(bool paid) { SORVIA_FORM_UPDATE(s.isPaid = paid) }
const IntentionFormState &IntentionFormStateNotifier::updateIsRecorded(std::optional<bool> recorded)
{
    SORVIA_FORM_UPDATE(s.isRecorded = recorded.value_or(false))
}
const IntentionFormState &IntentionFormStateNotifier::updateIntentionType(const std::optional<QString> &id)
{
    SORVIA_FORM_UPDATE(s.intentionTypeId = id)
}
const IntentionFormState &IntentionFormStateNotifier::updatePriest(const std::optional<QString> &id)
{
    SORVIA_FORM_UPDATE(s.priestId = id)
}
#undef SORVIA_FORM_UPDATE

QFuture<bool> IntentionFormStateNotifier::undoableSave() { return save(std::nullopt); }
QFuture<bool> IntentionFormStateNotifier::undoableUpdate(const Intention &stored) { return save(stored); }

QFuture<bool> IntentionFormStateNotifier::save(std::optional<Intention> stored)
{
    // A weak copy of the flag outlives the notifier. It counts as gone when the flag was freed or
    // the destructor set it to false, so no member is read to find out.
    const std::weak_ptr<bool> alive = m_alive;
    auto *self = this;
    auto gone = [alive] { return alive.expired() || !*alive.lock(); };
    ProviderContainer &c = m_container;
    {
        IntentionFormState s = m_state;
        s.isSaving = true;
        s.errorMessage.reset();
        set(s);
    }
    auto refuse = [self](const QString &message) {
        IntentionFormState s = self->m_state;
        s.isSaving = false;
        s.errorMessage = message;
        self->set(s);
    };
    // The snapshot fixes what is saved: text typed while the coroutine waits changes m_state but
    // not this save.
    const IntentionFormState form = m_state;
    const QString parishId = m_parishId;
    // An edit keeps the intention's own date: its day is the one checked, refreshed and shown.
    const QDateTime targetDate = stored ? stored->intentionDate : form.intentionDate;
    if (form.amountError) {
        refuse(*form.amountError);
        co_return false;
    }
    try {
        auto repository = intentionRepositoryProvider(c);
        QFuture<Result<QList<Intention>>> reading = repository->getIntentionsForDate(targetDate);
        const Result<QList<Intention>> day = co_await reading;
        if (gone())
            co_return false;
        const QString time = form.massTime.trimmed();
        if (time.isEmpty()) {
            refuse(QStringLiteral("Wybierz godzinę Mszy Świętej"));
            co_return false;
        }
        for (const Intention &other : day.value_or(QList<Intention>())) {
            // An edit skips its own stored entry, otherwise keeping the same time would clash with
            // itself.
            if (stored && other.id == stored->id)
                continue;
            // Times are compared as trimmed text within one parish: " 18:00" clashes with "18:00",
            // while the same hour in another parish does not.
            if (other.parishId == parishId && other.time.value_or(QString()).trimmed() == time) {
                refuse(QStringLiteral("Na wybraną godzinę istnieje już intencja."));
                co_return false;
            }
        }
        CommandPtr command;
        QString savedId;
        if (!stored) {
            Intention fresh = form.toEntity(parishId);
            // The id is fixed before the command is built, so the create and the undo's delete
            // refer to the same intention.
            fresh.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            fresh.time = time;
            savedId = fresh.id;
            const CreateIntention create = createIntentionProvider(c);
            command = std::make_shared<AddCommand>(
                QStringLiteral("Dodano intencję"), [create, fresh] { return create(fresh); },
                [repository, id = fresh.id]() -> QFuture<void> {
                    // A failed Result is turned into an exception, so the undo's future carries
                    // the failure instead of finishing as if the delete had worked.
                    return finishedHere(repository->deleteIntention(id)).then([](const Result<Unit> &r) {
                        if (!r)
                            throw FailureException(r.error());
                    });
                });
        } else {
            // The saved intention keeps its own date, whatever the form's date says.
            Intention updated = *stored;
            updated.description = form.description;
            updated.orderedBy = form.orderedBy;
            updated.amount = form.amount;
            updated.isPaid = form.isPaid;
            updated.isRecorded = form.isRecorded;
            updated.intentionTypeId = form.intentionTypeId;
            updated.priestId = form.priestId;
            updated.time = time;
            updated.updatedAt = QDateTime::currentDateTime();
            savedId = updated.id;
            const UpdateIntention update = updateIntentionProvider(c);
            // The command gets the intention before and after the edit, with one function that can
            // write either of them.
            command = std::make_shared<UpdateCommand<Intention>>(QStringLiteral("Zaktualizowano intencję"), *stored, updated,
                                                                 [update](const Intention &i) { return update(i); });
        }
        QFuture<void> running = commandHistoryProvider(c).execute(command);
        co_await running;
        // The command has already run, so the save counts as done even though nobody is left to
        // show it.
        if (gone())
            co_return true;
        lastSavedIntentionIdProvider(c).setState(savedId);
        c.invalidate(getMonthlyIntentionsProvider);
        const QString key = dayKey(targetDate.date());
        c.invalidate(occupiedMassTimesForDateProvider, key);
        c.invalidate(storedMassTimesForDateProvider, key);
        c.invalidate(combinedMassTimesForDateProvider, key);
        const QDateTime day0(targetDate.date(), QTime(0, 0));
        // The forced refresh goes to the saved day, which for an edit is the stored date and not
        // the one in the form.
        intentionCalendarStateProvider(c).onDaySelected(day0, day0, true);
        // Read afresh rather than taken from the snapshot, so edits made during the save are not
        // rolled back when the saving flag is cleared.
        IntentionFormState s = self->m_state;
        s.isSaving = false;
        self->set(s);
        co_return true;
    } catch (...) {
        if (!gone())
            refuse(describeException(std::current_exception()));
        co_return false;
    }
}

const Provider<IntentionFormStateNotifier> intentionFormStateNotifierProvider{
    "intentionFormStateNotifierProvider",
    [](ProviderContainer &c) { return std::make_shared<IntentionFormStateNotifier>(c); }};

} // namespace intentions
