/*
 * Builds the parishioner's home page as one scrolling column and refills that column when parish
 * data or the prayer list changes, or when a move to another parent brings a different language.
 * The constructor sets up the scroll area, connects the providers and calls rebuild() once; later
 * changes go through scheduleRebuild(), which merges several notices into one rebuild. A rebuild
 * reads the providers afresh, so the cards keep no data of their own and a tap goes straight to
 * the router, the intention form or the prayer notifier. Resizing does not rebuild: layoutTiles()
 * adjusts margins, tile heights and grid positions in place.
 */
#include "features/parishioner/presentation/parishioner_dashboard_page.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/page_parts.h"
#include "kit/widgets/staggered_entrance.h"
#include "kit/widgets/widget_kit.h"
#include "features/auth/presentation/providers/role_providers.h"
#include "features/parishioner/domain/community_prayer.h"
#include "features/parishioner/domain/daily_liturgy.h"
#include "features/parishioner/presentation/parishioner_navigation.h"
#include "features/parishioner/presentation/parishioner_texts.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace parishioner {

using namespace page_parts;

namespace {

// One flag, isPrayedByMe, picks the icon, the colour and the fill, so the three cannot disagree.
// The count is joined to a text that starts with its own space: 12 in English gives "12 people
// praying". The chip has no click handler here; prayerSection() adds it.
QPushButton *prayerChip(const CommunityPrayerRequest &r, const QString &language)
{
    auto *chip = new QPushButton(QString::number(r.prayerCount) + homeText(HomeText::peoplePraying, language));
    chip->setObjectName(QStringLiteral("prayerChip"));
    chip->setCursor(Qt::PointingHandCursor);
    const QColor colour = r.isPrayedByMe ? primary() : muted();
    chip->setIcon(QIcon(sorviaIcon(r.isPrayedByMe ? QStringLiteral("favorite") : QStringLiteral("favorite_border"),
                                   colour, 16, 2.0)));
    chip->setProperty("prayed", r.isPrayedByMe);
    chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 12px;"
                                       " padding: 3px 10px; }")
                            .arg(cssColor(colour), cssColor(r.isPrayedByMe ? widget_kit::withAlpha(colour, 0.12)
                                                                           : QColor(Qt::transparent)),
                                 cssColor(widget_kit::withAlpha(colour, 0.5))));
    return chip;
}

} // namespace

// The container is kept by reference and its address is captured by the click handlers, so it must
// outlive the page.
ParishionerDashboardPage::ParishionerDashboardPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("parishionerDashboardPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    m_content = new QWidget;
    // The layout is installed before setWidget(), as QScrollArea requires for the content to be
    // sized and shown properly.
    m_column = new QVBoxLayout(m_content);
    m_column->setSpacing(16);
    scroll->setWidget(m_content);
    // Must exist before the rebuild() at the end of the constructor, which hands it the first set
    // of blocks.
    m_entrance = new StaggeredEntrance(this);

    // Spelling out the element type lets two providers be connected in one loop through their
    // common base. A change of either parish can alter the header, which compares the two names.
    for (ValueStateBase *state : std::initializer_list<ValueStateBase *>{&parishionerHomeParishProvider(container),
                                                                          &activeVisitedParishProvider(container)})
        connect(state, &ValueStateBase::stateChanged, this, &ParishionerDashboardPage::scheduleRebuild);
    connect(&communityPrayerNotifierProvider(container), &CommunityPrayerNotifier::stateChanged, this,
            &ParishionerDashboardPage::scheduleRebuild);
    rebuild();
}

// Collapses a burst of changes into one rebuild on the next pass of the event loop: if both
// parishes and the prayer list change together, the first call starts the timer and the others
// return at once. The delay also matters for the prayer chips, because a rebuild replaces the very
// button whose click led to the change, and that must not happen inside its own click handler.
void ParishionerDashboardPage::scheduleRebuild()
{
    if (m_pending)
        return;
    m_pending = true;
    // With the page as context object, the callback is dropped if the page is destroyed before the
    // timer fires.
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuilding, so a change reported during the rebuild can still schedule
        // another one.
        m_pending = false;
        rebuild();
    });
}

// The constructor may build the page before it sits in its final parent, so the language is asked
// for again after each move. A move that leaves the language as it was costs no rebuild.
void ParishionerDashboardPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange && widget_kit::uiLanguage(this) != m_language)
        scheduleRebuild();
}

// Replaces the whole column. The language comes first because the card builders read m_language,
// and the old widgets are cleared before new ones are added.
void ParishionerDashboardPage::rebuild()
{
    m_language = widget_kit::uiLanguage(this);
    page_parts::clearLayout(m_column);
    // These are plain pointers to tiles of the column just cleared, so they must be forgotten
    // before layoutTiles() runs again.
    m_tiles.clear();
    // Zero matches no real column count, so layoutTiles() is forced to place the new tiles in the
    // new grid even when the page width has not changed.
    m_perRow = 0;
    const int side = width() >= 700 ? 28 : 16;
    m_column->setContentsMargins(side, 20, side, 20);

    QWidget *headerCard = header();
    QWidget *gospel = gospelCard();
    QWidget *mass = massCard();
    m_column->addWidget(headerCard);
    m_column->addWidget(gospel);
    m_column->addWidget(mass);
    auto *heading = text(homeText(HomeText::quickHeading, m_language), 17, QFont::Bold, page_parts::theme().colors.heading);
    heading->setObjectName(QStringLiteral("quickHeading"));
    m_column->addWidget(heading);

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("quickActions"));
    new QGridLayout(m_grid);
    // Keeping each tile's icon, texts and action together lets one loop build them all; the order
    // of the list is the order in the grid.
    struct Tile {
        const char *icon;
        HomeText title;
        HomeText subtitle;
        std::function<void()> tap;
    };
    // The handlers copy this pointer. Capturing a local reference to the container by reference
    // would be easier to get wrong when the handlers run long after this method has returned.
    ProviderContainer *c = &m_container;
    const QList<Tile> tiles{
        {"edit_calendar", HomeText::orderTitle, HomeText::orderSubtitle, [this, c] { (void)orderIntention(*c, this); }},
        {"favorite_border", HomeText::wallTitle, HomeText::wallSubtitle,
         [c] { goTo(*c, QStringLiteral("/parishioner/prayer-wall")); }},
        {"description", HomeText::sacramentsTitle, HomeText::sacramentsSubtitle,
         [c] { goTo(*c, QStringLiteral("/parishioner/sacraments")); }},
        {"handshake", HomeText::offeringTitle, HomeText::offeringSubtitle, [c] { goTo(*c, QStringLiteral("/offerings")); }},
    };
    for (const Tile &t : tiles) {
        auto *tile = new QPushButton;
        tile->setObjectName(QStringLiteral("quickTile"));
        // The button has no text of its own, since its title is a child label, so assistive tools
        // get the title here.
        tile->setAccessibleName(homeText(t.title, m_language));
        tile->setCursor(Qt::PointingHandCursor);
        // The rules select by object name, which keeps the border and background off child
        // widgets; renaming quickTile means changing the selectors too.
        tile->setStyleSheet(QStringLiteral("QPushButton#quickTile { background: %1; border: 1px solid %2; border-radius: 16px; }"
                                           "QPushButton#quickTile:hover { border-color: %3; }")
                                .arg(cssColor(page_parts::theme().colors.card), cssColor(page_parts::theme().colors.divider),
                                     cssColor(primary())));
        auto *box = new QVBoxLayout(tile);
        box->setContentsMargins(14, 14, 14, 12);
        auto *icon = new IconView(QString::fromLatin1(t.icon), 26);
        icon->setStyleSheet(widget_kit::labelStyle(primary()));
        box->addWidget(icon, 0, Qt::AlignLeft);
        // The tile's height is fixed by layoutTiles(); the stretch takes the spare room, leaving
        // the icon at the top and both texts at the bottom.
        box->addStretch(1);
        auto *title = text(homeText(t.title, m_language), 14, QFont::Bold, page_parts::theme().colors.heading, true);
        title->setObjectName(QStringLiteral("tileTitle"));
        box->addWidget(title);
        box->addWidget(text(homeText(t.subtitle, m_language), 11, QFont::Normal, muted(), true));
        // connect() stores its own copy of the action, so it stays valid after the local tile list
        // is gone.
        connect(tile, &QPushButton::clicked, this, t.tap);
        m_tiles << tile;
    }
    m_column->addWidget(m_grid);
    // Called only after all tiles are in m_tiles, because it sizes and places exactly what that
    // list holds.
    layoutTiles();

    QWidget *prayers = prayerSection();
    QWidget *thought = thoughtCard();
    m_column->addWidget(prayers);
    m_column->addWidget(thought);
    m_column->addStretch(1);

    using Step = StaggeredEntrance::Step;
    // The blocks are new widgets after each rebuild, so the entrance needs a fresh set every time.
    // They are listed in the order they stand in the column.
    m_entrance->setBlocks({
        {headerCard, Step{0, 400}},
        {gospel, Step{60, 450}},
        {mass, Step{120, 450}},
        {heading, Step{160, 400, 0.0}},
        {m_grid, Step{180, 450, 0.0, 0.98}},
        {prayers, Step{220, 450}},
        {thought, Step{280, 450}},
    });
}

// Fits margins and tiles to the current page width. At 800 px the side margin is 28, leaving 744;
// that gives 4 tiles of (744 - 36) / 4 = 177 px and a height of 131. At 400 px the margin is 16,
// leaving 368; 2 tiles of 178 px again come out 131 high.
void ParishionerDashboardPage::layoutTiles()
{
    // There is no grid until the first rebuild() has created one, so an earlier resize has nothing
    // to lay out.
    if (!m_grid)
        return;
    const int side = width() >= 700 ? 28 : 16;
    m_column->setContentsMargins(side, 20, side, 20);
    // Clamped at zero because a page narrower than its two margins would otherwise give a negative
    // width.
    const int available = qMax(0, width() - 2 * side);
    const int perRow = tilesPerRow(available);
    const int tileWidth = (available - 12 * (perRow - 1)) / perRow;
    // The height follows the width at a ratio of 1.35 but never drops below 90 px, which takes
    // over once a tile is narrower than about 122 px. It is set before the early return below,
    // since it changes with the width even when the column count does not.
    for (QWidget *tile : m_tiles)
        tile->setFixedHeight(qMax(90, int(tileWidth / 1.35)));
    if (perRow == m_perRow)
        return;
    m_perRow = perRow;
    auto *grid = static_cast<QGridLayout *>(m_grid->layout());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    // Taking a widget out of the layout does not delete it; the same tiles are put back in new
    // cells.
    for (QWidget *tile : m_tiles)
        grid->removeWidget(tile);
    // Fills row by row: the third tile (i = 2) lands in row 1, column 0 with 2 a row, and in row
    // 0, column 2 with 4 a row.
    for (int i = 0; i < m_tiles.size(); ++i)
        grid->addWidget(m_tiles[i], i / perRow, i % perRow);
}

void ParishionerDashboardPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

// Shows the visited parish together with today's date and liturgy. The home parish is read only to
// decide on the badge. As in the other builders, card() passes back its inner layout through the
// pointer argument.
QWidget *ParishionerDashboardPage::header()
{
    const ParishionerHomeParishInfo home = parishionerHomeParishProvider(m_container).state();
    const ParishionerHomeParishInfo visited = activeVisitedParishProvider(m_container).state();
    const DailyLiturgyContent &liturgy = todayLiturgyProvider(m_container);
    QVBoxLayout *column = nullptr;
    QFrame *card = page_parts::card(&column);
    card->setObjectName(QStringLiteral("headerCard"));
    QHBoxLayout *first = iconRow(QStringLiteral("church"), 28, primary());
    auto *names = new QVBoxLayout;
    auto *name = text(visited.name, 17, QFont::Bold, page_parts::theme().colors.heading, true);
    name->setObjectName(QStringLiteral("visitedName"));
    names->addWidget(name);
    auto *place = text(visited.city + QStringLiteral(" • ") + visited.diocese, 12, QFont::Normal, muted(), true);
    place->setObjectName(QStringLiteral("visitedPlace"));
    names->addWidget(place);
    first->addLayout(names, 1);
    // The badge appears only while the viewed parish differs by name from the home parish.
    if (visited.name != home.name) {
        auto *visitedBadge = badge(homeText(HomeText::visitedBadge, m_language), amber());
        visitedBadge->setObjectName(QStringLiteral("visitedBadge"));
        first->addWidget(visitedBadge, 0, Qt::AlignVCenter);
    }
    column->addLayout(first);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(page_parts::theme().colors.divider)));
    column->addWidget(line);
    QHBoxLayout *second = iconRow(QStringLiteral("calendar_today"), 18, muted());
    auto *date = text(longDate(QDateTime::currentDateTime(), m_language), 13, QFont::Medium, page_parts::theme().colors.body);
    date->setObjectName(QStringLiteral("dateLine"));
    second->addWidget(date, 1);
    auto *colour = badge(homeText(HomeText::vestments, m_language) + liturgy.liturgicalColor, primary());
    colour->setObjectName(QStringLiteral("colourChip"));
    second->addWidget(colour);
    column->addLayout(second);
    auto *title = text(liturgy.dayTitle, 14, QFont::DemiBold, primary());
    title->setObjectName(QStringLiteral("dayTitle"));
    column->addWidget(title);
    return card;
}

// Shows a shortened gospel, with the complete text in the tooltip and a button leading to the
// readings page.
QWidget *ParishionerDashboardPage::gospelCard()
{
    const DailyLiturgyContent &liturgy = todayLiturgyProvider(m_container);
    QVBoxLayout *column = nullptr;
    QFrame *card = page_parts::card(&column);
    card->setObjectName(QStringLiteral("gospelCard"));
    QHBoxLayout *row = iconRow(QStringLiteral("menu_book"), 24, primary());
    auto *labels = new QVBoxLayout;
    labels->addWidget(text(homeText(HomeText::gospelLabel, m_language), 12, QFont::Normal, muted()));
    auto *reference = text(liturgy.gospelReference, 14, QFont::Bold, page_parts::theme().colors.heading);
    reference->setObjectName(QStringLiteral("gospelReference"));
    labels->addWidget(reference);
    row->addLayout(labels, 1);
    auto *all = new QPushButton(homeText(HomeText::allReadings, m_language));
    all->setObjectName(QStringLiteral("allReadings"));
    all->setProperty("variant", QStringLiteral("outlined"));
    ProviderContainer *c = &m_container;
    connect(all, &QPushButton::clicked, this, [c] { goTo(*c, QStringLiteral("/parishioner/readings")); });
    row->addWidget(all, 0, Qt::AlignVCenter);
    column->addLayout(row);
    auto *gospel = new QLabel;
    gospel->setObjectName(QStringLiteral("gospelText"));
    gospel->setWordWrap(true);
    // Set before the text is shortened, because elideLines() is given the label's font.
    gospel->setFont(widget_kit::font(13));
    gospel->setText(widget_kit::elideLines(liturgy.gospelText, gospel->font(), 560, 4));
    gospel->setToolTip(liturgy.gospelText);
    column->addWidget(gospel);
    return card;
}

QWidget *ParishionerDashboardPage::massCard()
{
    QVBoxLayout *column = nullptr;
    QFrame *card = page_parts::card(&column);
    card->setObjectName(QStringLiteral("massCard"));
    column->addWidget(text(homeText(HomeText::massCardTitle, m_language), 15, QFont::Bold, page_parts::theme().colors.heading));
    auto *row = new QHBoxLayout;
    // Captures by reference, which works because both calls happen before massCard() returns. The
    // equal stretch of 1 lets the two columns share the width evenly.
    auto addColumn = [&](HomeText label, HomeText time, HomeText note, const QColor &timeColour, const QColor &noteColour) {
        auto *box = new QVBoxLayout;
        box->addWidget(text(homeText(label, m_language), 12, QFont::Normal, muted()));
        box->addWidget(text(homeText(time, m_language), 16, QFont::Bold, timeColour));
        box->addWidget(text(homeText(note, m_language), 11, QFont::Normal, noteColour));
        row->addLayout(box, 1);
    };
    addColumn(HomeText::massLabel, HomeText::massTime, HomeText::massNote, primary(), success());
    addColumn(HomeText::confessionLabel, HomeText::confessionTime, HomeText::confessionNote,
              page_parts::theme().colors.heading, muted());
    column->addLayout(row);
    return card;
}

// Previews the start of the prayer wall. With no requests only the heading and the button to the
// full wall remain.
QWidget *ParishionerDashboardPage::prayerSection()
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("prayerSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout *head = iconRow(QStringLiteral("favorite_border"), 20, primary());
    head->addWidget(text(homeText(HomeText::prayerSectionTitle, m_language), 16, QFont::Bold,
                         page_parts::theme().colors.heading), 1);
    auto *all = new QPushButton(homeText(HomeText::allIntentions, m_language));
    all->setObjectName(QStringLiteral("allIntentions"));
    all->setProperty("variant", QStringLiteral("text"));
    ProviderContainer *c = &m_container;
    connect(all, &QPushButton::clicked, this, [c] { goTo(*c, QStringLiteral("/parishioner/prayer-wall")); });
    head->addWidget(all);
    column->addLayout(head);
    CommunityPrayerNotifier &wall = communityPrayerNotifierProvider(m_container);
    // Takes the first two requests in the order the notifier holds them; mid() simply returns
    // fewer when the list is shorter.
    const QList<CommunityPrayerRequest> requests = wall.state().mid(0, 2);
    for (const CommunityPrayerRequest &r : requests) {
        QVBoxLayout *box = nullptr;
        QFrame *card = page_parts::card(&box, 14);
        card->setObjectName(QStringLiteral("prayerRequest"));
        auto *top = new QHBoxLayout;
        top->addWidget(text(r.authorName, 13, QFont::Bold, page_parts::theme().colors.heading, true), 1);
        QPushButton *chip = prayerChip(r, m_language);
        // The id is copied because r belongs to a list local to this method, while wall refers to
        // the notifier itself. The click changes nothing on the chip: the new count and colour
        // arrive when the notifier's stateChanged triggers a rebuild.
        const QString id = r.id;
        connect(chip, &QPushButton::clicked, this, [&wall, id] { wall.prayForRequest(id); });
        top->addWidget(chip);
        box->addLayout(top);
        box->addWidget(text(r.content, 13, QFont::Normal, page_parts::theme().colors.body));
        column->addWidget(card);
    }
    return section;
}

QWidget *ParishionerDashboardPage::thoughtCard()
{
    const DailyLiturgyContent &liturgy = todayLiturgyProvider(m_container);
    QVBoxLayout *column = nullptr;
    QFrame *card = page_parts::card(&column, 18, widget_kit::withAlpha(primary(), 0.06));
    card->setObjectName(QStringLiteral("thoughtCard"));
    auto *quote = text(QStringLiteral("„"), 30, QFont::Bold, primary());
    column->addWidget(quote);
    auto *thought = text(liturgy.thoughtText, 14, QFont::Normal, page_parts::theme().colors.body);
    // Italic is added to a copy of the label's own font, so the size and weight chosen through
    // text() are kept.
    QFont italic = thought->font();
    italic.setItalic(true);
    thought->setFont(italic);
    thought->setObjectName(QStringLiteral("thoughtText"));
    column->addWidget(thought);
    column->addWidget(text(liturgy.thoughtAuthor, 11, QFont::Bold, primary()));
    return card;
}

} // namespace parishioner
