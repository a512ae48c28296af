/*
 * Builds the side menu as plain data and answers where an entry leads and whether it is marked.
 * Role flags choose the list, the language code or the localized texts fill in the labels, and
 * every element leaves here as a SideMenuEntry value. The functions share no state, so the same
 * arguments give an equal list again. Targets and locations meet in the two selection tests, which
 * read the current location as path plus query, the operator tabs being told apart by the query
 * alone.
 */
#include "features/dashboard/presentation/widgets/side_menu_entries.h"

#include "kit/l10n/app_localizations.h"

// The code is compared exactly, so "pl" gives Polish while "pl_PL" or an empty code falls through
// to English.
QString byLanguage(const QString &language, const QString &pl, const QString &it, const QString &en)
{
    if (language == QLatin1String("pl"))
        return pl;
    if (language == QLatin1String("it"))
        return it;
    return en;
}

namespace {
using Kind = SideMenuEntry::Kind;

// Key, path and action keep their defaults, so a header has nothing to navigate to.
SideMenuEntry header(QString label)
{
    SideMenuEntry e;
    e.kind = Kind::sectionHeader;
    e.label = std::move(label);
    return e;
}

// Leaves routeName empty and sets the path, which effectiveTargetPath then returns unchanged.
SideMenuEntry entry(QString label, QString icon, QString key, QString path, bool indented = false, QString hint = {})
{
    SideMenuEntry e;
    e.kind = Kind::entry;
    e.label = std::move(label);
    e.hint = std::move(hint);
    e.icon = std::move(icon);
    e.key = std::move(key);
    e.path = std::move(path);
    e.indented = indented;
    return e;
}
} // namespace

QList<SideMenuEntry> sideMenuEntries(const QString &lang, const AppLocalizations &texts, bool isParishioner,
                                     bool isSuperadmin)
{
    const QString ctrlK = QStringLiteral("(Ctrl+K)");
    // This branch returns before isSuperadmin is looked at, so a parishioner with both flags set
    // still gets the short list.
    if (isParishioner) {
        SideMenuEntry order;
        // Set up field by field because entry() would give it the wrong kind and no action. It has
        // no path: the action says what it does.
        order.kind = Kind::actionTile;
        order.label = byLanguage(lang, "Zamów intencję", "Richiedi intenzione", "Order Mass Intention");
        order.icon = QStringLiteral("add_circle_outline");
        order.key = QStringLiteral("side_menu_quick_intention_button");
        order.action = SideMenuEntry::Action::quickIntention;
        return {
            entry(byLanguage(lang, "Pulpit wiernego", "Cruscotto del fedele", "Parishioner Dashboard"), "home",
                  "side_menu_dashboard", "/", false, ctrlK),
            header(byLanguage(lang, "PARAFIA", "PARROCCHIA", "PARISH")),
            entry(byLanguage(lang, "Księga intencji", "Registro delle intenzioni", "Book of Intentions"),
                  "edit_calendar", "side_menu_intentions", "/intentions"),
            order,
        };
    }

    QList<SideMenuEntry> list{
        header(byLanguage(lang, "Kancelaria", "Cancelleria", "Chancery")),
        entry(byLanguage(lang, "Pulpit", "Cruscotto", "Dashboard"), "dashboard", "side_menu_dashboard", "/", false,
              ctrlK),
        entry(byLanguage(lang, "Intencje", "Intenzioni", "Intentions"), "edit_calendar", "side_menu_intentions",
              "/intentions"),
        entry(byLanguage(lang, "Wydruki", "Stampe", "Printouts"), "print_outlined", "side_menu_printouts", "/printouts"),
        header(byLanguage(lang, "Kartoteki", "Registri", "Registries")),
        entry(byLanguage(lang, "Rodziny", "Famiglie", "Families"), "family_restroom", "side_menu_families", "/families",
              true),
        entry(byLanguage(lang, "Chrzty", "Battesimi", "Baptisms"), "water_drop", "side_menu_baptisms", "/baptisms", true),
        entry(byLanguage(lang, "I Komunie", "Prime Comunioni", "First Communions"), "ihs", "side_menu_first_communions",
              "/first-communions", true),
        entry(byLanguage(lang, "Bierzmowania", "Cresime", "Confirmations"), "local_fire_department",
              "side_menu_confirmations", "/confirmations", true),
        entry(byLanguage(lang, "Śluby", "Matrimoni", "Marriages"), "favorite_border", "side_menu_marriages",
              "/marriages", true),
        entry(byLanguage(lang, "Pogrzeby", "Funerali", "Funerals"), "church", "side_menu_funerals", "/funerals", true),
        header(byLanguage(lang, "Komunikacja", "Comunicazione", "Communication")),
        entry(byLanguage(lang, "Newslettery", "Newsletter", "Newsletters"), "mark_email_read", "side_menu_marketing",
              "/marketing"),
    };
    // Everything above is common to staff and operators; the operator section is appended after
    // it.
    if (!isSuperadmin)
        return list;

    list << header(texts.administrationCategory());
    list << entry(texts.dashboard(), "dns", "side_menu_superadmin", "/admin/core", true);
    // The position in this list decides the tab number and the key, so reordering or inserting a
    // row changes both for the rows behind it.
    const QList<std::pair<QString, QString>> tabs{{texts.dioceses(), "account_balance"},
                                                  {texts.parishes(), "church"},
                                                  {texts.accountsManagement(), "people_alt"},
                                                  {texts.finances(), "credit_card"},
                                                  {texts.backups(), "security"}};
    // Numbers start at 1 because tab 0 belongs to the "/admin/core" entry above: dioceses (i = 0)
    // gets tab 1 and "side_menu_admin_tab_1", backups (i = 4) gets tab 5.
    for (int i = 0; i < tabs.size(); ++i) {
        SideMenuEntry link;
        link.kind = Kind::tabLink;
        link.label = tabs[i].first;
        link.icon = tabs[i].second;
        link.key = QStringLiteral("side_menu_admin_tab_%1").arg(i + 1);
        link.tab = i + 1;
        link.indented = true;
        list << link;
    }
    return list;
}

QList<SideMenuEntry> sideMenuFooter(const AppLocalizations &texts)
{
    SideMenuEntry help;
    help.kind = Kind::actionTile;
    help.label = texts.help();
    help.icon = QStringLiteral("support_agent");
    help.key = QStringLiteral("side_menu_help");
    help.action = SideMenuEntry::Action::help;
    SideMenuEntry logout;
    logout.kind = Kind::actionTile;
    logout.label = texts.logout();
    logout.icon = QStringLiteral("logout");
    logout.key = QStringLiteral("side_menu_logout");
    logout.action = SideMenuEntry::Action::logout;
    return {entry(texts.settings(), "settings_outlined", "side_menu_settings", "/settings"), help, logout};
}

// An explicit path wins over the name. The named cases come before the general rule because
// "dashboard" and "newsletterEditor" do not match their paths; another name just gets a slash, so
// "families" becomes "/families". With both arguments empty the result is "/".
QString effectiveTargetPath(const QString &routeName, const QString &path)
{
    if (!path.isEmpty())
        return path;
    if (routeName == QLatin1String("dashboard") || routeName == QLatin1String("/"))
        return QStringLiteral("/");
    if (routeName == QLatin1String("marketing"))
        return QStringLiteral("/marketing");
    if (routeName == QLatin1String("newsletterEditor"))
        return QStringLiteral("/newsletter-editor");
    if (routeName.startsWith(u'/'))
        return routeName;
    return QStringLiteral("/") + routeName;
}

bool isEntrySelected(const QString &target, const QString &location)
{
    // The query is cut off for the path comparisons: "/families?sort=name" is compared as
    // "/families".
    const qsizetype q = location.indexOf(u'?');
    const QString path = q < 0 ? location : location.left(q);
    // "/" and "/dashboard" are two names of one page, so either target is marked at either
    // location.
    if (target == QLatin1String("/") || target == QLatin1String("/dashboard"))
        return path == QLatin1String("/") || path == QLatin1String("/dashboard");
    if (target == QLatin1String("/admin/core")) {
        // Looks at the whole location, since the tab stands in the query. "/admin/core" and
        // "/admin/core?tab=0" mark this entry; "/admin/core?tab=3" leaves the mark to the tab
        // link.
        if (location.contains(QLatin1String("tab=")) && !location.contains(QLatin1String("tab=0")))
            return false;
        return path == QLatin1String("/admin/core");
    }
    // The added slash keeps the match to whole segments: "/families" is marked at "/families/12"
    // but not at "/families-old".
    return path == target || path.startsWith(target + QStringLiteral("/"));
}

// Tab 3 is marked at "/admin/core?tab=3"; a location without a tab marks no link.
bool isTabLinkSelected(int tab, const QString &location)
{
    return location.startsWith(QLatin1String("/admin/core")) && location.contains(QStringLiteral("tab=%1").arg(tab));
}
