/*
 * Lists the parish's backups and lets the user create, download, delete and restore them. The
 * section owns the list: each tile only emits a signal with no data, and the section's coroutine
 * does the work through the backup service and reports in the message bar. reload() fetches the
 * list and passes it to showList(), which rebuilds the tiles. Both ways of restoring ask for the
 * mode through askRestoreMode() first and start the security e-mail after success. A coroutine
 * that needs the section after a wait reaches it through a QPointer, as the dialog may have closed
 * meanwhile.
 */
#include "features/settings/presentation/widgets/backup_management_section.h"

#include "base/platform/file_selector.h"
#include "base/platform/platform_facilities.h"
#include "core/providers/current_parish_provider.h"
#include "core/services/listmonk_service.h"
#include "core/services/parish_backup_service.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "data/remote/supabase_client.h"
#include "features/settings/presentation/widgets/settings_widgets.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

constexpr auto twoSeconds = std::chrono::milliseconds(2000);
constexpr auto fourSeconds = std::chrono::milliseconds(4000);
// Starts with a space because it is appended directly to a finished success message.
const QString securityNote = QStringLiteral(" (Wysłano e-mail bezpieczeństwa)");

// Takes the part after the last slash: "a/b/copy.zip" gives "copy.zip", and a path with no slash
// is returned whole.
QString fileNameOf(const ParishBackupListItem &item) { return item.path.section(QLatin1Char('/'), -1); }

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// A clickable choice in the restore dialog. It calls onTap when clicked and repaints itself on
// hover; the callback must not be empty, since calling an empty std::function throws.
class RestoreOptionCard : public QFrame {
public:
    RestoreOptionCard(const QString &icon, const QString &title, const QString &description, const QColor &accent,
                      std::function<void()> onTap)
        : m_accent(accent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("restoreOptionCard"));
        const SorviaColors colors = themeOf(this).colors;
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto *mark = new IconView(icon, 22);
        mark->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 16px;")
                                .arg(cssColor(accent), cssColor(widget_kit::withAlpha(accent, 0.12))));
        mark->setFixedSize(34, 34);
        row->addWidget(mark, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->addWidget(settings_widgets::label(title, colors.heading, 14, true, QStringLiteral("optionTitle")));
        texts->addWidget(settings_widgets::label(description, colors.muted, 12));
        row->addLayout(texts, 1);
        // Lets clicks on the icon and the labels reach the card itself. The loop has to follow
        // addLayout(texts): the labels become children of the card only at that point, and
        // findChildren() would miss them earlier.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Applies the normal look; without this call the card would have no border or background
        // until the pointer first entered and left it.
        setHovered(false);
    }
    void tap() { m_onTap(); }

protected:
    void enterEvent(QEnterEvent *) override { setHovered(true); }
    void leaveEvent(QEvent *) override { setHovered(false); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the card before the release does not count as a choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    void setHovered(bool hovered)
    {
        const SorviaColors colors = themeOf(this).colors;
        // The style is bound to the object name, so the border is drawn around the card and not
        // around each label inside it. The name here has to match the one set in the constructor.
        setStyleSheet(QStringLiteral("#restoreOptionCard { border-radius: 12px; border: 1.2px solid %1; background: %2; }")
                          .arg(cssColor(hovered ? widget_kit::withAlpha(m_accent, 0.6) : colors.divider),
                               cssColor(hovered ? widget_kit::withAlpha(m_accent, 0.08) : colors.surface)));
    }
    QColor m_accent;
    std::function<void()> m_onTap;
};

} // namespace

// Provides a function that asks for a .zip archive and returns its path. Having it behind a
// provider means restoreFromFile() does not deal with the platform's file dialog directly.
const Provider<BackupArchivePicker> backupArchivePickerProvider{
    "backupArchivePickerProvider", [](ProviderContainer &) {
        return std::make_shared<BackupArchivePicker>([]() -> std::optional<QString> {
            auto selector = PlatformFacilities::instance().get<FileSelector>();
            // With no file selector registered the result is the same as for a choice that yields
            // no path, and restoreFromFile() ends without a message.
            if (!selector)
                return std::nullopt;
            FileSelectorOptions options;
            options.title = QStringLiteral("Wczytaj kopię zapasową");
            options.types = {{QStringLiteral("Kopia zapasowa (.zip)"), {QStringLiteral("zip")}}};
            return selector->openFile(options);
        });
    }};

// Shows one backup with its name, time, size and three buttons. The newest one differs by a star
// icon and a bold name. The buttons sit in a widget of their own so that resizeEvent() can move
// them as one piece.
BackupTile::BackupTile(ParishBackupListItem item, bool newest, QWidget *parent)
    : QFrame(parent), m_item(std::move(item)), m_newest(newest), m_buttons(new QWidget), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("backupTile"));
    const SorviaColors colors = themeOf(this).colors;
    m_column->setContentsMargins(12, 10, 12, 10);
    auto *row = new QHBoxLayout;
    auto *icon = new IconView(newest ? QStringLiteral("star") : QStringLiteral("description"), 22);
    icon->setObjectName(newest ? QStringLiteral("newestIcon") : QStringLiteral("archiveIcon"));
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(newest ? QColor(0xFF, 0xB3, 0x00) : colors.muted)));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = settings_widgets::label(fileNameOf(m_item), colors.heading, 14, newest, QStringLiteral("backupName"));
    m_name->setWordWrap(false);
    // The label helper was asked for bold only for the newest backup; the others get a medium
    // weight here.
    if (!newest)
        m_name->setFont(themeFont(14, QFont::Medium));
    m_detail = settings_widgets::label(detailText(m_item), colors.muted, 12, false, QStringLiteral("backupDetail"));
    m_detail->setWordWrap(false);
    texts->addWidget(m_name);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString &iconName, const QString &label, const QString &tooltip, const QColor &color, auto signal) {
        LiquidHoverExpandButton::Options o;
        o.icon = iconName;
        o.label = label;
        o.tooltip = tooltip;
        o.color = color;
        // The signal is passed in as a member pointer, so one lambda serves all three buttons. The
        // tile does not act on the backup itself; showList() connects these signals to the
        // section.
        o.onPressed = [this, signal] { Q_EMIT(this->*signal)(); };
        auto *b = new LiquidHoverExpandButton(o);
        b->setObjectName(label);
        buttons->addWidget(b);
    };
    add(QStringLiteral("undo"), QStringLiteral("Przywróć"), QStringLiteral("Przywróć kopię"), colors.primary, &BackupTile::restoreRequested);
    add(QStringLiteral("download"), QStringLiteral("Pobierz"), QStringLiteral("Pobierz plik"), colors.muted, &BackupTile::downloadRequested);
    add(QStringLiteral("delete"), QStringLiteral("Usuń"), QStringLiteral("Usuń kopię"), colors.error, &BackupTile::deleteRequested);
    row->addWidget(m_buttons);
    m_column->addLayout(row);
}

void BackupTile::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Narrow tiles put their buttons on a row of their own.
    const bool narrow = event->size().width() < 450;
    // Item 0 of the column is the row built in the constructor. It has to stay first, or this
    // lookup finds the wrong item.
    QLayout *row = m_column->itemAt(0)->layout();
    // Each branch runs only if the buttons are still in the other place, so repeated resizes on
    // the same side of the limit change nothing. At 449 pixels the buttons move below the text, at
    // 450 they return to the row.
    if (narrow && m_buttons->parentWidget() == this && row->indexOf(m_buttons) >= 0) {
        row->removeWidget(m_buttons);
        m_column->addWidget(m_buttons, 0, Qt::AlignRight);
    } else if (!narrow && m_column->indexOf(m_buttons) >= 0) {
        // removeWidget() takes the widget out of the layout without deleting it, so the same
        // buttons and their connections are used again in the row.
        m_column->removeWidget(m_buttons);
        static_cast<QHBoxLayout *>(row)->addWidget(m_buttons);
    }
}

QString BackupTile::formatSize(qint64 bytes)
{
    const double kb = double(bytes) / 1024.0;
    if (kb >= 1024.0) {
        // Multiplying by 10 before rounding and dividing after it keeps one decimal: 2.34 becomes
        // 23.4, then 23, then 2.3.
        const double mb = std::round(kb / 1024.0 * 10.0) / 10.0;
        return QString::number(mb, 'f', 1) + QStringLiteral(" MB");
    }
    return QString::number(qint64(std::round(kb))) + QStringLiteral(" KB");
}

// Time and size are each optional, and a dash takes the place of the one that is missing. The time
// is converted to the user's local zone before formatting.
QString BackupTile::detailText(const ParishBackupListItem &item)
{
    const QString when = item.createdAt ? QLocale(QLocale::Polish).toString(item.createdAt->toLocalTime(), QStringLiteral("dd.MM.yyyy HH:mm"))
                                        : QStringLiteral("—");
    return when + QStringLiteral("  ·  ") + (item.size ? formatSize(*item.size) : QStringLiteral("—"));
}

BackupManagementSection::BackupManagementSection(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container)
{
    setObjectName(QStringLiteral("backupManagementSection"));
    const SorviaColors colors = themeOf(this).colors;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    auto *icon = new IconView(QStringLiteral("cloud_upload"), 22);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.primary)));
    header->addWidget(icon);
    header->addWidget(settings_widgets::label(QStringLiteral("Kopie zapasowe"), colors.heading, 16, true), 1);
    column->addLayout(header);

    auto *actions = new WrapRow(10, 8, Qt::AlignLeft);
    LiquidHoverExpandButton::Options create;
    create.icon = QStringLiteral("add");
    create.label = QStringLiteral("Utwórz kopię");
    create.filled = true;
    create.alwaysExpanded = true;
    // The future is dropped here and in the other button handlers, so each coroutine has to catch
    // its errors and show them.
    create.onPressed = [this] { createBackup(); };
    auto *createButton = new LiquidHoverExpandButton(create);
    createButton->setObjectName(QStringLiteral("createBackupButton"));
    LiquidHoverExpandButton::Options load;
    load.icon = QStringLiteral("folder_open");
    load.label = QStringLiteral("Wczytaj z pliku");
    load.tooltip = QStringLiteral("Wczytaj z pliku (.zip)");
    load.alwaysExpanded = true;
    load.onPressed = [this] { restoreFromFile(); };
    auto *loadButton = new LiquidHoverExpandButton(load);
    loadButton->setObjectName(QStringLiteral("restoreFromFileButton"));
    actions->addWidget(createButton);
    actions->addWidget(loadButton);
    column->addWidget(actions);

    // Spinner, state label and list card share the space below the buttons. reload() hides the
    // label and the card while it waits and then shows one of the two.
    m_spinner = new BusyIndicator(24, 2.5, colors.primary, true);
    column->addSpacing(0);
    column->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stateLabel = settings_widgets::label(QString(), colors.error, 13, false, QStringLiteral("backupState"));
    column->addWidget(m_stateLabel);
    m_listCard = new QFrame;
    m_listCard->setObjectName(QStringLiteral("backupListCard"));
    m_listCard->setStyleSheet(QStringLiteral("#backupListCard { background: %1; border-radius: 14px; border: 1px solid %2; }")
                                  .arg(cssColor(colors.card), cssColor(colors.divider)));
    m_listColumn = new QVBoxLayout(m_listCard);
    m_listColumn->setContentsMargins(4, 4, 4, 4);
    m_listColumn->setSpacing(0);
    column->addWidget(m_listCard);
    // Has to be the last step: reload() uses the spinner, the label and the card before its first
    // wait, so they must exist by now.
    reload();
}

QList<BackupTile *> BackupManagementSection::tiles() const { return m_listCard->findChildren<BackupTile *>(); }

// Fetches the list again and shows it, or shows the error in its place. It may be called while an
// earlier run is still waiting.
QFuture<void> BackupManagementSection::reload()
{
    QPointer<BackupManagementSection> self(this);
    // Gives each run a number so that only the latest one may touch the widgets. If run 1 is
    // waiting when run 2 starts, m_generation is 2; when the answer to run 1 arrives, 1 != 2 and
    // it is thrown away, and the spinner stays until run 2 is done.
    const quint64 generation = ++m_generation;
    m_listing = true;
    m_spinner->show();
    m_stateLabel->hide();
    m_listCard->hide();
    QList<ParishBackupListItem> items;
    std::optional<QString> failure;
    try {
        auto listing = parishBackupServiceProvider(m_container).listBackups();
        items = co_await listing;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Tests self first, because m_generation can be read only while the section exists. A late
    // failure is dropped by the same test as a late list.
    if (!self || generation != m_generation)
        co_return;
    m_listing = false;
    m_spinner->hide();
    if (failure) {
        // The colour is taken from the theme at this moment, not from the one in use when the
        // section was built.
        m_stateLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(this).colors.error)));
        m_stateLabel->setText(QStringLiteral("Nie udało się załadować kopii: ") + *failure);
        m_stateLabel->show();
        co_return;
    }
    showList(items);
}

// Replaces the whole content of the card. An empty list gives one centred note instead of tiles.
void BackupManagementSection::showList(const QList<ParishBackupListItem> &items)
{
    // takeAt() only hands the item over, so both the widget and its layout item have to be deleted
    // here. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = m_listColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_listCard->show();
    const SorviaColors colors = themeOf(this).colors;
    if (items.isEmpty()) {
        auto *empty = settings_widgets::label(QStringLiteral("Brak utworzonych kopii zapasowych"), colors.muted, 13, false,
                                              QStringLiteral("emptyBackups"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 16, 0, 16);
        m_listColumn->addWidget(empty);
        return;
    }
    for (int i = 0; i < items.size(); ++i) {
        // Dividers go before each tile except the first, so three backups get two dividers and
        // none is left at an edge.
        if (i > 0) {
            auto *divider = new QFrame;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(colors.divider)));
            m_listColumn->addWidget(divider);
        }
        // The first entry is marked as the newest; nothing is sorted here, so the list has to
        // arrive with the newest backup in front.
        auto *tile = new BackupTile(items[i], i == 0);
        // The lambdas below capture this copy, since the list passed in is not theirs to keep
        // after the method returns.
        const ParishBackupListItem item = items[i];
        connect(tile, &BackupTile::restoreRequested, this, [this, item] { restore(item); });
        connect(tile, &BackupTile::downloadRequested, this, [this, item] { download(item); });
        connect(tile, &BackupTile::deleteRequested, this, [this, item] { remove(item); });
        m_listColumn->addWidget(tile);
    }
}

// Starts an e-mail to the signed-in user about a finished restore. The result says whether sending
// was started, not whether it succeeded, and decides if the message to the user gets the security
// note. It is false for a placeholder client, with no user, or with no address.
bool BackupManagementSection::sendSecurityEmail(const QString &fileName, ParishBackupRestoreMode mode)
{
    ProviderContainer &c = m_container;
    SupabaseClient &client = supabaseProvider(c);
    // The placeholder test comes first, so auth() is not called on such a client.
    const auto user = client.isPlaceholder() ? std::nullopt : client.auth().currentUser();
    if (!user || user->email.isEmpty())
        return false;
    const auto &parish = currentParishProvider(c).state();
    // Without a current parish a general office name fills the place in the e-mail.
    const QString parishName = parish ? parish->name : QStringLiteral("Kancelaria Parafialna");
    const QString label = mode == ParishBackupRestoreMode::replaceAll ? QStringLiteral("Zastąpienie całej bazy (replaceAll)")
                                                                      : QStringLiteral("Scalenie z bazą (upsert)");
    // Started, not awaited: its outcome never changes what the user is told.
    listmonkServiceProvider(c).sendParishBackupRestoredEmail(fileName, user->email, parishName, user->email, label);
    return true;
}

// Has the service create a backup, then downloads the new archive straight away, and reloads the
// list when both have worked.
QFuture<void> BackupManagementSection::createBackup()
{
    // Only the final reload needs the section. Messages go through the bar taken from the
    // container, so they still appear after the dialog has been closed.
    QPointer<BackupManagementSection> self(this);
    ProviderContainer &c = m_container;
    SnackBarMessenger &bar = snackBarMessengerProvider(c);
    SnackBarMessenger::Message working{QStringLiteral("Tworzenie kopii zapasowej…"), std::chrono::milliseconds(10000)};
    working.busy = true;
    bar.show(working);
    ParishBackupService &service = parishBackupServiceProvider(c);
    // Errors come in two forms, a result holding an error and a thrown exception. Both end up as
    // text here, so that there is one place that reports them.
    std::optional<QString> failure;
    try {
        auto creating = service.createBackup();
        const Result<ParishBackupListItem> created = co_await creating;
        if (!created) {
            failure = created.error().message();
        } else {
            // Takes down the progress message, which would otherwise be allowed its full ten
            // seconds, before announcing success.
            bar.hideCurrent();
            bar.showSuccess(QStringLiteral("Kopia utworzona pomyślnie ✓"), twoSeconds);
            auto saving = service.downloadBackup(*created);
            const auto saved = co_await saving;
            if (!saved)
                failure = saved.error().message();
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure) {
        // Removes the message that is still up, whichever step failed, so that the error is not
        // shown next to it.
        bar.hideCurrent();
        bar.showFailure(QStringLiteral("Nie udało się utworzyć kopii: ") + *failure);
        co_return;
    }
    if (self)
        self->reload();
}

// The item is taken by value because the coroutine outlives the call: the tile and the caller's
// copy may be gone when it resumes. After the wait only local variables are used, so no QPointer
// to the section is needed.
QFuture<void> BackupManagementSection::download(ParishBackupListItem item)
{
    SnackBarMessenger &bar = snackBarMessengerProvider(m_container);
    std::optional<QString> failure;
    try {
        auto saving = parishBackupServiceProvider(m_container).downloadBackup(item);
        const auto saved = co_await saving;
        if (!saved)
            failure = saved.error().message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure)
        bar.showFailure(QStringLiteral("Nie udało się pobrać: ") + *failure);
    else
        bar.show(QStringLiteral("Pobrano kopię ✓"), fourSeconds);
}

// Asks for confirmation, deletes the backup and reloads the list. On an exception it stops before
// the reload, and the tiles stay as they were.
QFuture<void> BackupManagementSection::remove(ParishBackupListItem item)
{
    QPointer<BackupManagementSection> self(this);
    ProviderContainer &c = m_container;
    auto asking = showCustomConfirmDialog(this, QStringLiteral("Usunąć kopię zapasową?"),
                                          QStringLiteral("Kopia ") + quoted(fileNameOf(item)) +
                                              QStringLiteral(" zostanie trwale usunięta z serwera."),
                                          QStringLiteral("Usuń kopię"), true);
    const std::optional<bool> answer = co_await asking;
    // An optional without a value is unequal to true, so closing the question without an answer
    // stops the deletion just as a refusal does.
    if (answer != true)
        co_return;
    SnackBarMessenger &bar = snackBarMessengerProvider(c);
    try {
        auto deleting = parishBackupServiceProvider(c).deleteBackup(item);
        co_await deleting;
    } catch (const std::exception &e) {
        bar.showFailure(QStringLiteral("Nie udało się usunąć kopii: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    bar.show(QStringLiteral("Kopia usunięta"), fourSeconds);
    if (self)
        self->reload();
}

// Restores a backup that is already on the server. The archive is not downloaded here; the service
// gets the list item and the chosen mode.
QFuture<void> BackupManagementSection::restore(ParishBackupListItem item)
{
    QPointer<BackupManagementSection> self(this);
    ProviderContainer &c = m_container;
    const QString name = fileNameOf(item);
    auto asking = askRestoreMode(this, QStringLiteral("Wybierz sposób przywracania danych z kopii ") + quoted(name) + QLatin1Char('.'),
                                 QStringLiteral("Przywracanie kopii"));
    const std::optional<ParishBackupRestoreMode> mode = co_await asking;
    // No mode means the dialog was closed without a choice: nothing has been changed yet, and no
    // message is shown.
    if (!mode)
        co_return;
    SnackBarMessenger &bar = snackBarMessengerProvider(c);
    std::optional<QString> failure;
    bool emailed = false;
    try {
        // The e-mail is started only after the service reports success. It also needs the section,
        // since sendSecurityEmail() is its member; if the section has gone, the restore still
        // counts as done and the message comes without the note.
        auto restoring = parishBackupServiceProvider(c).restoreBackup(item, *mode);
        const Result<Unit> restored = co_await restoring;
        if (!restored)
            failure = restored.error().message();
        else if (self)
            emailed = self->sendSecurityEmail(name, *mode);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure)
        bar.showFailure(QStringLiteral("Nie udało się przywrócić kopii: ") + *failure);
    else
        bar.showSuccess(QStringLiteral("Przywrócono kopię ✓") + (emailed ? securityNote : QString()), fourSeconds);
}

// Restores from an archive on the user's disk: choose the file, read it, ask for the mode, then
// pass the bytes to the service. An early co_return, such as after a cancelled choice, leaves
// failure empty and skips the report at the end.
QFuture<void> BackupManagementSection::restoreFromFile()
{
    QPointer<BackupManagementSection> self(this);
    ProviderContainer &c = m_container;
    SnackBarMessenger &bar = snackBarMessengerProvider(c);
    std::optional<QString> failure;
    try {
        const std::optional<QString> path = backupArchivePickerProvider(c)();
        // Covers both a missing and an empty path, so the read below does not start without a file
        // name.
        if (!path || path->isEmpty())
            co_return;
        const QString source = *path;
        // The file is read on a worker thread, so a large archive does not freeze the window. The
        // lambda owns a copy of the path and touches no widget, as widgets may be used only on the
        // GUI thread.
        auto reading = QtConcurrent::run([source] {
            QFile file(source);
            // The exception is carried by the future and thrown again at the co_await, where the
            // handler below turns it into the message for the user.
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(("Nie można odczytać pliku: " + file.errorString()).toStdString());
            return file.readAll();
        });
        const QByteArray bytes = co_await reading;
        // If the dialog was closed during the read, the user is not asked about a restore that is
        // no longer on screen. Nothing has been sent to the service so far.
        if (!self || !self->isVisible())
            co_return;
        const QString name = QFileInfo(source).fileName();
        auto asking = askRestoreMode(self, QStringLiteral("Wybierz tryb przywracania z pliku ") + quoted(name) + QLatin1Char('.'),
                                     QStringLiteral("Przywracanie z pliku ZIP"));
        const std::optional<ParishBackupRestoreMode> mode = co_await asking;
        if (!mode)
            co_return;
        auto restoring = parishBackupServiceProvider(c).restoreBackupFromZipBytes(bytes, *mode);
        const Result<Unit> restored = co_await restoring;
        if (!restored) {
            failure = restored.error().message();
        } else {
            // The && stops at a null pointer, so with the section gone no e-mail is started and
            // the note is left out.
            const bool emailed = self && self->sendSecurityEmail(name, *mode);
            bar.showSuccess(QStringLiteral("Przywrócono kopię z pliku pomyślnie ✓") + (emailed ? securityNote : QString()), fourSeconds);
            if (self)
                self->reload();
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure)
        bar.showFailure(QStringLiteral("Błąd przywracania z pliku: ") + *failure);
}

// Shows the two restore modes as cards and completes with the chosen one, or with no value when
// the dialog closes in another way. The caller starts the restore as soon as it has a mode, so a
// tap on a card is the last confirmation.
QFuture<std::optional<ParishBackupRestoreMode>> BackupManagementSection::askRestoreMode(QWidget *context, const QString &message,
                                                                                       const QString &title)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const SorviaColors colors = themeOf(context).colors;
    column->addWidget(settings_widgets::label(message, colors.body, 13, false, QStringLiteral("restoreMessage")));
    // The dialog does not exist yet when this lambda is made, so it keeps the content widget and
    // looks the host up at the tap, when the content is already part of the shown dialog.
    auto finish = [content](ParishBackupRestoreMode mode) {
        if (auto *host = ModalDialogHost::of(content))
            host->finish(mode);
    };
    auto *merge = new RestoreOptionCard(QStringLiteral("sync"), QStringLiteral("Scal z bazą (Zalecane)"),
                                        QStringLiteral("Dopisuje brakujące rekordy i aktualizuje istniejące. Żadne inne dane nie zostaną skasowane."),
                                        colors.primary, [finish] { finish(ParishBackupRestoreMode::upsert); });
    merge->setProperty("mode", QStringLiteral("upsert"));
    auto *replace = new RestoreOptionCard(
        QStringLiteral("warning_amber"), QStringLiteral("Zastąp wszystko"),
        QStringLiteral("Czyste przywrócenie. Usuwa obecne dane parafii i zastępuje je dokładnie zawartością kopii."),
        QColor(0xFF, 0x8F, 0x00), [finish] { finish(ParishBackupRestoreMode::replaceAll); });
    replace->setProperty("mode", QStringLiteral("replaceAll"));
    column->addWidget(merge);
    column->addWidget(replace);
    auto *cancel = settings_widgets::button(QStringLiteral("Anuluj"), QStringLiteral("text"), {}, QStringLiteral("cancelButton"));
    auto *dialog = new AppDialog(title, content, {cancel}, 520);
    dialog->setObjectName(QStringLiteral("restoreModeDialog"));
    // "Anuluj" closes the dialog without passing a mode, which the continuation below turns into
    // an empty optional.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    return showModal(context, dialog).then([](const std::any &value) -> std::optional<ParishBackupRestoreMode> {
        // any_cast matches the exact type only, so finish() has to be given a
        // ParishBackupRestoreMode itself. An int or a string with the same meaning would be taken
        // for a cancelled dialog.
        if (const auto *mode = std::any_cast<ParishBackupRestoreMode>(&value))
            return *mode;
        return std::nullopt;
    });
}
