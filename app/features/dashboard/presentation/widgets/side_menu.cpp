/*
 * Builds the navigation menu from session, parish and language, and marks the entry that fits the
 * current location. The header is made once; the body beneath it, with parish tile, parish
 * selector, scrolled entries and fixed footer, is thrown away and built anew on each change of
 * that data. Clicks ask the owner to close the drawer where needed and then go through the router,
 * a dialog or the session. The location is kept outside the body, so a rebuild can restore the
 * mark.
 */
#include "features/dashboard/presentation/widgets/side_menu.h"

#include "base/config/asset_store.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/session_state.h"
#include "kit/router/router.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/shell_dialogs.h"
#include "kit/ui/snack_bar.h"
#include "kit/ui/text_elide.h"
#include "kit/widgets/liquid_parish_selector.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/rounded_image.h"
#include "features/dashboard/presentation/widgets/side_menu_entries.h"
#include "features/dashboard/presentation/widgets/side_menu_item.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "kit/l10n/app_localizations.h"
#include "kit/l10n/locale_notifier.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QFrame *divider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("menuDivider"));
    line->setFixedHeight(1);
    return line;
}

// The parish tile: logo, name in up to two lines, role badge and a subtitle; a button.
class ParishTile : public QAbstractButton {
public:
    // The labels first receive the full texts; resizeEvent shortens them once their width is
    // known. The uncut strings stay in members for that purpose, and the full name remains within
    // reach as tooltip and accessible name.
    ParishTile(QWidget *logo, const QString &title, const QString &fullName, const QString &badge,
               const QString &subtitle)
        : m_title(new QLabel), m_subtitle(new QLabel), m_titleText(title), m_subtitleText(subtitle)
    {
        setObjectName(QStringLiteral("parishTile"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(fullName);
        setAccessibleName(fullName);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(12);
        row->addWidget(logo, 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        m_title->setObjectName(QStringLiteral("parishTileTitle"));
        m_title->setFont(themeFont(15, QFont::Bold));
        // Names and e-mail addresses are data: as plain text, a name containing angle brackets is
        // shown as written and not read as markup.
        m_title->setTextFormat(Qt::PlainText);
        column->addWidget(m_title);
        auto *badgeLabel = new QLabel(badge);
        badgeLabel->setObjectName(QStringLiteral("parishTileBadge"));
        badgeLabel->setFont(themeFont(11, QFont::DemiBold));
        column->addWidget(badgeLabel, 0, Qt::AlignLeft);
        m_subtitle->setObjectName(QStringLiteral("parishTileSubtitle"));
        m_subtitle->setFont(themeFont(12, QFont::Normal));
        m_subtitle->setTextFormat(Qt::PlainText);
        m_subtitle->setToolTip(subtitle);
        column->addWidget(m_subtitle);
        column->addStretch(1);
        row->addLayout(column, 1);
        // The mouse passes through the labels, so pressing on the text presses the tile.
        for (QLabel *l : {m_title, badgeLabel, m_subtitle})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_title->setText(title);
        m_subtitle->setText(subtitle);
    }

    QString titleText() const { return m_titleText; }

protected:
    // Shortens from the stored full texts and not from what the labels show now. Otherwise a tile
    // that was once narrow would keep its cut text after growing wide again.
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        const int width = m_title->width();
        m_title->setText(elideToLines(m_titleText, m_title->font(), width, 2));
        m_subtitle->setText(m_subtitle->fontMetrics().elidedText(m_subtitleText, Qt::ElideRight, m_subtitle->width()));
    }
    // QAbstractButton leaves painting to its subclasses. Here just the styled background is drawn,
    // since the labels and the logo paint themselves.
    void paintEvent(QPaintEvent *) override
    {
        paintStyledBackground(this);
    }

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QString m_titleText;
    QString m_subtitleText;
};

} // namespace

// The header and the divider stay for the menu's lifetime. The first rebuild adds the body below
// them, and the connected signals replace it later.
SideMenu::SideMenu(ProviderContainer &container, Router &router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(&router), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("sideMenu"));
    setAttribute(Qt::WA_StyledBackground);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(buildHeader());
    m_column->addWidget(divider());

    // Rebuilt whenever what it shows changes: parish, logo, user, roles, visited parish, language.
    auto &session = sessionStateProvider(container);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &SideMenu::rebuild);
    connect(&logoNotifierProvider(container), &LogoNotifier::stateChanged, this, &SideMenu::rebuild);
    connect(&session, &SessionState::authChanged, this, &SideMenu::rebuild);
    connect(&session, &SessionState::rolesChanged, this, &SideMenu::rebuild);
    connect(&session, &SessionState::visitedParishChanged, this, &SideMenu::rebuild);
    connect(&localeNotifierProvider(container), &LocaleNotifier::stateChanged, this, &SideMenu::rebuild);
    rebuild();
}

// From 600 up the width is fixed; below that it is 85% of the screen, cut to a whole number: 390
// gives 331.5 and so 331. The scaffold uses it for its drawer as well.
int SideMenu::widthFor(int screenWidth) { return screenWidth >= 600 ? wideWidth : int(screenWidth * 0.85); }

QString SideMenu::language() const { return l10n(this).localeName(); }

QWidget *SideMenu::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(18, 18, 16, 14);
    row->setSpacing(12);
    auto *logo = new RoundedImage(AssetStore::path(QStringLiteral("assets/images/sorvia.png")), QSize(44, 44), 10);
    // When the image cannot be loaded, its widget is deleted on the spot, which is simple because
    // no layout holds it yet. A box of the same 44 by 44 takes its place; its margins of 10 leave
    // exactly 24 for the icon.
    if (logo->isLoaded()) {
        logo->setObjectName(QStringLiteral("productMark"));
        row->addWidget(logo);
    } else {
        delete logo;
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("productMarkFallback"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setFixedSize(44, 44);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(10, 10, 10, 10);
        auto *church = new IconView(QStringLiteral("church"), 24);
        church->setObjectName(QStringLiteral("productMarkFallbackIcon"));
        inner->addWidget(church);
        row->addWidget(box);
    }
    auto *name = new QLabel(QStringLiteral("Sorvia"));
    name->setObjectName(QStringLiteral("productName"));
    QFont nameFont = themeFont(22, QFont::Bold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    name->setFont(nameFont);
    row->addWidget(name, 1);
    return header;
}

// Works out the tile's texts along two paths. A parishioner sees the visited parish with its city
// and diocese, or general words when none is active; other users see the current parish and their
// own e-mail. The texts are fixed when the tile is built, so a change reaches them through
// rebuild.
QWidget *SideMenu::buildParishTile()
{
    const QString lang = language();
    const QString fallback = byLanguage(lang, "Parafia", "Parrocchia", "Parish");
    auto &session = sessionStateProvider(m_container);
    const auto &parish = currentParishProvider(m_container).state();

    QString fullName = fallback;
    QString displayName = fallback;
    QString subtitle;
    if (session.isParishioner()) {
        const auto &visited = session.activeVisitedParish();
        if (visited && !visited->name.isEmpty())
            fullName = visited->name;
        if (visited)
            displayName = visited->name;
        subtitle = visited ? visited->city + QStringLiteral(" • ") + visited->diocese
                           : byLanguage(lang, "Wspólnota wiernych", "Comunità dei fedeli", "Parish Community");
    } else {
        // A parish still carrying its sign-up placeholder reads as the neutral word.
        if (parish_switch::isConfigured(parish))
            fullName = parish->name;
        // A missing short name and one made only of spaces both end up empty, and the full name is
        // shown instead.
        const QString shortName = parish_switch::isConfigured(parish) && parish->shortName ? parish->shortName->trimmed() : QString();
        displayName = shortName.isEmpty() ? fullName : shortName;
        const auto &user = session.auth().user;
        subtitle = user && !user->email.isEmpty() ? user->email : byLanguage(lang, "Połączono", "Connesso", "Connected");
    }
    // Superadmin is tested first, so that badge wins if both roles apply.
    const QString badge = session.isSuperadmin() ? QStringLiteral("Superadmin")
                          : session.isParishioner() ? byLanguage(lang, "Wierny", "Fedele", "Parishioner")
                                                    : byLanguage(lang, "Aktywna", "Attiva", "Active");

    // With the container: a logo synced from another computer is a storage key that needs a signed address.
    auto *logo = new ParishLogoWidget(m_container, 56, 56, displayName, parish ? parish->logoPath : std::nullopt, true);
    auto *tile = new ParishTile(logo, displayName, fullName, badge, subtitle);
    connect(tile, &QAbstractButton::clicked, this, [this] {
        Q_EMIT closeDrawerRequested();
        if (m_router)
            m_router->go(QStringLiteral("/settings"));
    });
    return tile;
}

// Replaces the whole body below the header. Pointers to items obtained earlier must not be kept
// across this call, as the old items are deleted with their body.
void SideMenu::rebuild()
{
    if (m_body) {
        // The old body is hidden at once but deleted later, because a rebuild may start from a
        // click on one of its own items, such as signing out, whose handler is still running.
        m_column->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    // Cleared together with the old body, so that the selection code never walks over items
    // awaiting deletion.
    m_items.clear();
    m_body = new QWidget;
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto *tileBox = new QVBoxLayout;
    tileBox->setContentsMargins(10, 10, 10, 8);
    tileBox->setSpacing(8);
    tileBox->addWidget(buildParishTile());
    tileBox->addWidget(new LiquidParishSelector(m_container));
    body->addLayout(tileBox);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sideMenuScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(10, 4, 10, 10);
    entries->setSpacing(2);

    auto &session = sessionStateProvider(m_container);
    const AppLocalizations &texts = l10n(this);
    const QString lang = language();
    // Turns one entry description into a widget for the list or the footer. The click handlers
    // outlive the description and therefore copy the target, tab or action they need instead of
    // referring to e.
    auto addEntry = [&](const SideMenuEntry &e, QVBoxLayout *into) {
        if (e.kind == SideMenuEntry::Kind::sectionHeader) {
            auto *label = new QLabel(e.label);
            label->setObjectName(QStringLiteral("sideMenuSectionHeader"));
            QFont f = themeFont(11, QFont::Bold);
            f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
            f.setCapitalization(QFont::AllUppercase);
            label->setFont(f);
            // The first header in a layout gets 8 above it, later ones 16 to set the sections
            // apart.
            label->setContentsMargins(12, into->count() == 0 ? 8 : 16, 12, 6);
            into->addWidget(label);
            return;
        }
        auto *item = new SideMenuItem(e.label, e.icon, e.hint, e.indented);
        // The key is what item() searches for. An entry without one gets no property and uses its
        // label as accessible name.
        if (!e.key.isEmpty())
            item->setProperty("menuKey", e.key);
        item->setAccessibleName(e.key.isEmpty() ? e.label : e.key);
        switch (e.kind) {
        case SideMenuEntry::Kind::entry: {
            const QString target = effectiveTargetPath(e.routeName, e.path);
            item->setSelectionRule([target](const QString &loc) { return isEntrySelected(target, loc); });
            connect(item, &QAbstractButton::clicked, this, [this, target, item] { navigate(target, item); });
            break;
        }
        // Several links lead to one page and differ only in the query: tab 2 opens
        // /admin/core?tab=2. That is why the selection rule gets the tab number and not a path.
        // Unlike a plain entry, a tab link calls the router even when it is already marked.
        case SideMenuEntry::Kind::tabLink: {
            const int tab = e.tab;
            item->setSelectionRule([tab](const QString &loc) { return isTabLinkSelected(tab, loc); });
            connect(item, &QAbstractButton::clicked, this, [this, tab] {
                Q_EMIT closeDrawerRequested();
                if (m_router)
                    m_router->go(QStringLiteral("/admin/core?tab=%1").arg(tab));
            });
            break;
        }
        // An action opens a dialog or ends the session without being a place of its own, so it
        // gets no selection rule.
        case SideMenuEntry::Kind::actionTile:
            connect(item, &QAbstractButton::clicked, this, [this, action = e.action] {
                auto &dialogs = shellDialogsProvider(m_container);
                switch (action) {
                case SideMenuEntry::Action::quickIntention:
                    Q_EMIT closeDrawerRequested();
                    dialogs.showIntentionForm(this, QDateTime::currentDateTime(), QStringLiteral("18:00"));
                    break;
                case SideMenuEntry::Action::help:
                    Q_EMIT closeDrawerRequested();
                    dialogs.showSupportContactDialog(this);
                    break;
                case SideMenuEntry::Action::logout:
                    sessionStateProvider(m_container).signOut();
                    break;
                case SideMenuEntry::Action::none:
                    break;
                }
            });
            item->setDestructive(e.action == SideMenuEntry::Action::logout);
            break;
        case SideMenuEntry::Kind::sectionHeader:
            break;
        }
        if (e.icon == QLatin1String("ihs"))
            item->setToolTip(e.label);
        m_items << item;
        into->addWidget(item);
    };

    for (const SideMenuEntry &e : sideMenuEntries(lang, texts, session.isParishioner(), session.isSuperadmin()))
        addEntry(e, entries);
    entries->addStretch(1);
    // The list must have its layout before it is handed over; Qt does not show the contents of a
    // layout added afterwards.
    scroll->setWidget(list);
    m_scroll = scroll;
    body->addWidget(scroll, 1);

    body->addWidget(divider());
    auto *footer = new QVBoxLayout;
    footer->setContentsMargins(10, 8, 10, 12);
    footer->setSpacing(2);
    // The footer is laid out beside the scroll area and not inside it, so it stays in view however
    // long the list is. Its items still join m_items and take part in the selection.
    for (const SideMenuEntry &e : sideMenuFooter(texts))
        addEntry(e, footer);
    body->addLayout(footer);

    m_column->addWidget(m_body, 1);
    // New items do not know the location yet; this gives it to them and brings back the mark the
    // old body had.
    updateSelection();
}

void SideMenu::navigate(const QString &target, SideMenuItem *item)
{
    // Sent before the test below, so that choosing the entry of the page already open still closes
    // the drawer.
    Q_EMIT closeDrawerRequested();
    // An entry is marked on the pages under it too (a preview under the printouts); from there
    // it leads back to its own page, and only on that page does it stay put.
    const bool here = item->isSelected() && (QUrl(m_location).path() == target || target == QLatin1String("/"));
    if (here || !m_router)
        return;
    // Reached only when the page really changes: a message about the old page does not follow to
    // the new one.
    snackBarMessengerProvider(m_container).hideCurrent();
    m_router->go(target);
}

void SideMenu::setCurrentLocation(const QString &location)
{
    m_location = location;
    updateSelection();
}

// Every item receives the location, but just the first selected one inside the scrolled list is
// remembered for scrolling. Footer items can be marked too, yet they are always in view and need
// no scrolling.
void SideMenu::updateSelection()
{
    SideMenuItem *marked = nullptr;
    for (SideMenuItem *item : std::as_const(m_items)) {
        item->setCurrentLocation(m_location);
        if (item->isSelected() && !marked && m_scroll && m_scroll->widget()->isAncestorOf(item))
            marked = item;
    }
    // The marked entry is scrolled into view once the list has its size.
    if (marked)
        QMetaObject::invokeMethod(
            this,
            [scroll = m_scroll, item = QPointer<SideMenuItem>(marked)] {
                if (scroll && item)
                    scroll->ensureWidgetVisible(item, 0, 24);
            },
            Qt::QueuedConnection);
}

// A style sheet does not react by itself to a changed dynamic property, so the widget is polished
// again to have its rules matched anew.
void SideMenu::setDrawerMode(bool drawer)
{
    setProperty("drawer", drawer);
    repolish(this);
}

// Returns the first item with that key, or null when there is none, for instance because the
// user's role leaves the entry out. The pointer is good only until the next rebuild.
SideMenuItem *SideMenu::item(const QString &key) const
{
    for (SideMenuItem *item : m_items)
        if (item->property("menuKey").toString() == key)
            return item;
    return nullptr;
}

QList<SideMenuItem *> SideMenu::items() const { return m_items; }
