/*
 * Shows the administration console: a guard card for users without the superadmin flag, otherwise
 * a header and six tabs. buildFrame() creates the fixed widgets and a follower on the console's
 * providers; a change there schedules refresh(), which selects the loading, error or tab view and
 * refills the changing parts. The handlers call the backend service, invalidate the affected
 * providers and so lead back to refresh(). Snapshots, purging and cleanup share one in-progress
 * flag that keeps them from overlapping. A change of the superadmin flag rebuilds the whole frame.
 */
#include "features/superadmin/presentation/pages/superadmin_dashboard_page.h"

#include "kit/router/app_paths.h"
#include "kit/router/router.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/product_info.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/widget_kit.h"
#include "features/superadmin/presentation/dialogs/manual_account_creation_dialog.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "features/superadmin/presentation/widgets/console_parts.h"

#include <QEvent>
#include <QTabBar>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace console;

namespace {

struct TabEntry {
    const char *title;
    const char *icon;
};
// The order must match the pages array in buildFrame(), because title, icon and page are joined by
// index.
const TabEntry tabEntries[] = {
    {"Przegląd", "dashboard"}, {"Diecezje", "account_balance"}, {"Parafie", "church"},
    {"Konta", "groups"},       {"Finanse", "credit_card"},      {"Kopie zapasowe", "security"},
};

// Critical is tested first, so an incident that answers true to both tests is shown red.
QColor severityColour(const SystemIncidentEntry &incident, bool dark)
{
    if (incident.isCritical())
        return red;
    if (incident.isWarning())
        return amber;
    return accent(dark);
}

} // namespace

// The requested tab is stored as given and clamped where it is used, so followRequestedTab() can
// compare later requests with the original number.
SuperadminDashboardPage::SuperadminDashboardPage(ProviderContainer &container, Router *router, int initialTab,
                                                 QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router), m_requestedTab(initialTab)
{
    setObjectName(QStringLiteral("superadminDashboardPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildFrame();
    // A sign-in or sign-out changes who may see the console.
    connect(&isSuperadminUserProvider(m_container), &FlagState::stateChanged, this, [this] {
        // The rebuild waits for the next turn of the event loop, because it removes widgets and
        // should not do so while the state change is still being delivered. With this as the
        // context, the call is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, [this] { buildFrame(); });
    });
}

SuperadminDashboardPage::~SuperadminDashboardPage() = default;

// Brings a number into the range of the tabs: with six of them, 9 becomes 5 and -1 becomes 0.
int SuperadminDashboardPage::clampTab(int requested) { return std::clamp(requested, 0, tabCount - 1); }

// Reacts to a changed request only. If tab 2 was requested, the user moved to tab 4 and 2 is
// requested again, tab 4 stays.
void SuperadminDashboardPage::followRequestedTab(int requested)
{
    // The same link again keeps a tab chosen by hand.
    if (requested == m_requestedTab)
        return;
    // Stored even while the guard is showing and there are no tabs; buildFrame() then opens this
    // tab once access is granted.
    m_requestedTab = requested;
    if (m_tabs && m_tabs->currentIndex() != clampTab(requested))
        m_tabs->setCurrentIndex(clampTab(requested));
}

// Returns the scroll area that wraps the tab's content, not the content itself, and null while the
// guard is shown.
QWidget *SuperadminDashboardPage::tabPage(int index) const { return m_tabs ? m_tabs->widget(index) : nullptr; }

void SuperadminDashboardPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are written into style sheets and pixmaps when the tabs are refreshed, so a switch
    // between light and dark needs another refresh. The guard has no refreshed parts, hence the
    // test of m_tabs.
    if (event->type() == QEvent::PaletteChange && m_tabs)
        scheduleRefresh();
}

// Takes the page down to an empty layout and builds it anew, as guard or as console. It can run
// repeatedly, so everything left from the previous frame has to be dropped before the new one is
// made.
void SuperadminDashboardPage::buildFrame()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    clearLayout(layout);
    // Deleting the follower also ends its connection to scheduleRefresh(). On the first run the
    // pointer is null and delete does nothing.
    delete m_follower;
    m_follower = nullptr;
    m_guard = nullptr;
    // A null m_tabs is the sign that no console is built: refresh(), changeEvent(), tabPage() and
    // followRequestedTab() all test it.
    m_tabs = nullptr;
    // The tab builders append to this list, so entries of the old frame must go first or
    // setOperationInProgress() would still go through them.
    m_operationButtons.clear();
    m_statusChips.clear();
    m_roleChips.clear();
    // Returning here means that no follower is created for a user without the flag, so the guard
    // page does not start loading the console's data.
    if (!isSuperadminUserProvider(m_container).state()) {
        buildGuard();
        return;
    }
    layout->addWidget(buildHeader());
    m_body = new QStackedWidget;
    m_loading = new QLabel(QStringLiteral("Ładowanie…"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_loadError = colouredLabel({}, red, 14);
    m_loadError->setAlignment(Qt::AlignCenter);
    m_loadError->setWordWrap(true);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("consoleTabs"));
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    // The builders run in this order and set the member pointers that refresh() fills, which is
    // why refresh() may come only after them.
    QWidget *pages[] = {buildOverviewTab(), buildDiocesesTab(), buildParishesTab(),
                        buildAccountsTab(), buildFinancesTab(), buildBackupsTab()};
    for (int i = 0; i < tabCount; ++i)
        m_tabs->addTab(scrollingTab(pages[i]), QIcon(sorviaIcon(QString::fromLatin1(tabEntries[i].icon), grey, 20)),
                       QString::fromUtf8(tabEntries[i].title));
    // The pane lets the page's themed background show through, light or dark.
    m_tabs->setStyleSheet(QStringLiteral("QTabWidget::pane { background: transparent; border: none; }"
                                         "QTabBar::tab:selected { border-bottom: 2px solid %1; }")
                              .arg(cssColor(gold)));
    // A tab requested before the tabs existed takes effect here, clamped to the valid range.
    m_tabs->setCurrentIndex(clampTab(m_requestedTab));
    // The first widget added to a stacked widget becomes the current one, so the loading text
    // shows until refresh() decides otherwise.
    m_body->addWidget(m_loading);
    m_body->addWidget(m_loadError);
    m_body->addWidget(m_tabs);
    layout->addWidget(m_body, 1);

    // Every provider of the console starts loading with the page, whichever tab shows.
    m_follower = new ProviderFollower(
        m_container,
        [this]() -> QList<AsyncValueBase *> {
            return {&superadminParishesOverviewProvider(m_container), &superadminDiocesesOverviewProvider(m_container),
                    &parishIncidentsProvider(m_container, QString()), &systemTelemetryProvider(m_container),
                    &superadminUsersDirectoryProvider(m_container), &superadminFinancialsProvider(m_container)};
        },
        this);
    // Connected to the scheduling method and not to refresh() itself, so several providers that
    // change together cause a single pass.
    connect(m_follower, &ProviderFollower::changed, this, &SuperadminDashboardPage::scheduleRefresh);
    m_follower->rebind();
    // Providers may already hold data from an earlier visit; this shows it without waiting for a
    // change.
    refresh();
}

// Builds the card shown instead of the console, with a button back to the application. Equal
// stretches above and below keep it vertically centred.
void SuperadminDashboardPage::buildGuard()
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setSpacing(14);
    auto *icon = new IconView(QStringLiteral("security"), 56);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(red)));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = label(QStringLiteral("Strefa Centralna Superadministratora"), 20, true);
    // The card is narrower than the title at this size: it takes two lines.
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *text = label(QStringLiteral("Ten moduł analityczno-zarządczy jest zarezerwowany wyłącznie dla "
                                      "zweryfikowanych administratorów centralnych platformy Sorvia."),
                       14);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    // The button's action captures this guarded pointer, which turns null when the router is
    // destroyed, so a late click does nothing instead of using a deleted object.
    QPointer<Router> router = m_router;
    column->addWidget(button(QStringLiteral("arrow_back"), QStringLiteral("Wróć do aplikacji"),
                             QStringLiteral("Wróć do aplikacji"),
                             [router] {
                                 if (router)
                                     router->go(AppPaths::dashboard);
                             },
                             std::nullopt, true),
                      0, Qt::AlignHCenter);
    auto *card = new GlassCard(inner, 28);
    card->setObjectName(QStringLiteral("consoleGuard"));
    card->setMaximumWidth(480);
    // The id selector limits the border to the card; a bare rule would also apply to the labels
    // inside it.
    card->setStyleSheet(QStringLiteral("#consoleGuard { border: 1px solid %1; border-radius: 16px; }")
                            .arg(cssColor(widget_kit::withAlpha(red, 0.3))));
    m_guard = card;
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addStretch(1);
    layout->addWidget(card, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// Builds the top bar with the way back, the titles and the console-wide actions. It runs before
// the tabs are created, and m_cachePill, set here, is updated by refresh().
QWidget *SuperadminDashboardPage::buildHeader()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("consoleHeader"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(backButton(QStringLiteral("Powrót do Sorvia"), m_router, AppPaths::dashboard));
    row->addWidget(new SorviaCircleLogo(28));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    // The titles wrap in a narrow window: the console's pages stay in the shell's stack, so
    // their narrowest width holds for every page shown after them.
    auto *title = label(QStringLiteral("Administracja Sorvia"), 16, true);
    title->setWordWrap(true);
    titles->addWidget(title);
    auto *subtitle = colouredLabel(QStringLiteral("Zarządzanie Parafiami, Diecezjami & Wdrożenia"), grey, 11);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    // The actions wrap onto a second line in a narrow window rather than being cut.
    auto *actions = new WrapRow(10, 6, Qt::AlignRight);
    actions->addWidget(button(QStringLiteral("person_add"), QStringLiteral("Nowe konto"), QStringLiteral("Utwórz nowe konto"),
                              [this] { openNewAccount(true); }, std::nullopt, true));
    // Created without text; refresh() supplies the wording and the colour together.
    m_cachePill = pill({}, amber);
    actions->addWidget(m_cachePill);
    actions->addWidget(pill(QStringLiteral("🛡 Superadministrator"), green));
    actions->addWidget(button(QStringLiteral("sync"), QStringLiteral("Wymuś odświeżenie"),
                              QStringLiteral("Wymuś natychmiastowe przeliczenie statystyk z bazy"), [this] { forceRefresh(); }));
    row->addWidget(actions, 1);
    return bar;
}

// A resizable scroll area makes the content follow the width of the viewport, so wrapped labels
// can reflow before a horizontal scroll bar is needed.
QWidget *SuperadminDashboardPage::scrollingTab(QWidget *content)
{
    auto *scroll = widget_kit::transparentScrollArea(content);
    scroll->setWidgetResizable(true);
    return scroll;
}

// Merges a burst of changes into one refresh: the first call queues it, and further calls return
// until it has started.
void SuperadminDashboardPage::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh() and not after it, so a change raised during the refresh queues
        // another pass instead of being swallowed.
        m_refreshPending = false;
        refresh();
    });
}

// Gives an empty list while the overview is loading or has failed, so a caller cannot tell these
// cases from having no parishes.
QList<SuperadminParishOverview> SuperadminDashboardPage::loadedParishes() const
{
    return superadminParishesOverviewProvider(m_container).value().value_or(QList<SuperadminParishOverview>{});
}

// Redraws the console from the providers' current values. The parish overview decides which view
// is shown, and the tabs are refreshed only when it has a value; the other providers' loading and
// error states are handled inside the tabs.
void SuperadminDashboardPage::refresh()
{
    // The tabs and m_cachePill are built in the same run of buildFrame(), so this test also covers
    // the pill used below.
    if (!m_tabs)
        return;
    // A missing isCacheValid entry converts to false and is shown as the amber buffer status.
    const bool fresh = superadminStatsVerificationProvider(m_container).state().value(QStringLiteral("isCacheValid")).toBool();
    m_cachePill->setText(fresh ? QStringLiteral("✓ Status: Aktualne") : QStringLiteral("🕓 Status: Bufor / Cron"));
    const QColor pillColour = fresh ? green : amber;
    m_cachePill->setStyleSheet(pillStyle(pillColour));

    auto &overview = superadminParishesOverviewProvider(m_container);
    // The error is tested before the value, so a failed reload replaces the tabs with the message
    // even if older data is still held.
    if (overview.error()) {
        m_loadError->setText(QStringLiteral("Błąd ładowania danych administratora: ") + *overview.error());
        m_body->setCurrentWidget(m_loadError);
        return;
    }
    if (!overview.value()) {
        m_body->setCurrentWidget(m_loading);
        return;
    }
    m_body->setCurrentWidget(m_tabs);
    // One copy of the list goes to all the tabs, so their figures agree within a pass.
    const QList<SuperadminParishOverview> parishes = *overview.value();
    refreshOverview(parishes);
    refreshDioceses(parishes);
    refreshParishes(parishes);
    refreshAccounts(parishes);
    refreshFinances(parishes);
    // fillIncidents() appends, so the layout has to be emptied first. The overview tab shows the
    // same incidents and is refilled in refreshOverview().
    clearLayout(m_backupIncidents);
    fillIncidents(m_backupIncidents);
}

// ---- Overview ----

QWidget *SuperadminDashboardPage::buildOverviewTab()
{
    // Creates what stays for the life of the frame, the status line and the operation buttons, and
    // sets aside two layouts that refreshOverview() empties and refills.
    auto *page = new QWidget;
    auto *column = tabColumn(page, 16);

    auto *head = new QWidget;
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    m_ovDot = new QLabel;
    m_ovDot->setFixedSize(40, 40);
    m_ovDot->setAlignment(Qt::AlignCenter);
    headRow->addWidget(m_ovDot);
    auto *texts = new QVBoxLayout;
    m_ovTitle = label({}, 16, true);
    m_ovTitle->setWordWrap(true);
    m_ovTelemetry = colouredLabel({}, grey, 12);
    m_ovTelemetry->setWordWrap(true);
    texts->addWidget(m_ovTitle);
    texts->addWidget(m_ovTelemetry);
    headRow->addLayout(texts, 1);
    // The action is a std::function because it is needed twice: for the button itself, and for the
    // list from which setOperationInProgress() gives it back.
    struct Op {
        const char *icon, *label, *tooltip;
        std::function<void()> action;
        bool primary;
    };
    const Op ops[] = {
        {"cloud_upload", "Kopia zapasowa", "Wykonaj kopię zapasową", [this] { handleCreateAllSnapshots(); }, true},
        {"delete", "Porządki", "Porządki na parafiach (usuń puste instancje)", [this] { handleCleanupEmptyParishes(); },
         false},
        {"cleaning", "Oczyszczanie", "Oczyszczanie wygasłych kopii", [this] { handlePurgeExpired(); }, false},
    };
    // The operations wrap under one another in a narrow window rather than widening it.
    auto *opsRow = new WrapRow(8, 6, Qt::AlignRight);
    for (const Op &op : ops) {
        // The colour is wrapped in an optional explicitly because std::nullopt and a QColor have
        // no common type for the conditional operator.
        auto *b = button(QString::fromLatin1(op.icon), QString::fromUtf8(op.label), QString::fromUtf8(op.tooltip),
                         op.action, op.primary ? std::nullopt : std::optional<QColor>(gold), op.primary);
        // Without this entry the button would keep its action while another operation is running.
        m_operationButtons.append({b, op.action});
        opsRow->addWidget(b);
    }
    headRow->addWidget(opsRow);
    column->addWidget(new GlassCard(head));

    m_ovFigures = refreshedPart(column);
    m_ovIncidents = refreshedPart(column);
    column->addStretch(1);
    return page;
}

// Updates the status line in place, and rebuilds the figure cards and the incident list. The
// counts come from the parish list, the health and latency from the telemetry.
void SuperadminDashboardPage::refreshOverview(const QList<SuperadminParishOverview> &parishes)
{
    const bool dark = isDark(this);
    const auto &telemetry = systemTelemetryProvider(m_container);
    // Amber needs loaded telemetry that reports an unhealthy database; while it is loading or has
    // failed, the dot stays green.
    const bool unhealthy = telemetry.value() && !telemetry.value()->databaseHealthy;
    const QColor dot = unhealthy ? amber : green;
    m_ovDot->setPixmap(sorviaIcon(QStringLiteral("timer"), dot, 22));
    m_ovDot->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(cssColor(widget_kit::withAlpha(dot, 0.18))));
    m_ovDot->setProperty("dotColour", dot);
    const QString count = QString::number(parishes.size());
    m_ovTitle->setText(QStringLiteral("Klastry platformy Sorvia aktywne (") + count +
                       QStringLiteral(" zarejestrowanych parafii w chmurze)"));
    // The value is tested before the error here, so telemetry that is still held goes on being
    // shown after a failed reload. Both other branches fall back to the number of parishes.
    if (telemetry.value())
        m_ovTelemetry->setText(QStringLiteral("Opóźnienie bazy danych: ") + QString::number(telemetry.value()->latencyMs) +
                               QStringLiteral("ms • Status klastra: ") + telemetry.value()->clusterStatus.toUpper() +
                               QStringLiteral(" • Pula połączeń PostgreSQL: Optymalna"));
    else if (telemetry.error())
        m_ovTelemetry->setText(QStringLiteral("Baza danych podłączona • Aktywne bazy parafii: ") + count);
    else
        m_ovTelemetry->setText(QStringLiteral("Weryfikacja telemetrii klastra PostgreSQL... • Bazy parafii: ") + count);

    qint64 active = 0, onboarding = 0, healthy = 0, incidents = 0, records = 0;
    // The three predicates add 1 for true and 0 for false. Three parishes, two of them active,
    // with 0, 1 and 4 open incidents give active = 2 and incidents = 5.
    for (const auto &p : parishes) {
        active += p.isActive();
        onboarding += p.isOnboarding();
        healthy += p.isHealthy();
        incidents += p.openIncidentsCount;
        records += p.totalRecords;
    }
    // Each refresh adds a new row of cards, so the previous one has to be removed first or the
    // rows would pile up.
    clearLayout(m_ovFigures);
    auto *row = new KpiRow;
    row->addCard(new KpiCard(QStringLiteral("church"), accent(dark),
                               QString::number(onboarding) + QStringLiteral(" wdrożenia • ") + QString::number(active) +
                                   QStringLiteral(" aktywnych"),
                               QStringLiteral("Zarejestrowane parafie"), number(parishes.size())));
    // Shows healthy against all parishes, for example "3 / 5"; with no parishes it reads "0 / 0",
    // as nothing is divided.
    row->addCard(new KpiCard(QStringLiteral("verified_user"), green, QStringLiteral("Parafie ze świeżą migawką (<24h)"),
                               QStringLiteral("Kopie zapasowe 7D"),
                               QString::number(healthy) + QStringLiteral(" / ") + QString::number(parishes.size())));
    // This total comes from the parishes' own open counts and not from the list below it, which
    // shows at most five incidents and includes resolved ones.
    row->addCard(new KpiCard(QStringLiteral("warning_amber"), incidents == 0 ? grey : red,
                               incidents == 0 ? QStringLiteral("Stan optymalny") : QStringLiteral("Wymaga uwagi"),
                               QStringLiteral("Incydenty"), QString::number(incidents)));
    row->addCard(new KpiCard(QStringLiteral("dns"), gold, QStringLiteral("Księgi, rodziny, intencje"),
                               QStringLiteral("Łączny wolumen"), number(records)));
    m_ovFigures->addWidget(row);
    clearLayout(m_ovIncidents);
    fillIncidents(m_ovIncidents);
}

// ---- Backups and security ----

QWidget *SuperadminDashboardPage::buildBackupsTab()
{
    // Offers two of the overview tab's operations again and leaves a layout for the incidents,
    // which refresh() fills.
    auto *page = new QWidget;
    auto *column = tabColumn(page, 16);
    auto *row = new QHBoxLayout;
    // Each action is held in a variable so that the button and its entry in m_operationButtons get
    // the same one.
    auto snapshots = [this] { handleCreateAllSnapshots(); };
    auto purge = [this] { handlePurgeExpired(); };
    auto *snap = button(QStringLiteral("cloud_upload"), QStringLiteral("Kopia zapasowa"),
                        QStringLiteral("Wykonaj zrzuty dla wszystkich instancji"), snapshots, std::nullopt, true);
    auto *clean = button(QStringLiteral("delete"), QStringLiteral("Oczyszczanie"),
                         QStringLiteral("Oczyść wygasłe zrzuty starsze niż 7 dni"), purge, accent(isDark(this)));
    // Registering these buttons too means that an operation started in one tab also suspends the
    // buttons of the other.
    m_operationButtons.append({snap, snapshots});
    m_operationButtons.append({clean, purge});
    row->addWidget(snap);
    row->addWidget(clean);
    row->addStretch(1);
    column->addLayout(row);
    m_backupIncidents = refreshedPart(column);
    column->addStretch(1);
    return page;
}

// Appends a heading and then one of four contents: an error, a loading bar, an all-clear card or
// the latest entries. The caller must clear the layout beforehand. The heading is added first, so
// it is there in all four cases.
void SuperadminDashboardPage::fillIncidents(QVBoxLayout *into)
{
    const bool dark = isDark(this);
    into->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(label(QStringLiteral("Ostatnie zdarzenia"), 15, true));
    head->addStretch(1);
    // The trailing underscore is needed because register is a reserved word in C++.
    auto *register_ = colouredLabel(QStringLiteral("Rejestr anomalii, operacji restore i bezpieczeństwa"), grey, 11);
    register_->setWordWrap(true);
    register_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    head->addWidget(register_, 1);
    into->addLayout(head);
    const auto &incidents = parishIncidentsProvider(m_container, QString());
    if (incidents.error()) {
        into->addWidget(colouredLabel(QStringLiteral("Błąd incydentów: ") + *incidents.error(), red));
        return;
    }
    // No value and no error means that the incidents are still loading, which must not be mistaken
    // for the empty list handled next.
    if (!incidents.value()) {
        auto *bar = new QLabel;
        bar->setObjectName(QStringLiteral("incidentsLoading"));
        bar->setFixedHeight(3);
        bar->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(gold)));
        into->addWidget(bar);
        return;
    }
    if (incidents.value()->isEmpty()) {
        auto *inner = new QWidget;
        auto *row = new QHBoxLayout(inner);
        auto *icon = new IconView(QStringLiteral("check_circle"), 20);
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(green)));
        row->addWidget(icon);
        auto *calm = label(QStringLiteral("Wszystkie systemy działają stabilnie. Brak zarejestrowanych incydentów."));
        calm->setWordWrap(true);
        row->addWidget(calm, 1);
        into->addWidget(new GlassCard(inner));
        return;
    }
    // Takes the first five in the order delivered; a shorter list is returned whole, so three
    // incidents give three rows.
    const QList<SystemIncidentEntry> list = incidents.value()->mid(0, 5);
    for (const SystemIncidentEntry &incident : list) {
        auto *inner = new QWidget;
        inner->setObjectName(QStringLiteral("incidentRow"));
        auto *row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        auto *dot = new QLabel;
        dot->setFixedSize(10, 10);
        const QColor colour = severityColour(incident, dark);
        // The colour is also kept as a property, where it can be read back without parsing the
        // style sheet.
        dot->setProperty("severityColour", colour);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(cssColor(colour)));
        row->addWidget(dot);
        row->addWidget(colouredLabel(QLatin1Char('[') + incident.createdAt.toString(QStringLiteral("dd.MM HH:mm")) +
                                         QLatin1Char(']'),
                                     grey, 12));
        auto *title = label(incident.title);
        title->setWordWrap(true);
        row->addWidget(title, 1);
        if (incident.resolved) {
            row->addWidget(colouredLabel(QStringLiteral("Rozwiązany"), grey, 12));
        } else {
            // The button's action runs long after the loop has ended, so it captures a copy of the
            // id and not the loop's reference.
            const QString id = incident.id;
            row->addWidget(button(QStringLiteral("done"), QStringLiteral("Rozwiąż"), QStringLiteral("Oznacz jako rozwiązany"),
                                  [this, id] { resolveIncident(id); }, green));
        }
        into->addWidget(new GlassCard(inner, 12));
    }
}

// Sets the shared flag and swaps the buttons' actions: an empty function while busy, the
// remembered one afterwards. The flag guards the handlers themselves, and the swap makes the state
// known to the buttons.
void SuperadminDashboardPage::setOperationInProgress(bool busy)
{
    m_state.operationInProgress = busy;
    for (auto &[b, action] : m_operationButtons)
        if (b)
            setButtonAction(b, busy ? std::function<void()>() : action);
}

// Asks for confirmation, then has the backend make a snapshot of the active parishes. The
// operation is marked as running only after the answer, so cancelling leaves nothing to undo.
void SuperadminDashboardPage::handleCreateAllSnapshots()
{
    if (m_state.operationInProgress)
        return;
    auto answer = showCustomConfirmDialog(this, QStringLiteral("Kopia zapasowa"),
                                          QStringLiteral("Czy na pewno chcesz wykonać natychmiastowy snapshot baz "
                                                         "wszystkich aktywnych parafii do 7-dniowego rejestru przywracania?"),
                                          QStringLiteral("Uruchom"), false);
    onSettled<std::optional<bool>>(
        answer, this,
        [this](const std::optional<bool> &yes) {
            // The flag is tested again because another operation may have started while the
            // question was open. Comparing with true turns away both a "no" and an empty answer.
            if (yes != true || m_state.operationInProgress)
                return;
            setOperationInProgress(true);
            onSettled<QJsonObject>(
                superadminServiceProvider(m_container).createAllSnapshots(), this,
                [this](const QJsonObject &result) {
                    // Snapshots change the backup figures in both overviews, so both are
                    // invalidated before the message appears.
                    m_container.invalidate(superadminParishesOverviewProvider);
                    m_container.invalidate(superadminDiocesesOverviewProvider);
                    snackBarMessengerProvider(m_container)
                        .showSuccess(QStringLiteral("Wygenerowano zrzuty dla ") +
                                     QString::number(superadmin_read::wholeNumber(result.value(QStringLiteral("total_processed")))) +
                                     QStringLiteral(" parafii. Oczyszczono starszych niż 7d: ") +
                                     QString::number(superadmin_read::wholeNumber(result.value(QStringLiteral("purged_expired_count")))) +
                                     QLatin1Char('.'));
                    // Released in the success and in the error handler alike; a path that skipped
                    // it would leave the buttons without their actions.
                    setOperationInProgress(false);
                },
                [this](const QString &error) {
                    snackBarMessengerProvider(m_container).showFailure(QStringLiteral("Błąd podczas tworzenia kopii: ") + error);
                    setOperationInProgress(false);
                });
        },
        [](const QString &) {});
}

// Starts at once, without a question, so a single test of the flag is enough. The backend answers
// with the number of removed restore points.
void SuperadminDashboardPage::handlePurgeExpired()
{
    if (m_state.operationInProgress)
        return;
    setOperationInProgress(true);
    onSettled<qint64>(
        superadminServiceProvider(m_container).purgeExpiredBackups(), this,
        [this](const qint64 &count) {
            m_container.invalidate(superadminParishesOverviewProvider);
            m_container.invalidate(superadminDiocesesOverviewProvider);
            snackBarMessengerProvider(m_container)
                .showSuccess(QStringLiteral("Pomyślnie usunięto ") + QString::number(count) +
                             QStringLiteral(" przedawnionych punktów przywracania (>7 dni)."));
            setOperationInProgress(false);
        },
        [this](const QString &error) {
            snackBarMessengerProvider(m_container).showFailure(QStringLiteral("Błąd podczas czyszczenia: ") + error);
            setOperationInProgress(false);
        });
}

// Follows the same steps as the snapshot operation, a question, a second test of the flag and the
// request, and additionally checks the type of the answer before reporting success.
void SuperadminDashboardPage::handleCleanupEmptyParishes()
{
    if (m_state.operationInProgress)
        return;
    auto answer = showCustomConfirmDialog(
        this, QStringLiteral("Porządki na parafiach"),
        QStringLiteral("Czy na pewno chcesz uporządkować instancje parafii?\n\nWszystkie puste, nieaktywne lub porzucone "
                       "instancje testowe, które nie posiadają żadnych wpisów metrykalnych, zostaną bezpiecznie "
                       "zarchiwizowane (soft-delete)."),
        QStringLiteral("Uporządkuj puste instancje"), true);
    onSettled<std::optional<bool>>(
        answer, this,
        [this](const std::optional<bool> &yes) {
            if (yes != true || m_state.operationInProgress)
                return;
            setOperationInProgress(true);
            // Shared by two cases, a failed request and an answer that cannot be used. It also
            // releases the operation, so callers only have to return after it.
            auto failed = [this](const QString &error) {
                snackBarMessengerProvider(m_container).showFailure(QStringLiteral("Błąd podczas porządkowania: ") + error);
                setOperationInProgress(false);
            };
            onSettled<QJsonObject>(
                superadminServiceProvider(m_container).cleanupEmptyParishes(), this,
                [this, failed](const QJsonObject &result) {
                    const QJsonValue purged = result.value(QStringLiteral("purged_count"));
                    // An absent or null count is accepted and becomes 0. A value such as the text
                    // "3" goes to failed(), and the providers are not invalidated in that case.
                    if (!purged.isUndefined() && !purged.isNull() && !purged.isDouble()) {
                        failed(QStringLiteral("purged_count nie jest liczbą"));
                        return;
                    }
                    // JSON numbers are read as doubles; the conversion drops a fraction, so 2.0
                    // gives 2 and 0.5 gives 0.
                    const qint64 count = purged.isDouble() ? qint64(purged.toDouble()) : 0;
                    m_container.invalidate(superadminParishesOverviewProvider);
                    m_container.invalidate(superadminDiocesesOverviewProvider);
                    snackBarMessengerProvider(m_container)
                        .showSuccess(count < 1 ? QStringLiteral("Wszystkie bazy są w idealnym porządku — brak pustych "
                                                                "instancji do usunięcia.")
                                               : QStringLiteral("Pomyślnie uporządkowano parafie: zarchiwizowano ") +
                                                     QString::number(count) + QStringLiteral(" pustych instancji."));
                    setOperationInProgress(false);
                },
                failed);
        },
        [](const QString &) {});
}

// Marks one incident as resolved. It neither tests nor sets the in-progress flag, so it can run
// beside a snapshot or a cleanup.
void SuperadminDashboardPage::resolveIncident(const QString &id)
{
    onSettledVoid(
        superadminServiceProvider(m_container).resolveIncident(id), this,
        [this] {
            // The entry itself changes in the incident list, and the parish overview carries the
            // number of open incidents, so both are invalidated.
            m_container.invalidate(parishIncidentsProvider, QString());
            m_container.invalidate(superadminParishesOverviewProvider);
            snackBarMessengerProvider(m_container).showSuccess(QStringLiteral("Incydent został oznaczony jako rozwiązany."));
        },
        [this](const QString &error) { snackBarMessengerProvider(m_container).showFailure(QStringLiteral("Błąd: ") + error); });
}

void SuperadminDashboardPage::forceRefresh()
{
    // The service's cache is cleared before the providers are invalidated; in the other order a
    // reload could still be answered from the old cache.
    superadminServiceProvider(m_container).clearParishesCache();
    // These are the same six providers that the follower in buildFrame() watches. One that is
    // added there has to be added here as well to take part in a forced refresh.
    m_container.invalidate(superadminParishesOverviewProvider);
    m_container.invalidate(superadminDiocesesOverviewProvider);
    m_container.invalidate(parishIncidentsProvider, QString());
    m_container.invalidate(systemTelemetryProvider);
    m_container.invalidate(superadminUsersDirectoryProvider);
    m_container.invalidate(superadminFinancialsProvider);
    // Shown at once, without waiting for the reloads, whose own errors appear in the tabs.
    snackBarMessengerProvider(m_container)
        .showSuccess(QStringLiteral("Wymuszono odświeżenie danych i zresetowano pamięć podręczną statystyk."));
}

// Opens the account dialog and reloads the affected lists once it reports success. With
// withMessage false the reload happens without a notification.
void SuperadminDashboardPage::openNewAccount(bool withMessage)
{
    auto result = ManualAccountCreationDialog::show(this, m_container);
    onSettled<std::optional<bool>>(
        result, this,
        [this, withMessage](const std::optional<bool> &created) {
            // Stops on false, the answer after "Anuluj", and on an empty result, so the lists are
            // reloaded only for an account that was created.
            if (created != true)
                return;
            m_container.invalidate(superadminUsersDirectoryProvider);
            // A pastor's account is created together with his parish, so the parish and diocese
            // overviews can change along with the user directory.
            m_container.invalidate(superadminParishesOverviewProvider);
            m_container.invalidate(superadminDiocesesOverviewProvider);
            if (withMessage)
                snackBarMessengerProvider(m_container).showSuccess(QStringLiteral("Pomyślnie utworzono nowe konto w systemie."));
        },
        [](const QString &) {});
}

// Navigates to the parish's page below the console's path. Without a router the call does nothing.
void SuperadminDashboardPage::openParish(const QString &parishId)
{
    if (m_router)
        m_router->go(AppPaths::adminCore + QStringLiteral("/parish/") + parishId);
}
