/*
 * Shows the dashboard as one view at a time in a stacked layout: the parishioner's page, an error,
 * a loading panel, or the office's page in a mobile or desktop form. attach() subscribes to the
 * parish, the role and the initial load once the event loop runs; their signals go through
 * scheduleRebuild(), which gathers them into a single rebuild(). rebuild() picks the view from the
 * current provider states and replaces the old one whole, so texts and colours set here are fixed
 * until the next rebuild. The grids and the hero row instead adapt to width in place. Clicks lead
 * to shell dialogs, register forms or named routes.
 */
#include "features/dashboard/presentation/pages/dashboard_home_page.h"

#include "base/config/asset_store.h"
#include "base/platform/deferred_library.h"
#include "kit/widgets/deferred_widget.h"
#include "core/providers/current_parish_provider.h"
#include "kit/router/router_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/placeholder_page.h"
#include "kit/theme/responsive.h"
#include "kit/ui/shell_dialogs.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/auth/presentation/providers/role_providers.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"
#include "features/dashboard/presentation/providers/dashboard_hooks.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/dashboard_stats_grid.h"
#include "features/dashboard/presentation/widgets/dashboard_texts.h"
#include "features/dashboard/presentation/widgets/recent_activity_tabs.h"
#include "features/dashboard/presentation/widgets/upcoming_intentions_list.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/ocr/presentation/widgets/ocr_upload_sheet.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "features/security/presentation/providers/flag_state.h"
#include "kit/l10n/app_localizations.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QColor>
#include <QGridLayout>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString placeholderParishName = unnamedParishConfigurationName;

// False for an absent, blank or placeholder name, and callers then show a general word or leave
// the name out. Trimming serves the comparison only: a usable name is displayed with whatever
// spaces it carries.
bool usableName(const std::optional<QString> &name)
{
    return name && !name->trimmed().isEmpty() && name->trimmed() != placeholderParishName;
}

// A tile that runs its action on a click and is tinted while the pointer is over it.
class TapTile : public QFrame {
public:
    // Both sheets must select #tapTile, the object name set here. Giving a tile another object
    // name would lose its border and its hover tint, so tiles are told apart by dynamic properties
    // instead.
    TapTile(std::function<void()> action, QString hoverSheet, QString restSheet, QWidget *parent = nullptr)
        : QFrame(parent), m_action(std::move(action)), m_hover(std::move(hoverSheet)), m_rest(std::move(restSheet))
    {
        setObjectName(QStringLiteral("tapTile"));
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(m_rest);
    }
    bool hovered = false;

protected:
    void enterEvent(QEnterEvent *e) override
    {
        QFrame::enterEvent(e);
        hovered = true;
        setStyleSheet(m_hover);
    }
    void leaveEvent(QEvent *e) override
    {
        QFrame::leaveEvent(e);
        hovered = false;
        setStyleSheet(m_rest);
    }
    // Letting go outside the tile cancels the click, as with a push button. The action comes last
    // because it may close the dialog the tile sits in, as the tiles of newAct() do.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QFrame::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
    QString m_hover, m_rest;
};

// QColor::name() gives #rrggbb and drops any alpha, so a translucent background is passed as ready
// style sheet text rather than as a colour.
QString tileSheet(const QColor &border, const QString &background)
{
    return QStringLiteral("#tapTile { border: 1px solid %1; border-radius: 14px; background: %2; }").arg(border.name(), background);
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    return label;
}

// The role comes from the sign-in state, which the program starts with; a container without
// one (nobody signed in through it) gets the office's page rather than starting it here.
bool roleKnown(ProviderContainer &c) { return c.exists(authNotifierProvider) || c.exists(isParishionerUserProvider); }

GlassContainer *glass(QWidget *child, int padding = 16)
{
    GlassStyle style;
    style.padding = {padding, padding, padding, padding};
    style.borderRadius = 20;
    return new GlassContainer(child, style);
}

// The hero's greeting beside its search and button while the row has room for them; in a
// narrow window the search and button go under the greeting instead of past the window's edge.
class HeroFit : public QObject {
public:
    // The hero is both the watched widget and the QObject parent, so the filter lives exactly as
    // long as the widgets it points to and nobody has to keep or delete it.
    HeroFit(QWidget *hero, QBoxLayout *row, QLayout *actions, QLabel *greeting)
        : QObject(hero), m_hero(hero), m_row(row), m_actions(actions), m_greeting(greeting)
    {
        hero->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Show is handled besides Resize so that the fit is measured again when the hero comes on
        // screen. Returning false below lets the hero process the event itself.
        if (watched == m_hero && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        return false;
    }

private:
    void fit()
    {
        // The greeting is measured as a single line because the label wraps, and its own size hint
        // could describe wrapped text. With a greeting of 400 px, spacing 6 and actions of 430,
        // the need is 836: a hero of 800 px becomes a column, one of 836 stays a row.
        const int greetingWidth = m_greeting->fontMetrics().horizontalAdvance(m_greeting->text());
        const int need = greetingWidth + m_row->spacing() + m_actions->sizeHint().width();
        const bool narrow = m_hero->width() < need;
        const auto direction = narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        // Changing the direction invalidates the layout and can bring another resize, so nothing
        // is touched while the direction already fits.
        if (m_row->direction() == direction)
            return;
        m_row->setDirection(direction);
        // In a column the actions would otherwise be given the full width; left alignment keeps
        // them at their natural size. The empty alignment undoes this when the row comes back.
        m_row->setAlignment(m_actions, narrow ? Qt::AlignLeft : Qt::Alignment());
    }
    QWidget *m_hero;
    QBoxLayout *m_row;
    QLayout *m_actions;
    QLabel *m_greeting;
};

} // namespace

// ---- grids -----------------------------------------------------------------------------------

ResponsiveGrid::ResponsiveGrid(std::function<int(int)> columnsFor, std::function<double(int)> ratioFor, QWidget *parent)
    : QWidget(parent), m_columnsFor(std::move(columnsFor)), m_ratioFor(std::move(ratioFor)), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    // relayout() repeats this 8 when it works out the cell width, so the two have to be changed
    // together.
    m_grid->setSpacing(8);
}

// Items keep the order in which they are added. Since relayout() never works with fewer than one
// column, resetting m_columns to 0 makes the comparison there fail and forces all the items, the
// new one included, to be placed.
void ResponsiveGrid::addItem(QWidget *item)
{
    m_items << item;
    item->setParent(this);
    m_columns = 0;
    relayout();
}

void ResponsiveGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ResponsiveGrid::relayout()
{
    // The lower bound of 1 protects the divisions below from a column function that returns 0.
    const int columns = std::max(1, m_columnsFor(width()));
    if (columns != m_columns) {
        m_columns = columns;
        // All items leave the grid before any is placed again, so none keeps a cell of the former
        // column count. For an item not yet placed, removeWidget() does nothing.
        for (QWidget *w : std::as_const(m_items))
            m_grid->removeWidget(w);
        // Fills row by row: with 4 columns, item 5 goes to row 1, column 1.
        for (int i = 0; i < m_items.size(); ++i)
            m_grid->addWidget(m_items.at(i), i / columns, i % columns);
    }
    // The width left after the gaps is shared out, then divided by the width-to-height ratio. At
    // 1200 px with 8 columns and ratio 1.45, a cell is (1200 - 56) / 8 = 143 wide and 98 high. At
    // 700 px with 2 columns and ratio 2.2 it is 346 wide, and the computed 157 is cut to 110. The
    // height depends on the width alone, so a further resize at the same width changes nothing.
    const int cell = (width() - 8 * (columns - 1)) / columns;
    const int height = std::clamp(int(cell / m_ratioFor(columns)), 56, 110);
    for (QWidget *w : std::as_const(m_items))
        w->setFixedHeight(height);
}

// The order of the cards is fixed, because relayout() derives each cell from the index. A null
// card, such as a health card that is not available, still takes its place in m_cards; skipping it
// would move the later cards to the wrong cells.
DashboardLowerSection::DashboardLowerSection(QWidget *chart, QWidget *health, QWidget *upcoming, QWidget *recent, QWidget *parent)
    : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(14);
    m_grid->setVerticalSpacing(14);
    for (QWidget *w : {chart, health, upcoming, recent}) {
        m_cards << w;
        if (w)
            w->setParent(this);
    }
    // Starts in one column, since the section has no real width yet; the first resize event
    // decides between one and two.
    relayout(false);
}

void DashboardLowerSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The section's own width decides, not the window's, so margins and anything beside the page
    // are already taken off.
    relayout(DashboardHomePage::lowerSectionTwoColumns(width()));
}

void DashboardLowerSection::relayout(bool two)
{
    // Resizing calls this constantly, but the cards move only when the column count changes.
    // m_laidOut lets the very first call through whatever m_two holds.
    if (m_laidOut && two == m_two)
        return;
    m_laidOut = true;
    m_two = two;
    for (QWidget *w : std::as_const(m_cards))
        if (w)
            m_grid->removeWidget(w);
    // Left: chart over health; right: upcoming over recent. One column: chart, health, upcoming, recent.
    for (int i = 0; i < m_cards.size(); ++i) {
        QWidget *w = m_cards.at(i);
        if (!w)
            continue;
        // Indices run down the columns: chart 0 goes to (0,0), health 1 to (1,0), upcoming 2 to
        // (0,1) and recent 3 to (1,1), each as row and column. In one column the index is simply
        // the row.
        if (two)
            m_grid->addWidget(w, i % 2, i / 2, Qt::AlignTop);
        else
            m_grid->addWidget(w, i, 0, Qt::AlignTop);
    }
    m_grid->setColumnStretch(0, 1);
    // The stretch has to go back to 0 for one column, or the empty second column would go on
    // claiming a share of the width.
    m_grid->setColumnStretch(1, two ? 1 : 0);
}

// ---- page ------------------------------------------------------------------------------------

DashboardHomePage::DashboardHomePage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("dashboardHomePage"));
    // The router may build the page while the sign-in state that placed it is still being
    // made: the providers are read once that has finished.
    QTimer::singleShot(0, this, [this] { attach(); });
}

// Reports that the dashboard is on screen, and hideEvent() reports the opposite. Either can run
// before attach(), which sends the current state once more, so the provider starts from what is
// true at that point.
void DashboardHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    dashboardVisibilityProvider(m_container).setShown(true);
}

void DashboardHomePage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    dashboardVisibilityProvider(m_container).setShown(false);
}

// Runs once, from the zero timer set in the constructor, and makes the page's subscriptions before
// the first rebuild(). Until then the stack is empty and resizes are ignored.
void DashboardHomePage::attach()
{
    dashboardVisibilityProvider(m_container).setShown(isVisible());
    auto &parish = currentParishProvider(m_container);
    // Holds the notifier by reference and is kept by the connection below. That works because the
    // notifier is also the sender: the lambda is called only while it exists.
    auto nameOf = [&parish]() -> std::optional<QString> {
        return parish.state() ? std::optional<QString>(parish.state()->name) : std::nullopt;
    };
    // Stored before connecting, so the first notification is compared with the name the page is
    // about to show. buildDesktop() and buildMobile() are given this stored copy rather than
    // reading the provider.
    m_parishName = nameOf();
    // Only the name counts: other changes of the configuration leave the page as it is.
    connect(&parish, &CurrentParishNotifier::stateChanged, this, [this, nameOf] {
        if (nameOf() == m_parishName)
            return;
        m_parishName = nameOf();
        scheduleRebuild();
    });
    if (roleKnown(m_container))
        connect(&isParishionerUserProvider(m_container), &FlagState::stateChanged, this, [this] { scheduleRebuild(); });
    connect(&dashboardInitProvider(m_container), &AsyncValueBase::changed, this, [this] { scheduleRebuild(); });
    // Set before rebuild(), so that resizes from here on may ask for a switch between the mobile
    // and desktop forms.
    m_attached = true;
    rebuild();
}

// Gathers requests: if the parish name and the initial load both change before control returns to
// the event loop, the page is built once, not twice. Waiting for the loop also means that no view
// is replaced from inside the signal or resize event that asked for it.
void DashboardHomePage::scheduleRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuild(), so that a change signalled during the build queues another
        // pass instead of being lost.
        m_rebuildQueued = false;
        rebuild();
    });
}

void DashboardHomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_attached)
        return;
    const bool mobile = isMobile(this);
    // Only the two office forms depend on the width; the loading, error and parishioner views stay
    // as they are. A rebuild is asked for only when the form shown no longer matches, so ordinary
    // resizing keeps the view and its scroll position.
    if ((m_shown == Shown::desktop && mobile) || (m_shown == Shown::mobile && !mobile))
        scheduleRebuild();
}

// Chooses the view by precedence: a parishioner gets their own page whatever the initial load
// says, then come an error, a load without a value yet, and finally the office's page. An early
// return leaves the current view untouched; the other paths build the new view first and then swap
// it in.
void DashboardHomePage::rebuild()
{
    Shown next;
    QWidget *view = nullptr;
    auto &init = dashboardInitProvider(m_container);
    // The order of the two tests matters: roleKnown() has to come first so that the parishioner
    // provider is not read in a container without a sign-in state.
    if (roleKnown(m_container) && isParishionerUserProvider(m_container).state()) {
        next = Shown::parishioner;
        const auto &hooks = dashboardHooksProvider(m_container);
        // The parishioner's page comes from a hook; without one a placeholder page takes its
        // place.
        view = hooks.parishionerDashboard ? hooks.parishionerDashboard(m_container, this)
                                          : new PlaceholderPage(QStringLiteral("Pulpit wiernego"));
    } else if (init.error()) {
        // A retry keeps the error on screen until it ends.
        next = Shown::error;
        if (m_shown == Shown::error && init.isLoading())
            return;
        view = buildError(*init.error());
    } else if (!init.value()) {
        next = Shown::loading;
        // m_current is tested too, because m_shown already has a value before any view has been
        // built, and returning then would leave the stack empty.
        if (m_shown == Shown::loading && m_current)
            return;
        view = buildLoading();
    } else {
        // Here a new view is built even if the same form is already showing, for instance after
        // the parish name changed. The scroll position and other state held by the old widgets go
        // with them.
        const bool mobile = isMobile(this);
        next = mobile ? Shown::mobile : Shown::desktop;
        view = mobile ? buildMobile(m_parishName) : buildDesktop(m_parishName);
    }
    // Removing a widget from the layout does not delete it, so the old view is disposed of
    // separately. deleteLater() keeps it alive until control is back in the event loop, which lets
    // calls still running in its widgets finish.
    if (m_current) {
        m_stack->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_current = view;
    m_shown = next;
    m_stack->addWidget(view);
    m_stack->setCurrentWidget(view);
}

QWidget *DashboardHomePage::buildLoading()
{
    auto *holder = new QWidget(this);
    auto *outer = new QVBoxLayout(holder);
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    auto *ring = new QProgressBar(panel);
    // Equal limits of 0 make QProgressBar show a moving busy indicator, as there is no progress to
    // measure.
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setFixedHeight(6);
    column->addWidget(ring);
    auto *title = heading(dashboardText(this, "Wczytywanie pulpitu...", "Loading dashboard...", "Caricamento cruscotto..."), panel);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *line = new QLabel(dashboardText(this, "Przygotowujemy statystyki i intencje parafialne",
                                          "Preparing parish statistics and Mass intentions",
                                          "Preparazione delle statistiche e delle intenzioni parrocchiali"),
                            panel);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    auto *card = glass(panel);
    card->setMaximumWidth(380);
    outer->addStretch(1);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return holder;
}

QWidget *DashboardHomePage::buildError(const QString &error)
{
    auto *holder = new QWidget(this);
    auto *outer = new QVBoxLayout(holder);
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->addWidget(dashboardIcon(QStringLiteral("error_outline"), 32, themeOf(this).colors.error, panel), 0, Qt::AlignHCenter);
    auto *text = new QLabel(dashboardText(this, "Błąd ładowania pulpitu: ", "Error loading dashboard: ",
                                                                "Errore durante il caricamento del cruscotto: ") +
                                error,
                            panel);
    text->setObjectName(QStringLiteral("dashboardError"));
    text->setWordWrap(true);
    column->addWidget(text);
    auto *retry = new QPushButton(dashboardText(this, "Spróbuj ponownie", "Try again", "Riprova"), panel);
    retry->setObjectName(QStringLiteral("dashboardRetry"));
    // Only starts the load again. The outcome reaches the page through the changed signal
    // connected in attach(), so nothing is rebuilt here.
    connect(retry, &QPushButton::clicked, this, [this] { dashboardInitProvider(m_container).reload(); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    outer->addWidget(glass(panel), 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return holder;
}

// Only the presence of a name is tested, not whether it is usable: without a configuration the
// administrator is greeted, while any configured name, even the placeholder, gives the greeting
// for the pastor. parishLine() is the one that filters unusable names.
QString DashboardHomePage::greeting(const QWidget *context, const std::optional<QString> &parishName)
{
    if (!parishName)
        return dashboardText(context, "Szczęść Boże, Administratorze!", "God bless, Administrator!",
                             "Sia lodato Gesù Cristo, Amministratore!");
    return dashboardText(context, "Szczęść Boże, Księże Proboszczu!", "God bless, Father Pastor!",
                         "Sia lodato Gesù Cristo, Don Parroco!");
}

QString DashboardHomePage::parishLine(const QWidget *context, const std::optional<QString> &parishName, const QDateTime &now)
{
    const QString name = usableName(parishName) ? *parishName : dashboardText(context, "Parafia", "Parish", "Parrocchia");
    return name + QStringLiteral(" • ") + formatHeaderDate(context, now);
}

// Weekday and month names follow the language chosen in the application, not the system's locale.
// The numeric form is used only if the locale yields an empty text.
QString DashboardHomePage::formatHeaderDate(const QWidget *context, const QDateTime &now)
{
    const QString text = QLocale(l10n(context).localeName()).toString(now, QStringLiteral("dddd, d MMMM yyyy"));
    return text.isEmpty() ? now.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

// The limits are exclusive: 1151 px gives 8 columns, 1150 gives 4 and 700 gives 2. Each of these
// divides the eight quick actions evenly, into 1, 2 or 4 full rows; another number of cards would
// leave a gap in the last row.
int DashboardHomePage::quickActionColumns(int width)
{
    if (width > 1150)
        return 8;
    if (width > 700)
        return 4;
    return 2;
}

// Null both when no hook is registered and when the hook makes no card, so callers have to check.
// The desktop form hands the null on to DashboardLowerSection, which leaves that cell empty, and
// the mobile form skips the card.
QWidget *DashboardHomePage::healthCard(QWidget *parent)
{
    const auto &hooks = dashboardHooksProvider(m_container);
    if (!hooks.databaseHealthCard)
        return nullptr;
    QWidget *card = hooks.databaseHealthCard(m_container, parent);
    if (card)
        card->setObjectName(QStringLiteral("databaseHealthCard"));
    return card;
}

// Builds the wide form from top to bottom: hero, quick actions, statistics and the lower section.
// The theme is copied and the texts and date are read once, so a change of any of them shows here
// only after another rebuild.
QWidget *DashboardHomePage::buildDesktop(const std::optional<QString> &parishName)
{
    const SorviaTheme theme = themeOf(this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dashboardDesktop"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    // Placed at once, so that the cards built below find the page's language.
    scroll->setWidget(page);
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(14, 14, 14, 24);
    auto *content = new QWidget;
    // Keeps the content from spreading without limit in very wide windows.
    content->setMaximumWidth(1480);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    outer->addWidget(glass(content), 1, Qt::AlignTop);

    // Hero header.
    auto *hero = new QWidget(content);
    auto *heroRow = new QBoxLayout(QBoxLayout::LeftToRight, hero);
    heroRow->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    auto *greet = new QLabel(greeting(this, parishName), hero);
    greet->setObjectName(QStringLiteral("dashboardGreeting"));
    greet->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 800;"));
    // Wrapping is what lets the hero become narrower than the greeting on one line. Without it the
    // label's minimum width would hold the row open, and HeroFit would not see a width below its
    // need.
    greet->setWordWrap(true);
    texts->addWidget(greet);
    auto *line = new QLabel(parishLine(this, parishName, QDateTime::currentDateTime()), hero);
    line->setObjectName(QStringLiteral("dashboardParishLine"));
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.muted.name()));
    texts->addWidget(line);
    heroRow->addLayout(texts, 1);
    const QString primary = theme.colors.primary.name();
    auto *searchBar = new TapTile([this] { search(); },
                                  QStringLiteral("#tapTile { border: 1px solid %1; border-radius: 12px; }").arg(primary),
                                  QStringLiteral("#tapTile { border: 1px solid %1; border-radius: 12px; }").arg(theme.colors.divider.name()),
                                  hero);
    searchBar->setObjectName(QStringLiteral("tapTile"));
    // The search bar shares the object name of the other tiles because its style sheets select it;
    // this property is what tells it apart.
    searchBar->setProperty("role", QStringLiteral("search"));
    searchBar->setFixedSize(280, 38);
    auto *searchRow = new QHBoxLayout(searchBar);
    searchRow->setContentsMargins(10, 0, 8, 0);
    searchRow->addWidget(dashboardIcon(QStringLiteral("search"), 16, theme.colors.muted, searchBar));
    searchRow->addWidget(new QLabel(QStringLiteral("Szukaj w parafii..."), searchBar), 1);
    // The badge only displays the shortcut; the key is not bound here.
    auto *badge = new QLabel(QStringLiteral("Ctrl+K"), searchBar);
    badge->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 6px; padding: 1px 5px; font-size: 10px;")
                             .arg(theme.colors.divider.name()));
    searchRow->addWidget(badge);
    auto *heroActions = new QHBoxLayout;
    heroActions->addWidget(searchBar);
    auto *newIntentionButton = new QPushButton(dashboardText(this, "Nowa intencja", "New Intention", "Nuova intenzione"), hero);
    newIntentionButton->setObjectName(QStringLiteral("dashboardNewIntention"));
    newIntentionButton->setIcon(QIcon(sorviaIcon(QStringLiteral("add"), theme.colors.onPrimary, 18)));
    newIntentionButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 12px; padding: 8px 16px; font-weight: 700; }")
                                          .arg(primary, theme.colors.onPrimary.name()));
    connect(newIntentionButton, &QPushButton::clicked, this, [this] { newIntention(); });
    heroActions->addWidget(newIntentionButton);
    heroRow->addLayout(heroActions);
    // The hero takes ownership, so the pointer is not kept.
    new HeroFit(hero, heroRow, heroActions, greet);
    column->addWidget(hero);

    // Quick actions.
    column->addWidget(heading(dashboardText(this, "Szybkie akcje", "Quick Actions", "Azioni rapide"), content));
    // Title and subtitle hold Polish, English and Italian in that order, the order in which
    // dashboardText() is given its texts. Swapping two entries would show the wrong language
    // without any error.
    struct Card {
        const char *icon;
        const char *title[3];
        const char *subtitle[3];
        std::function<void()> action;
    };
    const QList<Card> cards{
        {"add_circle_outline", {"Nowa intencja", "New Intention", "Nuova intenzione"}, {"Wpisz intencję mszalną", "Enter a Mass intention", "Inserisci un'intenzione di Messa"}, [this] { newIntention(); }},
        {"menu_book", {"Nowy akt", "New Act", "Nuovo atto"}, {"Chrzest, ślub, zgon, bierzmowanie", "Baptism, marriage, funeral, confirmation", "Battesimo, matrimonio, funerale, cresima"}, [this] { newAct(); }},
        {"print", {"Wydruki", "Printouts", "Stampe"}, {"Zaświadczenia i formularze", "Certificates and forms", "Certificati e moduli"}, [this] { goTo(QStringLiteral("printouts")); }},
        {"family_restroom", {"Rodziny", "Families", "Famiglie"}, {"Ewidencja parafian i domów", "Registry of parishioners and households", "Anagrafe dei parrocchiani e famiglie"}, [this] { goTo(QStringLiteral("families")); }},
        {"account_balance", {"Ofiary", "Offerings", "Offerte"}, {"Wpłaty, intencje i finanse", "Donations, intentions, and finances", "Donazioni, intenzioni e finanze"}, [this] { goTo(QStringLiteral("offerings")); }},
        {"document_scanner", {"Cyfryzacja", "Digitization", "Digitalizzazione"}, {"Cyfryzacja starych ksiąg", "Digitization of historical books", "Digitalizzazione dei registri storici"}, [this] { digitisation(); }},
        {"fact_check", {"Diagnostyka", "Diagnostics", "Diagnostica"}, {"Stan bazy i spójność danych", "Database health and data consistency", "Stato del database e coerenza dati"}, [this] { diagnostics(); }},
        {"settings", {"Ustawienia", "Settings", "Impostazioni"}, {"Konfiguracja i preferencje", "Configuration and preferences", "Configurazione e preferenze"}, [this] { goTo(QStringLiteral("settings")); }},
    };
    // The ratio is width to height. Eight tiles in a row are narrow, so they get the smaller ratio
    // and stay tall enough for an icon and two lines of text.
    auto *grid = new ResponsiveGrid(&DashboardHomePage::quickActionColumns, [](int columns) { return columns == 8 ? 1.45 : 2.2; }, content);
    grid->setObjectName(QStringLiteral("quickActionsGrid"));
    const QString goldRest = tileSheet(theme.colors.divider, QStringLiteral("transparent"));
    // In Qt style sheets an integer alpha runs from 0 to 255, so 26 is a tint of about a tenth.
    const QString goldHover = tileSheet(QColor(dashboardGold), QStringLiteral("rgba(197,160,89,26)"));
    for (const Card &card : cards) {
        // Made without a parent, since addItem() adopts it. The texts are therefore looked up with
        // the page as context and not with the tile, which is not yet part of the page.
        auto *tile = new TapTile(card.action, goldHover, goldRest);
        tile->setProperty("title", dashboardText(this, card.title[0], card.title[1], card.title[2]));
        auto *tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(10, 8, 10, 8);
        tileColumn->setSpacing(2);
        tileColumn->addWidget(dashboardIcon(QString::fromLatin1(card.icon), 18, QColor(dashboardGold), tile, 30));
        auto *title = new QLabel(tile->property("title").toString(), tile);
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        tileColumn->addWidget(title);
        auto *subtitle = new QLabel(dashboardText(this, card.subtitle[0], card.subtitle[1], card.subtitle[2]), tile);
        subtitle->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme.colors.muted.name()));
        // A single-line label otherwise asks for its whole text as minimum width, and one long
        // subtitle would hold its column wide. With this the tile can shrink and the text is cut
        // off instead.
        subtitle->setMinimumWidth(10);
        tileColumn->addWidget(subtitle);
        grid->addItem(tile);
    }
    column->addWidget(grid);

    column->addWidget(glass(new DashboardStatsGrid(m_container, content)));

    // The chart's library opens with the first dashboard, not with the program.
    QWidget *chart = deferred_library::createWidget(QStringLiteral("app_charts"), "sorvia_sacraments_live_chart",
                                                    m_container, content);
    // The arguments follow the section's fixed order of chart, health, upcoming and recent. The
    // health card goes in without a glass frame of its own, because it may be null and has to
    // arrive as null for the section to skip it.
    auto *lower = new DashboardLowerSection(glass(chart), healthCard(content),
                                            glass(new UpcomingIntentionsList(m_container, content)),
                                            glass(new RecentActivityTabs(m_container, content)), content);
    lower->setObjectName(QStringLiteral("dashboardLowerSection"));
    column->addWidget(lower);
    column->addStretch(1);
    return scroll;
}

// Builds the narrow form: a top bar that stays in place and, under it, a scroll area with all the
// rest in one column. As in the desktop form, texts, colours and the date are fixed at this point,
// while the pills keep following their counts.
QWidget *DashboardHomePage::buildMobile(const std::optional<QString> &parishName)
{
    const SorviaTheme theme = themeOf(this);
    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("dashboardMobile"));
    auto *outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    // Top bar.
    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 0, 12, 0);
    barRow->addStretch(1);
    const QPixmap image(AssetStore::path(QStringLiteral("assets/images/sorvia.png")));
    // A pixmap that could not be loaded is null; the church icon then stands in for the logo.
    if (image.isNull()) {
        barRow->addWidget(dashboardIcon(QStringLiteral("church"), 24, theme.colors.primary, bar));
    } else {
        auto *logo = new QLabel(bar);
        logo->setPixmap(image.scaled(26, 26, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        barRow->addWidget(logo);
    }
    auto *product = new QLabel(QStringLiteral("Sorvia"), bar);
    product->setStyleSheet(QStringLiteral("font-weight: 800; color: %1;").arg(theme.colors.primary.name()));
    barRow->addWidget(product);
    // The bar leaves out an unusable name altogether, whereas the hero below puts the general word
    // for a parish in its place.
    if (usableName(parishName)) {
        auto *name = new QLabel(QStringLiteral("• ") + *parishName, bar);
        name->setObjectName(QStringLiteral("mobileBarParish"));
        barRow->addWidget(name);
    }
    barRow->addStretch(1);
    bar->setFixedHeight(56);
    outer->addWidget(glass(bar, 0));

    auto *scroll = new QScrollArea(holder);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Without a horizontal scroll bar, anything wider than the window would be out of reach. Hence
    // the ignored horizontal size policy of the buttons and pills below, which lets them shrink
    // past their labels.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 0, 8, 24);
    column->setSpacing(12);

    // Hero.
    auto *hero = new QWidget;
    auto *heroColumn = new QVBoxLayout(hero);
    auto *greet = new QLabel(dashboardText(this, "Szczęść Boże!", "God bless!", "Sia lodato Gesù Cristo!"), hero);
    greet->setObjectName(QStringLiteral("dashboardGreeting"));
    greet->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
    heroColumn->addWidget(greet);
    heroColumn->addWidget(new QLabel(usableName(parishName) ? *parishName : dashboardText(this, "Parafia", "Parish", "Parrocchia"), hero));
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(dashboardIcon(QStringLiteral("calendar_today"), 16, theme.colors.muted, hero));
    dateRow->addWidget(new QLabel(formatHeaderDate(this, QDateTime::currentDateTime()), hero), 1);
    heroColumn->addLayout(dateRow);
    column->addWidget(glass(hero));

    auto row = [](QWidget *parent) {
        auto *r = new QHBoxLayout;
        r->setSpacing(8);
        Q_UNUSED(parent);
        return r;
    };
    // Returns a button without a parent; the layout it is added to provides one. The action is
    // connected with the page as context, so it is not called after the page is gone.
    auto button = [this, theme](const QString &icon, const QString &label, std::function<void()> action) {
        auto *b = new QPushButton(label);
        b->setIcon(QIcon(sorviaIcon(icon, theme.colors.primary, 22)));
        b->setIconSize(QSize(22, 22));
        b->setMinimumHeight(58);
        // Four to a row share the width, whatever their labels.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, std::move(action));
        return b;
    };

    auto *quick = new QWidget;
    auto *quickRow = row(quick);
    // The layout is installed before the buttons are added, so each one becomes a child of the
    // panel at once.
    quick->setLayout(quickRow);
    quickRow->addWidget(button(QStringLiteral("add_circle_outline"), dashboardText(this, "Intencje", "Intentions", "Intenzioni"), [this] { newIntention(); }));
    quickRow->addWidget(button(QStringLiteral("menu_book"), dashboardText(this, "Nowy akt", "New Act", "Nuovo atto"), [this] { newAct(); }));
    quickRow->addWidget(button(QStringLiteral("search"), dashboardText(this, "Szukaj", "Search", "Cerca"), [this] { search(); }));
    quickRow->addWidget(button(QStringLiteral("print"), dashboardText(this, "Wydruki", "Printouts", "Stampe"), [this] { goTo(QStringLiteral("printouts")); }));
    column->addWidget(glass(quick, 10));

    // The year's four counts.
    auto *stats = new QWidget;
    auto *statsColumn = new QVBoxLayout(stats);
    auto *statsHeader = new QHBoxLayout;
    // Left empty here, because refreshStats() writes the title together with the year.
    auto *statsTitle = heading(QString(), stats);
    statsTitle->setObjectName(QStringLiteral("mobileStatsTitle"));
    statsHeader->addWidget(statsTitle, 1);
    statsHeader->addWidget(new QLabel(dashboardText(this, "4 księgi", "4 books", "4 registri"), stats));
    statsColumn->addLayout(statsHeader);
    // Ties one register together: the type selects its live count, the label names it in three
    // languages, and the route is where a click on the pill leads.
    struct Pill {
        SacramentType type;
        const char *icon;
        const char *label[3];
        const char *route;
    };
    const Pill pills[] = {
        {SacramentType::baptism, "water_drop", {"Chrzty", "Baptisms", "Battesimi"}, "baptisms"},
        {SacramentType::confirmation, "local_fire_department", {"Bierzmowania", "Confirmations", "Cresime"}, "confirmations"},
        {SacramentType::marriage, "favorite_border", {"Śluby", "Marriages", "Matrimoni"}, "marriages"},
        {SacramentType::funeral, "church", {"Pogrzeby", "Funerals", "Funerali"}, "funerals"},
    };
    auto *pillGrid = new QGridLayout;
    pillGrid->setSpacing(8);
    // The pills are copied next to their buttons because refreshStats() outlives this function.
    // The copies stay valid after the local array is gone, since their pointers lead to string
    // literals.
    QList<std::pair<QPushButton *, Pill>> pillButtons;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(stats);
        b->setObjectName(QStringLiteral("mobileStatPill"));
        b->setMinimumHeight(44);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setIcon(QIcon(sorviaIcon(QString::fromLatin1(pills[i].icon), QColor(dashboardGold), 20)));
        const QString route = QString::fromLatin1(pills[i].route);
        connect(b, &QPushButton::clicked, this, [this, route] { goTo(route); });
        // Two by two: pill 2, marriages, goes to row 1, column 0.
        pillGrid->addWidget(b, i / 2, i % 2);
        pillButtons.append({b, pills[i]});
    }
    statsColumn->addLayout(pillGrid);
    // Rewrites the title and all four pills whenever any of them changes. A count of 12 baptisms
    // reads "12  Chrzty  ›" in Polish; a count that has no value yet is shown as 0, so a zero does
    // not prove that the book is empty for that year.
    auto refreshStats = [this, statsTitle, pillButtons] {
        statsTitle->setText(dashboardText(this, "Statystyki sakramentów (", "Sacrament Statistics (", "Statistiche dei sacramenti (") +
                            QString::number(selectedSacramentYearProvider(m_container).state()) + QLatin1Char(')'));
        for (const auto &[b, pill] : pillButtons)
            b->setText(QString::number(yearCountOf(m_container, pill.type).value().value_or(0)) + QStringLiteral("  ") +
                       dashboardText(this, pill.label[0], pill.label[1], pill.label[2]) + QStringLiteral("  ›"));
    };
    // The context object is the statistics panel and not the page. A rebuild destroys the panel,
    // which ends these connections along with the label and buttons the lambda points to; tied to
    // the page, they would go on firing with dangling pointers.
    connect(&selectedSacramentYearProvider(m_container), &SelectedSacramentYearNotifier::stateChanged, stats, refreshStats);
    for (const Pill &pill : pills)
        connect(&yearCountOf(m_container, pill.type), &LiveCount::changed, stats, refreshStats);
    // The signals report changes only, so the first texts have to be written by hand.
    refreshStats();
    column->addWidget(glass(stats, 12));

    column->addWidget(glass(new UpcomingIntentionsList(m_container, content), 12));
    if (QWidget *health = healthCard(content))
        column->addWidget(health);

    auto *shortcuts = new QWidget;
    auto *shortcutsColumn = new QVBoxLayout(shortcuts);
    shortcutsColumn->addWidget(heading(dashboardText(this, "Kartoteki", "Registries", "Registri"), shortcuts));
    auto *shortcutRow = new QHBoxLayout;
    shortcutRow->addWidget(button(QStringLiteral("family_restroom"), dashboardText(this, "Rodziny", "Families", "Famiglie"), [this] { goTo(QStringLiteral("families")); }));
    shortcutRow->addWidget(button(QStringLiteral("account_balance"), dashboardText(this, "Ofiary", "Offerings", "Offerte"), [this] { goTo(QStringLiteral("offerings")); }));
    shortcutRow->addWidget(button(QStringLiteral("document_scanner"), dashboardText(this, "Cyfryzacja", "Digitization", "Digitalizzazione"), [this] { digitisation(); }));
    shortcutRow->addWidget(button(QStringLiteral("settings"), dashboardText(this, "Ustawienia", "Settings", "Impostazioni"), [this] { goTo(QStringLiteral("settings")); }));
    // The buttons were added to a row that belonged to no widget yet. Attaching the row to the
    // column makes the panel their parent.
    shortcutsColumn->addLayout(shortcutRow);
    column->addWidget(glass(shortcuts, 12));

    column->addWidget(glass(new RecentActivityTabs(m_container, content), 12));
    column->addStretch(1);
    outer->addWidget(scroll, 1);
    return holder;
}

// ---- actions ---------------------------------------------------------------------------------

void DashboardHomePage::newIntention()
{
    // Hands the form the current moment as its date and 18:00 as its hour.
    shellDialogsProvider(m_container).showIntentionForm(this, QDateTime::currentDateTime(), QStringLiteral("18:00"));
}

void DashboardHomePage::search() { shellDialogsProvider(m_container).showSpotlight(this); }

void DashboardHomePage::digitisation() { showOcrUploadSheet(this, m_container); }

// The health view is supplied by a hook. Without one the user gets a short message, so the tile
// answers a click in either case.
void DashboardHomePage::diagnostics()
{
    const auto &hooks = dashboardHooksProvider(m_container);
    if (hooks.showAppHealth)
        hooks.showAppHealth(this);
    else
        snackBarMessengerProvider(m_container).show(QStringLiteral("Diagnostyka nie jest jeszcze dostępna w tej wersji."));
}

// The name has to be one the router knows as a named route; the cards, pills and shortcuts above
// pass theirs as plain strings, which the compiler cannot check.
void DashboardHomePage::goTo(const QString &routeName) { routerProvider(m_container).goNamed(routeName); }

// Offers the four registers in a modal. Choosing one closes the modal and then opens that
// register's form over the dashboard, in two separate steps of the event loop.
void DashboardHomePage::newAct()
{
    const SorviaTheme theme = themeOf(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("addSacramentModal"));
    auto *column = new QVBoxLayout(content);
    column->setSpacing(8);
    // The tile actions run later, when the page may be gone, so they hold a guarded pointer to it.
    // The container is kept as a plain pointer and is used only after the page has been found
    // alive.
    QPointer<DashboardHomePage> self(this);
    ProviderContainer *c = &m_container;
    struct Choice {
        const char *icon;
        const char *title[3];
        const char *subtitle[3];
        std::function<void(ProviderContainer &, QWidget *)> open;
    };
    const QList<Choice> choices{
        {"water_drop", {"Księga Chrztów", "Book of Baptisms", "Registro dei Battezzati"}, {"Wpis nowego aktu chrztu świętego", "New holy baptism certificate entry", "Nuova registrazione del battesimo"},
         [](ProviderContainer &c, QWidget *w) { BaptismFormDialog::open(c, w, std::nullopt); }},
        {"local_fire_department", {"Księga Bierzmowanych", "Book of Confirmations", "Registro dei Cresimati"}, {"Wpis do księgi sakramentu bierzmowania", "Entry into the sacrament of confirmation book", "Registrazione nel registro della cresima"},
         [](ProviderContainer &c, QWidget *w) { ConfirmationFormDialog::open(c, w); }},
        {"favorite_border", {"Księga Małżeństw", "Book of Marriages", "Registro dei Matrimoni"}, {"Protokół przedślubny i akt ślubu", "Prenuptial protocol and marriage certificate", "Verbale prematrimoniale e atto di matrimonio"},
         [](ProviderContainer &c, QWidget *w) { MarriageEditDialog::open(c, w, std::nullopt); }},
        {"church", {"Księga Zmarłych", "Book of Deaths", "Registro dei Defunti"}, {"Rejestracja pogrzebu i aktu zgonu", "Funeral registration and death certificate", "Registrazione del funerale e atto di morte"},
         [](ProviderContainer &c, QWidget *w) { FuneralFormDialog::open(c, w, std::nullopt); }},
    };
    const QString primary = theme.colors.primary.name();
    for (const Choice &choice : choices) {
        // A copy for the tile to keep: the list and the loop variable are local, while the action
        // runs on a later click.
        auto open = choice.open;
        auto *tile = new TapTile(
            [content, self, c, open] {
                // The modal goes first; cancelling the register's form returns to the dashboard.
                if (auto *host = ModalDialogHost::of(content))
                    host->finish(true);
                // The zero timer lets the click and the closing of the modal finish before a form
                // opens. The form gets the page as its widget and not the tile, which belongs to
                // the modal being closed.
                QTimer::singleShot(0, self, [self, c, open] {
                    if (self)
                        open(*c, self);
                });
            },
            tileSheet(theme.colors.primary, QStringLiteral("rgba(16,44,87,18)")), tileSheet(theme.colors.divider, QStringLiteral("transparent")),
            content);
        tile->setProperty("title", dashboardText(this, choice.title[0], choice.title[1], choice.title[2]));
        auto *row = new QHBoxLayout(tile);
        row->addWidget(dashboardIcon(QString::fromLatin1(choice.icon), 22, QColor(dashboardGold), tile, 40));
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(tile->property("title").toString(), tile);
        title->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(primary));
        texts->addWidget(title);
        texts->addWidget(new QLabel(dashboardText(this, choice.subtitle[0], choice.subtitle[1], choice.subtitle[2]), tile));
        row->addLayout(texts, 1);
        row->addWidget(dashboardIcon(QStringLiteral("chevron_right"), 18, theme.colors.primary, tile));
        column->addWidget(tile);
    }
    auto *dialog = new AppDialog(dashboardText(this, "Nowy wpis w księgach parafialnych", "New Entry in Parish Books",
                                               "Nuova registrazione nei registri parrocchiali"),
                                 content, {}, 520);
    // The type matches the bool that the tiles pass to finish(). The result is not read here,
    // because the chosen tile has already arranged for its form to open.
    showPremiumDialog<bool>(this, dialog);
}
