/*
 * Draws a row of five navigation buttons and reports which one was chosen. The bar does not
 * navigate itself: a click emits destinationChosen with a route name, and the highlight moves when
 * setCurrentLocation() is called with the new path. The order of the list from destinations() ties
 * everything together, as its positions serve as the button index, the result of
 * selectedIndexFor() and the argument of labelAt().
 */
#include "features/dashboard/presentation/widgets/bottom_navigation_bar.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "features/dashboard/presentation/widgets/side_menu_entries.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// QAbstractButton brings the click handling but has no painting of its own, so paintEvent() has to
// be supplied here. The look comes from the style sheet by way of the object names and the
// "selected" property.
class BarItem : public QAbstractButton {
public:
    BarItem(const BottomNavigationBar::Destination &d) : m_destination(d), m_icon(new IconView(d.icon, 22))
    {
        setObjectName(QStringLiteral("bottomBarItem"));
        setProperty("selected", false);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(d.label);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(2, 8, 2, 8);
        column->setSpacing(4);
        auto *indicator = new QWidget;
        indicator->setObjectName(QStringLiteral("indicator"));
        indicator->setAttribute(Qt::WA_StyledBackground);
        indicator->setFixedSize(56, 30);
        auto *inner = new QHBoxLayout(indicator);
        inner->setContentsMargins(0, 0, 0, 0);
        m_icon->setObjectName(QStringLiteral("icon"));
        inner->addWidget(m_icon, 0, Qt::AlignCenter);
        column->addWidget(indicator, 0, Qt::AlignHCenter);
        auto *label = new QLabel(d.label);
        label->setObjectName(QStringLiteral("label"));
        label->setFont(themeFont(12, QFont::DemiBold));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    void setLabel(const QString &text)
    {
        setAccessibleName(text);
        // Finds the text by the object name given in the constructor; the two names must stay
        // equal, since the result is used without a null test.
        findChild<QLabel *>(QStringLiteral("label"))->setText(text);
    }
    void setSelected(bool selected)
    {
        setProperty("selected", selected);
        m_icon->setIconName(selected ? m_destination.selectedIcon : m_destination.icon);
        // A changed property does not restyle a widget by itself; without this the old look would
        // stay.
        repolish(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        paintStyledBackground(this);
    }

private:
    BottomNavigationBar::Destination m_destination;
    IconView *m_icon;
};
} // namespace

QList<BottomNavigationBar::Destination> BottomNavigationBar::destinations(const QString &lang)
{
    // byLanguage() takes Polish, Italian, English in that order, unlike dashboardText(). A moved
    // row also needs new numbers in selectedIndexFor().
    return {
        {byLanguage(lang, "Pulpit", "Cruscotto", "Dashboard"), "dashboard_outlined", "dashboard", "dashboard"},
        {byLanguage(lang, "Rodziny", "Famiglie", "Families"), "family_restroom_outlined", "family_restroom", "families"},
        {byLanguage(lang, "Intencje", "Intenzioni", "Intentions"), "calendar_month_outlined", "calendar_month",
         "intentions"},
        {byLanguage(lang, "Wydruki", "Stampe", "Printouts"), "print_outlined", "print", "printouts"},
        {byLanguage(lang, "Ustawienia", "Impostazioni", "Settings"), "settings_outlined", "settings", "settings"},
    };
}

int BottomNavigationBar::selectedIndexFor(const QString &location)
{
    // Prefixes are compared, so a deeper path such as "/families/12" still lights up item 1.
    if (location.startsWith(QLatin1String("/settings")))
        return 4;
    if (location.startsWith(QLatin1String("/printouts")))
        return 3;
    if (location.startsWith(QLatin1String("/intentions")))
        return 2;
    if (location.startsWith(QLatin1String("/families")))
        return 1;
    return 0;
}

BottomNavigationBar::BottomNavigationBar(const QString &language, QWidget *parent)
    : QWidget(parent), m_destinations(destinations(language))
{
    setObjectName(QStringLiteral("bottomBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    for (const Destination &d : std::as_const(m_destinations)) {
        auto *item = new BarItem(d);
        // The route name is copied into the handler because d refers into m_destinations, which
        // setLanguage() replaces.
        connect(item, &QAbstractButton::clicked, this, [this, name = d.routeName] { Q_EMIT destinationChosen(name); });
        m_buttons << item;
        row->addWidget(item, 1);
    }
    // m_selected starts at -1, so this first call gets past the equality test and highlights item
    // 0.
    setCurrentLocation(QStringLiteral("/"));
}

void BottomNavigationBar::setCurrentLocation(const QString &location)
{
    const int index = selectedIndexFor(location);
    if (index == m_selected)
        return;
    m_selected = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        static_cast<BarItem *>(m_buttons[i])->setSelected(i == index);
}

void BottomNavigationBar::setLanguage(const QString &language)
{
    // Route names are the same in each language, so the buttons, their handlers and the selection
    // can stay.
    m_destinations = destinations(language);
    for (int i = 0; i < m_buttons.size() && i < m_destinations.size(); ++i)
        static_cast<BarItem *>(m_buttons[i])->setLabel(m_destinations[i].label);
}

// An index out of range yields an empty string, as value() falls back to a default Destination.
QString BottomNavigationBar::labelAt(int index) const { return m_destinations.value(index).label; }
