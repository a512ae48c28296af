/*
 * Shows the parish's campaigns as cards under two totals and leads on to a campaign's page or to
 * the wizard for a new one. The constructor builds the fixed parts once; whatever depends on the
 * data is redone by rebuild, which runs at construction and on each change signal of the shared
 * ParishCampaigns object. A campaign from the wizard goes to createCampaign, which saves it
 * through the repository and then refreshes that shared list instead of inserting a card itself.
 * Resizing only moves the existing cards between one and two columns.
 */
#include "features/fundraising/presentation/pages/fundraising_campaigns_page.h"

#include "kit/router/router.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/theme/responsive.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/kit_buttons.h"
#include "kit/widgets/glass_container.h"
#include "base/async/async_task.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "features/fundraising/domain/entities/campaign_figures.h"
#include "features/fundraising/presentation/providers/fundraising_providers.h"
#include "features/fundraising/presentation/widgets/fundraising_labels.h"
#include "features/fundraising/presentation/widgets/fundraising_wizard_dialog.h"

#include <QFutureWatcher>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace fundraising {

namespace {

// showSnack compares against these two exact colours to choose the message kind, so callers pass
// the constants and not a similar shade.
const QColor successGreen(0x10, 0xB9, 0x81);
const QColor failureRed(0xEF, 0x44, 0x44);

QLabel *plainLabel(const QString &text) { return fundraisingLabel(text, false, 0, false); }
QLabel *boldLabel(const QString &text, int pixelSize = 0) { return fundraisingLabel(text, true, pixelSize, false); }

// The kind follows from the colour: successGreen gives Success, failureRed gives Failure, and any
// other colour, such as the messenger's own one passed by createCampaign, gives Warning.
void showSnack(ProviderContainer &c, const QString &text, QColor background)
{
    SnackBarMessenger::Message m;
    m.text = text;
    m.background = background;
    m.kind = background == successGreen ? SnackBarMessenger::Kind::Success
             : background == failureRed ? SnackBarMessenger::Kind::Failure
                                        : SnackBarMessenger::Kind::Warning;
    snackBarMessengerProvider(c).show(m);
}

// The caller creates the value label and keeps the pointer, so rebuild can change the figure later
// without touching the panel. Only its font, text format and colour are set here.
QWidget *totalPanel(const QString &caption, QLabel *value, QColor colour, const SorviaTheme &theme)
{
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    QLabel *label = plainLabel(caption);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.muted.name()));
    v->addWidget(label);
    QFont f = value->font();
    f.setBold(true);
    f.setPixelSize(30);
    value->setFont(f);
    value->setTextFormat(Qt::PlainText);
    // The figure keeps its colour as far as it reads on the theme's card (the bright green
    // does not on the light one).
    value->setStyleSheet(QStringLiteral("color: %1;").arg(readableOn(colour, theme.colors.card).name()));
    v->addWidget(value);
    GlassStyle style;
    style.padding = {20, 20, 20, 20};
    return new GlassContainer(inner, style);
}

} // namespace

// Members are initialised in the order the header declares them, which puts m_gridHost before
// m_grid; the grid layout needs its host to exist. The two value labels start without a parent and
// get one through the layout in totalPanel. The container and the list are held by reference, so
// both have to outlive the page.
FundraisingCampaignsPage::FundraisingCampaignsPage(ProviderContainer &container, Router *router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router), m_list(parishCampaignsProvider(container)),
      m_activeCount(new QLabel(QStringLiteral("0"))), m_collected(new QLabel(QStringLiteral("0 PLN"))),
      m_states(new QStackedWidget), m_gridHost(new QWidget), m_grid(new QGridLayout(m_gridHost))
{
    setObjectName(QStringLiteral("fundraisingCampaignsPage"));
    const SorviaTheme theme = themeOf(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    // Lets the body follow the width of the viewport; otherwise it would keep its own size and the
    // cards would not stretch with the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget;
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(boldLabel(QStringLiteral("Zbiórki parafialne"), 24), 1);
    titleRow->addWidget(new LiquidHoverExpandButton(
        {.icon = QStringLiteral("add"), .label = QStringLiteral("Nowa zbiórka"), .onPressed = [this] { openWizard(); },
         .filled = true}));
    column->addLayout(titleRow);

    auto *totals = new QHBoxLayout;
    totals->setSpacing(16);
    totals->addWidget(totalPanel(QStringLiteral("Aktywne zbiórki"), m_activeCount, theme.colors.primary, theme), 1);
    totals->addWidget(totalPanel(QStringLiteral("Łącznie zebrano (PLN)"), m_collected, successGreen, theme), 1);
    column->addLayout(totals);

    column->addWidget(boldLabel(QStringLiteral("Wszystkie Zbiórki i Inwestycje"), 18));

    // Loading, empty, grid.
    auto *loading = new QWidget;
    auto *lv = new QVBoxLayout(loading);
    lv->addWidget(new BusyIndicator(32, 3, theme.colors.primary, true), 0, Qt::AlignCenter);
    // The order in which the three pages are added to m_states fixes the indexes 0, 1 and 2 that
    // rebuild selects and shownState returns, so a further state belongs at the end.
    m_states->addWidget(loading);

    auto *empty = new QWidget;
    auto *ev = new QVBoxLayout(empty);
    ev->setAlignment(Qt::AlignCenter);
    auto *icon = new IconView(QStringLiteral("handshake"), 48);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.divider.name()));
    ev->addWidget(icon, 0, Qt::AlignCenter);
    ev->addWidget(boldLabel(QStringLiteral("Brak aktywnych zbiórek parafialnych.")), 0, Qt::AlignCenter);
    QLabel *hint =
        plainLabel(QStringLiteral("Utwórz pierwszą celową zbiórkę parafialną, aby wierni mogli składać ofiary online."));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: grey;"));
    ev->addWidget(hint);
    ev->addWidget(new LiquidHoverExpandButton({.icon = QStringLiteral("add"), .label = QStringLiteral("Utwórz zbiórkę"),
                                               .onPressed = [this] { openWizard(); }}),
                  0, Qt::AlignCenter);
    m_states->addWidget(empty);

    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(16);
    m_states->addWidget(m_gridHost);
    column->addWidget(m_states);
    column->addStretch(1);

    // Connecting comes before refresh so that a change signalled during that call is not missed.
    // The rebuild in between shows what the shared list already holds.
    connect(&m_list, &ParishCampaigns::changed, this, [this] { rebuild(); });
    rebuild();
    m_list.refresh();
}

int FundraisingCampaignsPage::shownState() const { return m_states->currentIndex(); }

// Redoes the totals, the cards and the visible state from the whole list. Nothing is compared with
// the previous content, so pointers obtained earlier from cards() are dangling after this call.
void FundraisingCampaignsPage::rebuild()
{
    const QList<FundraisingCampaign> &campaigns = m_list.campaigns();
    int active = 0;
    double collected = 0;
    // The count takes active campaigns only, while the sum takes every status: an active campaign
    // with 100 and another, no longer active, with 50 give a count of 1 and a sum of 150.
    for (const FundraisingCampaign &c : campaigns) {
        if (c.status == CampaignStatus::active)
            ++active;
        collected += c.currentAmount;
    }
    m_activeCount->setText(QString::number(active));
    m_collected->setText(wholeAmount(collected) + QStringLiteral(" PLN"));

    // Deleting a card also removes its item from the grid layout, so the grid is empty afterwards.
    // The list must be cleared too, because layoutCards and cards() would otherwise use deleted
    // widgets.
    qDeleteAll(m_cards);
    m_cards.clear();
    // Loading is tested before emptiness, so a list that is empty only because it is still being
    // read shows the indicator and not the invitation to create a first campaign.
    if (m_list.isLoading()) {
        m_states->setCurrentIndex(0);
        return;
    }
    if (campaigns.isEmpty()) {
        m_states->setCurrentIndex(1);
        return;
    }
    for (const FundraisingCampaign &c : campaigns)
        m_cards << makeCard(c);
    // Zero matches neither possible column count, so layoutCards cannot return early and does
    // place the new cards.
    m_columns = 0;
    layoutCards();
    m_states->setCurrentIndex(2);
}

// Puts the cards into one or two columns depending on isDesktop. It returns at once when the
// column count is unchanged and every card is already placed, which keeps the many calls during a
// window resize cheap.
void FundraisingCampaignsPage::layoutCards()
{
    const int columns = isDesktop(this) ? 2 : 1;
    if (columns == m_columns && m_grid->count() == m_cards.size())
        return;
    m_columns = columns;
    // takeAt hands over the layout item and not the card, so this deletes only the items; the
    // cards stay children of the host and are added again below.
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    // A grid layout does not reduce its column count when items leave. Without this reset, going
    // from two columns to one would leave the old second column with its stretch, and it would
    // still claim half the width.
    for (int i = 0; i < m_grid->columnCount(); ++i)
        m_grid->setColumnStretch(i, 0);
    // Fills row by row: with two columns the card at index 3 goes to row 1, column 1, and with one
    // column to row 3, column 0.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / columns, i % columns);
    for (int i = 0; i < columns; ++i)
        m_grid->setColumnStretch(i, 1);
}

void FundraisingCampaignsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_cards.isEmpty())
        layoutCards();
}

// Builds a card from the campaign's present values. The card does not follow later changes;
// rebuild replaces it.
QWidget *FundraisingCampaignsPage::makeCard(const FundraisingCampaign &campaign)
{
    const SorviaTheme theme = themeOf(this);
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    auto *head = new QHBoxLayout;
    auto *iconBox = new QWidget;
    iconBox->setObjectName(QStringLiteral("campaignIconBox"));
    // The object name in the selector keeps the background and the rounded corners on the box
    // itself, while the second rule colours the icon inside it.
    iconBox->setStyleSheet(QStringLiteral("#campaignIconBox { background: %1; border-radius: 8px; } IconView { color: %2; }")
                               .arg(theme.colors.primaryContainer.name(), theme.colors.primary.name()));
    auto *ib = new QHBoxLayout(iconBox);
    ib->setContentsMargins(6, 6, 6, 6);
    ib->addWidget(new IconView(QStringLiteral("church"), 22));
    head->addWidget(iconBox, 0, Qt::AlignTop);
    // A capped word-wrapped label would cut lines at top and bottom; these end in "…".
    auto *title = new ElidedLabel(campaign.title);
    title->setObjectName(QStringLiteral("campaignTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    title->setMaxLines(2);
    head->addWidget(title, 1);
    v->addLayout(head);

    if (campaign.description && !campaign.description->isEmpty()) {
        auto *description = new ElidedLabel(*campaign.description);
        description->setObjectName(QStringLiteral("campaignDescription"));
        QFont f = description->font();
        f.setPixelSize(12);
        description->setFont(f);
        description->setMaxLines(2);
        v->addWidget(description);
    }
    // Takes up the spare height, so with the fixed card height the amounts, bar and button sit at
    // the bottom whether or not there is a description.
    v->addStretch(1);

    const double progress = progressOf(campaign);
    auto *amounts = new QHBoxLayout;
    QLabel *amount = boldLabel(wholeAmount(campaign.currentAmount) + QStringLiteral(" PLN z ")
                               + wholeAmount(campaign.goalAmount) + QStringLiteral(" PLN"));
    amount->setObjectName(QStringLiteral("campaignAmounts"));
    amounts->addWidget(amount, 1);
    QLabel *percent = boldLabel(percentText(progress) + QStringLiteral("%"));
    percent->setObjectName(QStringLiteral("campaignPercent"));
    percent->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.primary.name()));
    amounts->addWidget(percent);
    v->addLayout(amounts);

    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("campaignProgress"));
    bar->setRange(0, 1000);
    // The bar counts in thousandths to move more finely than whole percents: a progress of 0.256
    // becomes 256 of 1000.
    bar->setValue(int(std::lround(progress * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(10);
    v->addWidget(bar);

    auto *details = new QPushButton(QStringLiteral("Szczegóły i kod WWW"));
    details->setObjectName(QStringLiteral("campaignDetails"));
    widget_kit::setButtonVariant(details, QStringLiteral("outlined"));
    details->setIcon(QIcon(sorviaIcon(QStringLiteral("visibility"), theme.colors.primary, 18)));
    // The click handler keeps its own copy of the id, because the campaign reference belongs to a
    // list that may change before the click.
    const QString id = campaign.id;
    connect(details, &QPushButton::clicked, this, [this, id] { openDetails(id); });
    v->addWidget(details);

    auto *card = new GlassContainer(inner);
    card->setFixedHeight(240);
    return card;
}

void FundraisingCampaignsPage::openDetails(const QString &campaignId)
{
    // The id is percent-encoded so that it stays one path segment: "a/b" becomes "a%2Fb". Without
    // a router, or after it is destroyed, the call does nothing.
    if (m_router)
        m_router->push(QStringLiteral("/fundraising/") + QString::fromUtf8(QUrl::toPercentEncoding(campaignId)));
}

void FundraisingCampaignsPage::openWizard()
{
    // The parish is read at the time of the click, so the wizard gets the one that is current
    // then. An empty id stops here, before any dialog opens.
    const QString parishId = m_list.parishId();
    if (parishId.isEmpty()) {
        showSnack(m_container, noParishMessage, failureRed);
        return;
    }
    // The wizard's callback may run after the page is gone, so it goes through a guarded pointer
    // and then does nothing.
    QPointer<FundraisingCampaignsPage> self(this);
    FundraisingWizardDialog::show(this, m_container, parishId, [self](const FundraisingCampaign &campaign) {
        if (self)
            self->createCampaign(campaign);
    });
}

// Starts the save and returns at once; the outcome is handled when the future finishes. That
// handler must not touch members directly, since the page may be closed by then, so it works with
// the container pointer and checks self.
void FundraisingCampaignsPage::createCampaign(const FundraisingCampaign &campaign)
{
    ProviderContainer *container = &m_container;
    QPointer<FundraisingCampaignsPage> self(this);
    const QFuture<CampaignCreation> creation = fundraisingRepositoryProvider(m_container)->createCampaign(campaign);
    // The watcher and the connection belong to the container and not to the page, so a save still
    // refreshes the shared list when the user has left the page meanwhile.
    auto *watcher = new QFutureWatcher<CampaignCreation>(&m_container);
    connect(watcher, &QFutureWatcherBase::finished, &m_container, [watcher, creation, container, self] {
        watcher->deleteLater();
        // The error is checked first because result() on a failed future throws the stored
        // exception again.
        if (const auto error = async::errorOf(creation)) {
            if (self)
                showSnack(*container, QStringLiteral("Błąd zapisu zbiórki w bazie: ") + describeException(error),
                          failureRed);
            return;
        }
        const CampaignCreation created = creation.result();
        // Runs for a published campaign and for one kept locally, and before the check of self,
        // because other users of the shared list need the new campaign even without this page.
        parishCampaignsProvider(*container).refresh();
        if (!self)
            return;
        if (created.published)
            showSnack(*container, successMessage, successGreen);
        else
            showSnack(*container, localOnlyMessage, SnackBarMessenger::colourOf(SnackBarMessenger::Kind::Warning));
    });
    // Set after the connection, so that a future that has already finished still reaches the
    // handler.
    watcher->setFuture(creation);
}

} // namespace fundraising
