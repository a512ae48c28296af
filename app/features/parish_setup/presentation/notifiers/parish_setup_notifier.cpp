/*
 * Loads, edits and saves the parish being set up, publishing each change as loading, data or
 * error. reload() runs loadInitialData(), which builds the state from a stored parish through
 * storedState() or from a default, and publishes the outcome. Edits and step changes copy m_data,
 * alter the copy and pass it to publishData(), which also hands the configuration to
 * parishSetupSourceProvider. Coroutines hold a QPointer to the notifier and check it after a wait
 * before using the object again, because it may be destroyed while they are suspended.
 */
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/services/parish_service.h"
#include "base/utils/future_coroutine.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/domain/entities/error_text.h"
#include "features/parish_setup/presentation/providers/parish_configuration_feed.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"

#include <QPointer>
#include <QUuid>

namespace {

// The error that the database worker's connection gives when it closed before answering.
bool isClosedConnection(const QString &text)
{
    // The failure is recognised by its message text alone, so changing one of these wordings where
    // it is raised would turn off the retry in loadInitialData().
    return text.contains(QLatin1String("Channel was closed")) || text.contains(QLatin1String("Baza danych została zamknięta"))
           || text.contains(QLatin1String("Baza danych jest zamknięta"));
}

std::optional<AuthUser> sessionUser(ProviderContainer &c)
{
    // A placeholder client counts as signed out, so callers only have to handle the case of no
    // user.
    SupabaseClient &client = supabaseProvider(c);
    if (client.isPlaceholder() || !client.auth().currentSession())
        return std::nullopt;
    return client.auth().currentUser();
}

// storedState() uses this to pick the first wizard step, and takeSignUpDetails() to decide whether
// the name may be replaced.
bool isNamed(const ParishConfiguration &c) { return !c.name.isEmpty() && c.name != unnamedParishConfigurationName; }

// What sign-up took (the account's metadata and phone) fills the parish's fields left empty:
// the setup starts from it instead of asking again. Nothing typed is overwritten.
void takeSignUpDetails(ParishConfiguration &c, const AuthUser &user)
{
    const QJsonObject &m = user.userMetadata;
    // A missing key or a value that is not a string becomes an empty string, which fill() then
    // ignores.
    auto text = [&m](const char *key) { return m.value(QLatin1String(key)).toString().trimmed(); };
    auto fill = [](std::optional<QString> &field, const QString &value) {
        // A field holding only spaces counts as empty. With the value "Nowa", a field of "  "
        // becomes "Nowa", while "Stara" stays.
        if (!value.isEmpty() && (!field || field->trimmed().isEmpty()))
            field = value;
    };
    const QString name = text("parish_name");
    if (!name.isEmpty() && !isNamed(c))
        c.name = name;
    fill(c.shortName, text("parish_short_name"));
    fill(c.diocese, text("diocese"));
    fill(c.deanery, text("deanery"));
    fill(c.addressStreet, text("street"));
    fill(c.addressPostalCode, text("postal_code"));
    fill(c.addressCity, text("city"));
    fill(c.accountNumber, text("bank_account_nrb"));
    // The phone number in the metadata wins; the account's own phone is used only when that one is
    // blank.
    fill(c.phoneNumber, text("phone_number").isEmpty() ? user.phone.trimmed() : text("phone_number"));
}

// Providers whose change makes the state load again (a new database scope changes them all).
const QStringList rebuildTriggers = {QStringLiteral("appDatabaseProvider"), QStringLiteral("saveParishConfigurationProvider"),
                                     QStringLiteral("getParishConfigurationProvider"), QStringLiteral("listPriestsProvider")};

// Derived from std::runtime_error so that a save without a session ends in the same handler as a
// failed write and is published as an error.
class SessionMissing : public std::runtime_error {
public:
    SessionMissing() : std::runtime_error("Użytkownik nie jest zalogowany") {}
};

} // namespace

ParishSetupNotifier::ParishSetupNotifier(ProviderContainer &container, bool autoLoad, QObject *parent)
    : QObject(parent), m_container(container)
{
    // Without single shot, one image change would save again every 400 ms.
    m_logoTimer.setSingleShot(true);
    m_signatureTimer.setSingleShot(true);
    m_logoTimer.setInterval(400);
    m_signatureTimer.setInterval(400);
    connect(&m_logoTimer, &QTimer::timeout, this, [this] { saveParishConfiguration(); });
    connect(&m_signatureTimer, &QTimer::timeout, this, [this] { saveParishConfiguration(); });
    // Leaving here skips the rebuild on invalidated providers and the live feed too, not just the
    // first load.
    if (!autoLoad)
        return;
    // Providers are matched by name, so renaming one of them without updating the list would stop
    // its rebuilds.
    connect(&container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        if (rebuildTriggers.contains(name))
            scheduleRebuild();
    });
    // The live configuration feed runs as long as the setup state does.
    parishConfigurationFeedProvider(container);
    // Queued, so the load starts from the event loop once construction has finished.
    QMetaObject::invokeMethod(this, [this] { reload(); }, Qt::QueuedConnection);
}

ParishSetupNotifier::~ParishSetupNotifier()
{
    // The resolution must not keep a configuration of a state that is gone (a sign-out).
    try {
        // The source is cleared only if this state had handed it a configuration and the provider
        // exists. The catch keeps exceptions from leaving the destructor.
        if (m_data && m_data->parishConfiguration && m_container.exists(parishSetupSourceProvider))
            parishSetupSourceProvider(m_container).setParishConfiguration(std::nullopt);
    } catch (...) {
    }
}

std::optional<ParishConfiguration> ParishSetupNotifier::parishConfiguration() const
{
    return m_data ? m_data->parishConfiguration : std::nullopt;
}

void ParishSetupNotifier::scheduleRebuild()
{
    // One scope change can invalidate all four trigger providers. The first signal queues a
    // rebuild and the other three return here, so there is one reload instead of four.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before reloading, so an invalidation that arrives during the load can queue
            // another rebuild.
            m_rebuildQueued = false;
            publishLoading();
            reload();
        },
        Qt::QueuedConnection);
}

void ParishSetupNotifier::publishData(ParishSetupState state)
{
    m_status = Status::Data;
    m_errorMessage.clear();
    m_data = std::move(state);
    Q_EMIT stateChanged();
    // The parameter has been moved from, so the configuration is read back from m_data. Directly
    // connected listeners of stateChanged have already run by now and saw the source's previous
    // configuration if they asked for it.
    parishSetupSourceProvider(m_container).setParishConfiguration(m_data->parishConfiguration);
}

void ParishSetupNotifier::publishError(const QString &message)
{
    m_status = Status::Error;
    m_errorMessage = message;
    Q_EMIT stateChanged();
}

// Leaves m_data in place, so data() keeps returning the previous value during a reload and
// storedState() can take the current step from it.
void ParishSetupNotifier::publishLoading()
{
    m_status = Status::Loading;
    Q_EMIT stateChanged();
}

ParishConfiguration ParishSetupNotifier::createDefaultParishConfiguration() const
{
    std::optional<AuthUser> user;
    // A failed session lookup is treated like having no user, so a default can still be built.
    try {
        user = sessionUser(m_container);
    } catch (...) {
    }
    ParishConfiguration c;
    // Without a user the id is random and differs on each call. userId then stays unset, which
    // loadInitialData() takes as the sign not to store the configuration.
    c.id = user ? ParishUtils::generateParishId(user->id) : QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (user) {
        c.userId = user->id;
        if (!user->email.isEmpty())
            c.email = user->email;
        takeSignUpDetails(c, *user);
    }
    c.addressCountry = QStringLiteral("Polska");
    c.pdfStylePreference = QStringLiteral("classic");
    c.modulesEnabled = allModulesEnabled();
    c.createdAt = db::DateTime::nowLocal();
    c.updatedAt = c.createdAt;
    return c;
}

QFuture<void> ParishSetupNotifier::ensureParishMirror(const ParishConfiguration &configuration)
{
    db::AppDatabase &database = appDatabaseProvider(m_container);
    // The lambda owns a copy of the configuration, because it may run after the caller's argument
    // is gone.
    auto write = [configuration](db::Connection &c) {
        static const db::ParishesTable parishes;
        // This function only inserts: a row that is already there is kept as it is, even if the
        // configuration has changed since.
        if (c.selectById(parishes, configuration.id))
            return;
        db::ParishesCompanion row;
        row.id = configuration.id;
        row.name = configuration.name.isEmpty() ? QStringLiteral("Parafia") : configuration.name;
        // The dash replaces only an unset value. A city stored as an empty string is written as an
        // empty string.
        row.city = configuration.addressCity.value_or(QStringLiteral("-"));
        row.postalCode = configuration.addressPostalCode.value_or(QStringLiteral("-"));
        row.phoneNumber = configuration.phoneNumber;
        row.email = configuration.email;
        row.website = configuration.website;
        row.officeHours = std::optional<QString>(QString());
        // The backend makes its own parish row: this local copy is never pushed.
        row.isSynced = true;
        c.insert(parishes, row, db::InsertMode::InsertOrReplace);
    };
    return database.submit(write);
}

// Ends in one of three states: a stored parish with its priests, a new default when none is
// stored, or, after a failure, a default with the failure text in its error field. Cancellation is
// passed on to the caller instead.
QFuture<std::optional<ParishSetupState>> ParishSetupNotifier::loadInitialData()
{
    QPointer<ParishSetupNotifier> self(this);
    ProviderContainer &container = m_container;
    if (m_loadInProgress)
        co_return std::nullopt;
    m_loadInProgress = true;
    // Resets the flag on every way out, whether by return, exception or cancellation; otherwise
    // one failed load would block all later ones. The guarded pointer covers a notifier destroyed
    // during the load.
    struct ClearFlag {
        QPointer<ParishSetupNotifier> notifier;
        ~ClearFlag()
        {
            if (notifier)
                notifier->m_loadInProgress = false;
        }
    };
    // Created after the early return above, so that a refused call does not clear the flag of the
    // load that is still running.
    const ClearFlag clearFlag{self};

    co_await async::delay(std::chrono::milliseconds(100));
    if (!self)
        throw async::CancelledError();

    std::optional<QString> failure;
    try {
        const GetParishConfiguration get = getParishConfigurationProvider(container);
        const std::optional<ParishConfiguration> found = co_await get();
        if (!self)
            throw async::CancelledError();
        if (!found) {
            const ParishConfiguration created = self->createDefaultParishConfiguration();
            // Without a signed-in user (after signing out) there is nobody to set up for: a
            // stored row would only be queued for a backend that must refuse it.
            if (created.userId) {
                // A failed save of the new default is ignored and the default is still shown. A
                // failure of the mirror write that follows is not ignored and leads to the
                // fallback below.
                try {
                    const SaveParishConfiguration save = saveParishConfigurationProvider(container);
                    const SaveParishConfigurationParams params{created};
                    co_await save(params);
                } catch (...) {
                }
                if (!self)
                    throw async::CancelledError();
                co_await self->ensureParishMirror(created);
            }
            ParishSetupState state;
            state.parishConfiguration = created;
            co_return std::optional<ParishSetupState>(state);
        }
        co_return std::optional<ParishSetupState>(co_await self->storedState(*found));
    } catch (const async::CancelledError &) {
        // Cancellation has to skip the fallback. reload() ignores it, whereas the handler below
        // would turn it into a default configuration with an error message.
        throw;
    } catch (const std::exception &e) {
        failure = errorText(e);
    }

    // The failure is set whenever this point is reached, because the block above otherwise returns
    // or throws.
    if (isClosedConnection(*failure)) {
        // A closed connection gets one more attempt after half a second. If that also fails or
        // finds no parish, the code goes on to the fallback.
        co_await async::delay(std::chrono::milliseconds(500));
        std::optional<ParishSetupState> retried;
        try {
            if (!self)
                throw async::CancelledError();
            // The provider is asked again, since the object from the first attempt may belong to
            // the closed database.
            const GetParishConfiguration get = getParishConfigurationProvider(container);
            const std::optional<ParishConfiguration> found = co_await get();
            if (found && self)
                retried = co_await self->storedState(*found);
        } catch (const async::CancelledError &) {
            throw;
        } catch (...) {
        }
        if (retried)
            co_return retried;
    }

    if (!self)
        throw async::CancelledError();
    // The fallback goes only to the mirror table and not through the parish save. An error there
    // is dropped, as the first failure is the one to report.
    const ParishConfiguration fallback = self->createDefaultParishConfiguration();
    try {
        co_await self->ensureParishMirror(fallback);
    } catch (...) {
    }
    ParishSetupState state;
    state.parishConfiguration = fallback;
    // The caller publishes this as data, so status() is Data and the message is found in the state
    // rather than in errorMessage().
    state.error = failure;
    co_return std::optional<ParishSetupState>(state);
}

// Takes its argument by value, because the coroutine changes it and needs it after its waits.
QFuture<ParishSetupState> ParishSetupNotifier::storedState(ParishConfiguration found)
{
    QPointer<ParishSetupNotifier> self(this);
    const ListPriests list = listPriestsProvider(m_container);
    const ListPriestsParams params{found.id};
    const QList<Priest> priests = co_await list(params);
    if (!self)
        throw async::CancelledError();
    // A parish stored before its setup began (still unnamed) shows what sign-up took as well.
    const bool named = isNamed(found);
    // The named flag is taken before the details are filled in, so a parish that only now receives
    // its name from sign-up still starts at the welcome step.
    if (!named)
        if (const auto user = sessionUser(self->m_container))
            takeSignUpDetails(found, *user);
    co_await self->ensureParishMirror(found);
    // If m_data is at step 4, a reload returns step 4. On a first load a named parish starts at
    // step 1 and an unnamed one at step 0.
    ParishSetupState state;
    state.parishConfiguration = found;
    state.priests = priests;
    // A reload keeps the wizard where it is.
    if (self && self->m_data)
        state.currentStep = self->m_data->currentStep;
    else
        state.currentStep = named ? 1 : 0;
    co_return state;
}

QFuture<void> ParishSetupNotifier::reload()
{
    QPointer<ParishSetupNotifier> self(this);
    // A load already running read what was there before this call's change (a new database
    // scope cancels its reads): it is loaded once more as soon as it ends, or nothing would be
    // published and the state would stay loading.
    if (m_loadInProgress) {
        // A flag and not a counter: three requests during one load lead to a single extra load.
        m_reloadAgain = true;
        co_return;
    }
    m_reloadAgain = false;
    std::optional<ParishSetupState> loaded;
    std::optional<QString> failure;
    try {
        loaded = co_await loadInitialData();
    } catch (const async::CancelledError &) {
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // The outcome of the finished load is dropped here, including a failure, and only the repeated
    // load publishes.
    if (self->m_reloadAgain) {
        self->reload();
        co_return;
    }
    // After a cancellation neither value is set, so nothing is published and the status stays as
    // it was.
    if (loaded)
        self->publishData(*loaded);
    else if (failure)
        self->publishError(*failure);
}

QFuture<void> ParishSetupNotifier::saveParishConfiguration()
{
    QPointer<ParishSetupNotifier> self(this);
    ProviderContainer &container = m_container;
    if (!m_data)
        co_return;
    // The whole save works from this snapshot: the refused, saving, finished and failed states are
    // copies of it with a few fields changed.
    ParishSetupState taken = *m_data;
    if (!taken.parishConfiguration) {
        // A refusal is published as data with an error text, and nothing is written to storage.
        ParishSetupState refused = taken;
        refused.error = QStringLiteral("Brak danych konfiguracji do zapisu");
        publishData(refused);
        co_return;
    }
    // Saved under the placeholder name, the parish would still count as not set up and the
    // wizard would open again: it is refused like an empty name.
    if (taken.parishConfiguration->name.isEmpty() ||
        taken.parishConfiguration->name.trimmed() == unnamedParishConfigurationName) {
        ParishSetupState refused = taken;
        refused.error = QStringLiteral("Nazwa parafii jest wymagana");
        publishData(refused);
        co_return;
    }
    ParishSetupState saving = taken;
    // Progress is marked inside the data instead of with publishLoading(), so status() stays Data
    // while the save runs.
    saving.isLoading = true;
    saving.error.reset();
    publishData(saving);

    try {
        const std::optional<AuthUser> user = sessionUser(container);
        if (!user)
            throw SessionMissing();
        ParishConfiguration copy = *taken.parishConfiguration;
        // The signed-in user becomes the owner, whatever user the configuration named before.
        copy.userId = user->id;
        copy.updatedAt = db::DateTime::nowUtc();

        // All three operations are fetched before the first wait, so the save finishes with the
        // same objects even if a provider is invalidated meanwhile.
        const SaveParishConfiguration save = saveParishConfigurationProvider(container);
        const GetParishConfiguration get = getParishConfigurationProvider(container);
        const ListPriests list = listPriestsProvider(container);
        const SaveParishConfigurationParams saveParams{copy};
        co_await save(saveParams);
        if (!self)
            co_return;
        // Reads the parish back so that the state holds what was stored; if nothing is found, the
        // copy just sent is used.
        const ParishConfiguration saved = (co_await get()).value_or(copy);
        if (!self)
            co_return;

        Preferences &preferences = preferencesProvider(container);
        // Reached only after the store succeeded, so a failed save never marks the setup as
        // completed.
        preferences.setBool(setupCompletedKey(user->id), true);
        preferences.setBool(QStringLiteral("parish_setup_completed"), true);
        preferences.setString(SelectedParishIdNotifier::selectedKeyPrefix + user->id, saved.id);
        // The selected parish is overwritten on each save, but the primary one is set only once:
        // saving a second parish changes the selection and leaves the first as primary.
        if (!preferences.contains(SelectedParishIdNotifier::primaryKeyPrefix + user->id))
            preferences.setString(SelectedParishIdNotifier::primaryKeyPrefix + user->id, saved.id);

        selectedParishIdProvider(container).set(saved.id);
        currentParishProvider(container).selectParish(saved);

        const ListPriestsParams listParams{saved.id};
        const QList<Priest> priests = co_await list(listParams);
        if (!self)
            co_return;
        ParishSetupState done = taken;
        done.parishConfiguration = saved;
        done.priests = priests;
        done.isLoading = false;
        done.error.reset();
        self->publishData(done);
    } catch (const std::exception &e) {
        if (self) {
            // The data stays for the next edit; the wizard shows the error.
            ParishSetupState kept = taken;
            // m_data still holds the saving state, so its loading flag must be taken back. It is
            // assigned directly because publishData() would first announce a data status, and
            // listeners should see just the error.
            kept.isLoading = false;
            self->m_data = kept;
            self->publishError(errorText(e));
        }
    }
}

void ParishSetupNotifier::updateParishConfiguration(const ParishConfiguration &configuration)
{
    if (!m_data)
        return;
    ParishConfiguration edited = configuration;
    // If the current id is "A" and the edit carries "B", "A" is kept, so the edit stays tied to
    // the same stored parish. An empty current id lets the given one through.
    if (m_data->parishConfiguration && !m_data->parishConfiguration->id.isEmpty())
        edited.id = m_data->parishConfiguration->id;
    if (!edited.pdfStylePreference)
        edited.pdfStylePreference = QStringLiteral("classic");
    ParishSetupState next = *m_data;
    next.parishConfiguration = edited;
    next.error.reset();
    publishData(next);
}

// Logo and signature have separate timers, so changing one does not delay the other. If both
// change, each timer triggers its own save of the whole configuration.
void ParishSetupNotifier::scheduleImageSave(QTimer &timer)
{
    timer.start(); // restarts a pending wait
}

void ParishSetupNotifier::updateLogoPath(const std::optional<QString> &path)
{
    if (!m_data || !m_data->parishConfiguration)
        return;
    ParishSetupState next = *m_data;
    next.parishConfiguration->logoPath = path;
    next.error.reset();
    publishData(next);
    scheduleImageSave(m_logoTimer);
}

void ParishSetupNotifier::updateSignaturePath(const std::optional<QString> &path)
{
    if (!m_data || !m_data->parishConfiguration)
        return;
    ParishSetupState next = *m_data;
    next.parishConfiguration->signaturePath = path;
    next.error.reset();
    publishData(next);
    scheduleImageSave(m_signatureTimer);
}

void ParishSetupNotifier::setStep(int step)
{
    // A step out of range is ignored, not clamped: at step 6 nextStep() asks for 7 and nothing
    // changes.
    if (!m_data || step < 0 || step > lastStep)
        return;
    ParishSetupState next = *m_data;
    next.currentStep = step;
    // Moving to another step drops the old message, and publishing the result also turns an error
    // status back into data.
    next.error.reset();
    publishData(next);
}

void ParishSetupNotifier::nextStep()
{
    if (m_data)
        setStep(m_data->currentStep + 1);
}

void ParishSetupNotifier::previousStep()
{
    if (m_data && m_data->currentStep > 0)
        setStep(m_data->currentStep - 1);
}

// autoLoad keeps its default of true here, so creating the notifier through the provider also
// starts the first load.
const Provider<ParishSetupNotifier> parishSetupNotifierProvider{
    "parishSetupNotifierProvider", [](ProviderContainer &c) { return std::make_shared<ParishSetupNotifier>(c); }};

std::optional<ParishConfiguration> parishConfiguration(ProviderContainer &container)
{
    return currentParishProvider(container).state();
}
