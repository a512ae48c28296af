#pragma once

#include <QList>
#include <QString>

class AppLocalizations;

// One element of the side menu, as data: the menu widget draws these.
struct SideMenuEntry {
    enum class Kind { sectionHeader, entry, actionTile, tabLink };
    enum class Action { none, quickIntention, help, logout };

    Kind kind = Kind::entry;
    QString label;
    QString hint;      // shown after the label, e.g. "(Ctrl+K)"
    QString icon;      // a name of the shipped icon set
    QString key;       // the entry's key (object name), may be empty
    QString routeName; // for entries
    QString path;      // for entries; "" means: by route name
    bool indented = false;
    int tab = 0;       // for tab links
    Action action = Action::none;

    bool operator==(const SideMenuEntry &) const = default;
};

// Picks the text of the active language: Polish, Italian, else English.
QString byLanguage(const QString &language, const QString &pl, const QString &it, const QString &en);

// The scrolling entries: the parishioner's, or the staff's with the operator section for
// operators (never for a parishioner).
QList<SideMenuEntry> sideMenuEntries(const QString &language, const AppLocalizations &texts, bool isParishioner,
                                     bool isSuperadmin);
// The fixed footer: settings, help, log out.
QList<SideMenuEntry> sideMenuFooter(const AppLocalizations &texts);

// Where an entry goes: the path when set, else by route name.
QString effectiveTargetPath(const QString &routeName, const QString &path);
// Whether an entry with this target is marked for the location (path and query).
bool isEntrySelected(const QString &targetPath, const QString &location);
// Whether operator tab link `tab` is marked for the location.
bool isTabLinkSelected(int tab, const QString &location);
