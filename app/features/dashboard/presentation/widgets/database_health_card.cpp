/*
 * Builds a dashboard card showing the data-quality score and a dialog showing the health of the
 * local data and its synchronization. Neither patches its widgets: a provider's stateChanged
 * signal leads to rebuild(), which discards the old content and lays out a new tree from the
 * current state. The card picks one of three views (error, scanning, report) and also rebuilds
 * when its window crosses the compact width. The dialog combines three providers and skips the
 * work when nothing it shows has changed. User actions run the other way, from a button to a
 * notifier or service, and their results return through the same signals.
 */
#include "features/dashboard/presentation/widgets/database_health_card.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/fixed_decimal.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/tap_scale.h"
#include "features/dashboard/presentation/providers/data_quality_providers.h"
#include "features/dashboard/presentation/widgets/data_quality_repair_dialog.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/presentation/providers/app_health_provider.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "kit/l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The label is created without a parent, so the caller has to put it into a layout, which then
// takes ownership. An empty style sets no sheet at all, leaving the label with what it inherits.
QLabel *wrapped(const QString &text, const QString &style = {})
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

QColor withAlpha(const QColor &c, qreal alpha)
{
    QColor out = c;
    out.setAlphaF(alpha);
    return out;
}

} // namespace

// The container is held by reference and must outlive the card. The direct rebuild() gives the
// card its first content, since stateChanged reports later changes only.
DatabaseHealthCard::DatabaseHealthCard(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_notifier(&dataQualityReportProvider(container))
{
    setObjectName(u"databaseHealthCard"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_notifier, &DataQualityNotifier::stateChanged, this, &DatabaseHealthCard::rebuild);
    rebuild();
}

// Both limits are inclusive and work on the unrounded score: 95 is green, 94.9 and 80 are amber,
// 79.9 is red. The background is a colour of the same family at 18% opacity, so the surface behind
// it shows through.
DatabaseHealthCard::Band DatabaseHealthCard::bandFor(double score)
{
    if (score >= 95)
        return {QColor(0x05, 0x96, 0x69), withAlpha(QColor(0x10, 0xB9, 0x81), 0.18)};
    if (score >= 80)
        return {QColor(0xF5, 0x9E, 0x0B), withAlpha(QColor(0xF5, 0x9E, 0x0B), 0.18)};
    return {QColor(0xEF, 0x44, 0x44), withAlpha(QColor(0xEF, 0x44, 0x44), 0.18)};
}

// Matches on the start of the locale name, so "pl" and "pl_PL" both give Polish. Without
// localizations the text is Polish, while a locale that is neither Polish nor Italian, such as
// "de", gets English.
QString DatabaseHealthCard::text(const char16_t *pl, const char16_t *it, const char16_t *en) const
{
    const AppLocalizations *l = AppLocalizations::of(this);
    const QString locale = l ? l->localeName() : u"pl"_s;
    if (locale.startsWith(u"pl"))
        return QString::fromUtf16(pl);
    if (locale.startsWith(u"it"))
        return QString::fromUtf16(it);
    return QString::fromUtf16(en);
}

void DatabaseHealthCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width compared is that of the whole window, not of the card. Rebuilding only when the
    // limit is crossed avoids recreating the widgets at each step of a drag; rebuild() stores the
    // new mode, so the next event compares equal.
    const bool compact = window()->width() < compactBelowWidth;
    if (compact != m_compact)
        rebuild();
}

void DatabaseHealthCard::showEvent(QShowEvent *event)
{
    // While the constructor runs, the card may not yet be inside its final window, and window()
    // can then be the card itself. The mode is therefore checked again once the card is shown.
    QWidget::showEvent(event);
    if ((window()->width() < compactBelowWidth) != m_compact)
        rebuild();
}

void DatabaseHealthCard::rebuild()
{
    // Must be set before the buttons are made, as they read it to decide whether their labels stay
    // expanded.
    m_compact = window()->width() < compactBelowWidth;
    // The old content may hold the button whose click led here, so it is deleted only when control
    // is back in the event loop. Hiding and detaching it first takes it off the card at once, so
    // old and new content never appear together.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // Cleared before the early return below, so that a later rebuild cannot touch content already
    // handed to deleteLater(). Without a notifier the card stays empty.
    m_content = nullptr;
    if (!m_notifier)
        return;
    const DataQualityState &state = m_notifier->state();
    const QColor gold(0xC5, 0xA0, 0x59);
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    const QString title = text(u"Jakość bazy", u"Qualità del database", u"Database Health");

    // The error is tested first, so a state that carries both an error and a report shows the
    // error row.
    if (state.error) {
        auto *row = new QHBoxLayout;
        auto *icon = new IconView(u"error_outline"_s, 24);
        icon->setStyleSheet(u"color: #EF4444;"_s);
        row->addWidget(icon);
        row->addWidget(wrapped(text(u"Nie udało się pobrać raportu jakości bazy.",
                                    u"Impossibile caricare il rapporto sull'integrità del database.",
                                    u"Failed to fetch database health report.")),
                       1);
        // The handler holds a guarded pointer, so a click after the notifier is gone does nothing.
        QPointer<DataQualityNotifier> n = m_notifier;
        row->addWidget(new LiquidHoverExpandButton({.icon = u"refresh"_s,
                                                    .label = text(u"Odśwież", u"Aggiorna", u"Refresh"),
                                                    .onPressed = [n] {
                                                        if (n)
                                                            n->invalidate();
                                                    }}));
        v->addLayout(row);
    } else if (!state.report) {
        auto *row = new QHBoxLayout;
        row->addWidget(new BusyIndicator(20, 2, gold, true));
        auto *titles = new QVBoxLayout;
        titles->addWidget(new QLabel(title));
        titles->addWidget(new QLabel(text(u"Skanowanie spójności wpisów metrykalnych...",
                                          u"Scansione della coerenza dei registri...",
                                          u"Scanning metric entry consistency...")));
        row->addLayout(titles, 1);
        v->addLayout(row);
        auto *bar = new QProgressBar;
        // Equal minimum and maximum put a QProgressBar into its busy mode, which claims no
        // percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        bar->setStyleSheet(u"QProgressBar { border: none; background: rgba(16,185,129,0.15); }"
                           u" QProgressBar::chunk { background: #10B981; }"_s);
        v->addWidget(bar);
    } else {
        const DataQualityReport &r = *state.report;
        const int n = int(r.issues.size());
        const Band band = bandFor(r.healthScore);
        auto *top = new QHBoxLayout;
        auto *icon = new IconView(n > 0 ? u"shield"_s : u"verified"_s, 28);
        icon->setStyleSheet(u"color: %1;"_s.arg(band.color.name()));
        top->addWidget(icon);
        auto *titles = new QVBoxLayout;
        titles->setSpacing(2);
        auto *titleLabel = new ElidedLabel(title);
        titleLabel->setStyleSheet(u"font-weight: 700; font-size: 16px;"_s);
        titles->addWidget(titleLabel);
        const QString R = QString::number(r.totalRecords), N = QString::number(n);
        // Both numbers go in with a single arg() call, so 1200 records and 7 issues read "Analyzed
        // 1200 records • 7 to optimize". The text for no issues has no placeholders and takes no
        // arguments.
        auto *counts = new ElidedLabel(
            n > 0 ? text(u"Przeanalizowano %1 wpisów • %2 do optymalizacji", u"Analizzati %1 record • %2 da ottimizzare",
                         u"Analyzed %1 records • %2 to optimize")
                        .arg(R, N)
                  : text(u"Wszystkie rekordy są w 100% poprawne", u"Tutti i record sono corretti al 100%",
                         u"All records are 100% correct"));
        counts->setObjectName(u"healthCounts"_s);
        titles->addWidget(counts);
        top->addLayout(titles, 1);
        auto *badge = new QLabel(fixedDecimal(r.healthScore, 1) + text(u"% spójności", u"% integrità", u"% integrity"));
        badge->setObjectName(u"healthBadge"_s);
        // Keeps the band's own colour, from which the text colour worked out below may differ.
        badge->setProperty("bandColor", band.color);
        // The band's colour as far as it reads on the card: the amber of a middling score is
        // lost on the light one.
        const QColor ink = readableOn(band.color, themeOf(this).colors.card);
        // name() writes a colour without its alpha, which is enough for the text; the translucent
        // background goes through cssColor() instead.
        badge->setStyleSheet(u"QLabel { color: %1; background: %2; border-radius: 10px; padding: 4px 10px; font-weight: 700; }"_s
                                 .arg(ink.name(), cssColor(band.background)));
        top->addWidget(badge);
        v->addLayout(top);

        QString summary;
        if (n == 0) {
            summary = text(u"Baza danych parafii jest w doskonałym stanie. Brak wykrytych literówek w nazwach miast, "
                           u"błędów formatowania kodów pocztowych ani braków w numerach aktów.",
                           u"Il database parrocchiale è in ottime condizioni. Nessun errore di battitura nei nomi delle "
                           u"città, formattazione CAP o numeri di registro mancanti.",
                           u"The parish database is in excellent condition. No typos in city names, postal code "
                           u"formatting errors, or missing record numbers were found.");
        } else {
            // Falls back to Polish when the widget finds no localizations, the same choice text()
            // makes.
            const AppLocalizations *l = AppLocalizations::of(this);
            const AppLocalizations &texts = l ? *l : lookupAppLocalizations(QLocale(QLocale::Polish));
            summary = texts.databaseIssuesDetected(r.autoFixableCount(), QString::number(r.manualReviewCount()));
        }
        auto *summaryLabel = wrapped(summary, u"font-size: 13px;"_s);
        summaryLabel->setObjectName(u"healthSummary"_s);
        v->addWidget(summaryLabel);

        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        QPointer<DatabaseHealthCard> self(this);
        // With no issues the button stays, unfilled and with a details label, and opens the same
        // dialog. The future that open() returns is not kept: the card does not wait for the
        // dialog to close, and new counts reach it through stateChanged.
        actions->addWidget(new LiquidHoverExpandButton(
            {.icon = n > 0 ? u"cleaning"_s : u"check_circle"_s,
             .label = n > 0 ? u"Napraw ("_s + N + u")"_s : u"Szczegóły bazy"_s,
             .onPressed =
                 [self] {
                     if (self)
                         DataQualityRepairDialog::open(self, self->m_container);
                 },
             .filled = n > 0,
             .alwaysExpanded = !m_compact}));
        QPointer<DataQualityNotifier> notifier = m_notifier;
        actions->addWidget(new LiquidHoverExpandButton(
            {.icon = u"refresh"_s,
             .label = u"Skanuj bazę"_s,
             .onPressed =
                 [notifier] {
                     if (notifier)
                         notifier->refreshReport(false);
                 },
             .tooltip = text(u"Przeskanuj bazę ponownie", u"Riesegui scansione database", u"Rescan database"),
             .alwaysExpanded = !m_compact}));
        actions->addStretch();
        v->addLayout(actions);
    }
    m_content = new GlassContainer(inner);
    m_layout->addWidget(m_content);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The icon name points to a string literal, so a copied look stays valid. It is turned into a
// QString where it is used.
struct LevelLook {
    const char *icon;
    QColor color;
};

// There is no default branch, so a compiler can warn when a new level is not handled. Until then
// such a level gets the error look.
LevelLook levelLook(HealthLevel level)
{
    switch (level) {
    case HealthLevel::ok:
        return {"check_circle", QColor(0x10, 0xB9, 0x81)};
    case HealthLevel::syncing:
        return {"sync", QColor(0x3B, 0x82, 0xF6)};
    case HealthLevel::warning:
        return {"cloud_queue", QColor(0xF5, 0x9E, 0x0B)};
    case HealthLevel::error:
        break;
    }
    return {"error_outline", QColor(0xEF, 0x44, 0x44)};
}

} // namespace

// The offline flag matters only for a warning: offline it reads "Offline", otherwise "W kolejce".
// An error keeps its own text even without a connection.
QString AppHealthStatusDialog::chipText(HealthLevel level, bool offline)
{
    switch (level) {
    case HealthLevel::ok:
        return u"Zsynchronizowano"_s;
    case HealthLevel::syncing:
        return u"Sync..."_s;
    case HealthLevel::warning:
        return offline ? u"Offline"_s : u"W kolejce"_s;
    case HealthLevel::error:
        break;
    }
    return u"Błąd!"_s;
}

AppHealthStatusDialog::AppHealthStatusDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(u"appHealthStatusDialog"_s);
    // A QWidget subclass paints a style sheet background only with this attribute. The selector
    // uses the object name, so the background and rounding do not spread to child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#appHealthStatusDialog { background: %1; border-radius: 24px; }"_s.arg(
        cssColor(themeOf(this).colors.dialog)));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&appHealthProvider(container), &AppHealthNotifier::stateChanged, this, &AppHealthStatusDialog::rebuild);
    connect(&syncStatusProvider(container), &SyncStatusNotifier::stateChanged, this, &AppHealthStatusDialog::rebuild);
    connect(&connectionStatusProvider(container), &ConnectionStatusNotifier::stateChanged, this,
            &AppHealthStatusDialog::rebuild);
    rebuild();
}

// A 1280x800 window with 640 of content gives 580x640. A 600x500 window gives 570x460, because the
// height is capped at 92% of the window.
QSize AppHealthStatusDialog::sizeFor(QSize window, int contentHeight)
{
    const int width = window.width() >= 720 ? 580 : int(window.width() * 0.95);
    return {width, std::min(contentHeight, int(window.height() * 0.92))};
}

void AppHealthStatusDialog::forceSync()
{
    const SyncStatus &s = syncStatusProvider(m_container).state();
    // The button is disabled during a sync, but this method checks the current state itself, so a
    // call made in any other way cannot start a second run over a push or pull in progress.
    if (s.isPushing || s.isPulling)
        return;
    snackBarMessengerProvider(m_container).show(u"Uruchamianie wymuszonej synchronizacji z serwerem..."_s,
                                                std::chrono::milliseconds(2000));
    improvedSyncServiceProvider(m_container).synchronizeAll();
}

void AppHealthStatusDialog::rebuild()
{
    const AppHealth &health = appHealthProvider(m_container).state();
    const SyncStatus &sync = syncStatusProvider(m_container).state();
    const bool isSyncing = sync.isPushing || sync.isPulling;
    const auto &connection = connectionStatusProvider(m_container).state();
    // A connection state that is not known yet counts as not offline.
    const bool isOffline = connection && *connection == ConnectionStatus::offline;
    // Three signals lead here, and one change may raise several of them. Comparing with the last
    // shown values avoids needless rebuilds, which would also reset the scroll position. Any
    // further provider value drawn below has to become part of Shown, or its changes will not
    // appear.
    const Shown shown{health, isSyncing, isOffline};
    if (m_shown == shown)
        return;
    m_shown = shown;
    // Deletion is deferred here too, because forceSync() can change the sync state from inside a
    // click on this content.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }

    m_content = new QWidget;
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *badge = new IconView(u"favorite_border"_s, 26);
    badge->setStyleSheet(u"color: #C5A059;"_s);
    header->addWidget(badge);
    auto *titles = new QVBoxLayout;
    titles->addWidget(wrapped(u"Stan systemu"_s, u"font-size: 18px; font-weight: 700;"_s));
    titles->addWidget(wrapped(u"Diagnostyka bazy lokalnej SQLite, kolejki outbox i replikacji z chmurą"_s,
                              u"font-size: 12px;"_s));
    header->addLayout(titles, 1);
    auto *close = new QPushButton(u"✕"_s);
    close->setObjectName(u"closeButton"_s);
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, &AppHealthStatusDialog::closeRequested);
    header->addWidget(close, 0, Qt::AlignTop);
    v->addLayout(header);

    // Only the overall state and the module rows scroll; the header, foot note and buttons stay in
    // view when the height is capped.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *middle = new QWidget;
    auto *m = new QVBoxLayout(middle);
    m->setContentsMargins(0, 0, 0, 0);
    const LevelLook overall = levelLook(health.level);
    auto *overallRow = new QHBoxLayout;
    auto *overallIcon = new IconView(QString::fromLatin1(overall.icon), 32);
    overallIcon->setStyleSheet(u"color: %1;"_s.arg(overall.color.name()));
    overallRow->addWidget(overallIcon);
    auto *overallText = new QVBoxLayout;
    // The levels' colours as text as far as they read on the dialog (green and amber do not on
    // the light one).
    const QColor dialogFill = themeOf(this).colors.dialog;
    auto *overallTitle =
        wrapped(health.title, u"font-weight: 700; color: %1;"_s.arg(readableOn(overall.color, dialogFill).name()));
    overallTitle->setObjectName(u"overallTitle"_s);
    overallText->addWidget(overallTitle);
    overallText->addWidget(wrapped(health.message));
    overallRow->addLayout(overallText, 1);
    m->addLayout(overallRow);
    m->addWidget(wrapped(u"STATUS POSZCZEGÓLNYCH KARTOTEK"_s, u"font-size: 11px; font-weight: 700; letter-spacing: 1px;"_s));
    for (const ModuleHealthStatus &module : health.modules) {
        auto *row = new QHBoxLayout;
        row->addWidget(new IconView(module.icon, 20));
        auto *texts = new QVBoxLayout;
        texts->addWidget(wrapped(module.name, u"font-weight: 700;"_s));
        texts->addWidget(wrapped(module.message, u"font-size: 11px;"_s));
        row->addLayout(texts, 1);
        const LevelLook look = levelLook(module.level);
        // The connection is shared by all modules, so while offline each module at warning level
        // reads "Offline".
        auto *chip = new QLabel(chipText(module.level, isOffline));
        chip->setObjectName(u"moduleChip"_s);
        chip->setStyleSheet(u"QLabel { color: %1; background: %2; border-radius: 10px; padding: 3px 10px; }"_s.arg(
            readableOn(look.color, dialogFill).name(), cssColor(withAlpha(look.color, 0.15))));
        row->addWidget(chip);
        m->addLayout(row);
    }
    // Takes up the spare height, keeping a short list at the top.
    m->addStretch();
    scroll->setWidget(middle);
    v->addWidget(scroll, 1);

    auto *footNote = new QHBoxLayout;
    footNote->addWidget(new IconView(u"cloud_done"_s, 18));
    footNote->addWidget(wrapped(u"Baza lokalna działa natychmiastowo w trybie offline-first."_s), 1);
    v->addLayout(footNote);
    auto *buttons = new QHBoxLayout;
    auto *force = new QPushButton(isSyncing ? u"Synchronizowanie..."_s : u"Wymuś synchronizację"_s);
    force->setObjectName(u"forceSync"_s);
    force->setEnabled(!isSyncing);
    if (!isSyncing)
        force->setIcon(QIcon(sorviaIcon(u"sync"_s, themeOf(this).colors.primary, 18)));
    // The press is handled by TapScale rather than by the button's clicked signal. During a sync
    // it receives an empty function, so there is nothing to run.
    buttons->addWidget(new TapScale(force, isSyncing ? std::function<void()>() : [this] { forceSync(); }), 1);
    auto *closeButton = new QPushButton(u"Zamknij"_s);
    closeButton->setObjectName(u"closeFilled"_s);
    connect(closeButton, &QPushButton::clicked, this, &AppHealthStatusDialog::closeRequested);
    buttons->addWidget(closeButton);
    v->addLayout(buttons);
    m_layout->addWidget(m_content);
}

void showAppHealthStatusDialog(QWidget *context, ProviderContainer &container)
{
    auto *dialog = new AppHealthStatusDialog(container);
    const QWidget *window = context ? context->window() : nullptr;
    // The size is worked out once, when the dialog opens, with 640 as the wanted height. Without a
    // context window it assumes 1280x800, which gives 580x640.
    const QSize size = AppHealthStatusDialog::sizeFor(window ? window->size() : QSize(1280, 800), 640);
    dialog->setFixedSize(size);
    // The dialog only asks to be closed; its host does the closing. The host is looked up when the
    // signal arrives, because the dialog is not handed to showPremiumDialog() until after this
    // connection is made.
    QObject::connect(dialog, &AppHealthStatusDialog::closeRequested, dialog, [dialog] {
        if (auto *host = ModalDialogHost::of(dialog))
            host->dismiss();
    });
    showPremiumDialog<int>(context, dialog);
}
