/*
 * Generates repeatable sample records and keeps a table, a search field and a preset bar in step
 * with them. A new search or preset is stored, the selection is cleared and rebuild() derives the
 * shown rows from the full list, then hands them to the table. A tick leaves the rows alone and
 * goes straight to selectionChanged(), which updates the table's marks and the bulk bar. The
 * selection is a set of record ids whose size is compared with the number of shown rows, so ids
 * must be unique and the set must hold shown records only.
 */
#pragma once

// A register list page as the registers build it, over made-up baptisms: the list template,
// the data table, presets, search, bulk actions, print and book menus. For tests, screenshots
// and benchmarks; the program itself has no such page.

#include "kit/presentation/records_bulk_actions_bar.h"
#include "kit/presentation/records_data_menu_button.h"
#include "kit/presentation/saved_views_filter_bar.h"
#include "base/utils/act_number_sort_utils.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/liquid_search_field.h"
#include "kit/widgets/status_badge.h"
#include "kit/widgets/text_controller.h"
#include "features/sacraments/presentation/sacrament_data_table.h"
#include "features/sacraments/presentation/sacrament_list_page_template.h"
#include "features/sacraments/presentation/sacrament_preset_filters_factory.h"
#include "features/sacraments/presentation/sacrament_print_menu_button.h"

#include "base/providers/provider_container.h"

#include <QDate>
#include <QSet>
#include <QVBoxLayout>

#include <optional>

struct DemoBaptism {
    QString id;
    // Number and year, such as "17/1984", or empty when the record has none.
    QString actNumber;
    QString firstName;
    QString lastName;
    QDate date;
    QString birthPlace;
    // Absent and blank are different cases here: the generator produces both.
    std::optional<QString> notes;
    bool synced = true;

    QString fullName() const { return firstName + QLatin1Char(' ') + lastName; }
};

// The seed is fixed and does not depend on `count`, so a shorter list equals the start of a longer
// one. A count of 0 gives an empty list.
inline QList<DemoBaptism> makeDemoBaptisms(int count)
{
    static const QStringList first{"Jan", "Anna", "Piotr", "Maria", "Tomasz", "Katarzyna", "Michał", "Zofia", "Paweł", "Julia"};
    static const QStringList last{"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski", "Zieliński",
                                  "Szymański", "Woźniak", "Dąbrowski", "Kozłowski", "Jankowski"};
    // The empty entry yields records without a birth place, which the "noBirthPlace" preset and
    // the "Brak miejsca" badge need.
    static const QStringList places{"Gdańsk", "Sopot", "Gdynia", "", "Pruszcz Gdański", "Kraków"};
    QList<DemoBaptism> out;
    out.reserve(count);
    quint32 seed = 12345;
    // A linear congruential generator: the unsigned arithmetic wraps at 32 bits, and the shift
    // drops the low bits, which vary least. Results stay below 2^24, so the casts to int cannot
    // turn negative. The first draw is 342300, and 342300 % 75 is 0, which puts the first record
    // in 1950.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < count; ++i) {
        const int year = 1950 + int(next() % 75);
        DemoBaptism b;
        b.id = QStringLiteral("demo-%1").arg(i);
        // About one record in 40 has no number. That case takes one draw instead of two, so adding
        // or removing a draw here changes every value after it. The year is shared with the date
        // below, so the two agree.
        b.actNumber = next() % 40 == 0 ? QString() : QStringLiteral("%1/%2").arg(1 + next() % 400).arg(year);
        b.firstName = first.at(int(next() % first.size()));
        b.lastName = last.at(int(next() % last.size()));
        // Days stop at 28, which makes the date valid in every month.
        b.date = QDate(year, 1 + int(next() % 12), 1 + int(next() % 28));
        b.birthPlace = places.at(int(next() % places.size()));
        // About a third of the records get notes, and about half of those are only spaces, to
        // exercise the handling of blank notes.
        if (next() % 3 == 0)
            b.notes = next() % 2 ? QStringLiteral("Chrzest z urzędu") : QStringLiteral("  ");
        b.synced = next() % 5 != 0;
        out.append(b);
    }
    return out;
}

class RegisterDemoPage : public QWidget {
public:
    using Table = SacramentDataTable<DemoBaptism>;

    // Compact pages (below 600 px) show three columns: act with name, date and actions.
    RegisterDemoPage(ProviderContainer &container, QList<DemoBaptism> records, bool compact = false,
                     QWidget *parent = nullptr)
        : QWidget(parent), m_container(container), m_all(std::move(records))
    {
        m_search = new LiquidSearchField([this](const QString &text) { setSearch(text); }, QStringLiteral("Szukaj wpisu..."),
                                         &m_searchText);
        m_filterBar = new SavedViewsFilterBar(m_preset, {}, [this](const SavedViewPreset &p) { setPreset(p.id); });
        auto *filter = new LiquidHoverExpandButton({.icon = "filter_alt", .label = "Filtruj", .onPressed = [] {}});
        auto *print = new SacramentPrintMenuButton<DemoBaptism>(
            {{"baptism_certificate", "Świadectwo chrztu", "description", {}, "Zaświadczenie do sakramentów i ślubu.", {}},
             {"baptism_card", "Karta chrztu", "menu_book", {}, "Karta z księgi ochrzczonych.", {}}},
            {}, {.tooltip = "Drukuj dokumenty chrztów", .dialogTitle = "Wydruki chrztów",
                 .dialogDescription = "Wybierz dokument do wygenerowania dla wybranej kartoteki chrztów."});
        auto *book = new RecordsDataMenuButton([](RecordsDataMenuAction) { return QtFuture::makeReadyFuture(); });
        auto *add = new ParishGuardedAddButton(QStringLiteral("demo-parish"), {}, QStringLiteral("Dodaj chrzest"), [] {});

        Table::Params p;
        p.columns = columnsFor(compact);
        // `compact` is captured by value because the builder outlives the constructor's
        // parameters. The cells must match columnsFor() in number and order: three when compact,
        // five otherwise.
        p.cellsBuilder = [compact](const DemoBaptism &b) {
            const auto name = SacramentTableCell::plain(
                b.fullName(), b.actNumber.isEmpty() ? QStringLiteral("Brak nr aktu") : QStringLiteral("Akt nr ") + b.actNumber,
                true);
            const auto date = SacramentTableCell::plain(b.date.toString(QStringLiteral("dd.MM.yyyy")));
            if (compact)
                return QList<SacramentTableCell>{name, date, SacramentTableCell::actions()};
            return QList<SacramentTableCell>{
                name,
                date,
                b.birthPlace.trimmed().isEmpty() ? SacramentTableCell::status(QStringLiteral("Brak miejsca"), BadgeType::neutral)
                                                 : SacramentTableCell::plain(b.birthPlace),
                SacramentTableCell::status(b.synced ? QStringLiteral("Zsynchronizowano") : QStringLiteral("Lokalny"),
                                           b.synced ? BadgeType::success : BadgeType::warning),
                SacramentTableCell::actions()};
        };
        p.idOf = [](const DemoBaptism &b) { return b.id; };
        p.onToggleSelected = [this](const DemoBaptism &b) {
            // remove() returns false when the id was not in the set, so one call both unticks a
            // ticked row and detects one to tick.
            if (!m_selected.remove(b.id))
                m_selected.insert(b.id);
            selectionChanged();
        };
        p.onToggleAll = [this] {
            // With 3 of 10 rows ticked the sizes differ, so all 10 ids go in and the set absorbs
            // the 3 duplicates; the next call finds 10 and 10 and clears them.
            if (m_selected.size() == m_shown.size())
                m_selected.clear();
            else
                for (const DemoBaptism &b : m_shown)
                    m_selected.insert(b.id);
            selectionChanged();
        };
        p.onTap = [this](const DemoBaptism &b) { tapped = b.id; };
        m_table = new Table(p);
        m_template = new SacramentListPageTemplate(container,
                                                   {.title = "Chrzty",
                                                    .subtitle = "Ewidencja i księga ochrzczonych",
                                                    .searchField = m_search,
                                                    .filterButton = filter,
                                                    .actions = {print, book},
                                                    .addButton = add,
                                                    .body = m_table,
                                                    .filterBar = m_filterBar},
                                                   this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_template);
        // Must come last: it uses the table, the filter bar and the template created above.
        rebuild();
    }

    static QStringList columnsFor(bool compact)
    {
        if (compact)
            return {"Akt i imię", "Data", "Akcje"};
        return {"Akt i imię", "Data chrztu", "Miejsce urodzenia", "Stan", "Akcje"};
    }
    static std::optional<QString> notesOf(const DemoBaptism &b) { return b.notes; }
    static QString actOf(const DemoBaptism &b) { return b.actNumber; }
    static CustomPresets<DemoBaptism> customPresets()
    {
        return {{"noBirthPlace", {"Brak miejsca ur.", "location_off",
                                  [](const DemoBaptism &b) { return b.birthPlace.trimmed().isEmpty(); }}}};
    }
    // The list on show: preset, then search, then the register's order.
    static QList<DemoBaptism> shownList(const QList<DemoBaptism> &all, const QString &preset, const QString &search)
    {
        QList<DemoBaptism> list = SacramentPresetFiltersFactory::filterItems<DemoBaptism>(all, notesOf, preset, actOf, customPresets());
        // Each field is searched separately: "jan" finds both Jan and Jankowski, while "jan nowak"
        // finds nobody. A search of spaces alone filters nothing.
        const QString needle = search.trimmed().toLower();
        if (!needle.isEmpty()) {
            QList<DemoBaptism> found;
            for (const DemoBaptism &b : list)
                if (b.lastName.toLower().contains(needle) || b.firstName.toLower().contains(needle) || b.actNumber.contains(needle))
                    found.append(b);
            list = found;
        }
        return sorted(list);
    }
    static QList<DemoBaptism> sorted(const QList<DemoBaptism> &list)
    {
        // A missing act number reaches the sorter as an empty string, not as an empty optional.
        // The date becomes the start of its day because the sorter takes a date with time.
        return ActNumberSortUtils::sortList<DemoBaptism>(
            list, [](const DemoBaptism &b) { return std::optional<QString>(b.actNumber); },
            [](const DemoBaptism &b) { return std::optional<QDateTime>(b.date.startOfDay()); });
    }

    void setSearch(const QString &text)
    {
        m_searchText.setText(text);
        // Without this, ids of rows no longer shown would stay counted and break the size
        // comparison for select-all.
        m_selected.clear();
        rebuild();
    }
    void setPreset(const QString &id)
    {
        m_preset = id;
        m_selected.clear();
        rebuild();
    }
    void rebuild()
    {
        m_shown = shownList(m_all, m_preset, m_searchText.text());
        m_table->setItems(m_shown, false);
        // Presets are built over all records, not the shown ones, so the search does not affect
        // them.
        m_filterBar->setPresets(m_preset, SacramentPresetFiltersFactory::buildPresets<DemoBaptism>({}, true, m_all, notesOf,
                                                                                                 actOf, customPresets()));
        selectionChanged();
    }
    void selectionChanged()
    {
        // The check for an empty list matters: 0 selected of 0 shown would otherwise count as
        // everything selected.
        m_table->setSelection(m_selected, !m_shown.isEmpty() && m_selected.size() == m_shown.size());
        if (m_selected.isEmpty()) {
            m_template->setBulkActionsBar(nullptr);
            return;
        }
        // Created at the first selection and reused afterwards. The pointer is kept while the bar
        // is off the page, which relies on the template not deleting it.
        if (!m_bulk) {
            auto done = [] { return QtFuture::makeReadyFuture(); };
            m_bulk = new RecordsBulkActionsBar(0, done, done, done, done);
        }
        m_bulk->setSelectedCount(int(m_selected.size()));
        m_template->setBulkActionsBar(m_bulk);
    }

    Table *table() const { return m_table; }
    SacramentListPageTemplate *page() const { return m_template; }
    SavedViewsFilterBar *filterBar() const { return m_filterBar; }
    LiquidSearchField *searchField() const { return m_search; }
    const QList<DemoBaptism> &shown() const { return m_shown; }
    // Writable, but a change made through it reaches the table and the bulk bar only after
    // selectionChanged().
    QSet<QString> &selection() { return m_selected; }
    // Id of the row tapped last; empty until the first tap.
    QString tapped;

private:
    ProviderContainer &m_container;
    QList<DemoBaptism> m_all;
    QList<DemoBaptism> m_shown;
    QString m_preset = QStringLiteral("all");
    TextController m_searchText;
    QSet<QString> m_selected;
    LiquidSearchField *m_search;
    SavedViewsFilterBar *m_filterBar;
    Table *m_table;
    SacramentListPageTemplate *m_template;
    RecordsBulkActionsBar *m_bulk = nullptr;
};
