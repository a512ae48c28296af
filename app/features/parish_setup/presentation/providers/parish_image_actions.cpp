#include "features/parish_setup/presentation/providers/parish_image_actions.h"

#include "core/platform/file_selector.h"
#include "core/platform/platform_facilities.h"
#include "core/utils/future_coroutine.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/domain/entities/error_text.h"
#include "features/parish_setup/domain/entities/image_reference.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/signature_notifier.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

namespace {

constexpr qint64 maxLogoBytes = 2097152;

QString extensionOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix.isEmpty() ? QStringLiteral(".png") : QStringLiteral(".") + suffix;
}

QString assetsFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString folder = QDir(base.isEmpty() ? QDir::tempPath() : base).filePath(QStringLiteral("parish_assets"));
    QDir().mkpath(folder);
    return folder;
}

} // namespace

LocalParishImageActions::LocalParishImageActions(ProviderContainer &container, Picker picker)
    : m_container(container), m_picker(std::move(picker))
{
    if (!m_picker) {
        m_picker = [](Kind kind) -> std::optional<QString> {
            auto selector = PlatformFacilities::instance().get<FileSelector>();
            if (!selector)
                return std::nullopt;
            FileSelectorOptions options;
            options.title = kind == Kind::Logo ? QStringLiteral("Wybierz logo") : QStringLiteral("Wybierz podpis");
            options.types = {{QStringLiteral("Obrazy"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                        QStringLiteral("webp"), QStringLiteral("svg")}}};
            return selector->openFile(options);
        };
    }
}

void LocalParishImageActions::setState(Kind kind, const std::optional<QString> &path, bool loading,
                                       const std::optional<QString> &error)
{
    if (kind == Kind::Logo)
        logoNotifierProvider(m_container).setState({path, loading, error});
    else
        signatureNotifierProvider(m_container).setState({path, loading, error});
}

std::optional<QString> LocalParishImageActions::checkLogo(const QString &fileName, const QByteArray &bytes)
{
    const QString type = image_reference::mimeTypeOf(fileName);
    static const QStringList allowed{QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/webp"),
                                     QStringLiteral("image/svg+xml")};
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (!suffix.isEmpty() && !QStringList{"png", "jpg", "jpeg", "webp", "svg"}.contains(suffix))
        return QStringLiteral("Nieobsługiwany format logo: ") + QStringLiteral("image/") + suffix +
               QStringLiteral(". Dozwolone: PNG/JPEG/WebP/SVG.");
    if (!allowed.contains(type))
        return QStringLiteral("Nieobsługiwany format logo: ") + type + QStringLiteral(". Dozwolone: PNG/JPEG/WebP/SVG.");
    if (type != QLatin1String("image/svg+xml")) {
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull() && (image.width() > 800 || image.height() > 800))
            return QStringLiteral("Logo jest zbyt duże (") + QString::number(image.width()) + QStringLiteral("×") +
                   QString::number(image.height()) + QStringLiteral("). Maksymalnie 800×800 px.");
    }
    if (bytes.size() > maxLogoBytes)
        return QStringLiteral("Plik logo przekracza 2MB. Zmniejsz rozmiar i spróbuj ponownie.");
    return std::nullopt;
}

QString LocalParishImageActions::objectPathFor(Kind kind, const QByteArray &bytes, const QString &fileName)
{
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Md5)
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                                .left(12);
    return (kind == Kind::Logo ? QStringLiteral("logos/parish_logo_") : QStringLiteral("signatures/parish_signature_")) +
           QString::fromLatin1(hash) + extensionOf(fileName);
}

QFuture<void> LocalParishImageActions::pickAndSave(Kind kind)
{
    ProviderContainer &container = m_container;
    const bool isLogo = kind == Kind::Logo;
    auto currentPath = [&container, isLogo] {
        return isLogo ? logoNotifierProvider(container).state().logoPath : signatureNotifierProvider(container).state().signaturePath;
    };
    setState(kind, currentPath(), false, std::nullopt);
    const std::optional<QString> picked = m_picker(kind);
    if (!picked)
        co_return;
    setState(kind, currentPath(), true, std::nullopt);

    QFile file(*picked);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (isLogo) {
        if (const auto refused = checkLogo(*picked, bytes)) {
            setState(kind, currentPath(), false, refused);
            co_return;
        }
    }
    std::optional<QString> failure;
    QString stored;
    try {
        // A copy on this computer, then the shared copy in the bucket when the backend takes it.
        const QString objectPath = objectPathFor(kind, bytes, *picked);
        const QString localCopy = QDir(assetsFolder()).filePath(QFileInfo(objectPath).fileName());
        QFile::remove(localCopy);
        QFile::copy(*picked, localCopy);
        stored = localCopy;
        SupabaseClient &client = supabaseProvider(container);
        if (!client.isPlaceholder() && client.auth().currentSession()) {
            StorageFileOptions options;
            options.contentType = image_reference::mimeTypeOf(*picked);
            options.upsert = true;
            const auto uploaded = co_await client.storage().from(image_reference::assetsBucket).upload(objectPath, bytes, options);
            if (uploaded)
                stored = objectPath;
        }
        std::shared_ptr<ParishConfigurationLocalDataSource> store = parishConfigurationLocalDataSourceProvider(container);
        QFuture<void> saving = isLogo ? store->saveLogoPath(stored) : store->saveSignaturePath(stored);
        co_await saving;
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (failure) {
        const QString what = isLogo ? QStringLiteral("logo") : QStringLiteral("podpisu");
        const bool permission = failure->contains(QLatin1String("permission")) || failure->contains(QLatin1String("RLS"));
        setState(kind, currentPath(), false,
                 permission ? (isLogo ? QStringLiteral("Brak uprawnień do zapisu logo. Upewnij się, że jesteś zalogowany.")
                                      : QStringLiteral("Brak uprawnień do zapisu podpisu. Upewnij się, że jesteś zalogowany."))
                            : QStringLiteral("Nie udało się zapisać ") + what + QStringLiteral(". Sprawdź uprawnienia i spróbuj ponownie."));
        co_return;
    }
    setState(kind, stored, false, std::nullopt);
    if (isLogo)
        parishSetupNotifierProvider(container).updateLogoPath(stored);
    else
        parishSetupNotifierProvider(container).updateSignaturePath(stored);
}

QFuture<void> LocalParishImageActions::remove(Kind kind)
{
    ProviderContainer &container = m_container;
    const bool isLogo = kind == Kind::Logo;
    const std::optional<QString> current =
        isLogo ? logoNotifierProvider(container).state().logoPath : signatureNotifierProvider(container).state().signaturePath;
    setState(kind, current, true, std::nullopt);
    if (current && QFileInfo::exists(*current))
        QFile::remove(*current);
    std::optional<QString> failure;
    try {
        std::shared_ptr<ParishConfigurationLocalDataSource> store = parishConfigurationLocalDataSourceProvider(container);
        QFuture<void> removing = isLogo ? store->removeLogo() : store->removeSignature();
        co_await removing;
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (failure) {
        setState(kind, current, false,
                 failure->contains(QLatin1String("permission"))
                     ? (isLogo ? QStringLiteral("Brak uprawnień do usunięcia logo. Upewnij się, że jesteś zalogowany.")
                               : QStringLiteral("Brak uprawnień do usunięcia podpisu. Upewnij się, że jesteś zalogowany."))
                     : (isLogo ? QStringLiteral("Nie udało się usunąć logo. Spróbuj ponownie.")
                               : QStringLiteral("Nie udało się usunąć podpisu. Spróbuj ponownie.")));
        co_return;
    }
    setState(kind, std::nullopt, false, std::nullopt);
    if (isLogo)
        parishSetupNotifierProvider(container).updateLogoPath(std::nullopt);
    else
        parishSetupNotifierProvider(container).updateSignaturePath(std::nullopt);
}

const Provider<std::shared_ptr<ParishImageActions>> parishImageActionsProvider{
    "parishImageActionsProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<ParishImageActions>>(std::make_shared<LocalParishImageActions>(c));
    }};
