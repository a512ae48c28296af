/*
 * Maps a dialog name to the code that builds and shows that dialog, for callers that hold only the
 * name. open() tries the known names in turn and hands the container and the calling widget on to
 * the match; the backups dialog is put together right here. names() lists the same values, so the
 * list and the comparisons have to change together.
 */
#include "features/settings/presentation/settings_dialogs.h"

#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/settings/presentation/dialogs/notification_settings_dialog.h"
#include "features/settings/presentation/dialogs/parish_image_dialogs.h"
#include "features/settings/presentation/dialogs/priests_management_dialog.h"
#include "features/settings/presentation/widgets/account_settings_content.h"
#include "features/settings/presentation/widgets/backup_management_section.h"

#include <QScrollArea>

const QStringList &SettingsDialogs::names()
{
    static const QStringList all{QStringLiteral("logo"),    QStringLiteral("signature"),     QStringLiteral("account"),
                                 QStringLiteral("backups"), QStringLiteral("notifications"), QStringLiteral("priests")};
    return all;
}

// The match is exact and case-sensitive: "logo" opens a dialog, "Logo" falls through to the end.
QFuture<void> SettingsDialogs::open(const QString &name, QWidget *context)
{
    ProviderContainer &c = m_container;
    if (name == QLatin1String("logo"))
        return showParishLogoDialog(c, context);
    if (name == QLatin1String("signature"))
        return showParishSignatureDialog(c, context);
    if (name == QLatin1String("account"))
        return showAccountSettingsDialog(c, context);
    if (name == QLatin1String("priests"))
        return showPriestsManagementDialog(c, context);
    if (name == QLatin1String("notifications")) {
        showNotificationSettingsDialog(c, context);
        return QtFuture::makeReadyFuture();
    }
    if (name == QLatin1String("backups")) {
        auto *scroll = widget_kit::transparentScrollArea(new BackupManagementSection(c));
        widget_kit::fitScrollToContent(scroll, 600);
        auto *dialog = new AppDialog(widget_kit::byLanguage(context, QStringLiteral("Kopie zapasowe"), QStringLiteral("Copie di backup"),
                                                            QStringLiteral("Backups")),
                                     scroll, {}, 640);
        dialog->setObjectName(QStringLiteral("backupsDialog"));
        // The continuation drops the dialog's answer, which turns the std::any future into the
        // QFuture<void> that callers get.
        return showModal(context, dialog).then([](const std::any &) {});
    }
    // A finished future, not an empty one, so a caller can wait on it without treating unknown
    // names specially.
    return QtFuture::makeReadyFuture();
}

// The object keeps a reference to the container, so the container has to outlive it.
const Provider<SettingsDialogs> settingsDialogsProvider{
    "settingsDialogsProvider", [](ProviderContainer &c) { return std::make_shared<SettingsDialogs>(c); }};
