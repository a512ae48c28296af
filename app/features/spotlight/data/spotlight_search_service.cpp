/*
 * Answers spotlight queries from two sources: fixed lists of actions and pages matched in memory,
 * and table searches run through the database. search() trims the query, takes the matching fixed
 * items first and, when there is text and the category calls for records, submits a job that
 * appends rows table by table. recordSearches() describes each table as data, and searchRecords()
 * turns one description into SQL and its rows into items. An item carries an action that looks up
 * the openers only when it is run.
 */
#include "features/spotlight/data/spotlight_search_service.h"

#include "data/local/app_database.h"
#include "data/local/sql_functions.h"
#include "features/spotlight/domain/spotlight_openers.h"

#include <QDateTime>

namespace spotlight {

namespace {

using Form = SpotlightOpeners::Form;

// The form and parish id are copied into the action, so it stays usable after the search that made
// it has ended. The openers come from the container passed in when the action runs.
SpotlightAction openForm(Form form, const QString &parishId)
{
    return [form, parishId](QWidget *context, ProviderContainer &c) {
        spotlightOpenersProvider(c)->openForm(form, context, c, parishId);
    };
}

// The widget argument is ignored, because changing the route needs only the container.
SpotlightAction goTo(const QString &route)
{
    return [route](QWidget *, ProviderContainer &c) { spotlightOpenersProvider(c)->goToRoute(route, c); };
}

QList<SpotlightItem> quickActions(const QString &parishId)
{
    // The label is searched too, so typing "formularz" brings up the seven entries that share it.
    // The last two have labels of their own.
    const QString form = QStringLiteral("Formularz");
    return {
        {"action_new_baptism", "Nowy Chrzest", "Dodaj nowy wpis do Księgi Ochrzczonych", "water_drop", form,
         QColor("#3B82F6"), openForm(Form::baptism, parishId)},
        {"action_new_first_communion", "Nowa I Komunia", "Dodaj wpis do Księgi Pierwszych Komunii", "menu_book", form,
         QColor("#EAB308"), openForm(Form::firstCommunion, parishId)},
        {"action_new_confirmation", "Nowe Bierzmowanie", "Dodaj wpis do Księgi Bierzmowanych",
         "local_fire_department", form, QColor("#F97316"), openForm(Form::confirmation, parishId)},
        {"action_new_marriage", "Nowy Ślub", "Dodaj wpis do Księgi Małżeństw", "favorite_border", form,
         QColor("#EC4899"), openForm(Form::marriage, parishId)},
        {"action_new_funeral", "Nowy Pogrzeb / Zgon", "Dodaj wpis do Księgi Zmarłych", "church", form,
         QColor("#6B7280"), openForm(Form::funeral, parishId)},
        {"action_new_family", "Nowa Rodzina", "Utwórz nową kartotekę rodzinną", "family_restroom", form,
         QColor("#10B981"), openForm(Form::family, parishId)},
        {"action_new_intention", "Nowa Intencja Mszalna", "Zapisz nową intencję mszalną w kalendarzu",
         "description", form, QColor("#6366F1"), openForm(Form::intention, parishId)},
        {"action_data_quality", "Jakość i Spójność Bazy Danych",
         "Skanuj bazy parafialne w poszukiwaniu anomalii i napraw błędy", "verified_user", "Narzędzie",
         QColor("#14B8A6"), openForm(Form::dataQuality, parishId)},
        {"action_printouts", "Księgi i Zaświadczenia (Wydruki PDF)",
         "Pamiątki sakramentów, księgi metrykalne i zaświadczenia parafialne", "print", "Wydruki", QColor("#0284C7"),
         goTo("printouts")},
    };
}

QList<SpotlightItem> navigationItems()
{
    const QString nav = QStringLiteral("Nawigacja");
    // Capturing by reference works because the lambda is used only before the function returns;
    // the action keeps its own copy of the route. The route is read as Latin-1, so route names
    // have to stay plain ASCII. These entries carry no colour of their own.
    auto item = [&](const char *id, const char *title, const char *subtitle, const char *icon, const char *route) {
        return SpotlightItem{id, title, subtitle, icon, nav, std::nullopt, goTo(QString::fromLatin1(route))};
    };
    return {
        item("nav_dashboard", "Pulpit Główny", "Podsumowanie parafii, finanse i kalendarz", "dashboard", "dashboard"),
        item("nav_baptisms", "Księga Ochrzczonych", "Przejdź do pełnej kartoteki chrztów", "water_drop", "baptisms"),
        item("nav_first_communions", "Księga I Komunii Świętej", "Przejdź do kartoteki pierwszych komunii",
             "menu_book", "firstCommunions"),
        item("nav_confirmations", "Księga Bierzmowanych", "Przejdź do kartoteki bierzmowań", "local_fire_department",
             "confirmations"),
        item("nav_marriages", "Księga Małżeństw", "Przejdź do ewidencji ślubów", "favorite_border", "marriages"),
        item("nav_funerals", "Księga Zmarłych", "Przejdź do ewidencji pogrzebów i zmarłych", "church", "funerals"),
        item("nav_families", "Kartoteka Rodzin", "Przejdź do spisu rodzin i adresów", "family_restroom", "families"),
        item("nav_parishioners", "Kartoteka Mieszkańców i Parafian", "Imienny spis wszystkich mieszkańców parafii",
             "person", "registeredParishioners"),
        item("nav_intentions", "Intencje Mszalne i Kalendarz", "Terminarz intencji i grafiki celebracji",
             "calendar_month", "intentions"),
        item("nav_offerings", "Ofiary", "Rejestr ofiar, podsumowanie miesiąca i raporty", "receipt",
             "offerings"),
        item("nav_analytics", "Statystyki", "Zestawienie posług duszpasterskich i kartotek", "analytics", "analytics"),
        item("nav_fundraising", "Zbiórki parafialne", "Zbiórki celowe, kody na stronę WWW i apele", "handshake",
             "fundraising"),
        item("nav_newsletter_editor", "Biuletyn", "Edytor newslettera: bloki, ogłoszenia duszpasterskie i odbiorcy",
             "mail", "newsletterEditor"),
        item("nav_settings", "Ustawienia Parafii i Kopia Zapasowa", "Konfiguracja, dane parafii i zabezpieczenia",
             "settings", "settings"),
        item("nav_help", "Wsparcie IT", "Pomoc: zgłoszenia do zespołu wsparcia i najczęstsze pytania",
             "support_agent", "helpAndSupport"),
        item("nav_explore_parishes", "Eksploruj Parafie w Polsce", "Katalog parafii w Polsce z podziałem na diecezje",
             "church", "exploreParishes"),
        item("nav_prayer_wall", "Ściana Modlitwy Wspólnoty", "Prośby i podziękowania wspólnoty parafialnej",
             "favorite_border", "communityPrayerWall"),
    };
}

// One table's search: which columns are searched, which are read, and how a row reads.
struct RecordSearch {
    SpotlightCategory category;
    // Goes into the SQL as text, so it has to be a fixed name from the code.
    const char *table;
    // Must not be empty: the conditions would join to nothing and leave "AND ()" in the SQL.
    QStringList searched;
    // Columns needed for display but not searched. Whatever toItem uses must be here, in searched,
    // or be id, which is added to each query; a column left out raises no error and reads as empty
    // text.
    QStringList read;
    std::function<SpotlightItem(const QVariantMap &)> toItem;
};

// A column missing from the row gives an invalid QVariant, which counts as null, so it reads the
// same as a database NULL.
QString text(const QVariantMap &row, const char *column)
{
    const QVariant v = row.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

// Takes the stored number as seconds since 1970 and shows the day in the computer's time zone:
// 86400 becomes 02.01.1970 in Poland. NULL gives an empty string, and the caption before it stays.
QString date(const QVariantMap &row, const char *column)
{
    const QVariant v = row.value(QLatin1String(column));
    if (v.isNull())
        return {};
    return QDateTime::fromSecsSinceEpoch(v.toLongLong()).toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
}

// Adds a caption only when there is something to caption, so optional parts leave no dangling
// separator: "12" with "Akt: " and " • " gives "Akt: 12 • ", an empty value gives nothing.
QString when(const QString &value, const QString &before, const QString &after = {})
{
    return value.isEmpty() ? QString() : before + value + after;
}

QString actPrefix(const QString &number) { return when(number, QStringLiteral("Akt: "), QStringLiteral(" • ")); }

// Trimming covers a missing half: an empty first name and "Nowak" give "Nowak", and two empty
// names give an empty string that callers can test for.
QString joinedName(const QString &first, const QString &last) { return (first + QLatin1Char(' ') + last).trimmed(); }

// Built once on first use and then shared, since the entries do not depend on the query or parish.
// The order here is the order of the result groups. Each toItem prefixes the row id with its kind,
// so row 7 of baptisms and row 7 of funerals become "baptism_7" and "funeral_7"; its action opens
// the register's page, not the single record.
const QList<RecordSearch> &recordSearches()
{
    static const QList<RecordSearch> searches{
        {SpotlightCategory::baptisms, "baptisms",
         {"baptized_first_name", "baptized_last_name", "father_first_name", "father_last_name", "mother_first_name",
          "mother_last_name", "baptism_number"},
         {"baptism_date"},
         [](const QVariantMap &r) {
             // Parents with no name at all are left out, so one known parent gives no stray comma
             // and none drops the "Rodzice" part altogether.
             QStringList parents;
             for (const QString &p : {joinedName(text(r, "father_first_name"), text(r, "father_last_name")),
                                      joinedName(text(r, "mother_first_name"), text(r, "mother_last_name"))})
                 if (!p.isEmpty())
                     parents << p;
             return SpotlightItem{
                 "baptism_" + text(r, "id"),
                 text(r, "baptized_first_name") + " " + text(r, "baptized_last_name"),
                 actPrefix(text(r, "baptism_number")) + " Data chrztu: " + date(r, "baptism_date")
                     + when(parents.join(QStringLiteral(", ")), QStringLiteral(" • Rodzice: ")),
                 "water_drop", "Chrzest", QColor("#3B82F6"), goTo("baptisms")};
         }},
        {SpotlightCategory::firstCommunions, "first_communions",
         {"first_name", "last_name", "school_name", "certificate_number"},
         {"communion_date"},
         [](const QVariantMap &r) {
             return SpotlightItem{"communion_" + text(r, "id"), text(r, "first_name") + " " + text(r, "last_name"),
                                  actPrefix(text(r, "certificate_number")) + "Data I Komunii: "
                                      + date(r, "communion_date") + when(text(r, "school_name"), " • Szkoła: "),
                                  "menu_book", "I Komunia", QColor("#EAB308"), goTo("firstCommunions")};
         }},
        {SpotlightCategory::confirmations, "confirmations",
         {"first_name", "last_name", "confirmation_name", "certificate_number"},
         {"date_of_confirmation", "bishop_performing"},
         [](const QVariantMap &r) {
             return SpotlightItem{"confirmation_" + text(r, "id"),
                                  text(r, "first_name") + " " + text(r, "last_name")
                                      + when(text(r, "confirmation_name"), " (Św. ", ")"),
                                  actPrefix(text(r, "certificate_number")) + "Data: " + date(r, "date_of_confirmation")
                                      + when(text(r, "bishop_performing"), " • Szafarz: "),
                                  "local_fire_department", "Bierzmowanie", QColor("#F97316"), goTo("confirmations")};
         }},
        {SpotlightCategory::marriages, "marriages",
         {"husband_first_name", "husband_last_name", "wife_first_name", "wife_last_name", "certificate_number"},
         {"date_of_marriage"},
         [](const QVariantMap &r) {
             return SpotlightItem{"marriage_" + text(r, "id"),
                                  text(r, "husband_first_name") + " " + text(r, "husband_last_name") + " & "
                                      + text(r, "wife_first_name") + " " + text(r, "wife_last_name"),
                                  actPrefix(text(r, "certificate_number")) + "Data ślubu: " + date(r, "date_of_marriage"),
                                  "favorite_border", "Ślub", QColor("#EC4899"), goTo("marriages")};
         }},
        {SpotlightCategory::funerals, "funerals",
         {"deceased_first_name", "deceased_last_name", "funeral_act_number", "cemetery_name"},
         {"death_date"},
         [](const QVariantMap &r) {
             return SpotlightItem{"funeral_" + text(r, "id"),
                                  text(r, "deceased_first_name") + " " + text(r, "deceased_last_name"),
                                  actPrefix(text(r, "funeral_act_number")) + "Data zgonu: " + date(r, "death_date")
                                      + when(text(r, "cemetery_name"), " • Cmentarz: "),
                                  "church", "Pogrzeb", QColor("#6B7280"), goTo("funerals")};
         }},
        {SpotlightCategory::families, "families",
         {"family_name", "address_street", "address_city", "address_postal_code"},
         {"address_house_number", "address_apartment_number"},
         [](const QVariantMap &r) {
             // Blank parts are skipped before joining, which avoids double spaces: street
             // "Lipowa", house 5, apartment 3 and city "Kraków" give "Lipowa 5 m. 3 Kraków". The
             // postal code can be searched for but is not shown.
             QStringList parts;
             const QString apartment = text(r, "address_apartment_number").trimmed();
             for (const QString &p : {text(r, "address_street"), text(r, "address_house_number"),
                                      apartment.isEmpty() ? QString() : QStringLiteral("m. ") + apartment,
                                      text(r, "address_city")})
                 if (!p.trimmed().isEmpty())
                     parts << p.trimmed();
             const QString address = parts.join(QLatin1Char(' '));
             return SpotlightItem{"family_" + text(r, "id"), "Rodzina " + text(r, "family_name"),
                                  "Adres: " + (address.isEmpty() ? QStringLiteral("Brak adresu") : address),
                                  "family_restroom", "Rodzina", QColor("#10B981"), goTo("families")};
         }},
        {SpotlightCategory::parishioners, "family_card_people",
         {"first_name", "last_name", "contact_info"},
         {"date_of_birth"},
         [](const QVariantMap &r) {
             return SpotlightItem{"person_" + text(r, "id"), text(r, "first_name") + " " + text(r, "last_name"),
                                  "Mieszkaniec • Data ur.: " + date(r, "date_of_birth")
                                      + when(text(r, "contact_info"), " • Tel/Kontakt: "),
                                  "person", "Parafianin", QColor("#059669"), goTo("registeredParishioners")};
         }},
        {SpotlightCategory::intentions, "intentions",
         {"description", "ordered_by", "time"},
         {"intention_date"},
         [](const QVariantMap &r) {
             // The title is the intention's description; the hour is shown as stored, unlike the
             // date.
             return SpotlightItem{"intention_" + text(r, "id"), text(r, "description"),
                                  "Data: " + date(r, "intention_date") + when(text(r, "time"), " o godz. ")
                                      + when(text(r, "ordered_by"), " • Zamawia: "),
                                  "calendar_month", "Intencja", QColor("#6366F1"), goTo("intentions")};
         }},
        {SpotlightCategory::masses, "masses",
         {"mass_time", "notes"},
         {"mass_date"},
         [](const QVariantMap &r) {
             return SpotlightItem{"mass_" + text(r, "id"), "Msza Święta o godz. " + text(r, "mass_time"),
                                  "Data: " + date(r, "mass_date") + when(text(r, "notes"), " • "), "church", "Msza",
                                  QColor("#8B5CF6"), goTo("masses")};
         }},
    };
    return searches;
}

// The as-typed, lower-case, upper-case and capitalised forms, each once.
QStringList patternsFor(const QString &q)
{
    // Several spellings are tried so that a match does not rest on how LIKE treats the case of
    // letters such as Ł. "łUKASZ" gives "łUKASZ", "łukasz", "ŁUKASZ" and "Łukasz"; "anna" gives
    // three, as its lower-case form is a duplicate.
    QStringList forms{q, q.toLower(), q.toUpper(), q.left(1).toUpper() + q.mid(1).toLower()};
    forms.removeDuplicates();
    QStringList patterns;
    for (const QString &form : forms)
        patterns << db::likeContainsPattern(form);
    return patterns;
}

QList<SpotlightItem> searchRecords(db::Connection &c, const RecordSearch &s, const QStringList &patterns,
                                   const QString &parishId)
{
    QStringList columns{QStringLiteral("id")};
    columns << s.searched << s.read;
    QStringList any;
    // Bound values must follow the order of the question marks: the parish id first, then the
    // patterns column by column. Seven searched columns in baptisms and four patterns make 28
    // conditions and 29 values.
    QVariantList args{parishId};
    for (const QString &column : s.searched)
        for (const QString &pattern : patterns) {
            // Backslash is declared the escape character, so that a pattern can hold a literal %
            // or _ sign.
            any << column + QStringLiteral(" LIKE ? ESCAPE '\\'");
            args << pattern;
        }
    // Only names from the static table and a numeric limit are put into the text; what the user
    // typed travels as bound values. The first arg() call fills %1 to %3 together, leaving %4 for
    // the second. The limit holds for each table, so a search over all nine can return nine times
    // as many records. Rows of other parishes and rows marked deleted are filtered out here.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE parish_id = ? AND is_deleted = 0 AND (%3) LIMIT %4")
                            .arg(columns.join(QStringLiteral(", ")), QLatin1String(s.table),
                                 any.join(QStringLiteral(" OR ")))
                            .arg(SpotlightSearchService::rowsPerTable);
    QList<SpotlightItem> items;
    for (const QVariantMap &row : c.query(sql, args))
        items << s.toItem(row);
    return items;
}

} // namespace

// Matches on title, subtitle or label, ignoring case. The query is expected to be trimmed already,
// as search() does; an empty one returns the whole list.
QList<SpotlightItem> SpotlightSearchService::matchQuickActionsAndNavigation(const QString &query,
                                                                           const QString &parishId)
{
    QList<SpotlightItem> all = quickActions(parishId) + navigationItems();
    if (query.isEmpty())
        return all;
    const QString needle = query.toLower();
    QList<SpotlightItem> matched;
    for (SpotlightItem &item : all)
        if (item.title.toLower().contains(needle) || item.subtitle.toLower().contains(needle)
            || item.categoryLabel.toLower().contains(needle))
            matched << std::move(item);
    return matched;
}

QFuture<QList<SpotlightItem>> SpotlightSearchService::search(const QString &query,
                                                             std::optional<SpotlightCategory> category,
                                                             const QString &parishId)
{
    const QString q = query.trimmed();
    QList<SpotlightItem> items;
    // Choosing either actions or navigation yields both kinds, as they are matched together.
    if (!category || *category == SpotlightCategory::actions || *category == SpotlightCategory::navigation)
        items = matchQuickActionsAndNavigation(q, parishId);
    // No database job is needed here. A record category with a blank query therefore answers at
    // once with an empty list.
    if (q.isEmpty() || (category && (*category == SpotlightCategory::actions || *category == SpotlightCategory::navigation)))
        return QtFuture::makeReadyFuture(items);
    const QStringList patterns = patternsFor(q);
    // The job may run after search() has returned, so it holds copies of everything it needs;
    // mutable lets it append to its copy of the fixed items, which stay ahead of the records.
    return m_database.submit([items, patterns, category, parishId](db::Connection &c) mutable {
        for (const RecordSearch &s : recordSearches())
            if (!category || *category == s.category)
                items += searchRecords(c, s, patterns, parishId);
        return items;
    });
}

} // namespace spotlight
