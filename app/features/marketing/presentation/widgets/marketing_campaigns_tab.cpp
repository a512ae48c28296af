/*
 * Shows the hub's sent campaigns in two places: those with a goal box become fundraising cards,
 * and all of them become history rows. The constructor builds the fixed frame once, and refresh()
 * then fills it from the hub's state whenever the hub, the current parish or the parish's
 * collections report a change. The user's actions do not touch the cards or rows themselves: they
 * go to the hub, and its next state change brings the new picture. Cards and rows are thrown away
 * on each refresh, so their buttons keep a copy of the campaign they act on.
 */
#include "features/marketing/presentation/widgets/marketing_campaigns_tab.h"

#include "base/platform/clipboard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/tap_scale.h"
#include "kit/widgets/widget_kit.h"
#include "core/providers/current_parish_provider.h"
#include "data/local/app_database.h"
#include "features/fundraising/presentation/providers/fundraising_providers.h"
#include "features/marketing/data/marketing_backend_service.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"
#include "features/marketing/presentation/widgets/marketing_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace marketing {

// Turns a campaign's amounts into the texts and the bar position of a goal card. A missing amount
// counts as 0 and a missing goal as 10000. With 3750 of 15000 the fraction is 0.25 and the
// percentage is made from 25; with 12000 of 10000 the ratio 1.2 is cut to 1, so the card reads
// 100% while the collected sum still shows the full 12000.
GoalFigures goalFigures(const MarketingCampaign &c)
{
    const double collected = c.currentAmount.value_or(0);
    const double goal = c.goalAmount.value_or(10000);
    // The test keeps a zero or negative goal out of the division. Such a goal counts as reached,
    // except when the collected sum is negative, which the next test turns into 0.
    double fraction = goal > 0 ? collected / goal : 1.0;
    if (goal <= 0 && collected < 0)
        fraction = 0;
    // The percentage text and the bar both come from this bounded value, so they cannot disagree
    // or leave the bar's range.
    fraction = std::clamp(fraction, 0.0, 1.0);
    return {wholeZloty(collected), wholeZloty(goal), wholeZloty(fraction * 100), fraction, c.donorsCount.value_or(0)};
}

QString fundraisingShortcode(const QString &campaignId)
{
    return QStringLiteral("[sorvia_fundraising id=\"") + campaignId + QStringLiteral("\"]");
}

namespace {

// A row that opens its campaign on a tap anywhere outside its buttons.
class TappableRow : public QFrame {
public:
    // May stay empty, in which case a tap does nothing. A plain function is enough here, as the
    // class has no signals of its own.
    std::function<void()> onTap;

protected:
    // Acts on the release and not on the press, and only while the pointer is still over the row:
    // pressing, dragging away and letting go cancels the tap. The row's tool buttons take their
    // own clicks, so pressing one of them does not open the campaign as well.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
};

// Builds a small tinted box with the value above its label. One colour gives the text, the faint
// fill and the stronger border, at 8% and 40% opacity.
QWidget *metricBadge(const QColor &color, const QString &label, const QString &value)
{
    auto *badge = new QFrame;
    badge->setObjectName(QStringLiteral("metricBadge"));
    // The rule names the frame, because a style sheet without a selector would pass down to the
    // two labels and draw a border round each of them too.
    badge->setStyleSheet(QStringLiteral("#metricBadge { background: %1; border: 1px solid %2; border-radius: 8px; }")
                             .arg(cssColor(widget_kit::withAlpha(color, 0.08)), cssColor(widget_kit::withAlpha(color, 0.4))));
    auto *v = new QVBoxLayout(badge);
    v->setContentsMargins(8, 4, 8, 4);
    v->setSpacing(0);
    QLabel *top = ui::plain(value, 13, QFont::Bold, color, false);
    top->setObjectName(QStringLiteral("metricValue"));
    top->setAlignment(Qt::AlignCenter);
    v->addWidget(top);
    QLabel *bottom = ui::plain(label, 9, QFont::Normal, color, false);
    bottom->setAlignment(Qt::AlignCenter);
    v->addWidget(bottom);
    return badge;
}

// Puts an icon, a title and an optional widget at the right end in one line. The title takes all
// the spare width, which pushes the end widget to the edge. The row's layout takes over the end
// widget, and null leaves the end empty.
QWidget *sectionHeader(const QString &icon, const QColor &color, const QString &title, QWidget *end)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(ui::icon(icon, 20, color));
    h->addWidget(ui::plain(title, 15, QFont::Bold, {}, true), 1); // wraps in a narrow window
    if (end)
        h->addWidget(end);
    return row;
}

// The parish's payment gateway is set up when its configuration holds the gateway's key.
bool paymentGatewaySet(ProviderContainer &c)
{
    // Only looks at whether a key is stored: no parish, no key and a key of nothing but spaces all
    // count as not set up. The gateway itself is not contacted.
    const auto &parish = currentParishProvider(c).state();
    return parish && !parish->stripePublishableKey.value_or(QString()).trimmed().isEmpty();
}

// The parish's collections running now, as the fundraising pages keep them (none while those
// were never opened and the local database is not there).
qsizetype activeParishCollections(ProviderContainer &c)
{
    // Asked before the provider is read, so that counting does not itself bring the collections
    // into being. Whether they should be created is settled in the tab's constructor.
    if (!c.exists(fundraising::parishCampaignsProvider))
        return 0;
    qsizetype n = 0;
    for (const fundraising::FundraisingCampaign &campaign : fundraising::parishCampaignsProvider(c).campaigns())
        if (campaign.status == fundraising::CampaignStatus::active)
            ++n;
    return n;
}

} // namespace

// Builds the parts that last as long as the tab: the two section headers, the two empty-state
// boxes and the layouts that receive cards and rows. Labels whose text depends on state start
// empty or with a default. The closing refresh() fills them, so it must stay after the creation of
// every widget it touches.
MarketingCampaignsTab::MarketingCampaignsTab(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_hub(marketingHubProvider(container))
{
    setObjectName(QStringLiteral("marketingCampaignsTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 12, 0, 12);
    v->setSpacing(12);

    m_gateway = ui::plain(QString(), 11, QFont::Bold, ui::darkGreen(), false);
    m_gateway->setObjectName(QStringLiteral("gatewayBadge"));
    v->addWidget(sectionHeader(QStringLiteral("handshake"), ui::violet(), QStringLiteral("Aktywne Cele Finansowe i Zbiórki Online"), m_gateway));
    // The cards have a layout of their own above the empty-state box, so refresh() can add cards
    // at its end without caring about the box below.
    m_goals = new QVBoxLayout;
    m_goals->setSpacing(10);
    v->addLayout(m_goals);
    auto *goalsEmpty = new QFrame;
    goalsEmpty->setObjectName(QStringLiteral("goalsEmpty"));
    goalsEmpty->setStyleSheet(QStringLiteral("#goalsEmpty { background: palette(button); border: 1px dashed palette(mid); border-radius: 14px; }"));
    auto *ge = new QVBoxLayout(goalsEmpty);
    ge->addWidget(ui::icon(QStringLiteral("handshake"), 28, QColor(0xFF94A3B8)), 0, Qt::AlignHCenter);
    m_noGoals = ui::plain(QStringLiteral("Brak aktywnych zbiórek celowych."), 13, QFont::DemiBold);
    m_noGoals->setAlignment(Qt::AlignCenter);
    ge->addWidget(m_noGoals);
    m_noGoalsHint = ui::plain(QStringLiteral("Uruchom cel lub zbiórkę celową w generatorze biuletynów."), 11, QFont::Normal, QColor(0xFF64748B));
    m_noGoalsHint->setAlignment(Qt::AlignCenter);
    m_noGoalsHint->setWordWrap(true);
    ge->addWidget(m_noGoalsHint);
    m_goalsEmpty = goalsEmpty;
    v->addWidget(goalsEmpty);

    auto *end = new QWidget;
    auto *eh = new QHBoxLayout(end);
    eh->setContentsMargins(0, 0, 0, 0);
    // The button and the spinner share the header's end. refresh() shows one of them at a time,
    // depending on whether the hub is syncing.
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("refreshStatistics"));
    m_refresh->setToolTip(QStringLiteral("Odśwież statystyki z serwera mailingowego Sorvia"));
    m_refresh->setAccessibleName(m_refresh->toolTip());
    m_refresh->setIcon(QIcon(sorviaIcon(QStringLiteral("sync"), themeOf(this).colors.primary, 18, 2.0)));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, &MarketingCampaignsTab::refreshStatistics);
    eh->addWidget(m_refresh);
    m_spinner = new BusyIndicator(16, 2, themeOf(this).colors.primary, true);
    m_spinner->setObjectName(QStringLiteral("syncIndicator"));
    eh->addWidget(m_spinner);
    v->addWidget(sectionHeader(QStringLiteral("access_time"), themeOf(this).colors.primary,
                               QStringLiteral("Historia Wysłanych Kampanii i Statystyki Otwieralności"), end));
    auto *historyPanel = new QFrame;
    historyPanel->setObjectName(QStringLiteral("historyPanel"));
    historyPanel->setStyleSheet(QStringLiteral("#historyPanel { background: palette(button); border: 1px solid palette(mid); border-radius: 14px; }"));
    // The empty view is the first item of this layout and stays there for good. Rows are appended
    // after it, and refresh() only hides or shows it.
    m_history = new QVBoxLayout(historyPanel);
    m_history->setContentsMargins(0, 0, 0, 0);
    m_history->setSpacing(0);
    m_historyEmpty = new EmptyStateView({.icon = QStringLiteral("mark_email_read"),
                                         .title = QStringLiteral("Brak wysłanych kampanii"),
                                         .message = QStringLiteral("Wysłane biuletyny parafialne i apele duszpasterskie pojawią się w "
                                                                   "tym miejscu wraz ze statystykami otwarć i kliknięć.")});
    m_historyEmpty->setObjectName(QStringLiteral("historyEmpty"));
    m_history->addWidget(m_historyEmpty);
    v->addWidget(historyPanel);
    v->addStretch();

    auto *scroll = new QScrollArea;
    // The page is handed over once its layout is in place, as QScrollArea requires. Because the
    // page is resizable, it follows the width of the tab and scrolls when it is too tall.
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    connect(&m_hub, &MarketingHubNotifier::stateChanged, this, &MarketingCampaignsTab::refresh);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &MarketingCampaignsTab::refresh);
    // The parish's own collections, read where the program keeps its local database.
    if (container.exists(fundraising::parishCampaignsProvider) || container.exists(appDatabaseProvider)) {
        // Must be worked out before the next line, since asking for the provider creates it and
        // the answer would then always be that it exists.
        const bool unread = !container.exists(fundraising::parishCampaignsProvider);
        fundraising::ParishCampaigns &collections = fundraising::parishCampaignsProvider(container);
        // Connected before the first read is started, so that a result arriving at once is not
        // missed. Only the tab that created the collections starts that read; if they were already
        // there, it takes them as they are.
        connect(&collections, &fundraising::ParishCampaigns::changed, this, &MarketingCampaignsTab::refresh);
        if (unread)
            collections.refresh();
    }
    refresh();
}

// Builds one fundraising card from scratch, with its figures from goalFigures(). The caller places
// it in the layout, which takes ownership. Nothing updates a card afterwards: changed amounts
// appear because refresh() replaces it.
QWidget *MarketingCampaignsTab::goalCard(const MarketingCampaign &c)
{
    const GoalFigures f = goalFigures(c);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("goalCard"));
    card->setStyleSheet(QStringLiteral("#goalCard { background: palette(button); border: 1px solid #E9D8FD; border-radius: 14px; }"));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(16, 12, 16, 12);
    auto *top = new QHBoxLayout;
    top->addWidget(ui::icon(QStringLiteral("local_fire_department"), 22, ui::violet()));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    // A campaign without a goal name of its own goes by its title.
    QLabel *title = ui::plain(c.targetGoalName.value_or(c.title), 14, QFont::Bold);
    title->setObjectName(QStringLiteral("goalTitle"));
    titles->addWidget(title);
    titles->addWidget(ui::plain(QStringLiteral("Wspólny cel parafialny • Płatności online BLIK/Karta"), 11, QFont::Normal, QColor(0xFF64748B)));
    top->addLayout(titles, 1);
    auto *amounts = new QVBoxLayout;
    amounts->setSpacing(0);
    QLabel *collected = ui::plain(f.collected + QStringLiteral(" zł"), 15, QFont::Bold, ui::violet(), false);
    collected->setObjectName(QStringLiteral("goalCollected"));
    collected->setAlignment(Qt::AlignRight);
    amounts->addWidget(collected);
    QLabel *of = ui::plain(QStringLiteral("z ") + f.goal + QStringLiteral(" zł (") + f.percent + QStringLiteral("%)"), 11,
                           QFont::Normal, QColor(0xFF64748B), false);
    of->setObjectName(QStringLiteral("goalOf"));
    of->setAlignment(Qt::AlignRight);
    amounts->addWidget(of);
    top->addLayout(amounts);
    v->addLayout(top);
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("goalBar"));
    bar->setRange(0, 1000);
    // The bar counts in thousandths, finer than whole percents: a fraction of 0.25 sets 250, and
    // 0.3333 sets 333.
    bar->setValue(int(std::round(f.fraction * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: #EDF2F7; border: none; border-radius: 4px; }"
                                      "QProgressBar::chunk { background: #6B46C1; border-radius: 4px; }"));
    v->addWidget(bar);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ui::icon(QStringLiteral("people_alt"), 16, QColor(0xFF64748B)));
    QLabel *donors = ui::plain(QString::number(f.donors) + QStringLiteral(" ofiarodawców"), 11, QFont::Normal, QColor(0xFF64748B), false);
    donors->setObjectName(QStringLiteral("goalDonors"));
    bottom->addWidget(donors);
    bottom->addStretch();
    QPushButton *copy = ui::button(QStringLiteral("Kopiuj Shortcode"), QStringLiteral("integration_instructions"), false, ui::violet());
    copy->setObjectName(QStringLiteral("copyShortcode"));
    // The campaign is captured by value. The one passed in belongs to the hub's state, which may
    // have changed by the time the button is clicked.
    connect(copy, &QPushButton::clicked, this, [this, c] { copyShortcode(c); });
    bottom->addWidget(new TapScale(copy, {}, 0.97));
    v->addLayout(bottom);
    return card;
}

// Builds one line of the history: a tap on the row opens the details, and the two tool buttons
// load or delete the campaign. All three actions hold their own copy of it, as the card's button
// does.
QWidget *MarketingCampaignsTab::historyRow(const MarketingCampaign &c)
{
    auto *row = new TappableRow;
    // historyRows() recognises rows by this name, so the two must change together.
    row->setObjectName(QStringLiteral("historyRow"));
    row->setCursor(Qt::PointingHandCursor);
    row->onTap = [this, c] { showCampaignDetailsDialog(c); };
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(14, 10, 14, 10);
    h->addWidget(ui::icon(QStringLiteral("mark_email_read"), 20, themeOf(this).colors.primary));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = ui::plain(c.title, 13, QFont::DemiBold);
    title->setObjectName(QStringLiteral("historyTitle"));
    texts->addWidget(title);
    QLabel *subtitle = ui::plain(QStringLiteral("Temat: \"") + c.subject + QStringLiteral("\" • Do ")
                                     + QString::number(c.recipientsCount) + QStringLiteral(" odbiorców"),
                                 11, QFont::Normal, QColor(0xFF64748B));
    subtitle->setObjectName(QStringLiteral("historySubtitle"));
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);
    h->addWidget(metricBadge(QColor(0xFF2563EB), QStringLiteral("Open Rate"), QString::number(c.openRatePercent) + QStringLiteral("%")));
    h->addWidget(metricBadge(ui::green(), QStringLiteral("Click Rate"), QString::number(c.clickRatePercent) + QStringLiteral("%")));
    auto *load = new QToolButton;
    load->setObjectName(QStringLiteral("loadCampaign"));
    load->setToolTip(QStringLiteral("Wczytaj do edytora generatora"));
    load->setIcon(QIcon(sorviaIcon(QStringLiteral("edit"), QColor(0xFF475569), 18, 2.0)));
    load->setAutoRaise(true);
    connect(load, &QToolButton::clicked, this, [this, c] { loadIntoGenerator(c); });
    h->addWidget(load);
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("deleteCampaign"));
    remove->setToolTip(QStringLiteral("Usuń kampanię z historii"));
    remove->setIcon(QIcon(sorviaIcon(QStringLiteral("delete"), themeOf(this).colors.error, 18, 2.0)));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [this, c] { handleDeleteCampaign(c); });
    h->addWidget(remove);
    return row;
}

// Rebuilds all cards and rows from the hub's current state instead of comparing old with new. It
// can run at any time and any number of times, as it first clears what the last run added.
void MarketingCampaignsTab::refresh()
{
    const MarketingHubState &s = m_hub.state();
    for (QWidget *w : m_goalCards + m_rows) {
        // Deletion waits for the event loop, because this can run from within a click on a button
        // inside one of these very rows. Hiding comes first, as the old widgets would otherwise
        // stand beside the new ones until they are gone.
        w->hide();
        w->deleteLater();
    }
    // Emptied at once, so that goalCards() and historyRows() do not return widgets that are about
    // to be deleted.
    m_goalCards.clear();
    m_rows.clear();
    // A campaign with a goal box gets a card here and also keeps its row in the history below. One
    // without it appears in the history alone.
    for (const MarketingCampaign &c : s.sentCampaigns)
        if (hasGoalBox(c.type)) {
            QWidget *card = goalCard(c);
            m_goals->addWidget(card);
            m_goalCards << card;
        }
    m_goalsEmpty->setVisible(m_goalCards.isEmpty());
    // Said as it is: an active parish collection is not "none", and an unset gateway is not active.
    const qsizetype activeCollections = activeParishCollections(m_container);
    // These two texts are seen only while there are no cards. With two active parish collections,
    // the title speaks of goals sent in newsletters, and the hint gives the number 2 and points to
    // the collections page.
    m_noGoals->setText(activeCollections > 0 ? QStringLiteral("Brak zbiórek celowych wysłanych w biuletynach.")
                                             : QStringLiteral("Brak aktywnych zbiórek celowych."));
    m_noGoalsHint->setText(activeCollections > 0
                               ? QStringLiteral("Aktywne zbiórki parafii: %1 – zobacz stronę „Zbiórki”.").arg(activeCollections)
                               : QStringLiteral("Uruchom cel lub zbiórkę celową w generatorze biuletynów."));
    const bool gateway = paymentGatewaySet(m_container);
    m_gateway->setText(gateway ? QStringLiteral("⚡ Bramka BLIK Aktywna") : QStringLiteral("Bramka BLIK nieskonfigurowana"));
    m_gateway->setStyleSheet(gateway ? QStringLiteral("color: #047857; background: #D1FAE5; border-radius: 10px; padding: 3px 10px;")
                                     : QStringLiteral("color: #475569; background: #E2E8F0; border-radius: 10px; padding: 3px 10px;"));
    for (qsizetype i = 0; i < s.sentCampaigns.size(); ++i) {
        // Lines go between rows and not before the first. They are kept in m_rows too, so that the
        // next refresh removes them: three campaigns make five entries.
        if (i > 0) {
            auto *line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: #EDF2F7;"));
            m_history->addWidget(line);
            m_rows << line;
        }
        QWidget *row = historyRow(s.sentCampaigns[i]);
        m_history->addWidget(row);
        m_rows << row;
    }
    m_historyEmpty->setVisible(s.sentCampaigns.isEmpty());
    m_refresh->setVisible(!s.isSyncing);
    m_spinner->setVisible(s.isSyncing);
    // The message follows the refresh's end, so it never announces figures not yet shown.
    if (!s.isSyncing && m_announceAfterRefresh) {
        // Cleared before the message is sent, so one request gives one message even if showing it
        // leads to another refresh.
        m_announceAfterRefresh = false;
        ui::notify(m_container, this, QStringLiteral("Zsynchronizowano statystyki z systemu mailingowego Sorvia."));
    }
}

void MarketingCampaignsTab::refreshStatistics()
{
    // Set before the hub is called, since the hub may report its state from within the call and
    // refresh() must already know that the user is waiting for an answer. Refreshes started
    // elsewhere leave the flag alone and stay silent.
    m_announceAfterRefresh = true;
    m_hub.refreshAnalytics();
}

void MarketingCampaignsTab::copyShortcode(const MarketingCampaign &campaign)
{
    clipboardProvider(m_container).setText(fundraisingShortcode(campaign.id));
    ui::notify(m_container, this, QStringLiteral("Skopiowano shortcode zbiórki dla strony WWW parafii!"));
}

// Hands the campaign to the hub as a new draft and tells the user. Both the row's edit button and
// the details dialog end here.
void MarketingCampaignsTab::loadIntoGenerator(const MarketingCampaign &campaign)
{
    m_hub.duplicateCampaignAsDraft(campaign);
    ui::notify(m_container, this, QStringLiteral("Wczytano treść kampanii do edytora generatora."), ui::Tone::success);
}

// Shows one campaign's figures and text in a dialog. The content is a picture of the campaign at
// the moment of opening: a later refresh of the tab does not change it.
void MarketingCampaignsTab::showCampaignDetailsDialog(const MarketingCampaign &c)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("campaignDetails"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(ui::plain(QStringLiteral("Temat: \"") + c.subject + QStringLiteral("\""), 13, QFont::Bold));
    auto *box = new QFrame;
    box->setStyleSheet(QStringLiteral("background: palette(window); border-radius: 10px;"));
    auto *bv = new QVBoxLayout(box);
    // Adds one line to the box, label on the left and value on the right. It is used only within
    // this method, while the box is being filled.
    auto line = [bv](const QString &label, const QString &value, const QColor &color) {
        auto *h = new QHBoxLayout;
        h->addWidget(ui::plain(label, 12, QFont::Normal, {}, false));
        h->addStretch();
        h->addWidget(ui::plain(value, 12, QFont::Bold, color, false));
        bv->addLayout(h);
    };
    line(QStringLiteral("Wysłano do:"), QString::number(c.recipientsCount) + QStringLiteral(" parafian"), {});
    line(QStringLiteral("Wskaźnik otwarć (Open Rate):"), QString::number(c.openRatePercent) + QStringLiteral("%"), themeOf(this).colors.primary);
    line(QStringLiteral("Kliknięcia (Click Rate):"), QString::number(c.clickRatePercent) + QStringLiteral("%"), ui::green());
    v->addWidget(box);
    v->addWidget(ui::plain(QStringLiteral("Podgląd treści:"), 12, QFont::DemiBold));
    QLabel *body = ui::plain(c.content, 12);
    body->setObjectName(QStringLiteral("campaignContent"));
    auto *scroll = new QScrollArea;
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    // A long message scrolls inside this height instead of stretching the dialog.
    scroll->setMaximumHeight(160);
    v->addWidget(scroll);
    QPushButton *close = ui::button(QStringLiteral("Zamknij"), {}, false);
    QPushButton *load = ui::button(QStringLiteral("Wczytaj do Generatora"), QStringLiteral("edit"), true);
    load->setObjectName(QStringLiteral("detailsLoad"));
    connect(close, &QPushButton::clicked, content, [content] { ui::closeDialogOf(content); });
    // The copy of the campaign matters here, as the row that opened the dialog can be rebuilt
    // while it stands open. The dialog is closed first, then the campaign is loaded and the
    // message shown on the tab.
    connect(load, &QPushButton::clicked, this, [this, content, c] {
        ui::closeDialogOf(content);
        loadIntoGenerator(c);
    });
    AppDialog *dialog = ui::openDialog(this, c.title, content, {close, new TapScale(load, {}, 0.97)},
                                       QStringLiteral("campaignDetailsDialog"));
    dialog->setTitleIcon(QStringLiteral("mark_email_read"), themeOf(this).colors.primary);
}

void MarketingCampaignsTab::handleDeleteCampaign(const MarketingCampaign &c)
{
    // The answer comes later, when the tab may be closed and the row that asked may be gone. So
    // the tab is held by a pointer that turns null with it, and the id and title are copied out of
    // the campaign.
    QPointer<MarketingCampaignsTab> self(this);
    const QString id = c.id;
    const QString title = c.title;
    showCustomConfirmDialog(this, QStringLiteral("Usunąć kampanię z historii?"),
                            QStringLiteral("Czy na pewno chcesz usunąć \"") + title
                                + QStringLiteral("\" z historii wysyłek? Statystyki tej kampanii zostaną usunięte z widoku."),
                            QStringLiteral("Usuń kampanię"), true)
        .then(this, [self, id, title](std::optional<bool> yes) {
            // Three answers are possible: yes, no, and none at all when the value is empty. Only a
            // clear yes deletes.
            if (!self || yes != std::optional<bool>(true))
                return;
            self->m_hub.deleteCampaign(id);
            ui::notify(self->m_container, self, QStringLiteral("Usunięto kampanię \"") + title + QStringLiteral("\"."));
        });
}

} // namespace marketing

// m_rows also holds the lines drawn between rows, so the rows are picked out by name. With three
// campaigns it returns three of the five widgets, in the order shown.
QList<QWidget *> marketing::MarketingCampaignsTab::historyRows() const
{
    QList<QWidget *> rows;
    for (QWidget *w : m_rows)
        if (w->objectName() == QLatin1String("historyRow"))
            rows << w;
    return rows;
}
