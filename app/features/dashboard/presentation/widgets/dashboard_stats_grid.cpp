/*
 * Shows four tiles, one for each entry in a fixed table, with a count for the selected year and an
 * all-time total. bind() connects the year, the yearly counts and the live counts to refresh(),
 * which reads the providers again and rewrites the texts. The table, m_tiles and the loops share
 * one index, so their order and length must agree. A click on a tile goes through tapped() to the
 * router, and a resize goes through relayout() to choose columns and tile height.
 */
#include "features/dashboard/presentation/widgets/dashboard_stats_grid.h"

#include "kit/router/router_provider.h"
#include "kit/theme/app_theme.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/dashboard_texts.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The texts are stored as Polish, English, Italian, the order in which dashboardText() expects
// them. The route is a route name for goNamed(), not a path.
struct TileEntry {
    SacramentType type;
    const char *pl, *en, *it;
    const char *icon;
    const char *route;
};

// A fifth row would also need the literal 4 changed in tile() and refresh().
const TileEntry tileEntries[] = {
    {SacramentType::baptism, "Chrzty", "Baptisms", "Battesimi", "water_drop", "baptisms"},
    {SacramentType::confirmation, "Bierzmowania", "Confirmations", "Cresime", "local_fire_department", "confirmations"},
    {SacramentType::marriage, "Śluby", "Marriages", "Matrimoni", "favorite_border", "marriages"},
    {SacramentType::funeral, "Pogrzeby", "Funerals", "Funerali", "church", "funerals"},
};

} // namespace

// Builds the labels without texts; these stay blank until setTexts() is called. restyle() comes
// last because it writes to m_label and m_arrow, which must exist by then.
CompactStatTile::CompactStatTile(const QString &icon, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("compactStatTile"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(dashboardIcon(icon, 20, QColor(dashboardGold), this, 36));
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *line = new QHBoxLayout;
    m_value = new QLabel(this);
    m_value->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    m_label = new QLabel(this);
    line->addWidget(m_value, 0, Qt::AlignBaseline);
    line->addWidget(m_label, 1, Qt::AlignBaseline);
    column->addLayout(line);
    m_total = new QLabel(this);
    m_total->setStyleSheet(QStringLiteral("font-size: 11px;"));
    column->addWidget(m_total);
    row->addLayout(column, 1);
    m_arrow = new QLabel(QStringLiteral("›"), this);
    row->addWidget(m_arrow);
    restyle();
}

void CompactStatTile::setTexts(const QString &label, const QString &value, const QString &total)
{
    m_label->setText(label);
    m_value->setText(value);
    m_total->setText(total);
}

QString CompactStatTile::valueText() const { return m_value->text(); }
QString CompactStatTile::totalText() const { return m_total->text(); }
QString CompactStatTile::labelText() const { return m_label->text(); }

void CompactStatTile::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    restyle();
}

void CompactStatTile::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    restyle();
}

void CompactStatTile::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The position is tested so that a press which is dragged off the tile and released outside
    // does not open the register.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

// Sets the look for the present hover state and reads the theme anew on each call. The frame rule
// names #compactStatTile because a bare border rule would be inherited by the labels inside and
// draw a box around each.
void CompactStatTile::restyle()
{
    const SorviaTheme theme = themeOf(this);
    const QString primary = theme.colors.primary.name();
    if (m_hovered) {
        setStyleSheet(QStringLiteral("#compactStatTile { background: rgba(%1,%2,%3,20); border: 1.2px solid %4; border-radius: 14px; }")
                          .arg(theme.colors.primary.red())
                          .arg(theme.colors.primary.green())
                          .arg(theme.colors.primary.blue())
                          .arg(primary));
        m_label->setStyleSheet(QStringLiteral("color: %1;").arg(primary));
        m_arrow->setStyleSheet(QStringLiteral("color: %1;").arg(primary));
    } else {
        setStyleSheet(QStringLiteral("#compactStatTile { border: 1px solid %1; border-radius: 14px; }").arg(theme.colors.divider.name()));
        m_label->setStyleSheet(QString());
        m_arrow->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.muted.name()));
    }
}

// Creates the tiles first, then places them with relayout() and fills them with bind(). That order
// matters, since both walk through m_tiles and refresh() expects a tile for each table row.
DashboardStatsGrid::DashboardStatsGrid(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container)
{
    setObjectName(QStringLiteral("dashboardStatsGrid"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    header->addWidget(m_title, 1);
    header->addWidget(new QLabel(dashboardText(this, "Wszystkie 4 księgi parafialne", "All 4 parish books",
                                               "Tutti i 4 registri parrocchiali"),
                                 this));
    column->addLayout(header);
    m_grid = new QGridLayout;
    m_grid->setSpacing(8);
    column->addLayout(m_grid);
    for (const TileEntry &entry : tileEntries) {
        auto *tile = new CompactStatTile(QString::fromUtf8(entry.icon), this);
        const QString route = QString::fromLatin1(entry.route);
        // The route is captured by value, and the router is looked up at the moment of the click.
        connect(tile, &CompactStatTile::tapped, this, [this, route] { routerProvider(m_container).goNamed(route); });
        m_tiles.append(tile);
    }
    relayout(width());
    bind();
    // A new database makes the counters anew: follow the new ones.
    connect(&m_container, &ProviderContainer::invalidated, this, [this] { QTimer::singleShot(0, this, [this] { bind(); }); });
}

// The limits themselves belong to the smaller layout: 850 still gives two columns and 851 gives
// four, while 500 gives one and 501 gives two.
int DashboardStatsGrid::columnsFor(int width)
{
    if (width > 850)
        return 4;
    if (width > 500)
        return 2;
    return 1;
}

QString DashboardStatsGrid::title() const { return m_title->text(); }

// Returns null for a sacrament that has no row in the table, so callers must test the result.
CompactStatTile *DashboardStatsGrid::tile(SacramentType type) const
{
    for (int i = 0; i < 4; ++i)
        if (tileEntries[i].type == type)
            return m_tiles.at(i);
    return nullptr;
}

void DashboardStatsGrid::bind()
{
    // Without this a second bind() would leave the earlier connections in place, and one change
    // would run refresh() several times.
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    ProviderContainer &c = m_container;
    auto again = [this] { refresh(); };
    m_links << connect(&selectedSacramentYearProvider(c), &SelectedSacramentYearNotifier::stateChanged, this, again);
    m_links << connect(&yearlySacramentCountsProvider(c), &AsyncValueBase::changed, this, again);
    for (const TileEntry &entry : tileEntries) {
        m_links << connect(&yearCountOf(c, entry.type), &LiveCount::changed, this, again);
        m_links << connect(&totalCountOf(c, entry.type), &LiveCount::changed, this, again);
    }
    // Shows the values the providers hold now; the connections above report just later changes.
    refresh();
}

void DashboardStatsGrid::refresh()
{
    ProviderContainer &c = m_container;
    m_title->setText(dashboardText(this, "Statystyki sakramentów (", "Sacrament Statistics (", "Statistiche dei sacramenti (") +
                     QString::number(selectedSacramentYearProvider(c).state()) + QLatin1Char(')'));
    const auto &yearly = yearlySacramentCountsProvider(c).value();
    for (int i = 0; i < 4; ++i) {
        const TileEntry &entry = tileEntries[i];
        // The figure from the yearly counts is a fallback, and 0 stands in until they arrive. A
        // live count replaces it as soon as one is present, even when it is 0: with 12 in the
        // yearly counts and 13 live, the tile shows 13.
        int year = yearly ? yearly->value(entry.type, 0) : 0;
        if (const auto live = yearCountOf(c, entry.type).value())
            year = *live;
        const int total = totalCountOf(c, entry.type).value().value_or(0);
        m_tiles.at(i)->setTexts(dashboardText(this, entry.pl, entry.en, entry.it), QString::number(year),
                                dashboardText(this, "Ogółem: ", "Total: ", "Totale: ") + QString::number(total));
    }
}

void DashboardStatsGrid::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    relayout(width());
}

// Moves tiles just when the column count changes, but sets their height on each call. m_columns
// starts at 0, which columnsFor() does not return, so the first call places the tiles.
void DashboardStatsGrid::relayout(int width)
{
    const int columns = columnsFor(width);
    if (columns != m_columns) {
        m_columns = columns;
        for (auto *tile : std::as_const(m_tiles))
            m_grid->removeWidget(tile);
        // With two columns, tile 3 goes to row 1, column 1 (3 / 2 and 3 % 2).
        for (int i = 0; i < m_tiles.size(); ++i)
            m_grid->addWidget(m_tiles.at(i), i / columns, i % columns);
    }
    const qreal ratio = columns == 4 ? 2.4 : 2.6;
    // Takes off the 8 pixel gaps, the same value as the grid's spacing. A width of 1000 gives
    // (1000 - 24) / 4 = 244 and a height of 101; a single column of 320 would give 123 and is held
    // at 120.
    const int cell = (width - 8 * (columns - 1)) / columns;
    for (auto *tile : std::as_const(m_tiles))
        tile->setFixedHeight(std::clamp(int(cell / ratio), 64, 120));
}
