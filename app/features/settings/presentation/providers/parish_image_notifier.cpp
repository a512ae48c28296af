/*
 * Takes one parish image, logo or signature, through loading, picking, removal and syncing, with
 * m_asset choosing the use cases and texts. After construction each state change goes through
 * setImageState, which refreshes the subclass's copy and then signals. The long operations are
 * coroutines: after a wait they check through a QPointer that the notifier still exists, then
 * write the outcome into a fresh copy of the state. The parish setup holds a path too, and
 * m_lastSetupPath remembers the value last exchanged with it, so that the notifier does not react
 * to its own updates.
 */
#include "features/settings/presentation/providers/parish_image_notifier.h"

#include "core/services/parish_asset_url_cache.h"
#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/domain/entities/error_text.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/settings/presentation/providers/error_clear_timer.h"
#include "features/settings/presentation/providers/image_picker.h"
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// 2 × 1024 × 1024 bytes. Both limits are inclusive: a file of exactly 2097152 bytes passes, one
// byte more is refused.
constexpr qint64 maxLogoBytes = 2097152;
constexpr int maxLogoSide = 800;

QString verifyFailed(const QString &why) { return QStringLiteral("Nie udało się zweryfikować logo: ") + why; }

} // namespace

ParishImageNotifier::ParishImageNotifier(Asset asset, ProviderContainer *container, QObject *parent)
    : QObject(parent), m_asset(asset), m_container(container)
{
    if (!m_container)
        return;
    m_errorTimer = errorClearTimerFactoryProvider(*m_container)();
    // Set directly and not through setImageState: that would call mirrorState, which is pure
    // virtual while this base constructor runs. The subclass has to mirror the state in its own
    // constructor.
    m_image.isLoading = true;
    // The setup state and the first load come after the current task, once whoever made the
    // notifier has finished with the container.
    QTimer::singleShot(0, this, [this] {
        // The setup's path is recorded before the load begins, so that later setup signals are
        // compared with a real starting value.
        followSetup();
        load();
    });
}

ParishImageNotifier::~ParishImageNotifier()
{
    *m_alive = false;
    if (m_errorTimer)
        m_errorTimer->cancel();
}

void ParishImageNotifier::setImageState(ImageState state)
{
    m_image = std::move(state);
    // The mirror is refreshed before the signal; a listener reading the subclass's state() would
    // otherwise see the previous values.
    mirrorState();
    Q_EMIT stateChanged();
}

void ParishImageNotifier::clearError()
{
    if (m_errorTimer)
        m_errorTimer->cancel();
    ImageState next = m_image;
    next.error = std::nullopt;
    setImageState(next);
}

void ParishImageNotifier::setErrorWithAutoClear(const QString &message)
{
    ImageState next = m_image;
    next.error = message;
    setImageState(next);
    if (!m_errorTimer)
        return;
    // One timer serves all messages, so a second error restarts the wait and gets its full time.
    m_errorTimer->cancel();
    std::weak_ptr<bool> alive = m_alive;
    // The weak pointer expires with the notifier, so a late callback does nothing. The text is
    // compared because another error may have taken its place: if "A" started the timer and a
    // failed load has since set "B", the callback leaves "B" standing.
    m_errorTimer->start([this, alive, message] {
        if (alive.lock() && m_image.error == message)
            clearError();
    });
}

void ParishImageNotifier::followSetup()
{
    ParishSetupNotifier &setup = parishSetupNotifierProvider(*m_container);
    m_setup = &setup;
    const auto configuration = setup.parishConfiguration();
    // No configuration and a configuration without a path both count as no path.
    m_lastSetupPath = configuration ? (m_asset == Asset::Logo ? configuration->logoPath : configuration->signaturePath)
                                    : std::nullopt;
    connect(&setup, &ParishSetupNotifier::stateChanged, this, &ParishImageNotifier::onSetupChanged);
}

void ParishImageNotifier::onSetupChanged()
{
    if (!m_setup)
        return;
    const auto configuration = m_setup->parishConfiguration();
    const std::optional<QString> path =
        configuration ? (m_asset == Asset::Logo ? configuration->logoPath : configuration->signaturePath) : std::nullopt;
    // Only a path that changed in the setup counts: its other edits leave the image alone.
    if (path == m_lastSetupPath)
        return;
    m_lastSetupPath = path;
    // The setup has caught up with the path already shown, so there is nothing to signal or to
    // load again.
    if (path == m_image.path)
        return;
    ImageState next = m_image;
    next.path = path;
    setImageState(next);
    // The new path must already be in m_image, because forceResolve reads it from there. A
    // signature path is taken over as it is, without a sync or a reload.
    if (path && m_asset == Asset::Logo)
        forceResolve();
}

QFuture<void> ParishImageNotifier::load()
{
    QPointer<ParishImageNotifier> self(this);
    ImageState starting = m_image;
    starting.isLoading = true;
    starting.error = std::nullopt;
    setImageState(starting);
    // Starts as a failure, so that an exception from the use case ends in the same error branch as
    // a failed result.
    Result<std::optional<QString>> result = fail(CacheFailure(QStringLiteral("Cache Failure")));
    try {
        auto reading = m_asset == Asset::Logo ? getLogoPathProvider(*m_container)() : getSignaturePathProvider(*m_container)();
        result = co_await reading;
    } catch (...) {
    }
    if (!self)
        co_return;
    // Copied after the wait, not before it, so that a change made to the state during the read is
    // kept. On failure the earlier path stays and only the error is added.
    ImageState next = m_image;
    next.isLoading = false;
    if (result)
        next.path = *result;
    else
        next.error = m_asset == Asset::Logo ? QStringLiteral("Nie udało się załadować logo") : QStringLiteral("Nie udało się załadować podpisu");
    setImageState(next);
}

// Returns the message for the first test that fails, or nothing when the logo is accepted. It is
// static and touches no notifier state, which lets pickAndSave run it on a worker thread.
std::optional<QString> ParishImageNotifier::checkLogo(const PickedImage &image)
{
    try {
        // The picker's type comes first, then the file's content, then its extension when the
        // content gives only the default type. A file that none of them identifies ends as
        // application/octet-stream and is refused below; image/png stands in only for an invalid
        // QMimeType.
        QString type = image.mimeType.value_or(QString());
        if (type.isEmpty()) {
            const QMimeDatabase mimes;
            QMimeType detected = mimes.mimeTypeForFile(image.path, QMimeDatabase::MatchContent);
            if (detected.isDefault())
                detected = mimes.mimeTypeForFile(image.path, QMimeDatabase::MatchExtension);
            type = detected.isValid() ? detected.name() : QStringLiteral("image/png");
        }
        static const QStringList allowed{QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/webp"),
                                         QStringLiteral("image/svg+xml")};
        if (!allowed.contains(type))
            return QStringLiteral("Nieobsługiwany format logo: ") + type + QStringLiteral(". Dozwolone: PNG/JPEG/WebP/SVG.");
        const QFileInfo info(image.path);
        if (!info.exists())
            return verifyFailed(QStringLiteral("plik nie istnieje"));
        // SVG is a vector format without a fixed pixel size, so only the byte limit below applies
        // to it.
        if (type != QLatin1String("image/svg+xml")) {
            QImageReader reader(image.path);
            // The content decides the format, not the extension, so a JPEG named .png can still be
            // measured.
            reader.setDecideFormatFromContent(true);
            // Asks for the dimensions without decoding the picture. An invalid size means the
            // reader could not tell them, and the logo is refused with the reader's own error
            // text.
            const QSize size = reader.size();
            if (!size.isValid())
                return verifyFailed(reader.errorString());
            // Each side is tested by itself: 800×800 passes, 801×100 does not.
            if (size.width() > maxLogoSide || size.height() > maxLogoSide)
                return QStringLiteral("Logo jest zbyt duże (") + QString::number(size.width()) + QStringLiteral("×") +
                       QString::number(size.height()) + QStringLiteral("). Maksymalnie 800×800 px.");
        }
        if (info.size() > maxLogoBytes)
            return QStringLiteral("Plik logo przekracza 2MB. Zmniejsz rozmiar i spróbuj ponownie.");
        return std::nullopt;
    } catch (const std::exception &e) {
        return verifyFailed(QString::fromUtf8(e.what()));
    }
}

QFuture<void> ParishImageNotifier::pickAndSave()
{
    QPointer<ParishImageNotifier> self(this);
    const bool logo = m_asset == Asset::Logo;
    // The old message goes before the dialog opens. If the user cancels, the state is left like
    // that, with the path unchanged and no loading begun.
    clearError();
    const std::optional<PickedImage> picked =
        imagePickerProvider(*m_container).pickImage(logo ? QStringLiteral("Wybierz logo parafii") : QStringLiteral("Wybierz podpis"));
    if (!picked)
        co_return;
    ImageState starting = m_image;
    starting.isLoading = true;
    starting.error = std::nullopt;
    setImageState(starting);
    try {
        if (logo) {
            const PickedImage image = *picked;
            // The check reads the file, so it runs on a worker with its own copy of the picked
            // image and without access to the notifier.
            auto checking = QtConcurrent::run([image] { return checkLogo(image); });
            const std::optional<QString> refused = co_await checking;
            if (!self)
                co_return;
            if (refused) {
                ImageState next = m_image;
                next.isLoading = false;
                setImageState(next);
                setErrorWithAutoClear(*refused);
                co_return;
            }
        }
        ParishAssetService &assets = parishAssetServiceProvider(*m_container);
        // The rest works on the copy that the asset service makes, so the stored path does not
        // depend on the file the user picked.
        auto copying = logo ? assets.cacheAndSaveLogo(*picked) : assets.cacheAndSaveSignature(*picked);
        const ParishAssetCacheResult copy = co_await copying;
        if (!self)
            co_return;
        const QString path = copy.path;
        auto saving = logo ? saveLogoPathProvider(*m_container)(SaveLogoPathParams{path})
                           : saveSignaturePathProvider(*m_container)(SaveSignaturePathParams{path});
        const Result<Unit> saved = co_await saving;
        if (!self)
            co_return;
        // A refused save arrives as a failed result, not an exception. The earlier path stays, and
        // this error has no timer: it stands until the next operation or clearError removes it.
        if (!saved) {
            if (logo)
                SecureLoggerImpl().error(QStringLiteral("Logo save failed: ") + saved.error().message());
            ImageState next = m_image;
            next.isLoading = false;
            next.error = QStringLiteral("Nie udało się zapisać ") + what() +
                         QStringLiteral(". Sprawdź uprawnienia i spróbuj ponownie.");
            setImageState(next);
            co_return;
        }
        // The setup saves its whole configuration a moment later: it must carry what the table
        // holds now (the storage key once uploaded), not the local copy shown here.
        std::optional<QString> stored;
        // A failed read is tolerated: stored stays empty and the local path is given to the setup
        // instead.
        try {
            auto &local = parishConfigurationLocalDataSourceProvider(*m_container);
            auto reading = logo ? local->getLogoPath() : local->getSignaturePath();
            stored = co_await reading;
        } catch (...) {
        }
        if (!self)
            co_return;
        const QString setupPath = stored.value_or(path);
        // Must come before the setup is updated, since its stateChanged leads back to
        // onSetupChanged. If the table holds key K and the local copy is at P, the setup reports
        // K, which equals m_lastSetupPath, and the image keeps showing P. Without this line K
        // would replace P and start a sync.
        m_lastSetupPath = setupPath;
        if (logo)
            parishSetupNotifierProvider(*m_container).updateLogoPath(setupPath);
        setImageState({path, false, std::nullopt});
        if (!logo)
            parishSetupNotifierProvider(*m_container).updateSignaturePath(setupPath);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        setErrorWithAutoClear(QStringLiteral("Nie udało się zapisać ") + what() + QStringLiteral(": ") + errorText(e));
        // Copied after the error was set, so the message survives while isLoading is taken back.
        ImageState next = m_image;
        next.isLoading = false;
        setImageState(next);
    }
}

QFuture<void> ParishImageNotifier::remove()
{
    QPointer<ParishImageNotifier> self(this);
    const bool logo = m_asset == Asset::Logo;
    clearError();
    ImageState starting = m_image;
    starting.isLoading = true;
    setImageState(starting);
    try {
        // The path is copied out because m_image can change during the waits below.
        if (const std::optional<QString> current = m_image.path) {
            // Drops what the address cache holds for this path, so a removed image is not served
            // from there.
            ParishAssetUrlCache::invalidate(*current);
            // Only a file of our own folder is ours to delete: the path may come from synced data.
            const QString path = *current;
            auto deleting = QtConcurrent::run([path] {
                if (ParishAssetService::isOwnedFile(path))
                    QFile::remove(path);
            });
            // A file that cannot be deleted does not stop the removal: the stored path still has
            // to go.
            try {
                co_await deleting;
            } catch (...) {
            }
            if (!self)
                co_return;
        }
        auto removing = logo ? removeLogoProvider(*m_container)() : removeSignatureProvider(*m_container)();
        const Result<Unit> removed = co_await removing;
        if (!self)
            co_return;
        if (!removed) {
            ImageState next = m_image;
            next.isLoading = false;
            next.error = QStringLiteral("Nie udało się usunąć ") + what() + QStringLiteral(". Spróbuj ponownie.");
            setImageState(next);
            co_return;
        }
        // Recorded before the setup is told, so that its signal about the now missing path is
        // recognised as this notifier's own change and ignored.
        m_lastSetupPath = std::nullopt;
        setImageState({std::nullopt, false, std::nullopt});
        if (logo)
            parishSetupNotifierProvider(*m_container).updateLogoPath(std::nullopt);
        else
            parishSetupNotifierProvider(*m_container).updateSignaturePath(std::nullopt);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        setErrorWithAutoClear(QStringLiteral("Nie udało się usunąć ") + what() + QStringLiteral(": ") + errorText(e));
        ImageState next = m_image;
        next.isLoading = false;
        setImageState(next);
    }
}

// Brings a storage key up to date with the remote side and then reloads. Any other path skips the
// sync and is only loaded again; without a path nothing happens and the state is not touched.
QFuture<void> ParishImageNotifier::forceResolve()
{
    QPointer<ParishImageNotifier> self(this);
    const std::optional<QString> path = m_image.path;
    if (!path || !m_container)
        co_return;
    try {
        if (parish_asset_path::isStorageKey(*path, m_asset)) {
            auto syncing = logoRepositoryProvider(*m_container)->syncLogoWithRemote(*path);
            co_await syncing;
        }
    } catch (...) {
    }
    // Runs after a failed sync as well, so the state ends with what the local store can give. The
    // sync has to finish first, because load reads what it leaves behind.
    if (self) {
        auto loading = load();
        co_await loading;
    }
}

// Gives no address for a path that is not a storage key of this asset, for a placeholder client
// and for a failed signing; none of these sets an error in the state. No member is used after the
// wait, hence no QPointer as in the other operations.
QFuture<std::optional<QString>> ParishImageNotifier::signedUrlFor(const QString &path)
{
    if (!m_container || !parish_asset_path::isStorageKey(path, m_asset))
        co_return std::nullopt;
    try {
        SupabaseClient &client = supabaseProvider(*m_container);
        if (client.isPlaceholder())
            co_return std::nullopt;
        auto signing = ParishAssetUrlCache::signedUrlForPath(client, path);
        const QString url = co_await signing;
        co_return std::optional<QString>(url);
    } catch (...) {
        co_return std::nullopt;
    }
}
