/*
 * Shows the families page's list area and its sort button. The page hands a complete set of inputs
 * to setInputs, which runs refresh; that settles on one view (loading, hydrating, error, empty or
 * table) and gives it a string key. showView rebuilds the view when the key changes, and a table
 * whose key stays the same is updated in place. Filtering and sorting are skipped while the source
 * list, order and preset are those of the last run. Resizing and the end of hydration call refresh
 * again through a zero timer, with the inputs last given.
 */
#include "features/families/presentation/widgets/families_list_body.h"

#include "base/utils/polish_address.h"
#include "core/providers/parish_hydration_provider.h"
#include "kit/theme/responsive.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/popup_placement.h"
#include "features/sacraments/presentation/sacrament_preset_filters_factory.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <vector>

namespace families {

namespace {

// A missing text gets the same key as a blank one, the empty string, so families without a surname
// or city come first in ascending order and last in descending. " Nowak" and "nowak " count as
// equal.
QString sortKey(const std::optional<QString> &text) { return text.value_or(QString()).trimmed().toLower(); }

// QString::compare without a locale compares UTF-16 code units.
int byText(const std::optional<QString> &a, const std::optional<QString> &b) { return sortKey(a).compare(sortKey(b)); }

} // namespace

QString familiesSortText(FamiliesSort sort)
{
    // Indexed by the enum's integer value, so the names must stay in the order of the FamiliesSort
    // enumerators and a new enumerator needs an entry here.
    static const char *names[] = {"surnameAsc", "surnameDesc", "cityAsc", "cityDesc", "updatedDesc"};
    return QStringLiteral("FamiliesSort.") + QString::fromLatin1(names[int(sort)]);
}

QString familiesSortLabel(FamiliesSort sort)
{
    switch (sort) {
    case FamiliesSort::surnameAsc:
        return QStringLiteral("Nazwisko (A → Z)");
    case FamiliesSort::surnameDesc:
        return QStringLiteral("Nazwisko (Z → A)");
    case FamiliesSort::cityAsc:
        return QStringLiteral("Miasto (A → Z)");
    case FamiliesSort::cityDesc:
        return QStringLiteral("Miasto (Z → A)");
    case FamiliesSort::updatedDesc:
        return QStringLiteral("Ostatnio aktualizowane");
    }
    // Reached only by a value outside the enumerators; the label is then empty.
    return {};
}

// Descending orders swap the arguments instead of negating the result, and equal keys still give
// 0.
int compareFamilies(const Family &a, const Family &b, FamiliesSort sort)
{
    switch (sort) {
    case FamiliesSort::surnameAsc:
        return byText(a.familyName, b.familyName);
    case FamiliesSort::surnameDesc:
        return byText(b.familyName, a.familyName);
    case FamiliesSort::cityAsc:
        return byText(a.addressCity, b.addressCity);
    case FamiliesSort::cityDesc:
        return byText(b.addressCity, a.addressCity);
    case FamiliesSort::updatedDesc: {
        // The sides are swapped so that the newer family comes first: with a at 200 and b at 100
        // microseconds, x is 100, y is 200 and the result is -1. They are compared, not
        // subtracted, because a 64-bit difference may not fit the int returned.
        const qint64 x = b.updatedAt.microsSinceEpoch(), y = a.updatedAt.microsSinceEpoch();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    }
    return 0;
}

// Families with equal keys keep the order they had in the incoming list, in every sort. The text
// branch does not call compareFamilies, so a change to the rules there must be repeated here.
QList<Family> sortedFamilies(QList<Family> families, FamiliesSort sort)
{
    if (sort == FamiliesSort::updatedDesc) {
        std::stable_sort(families.begin(), families.end(),
                         [sort](const Family &a, const Family &b) { return compareFamilies(a, b, sort) < 0; });
        return families;
    }
    // Each family's key is made once, not again at every comparison.
    const bool bySurname = sort == FamiliesSort::surnameAsc || sort == FamiliesSort::surnameDesc;
    const bool descending = sort == FamiliesSort::surnameDesc || sort == FamiliesSort::cityDesc;
    QStringList keys;
    keys.reserve(families.size());
    for (const Family &f : std::as_const(families))
        keys << sortKey(bySurname ? f.familyName : f.addressCity);
    // Indices are sorted, not families: the keys stay in their places and each family is copied
    // once, at the end. Surnames Bąk, Adamski, bąk give the order 1, 0, 2 ascending and 0, 2, 1
    // descending.
    std::vector<qsizetype> order(size_t(families.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys, descending](qsizetype a, qsizetype b) {
        const int c = keys[a].compare(keys[b]);
        // Descending reverses the test and not the finished list; reversing the list would also
        // turn round families with equal keys.
        return descending ? c > 0 : c < 0;
    });
    QList<Family> out;
    out.reserve(families.size());
    for (const qsizetype i : order)
        out << families[i];
    return out;
}

QString familiesListAddress(const Family &f)
{
    return polish_address::full(f.addressStreet, f.addressHouseNumber, f.addressApartmentNumber, f.addressPostalCode,
                                f.addressCity);
}

const CustomPresets<Family> &familyPresets()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. "noStreet" looks at the street alone: a family with a city but a blank street matches
    // it.
    static const CustomPresets<Family> presets{
        {QStringLiteral("attention"),
         {QStringLiteral("Wymagają uwagi"), QStringLiteral("warning_amber"), [](const Family &f) { return f.attentionRequired; }}},
        {QStringLiteral("noStreet"),
         {QStringLiteral("Brak adresu"), QStringLiteral("location_off"),
          [](const Family &f) { return f.addressStreet.value_or(QString()).trimmed().isEmpty(); }}}};
    return presets;
}

// Passed by address to filterItems in refresh, which is how the shared filtering reaches a
// family's notes.
std::optional<QString> familyNotes(const Family &family) { return family.notes; }

// ---- sort button ----

FamiliesSortButton::FamiliesSortButton(FamiliesSort sort, std::function<void(FamiliesSort)> onSelected, QWidget *parent)
    : QWidget(parent), m_sort(sort), m_onSelected(std::move(onSelected))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new LiquidHoverExpandButton({.icon = QStringLiteral("swap_vert"),
                                            .label = QStringLiteral("Sortuj"),
                                            .onPressed =
                                                [this] {
                                                    // A new menu is built at each press, so its tick
                                                    // follows the current m_sort. It is a child of this
                                                    // widget and would pile up with every press if it
                                                    // were not deleted on closing.
                                                    QMenu *menu = buildMenu();
                                                    menu->setAttribute(Qt::WA_DeleteOnClose);
                                                    widget_kit::popupMenu(menu, mapToGlobal(QPoint(0, 42)));
                                                },
                                            .tooltip = QStringLiteral("Sortowanie rodzin")});
    m_button->setObjectName(QStringLiteral("sortButton"));
    layout->addWidget(m_button);
}

// The caller decides how the menu is shown and when it goes; if it does nothing, the menu lives as
// long as this button.
QMenu *FamiliesSortButton::buildMenu()
{
    auto *menu = new QMenu(this);
    for (FamiliesSort s : allFamiliesSorts) {
        QAction *a = menu->addAction(familiesSortLabel(s));
        a->setCheckable(true);
        a->setChecked(s == m_sort);
        a->setData(int(s));
        connect(a, &QAction::triggered, this, [this, s] {
            // Stored before the handler runs, so sort() already gives the new order inside it.
            // Picking the order that is already ticked calls the handler too.
            m_sort = s;
            if (m_onSelected)
                m_onSelected(s);
        });
        // Parts the entries into surname, city and last-updated groups.
        if (s == FamiliesSort::surnameDesc || s == FamiliesSort::cityDesc)
            menu->addSeparator();
    }
    return menu;
}

// ---- list body ----

FamiliesListBody::FamiliesListBody(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The parish's data may still be arriving: the empty list waits for them.
    connect(&m_container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        // Waits for the next turn of the event loop, so the provider is read after the
        // invalidation has been dealt with. With this as context, the timer does nothing once the
        // body is destroyed.
        if (name == QLatin1String("isKartotekaHydratingProvider"))
            QTimer::singleShot(0, this, [this] { refresh(); });
    });
}

// Must match cellsOf in number and order: three columns when narrow, four when wide.
QStringList FamiliesListBody::columns(bool narrow)
{
    if (narrow)
        return {QStringLiteral("Nazwisko"), QStringLiteral("Adres"), QStringLiteral("Akcje")};
    return {QStringLiteral("Nazwisko"), QStringLiteral("Adres"), QStringLiteral("Uwagi"), QStringLiteral("Akcje")};
}

QList<SacramentTableCell> FamiliesListBody::cellsOf(const Family &f, bool narrow)
{
    const QString dash = QStringLiteral("—");
    const QString name = f.familyName ? *f.familyName : dash;
    const QString address = familiesListAddress(f);
    const bool hasNotes = SacramentPresetFiltersFactory::hasNotes(f.notes);
    // With no notes column here, the name cell carries the word "Uwagi" when there are notes.
    if (narrow)
        return {SacramentTableCell::plain(name, hasNotes ? QStringLiteral("Uwagi") : QString(), true),
                SacramentTableCell::plain(address.isEmpty() ? dash : address), SacramentTableCell::actions()};
    // The notes as stored on one line; the table cuts them with an ellipsis.
    QString notes = hasNotes ? *f.notes : dash;
    notes.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return {SacramentTableCell::plain(name, {}, true),
            SacramentTableCell::plain(address.isEmpty() ? dash : address),
            SacramentTableCell::plain(notes).withAccessibleLabel(hasNotes ? QStringLiteral("Uwagi: ") + *f.notes
                                                                         : QStringLiteral("Brak uwag")),
            SacramentTableCell::actions()};
}

// Replaces all inputs at once, handlers included; a handler left unset in the new inputs is gone,
// not kept from the earlier ones.
void FamiliesListBody::setInputs(Inputs inputs)
{
    m_in = std::move(inputs);
    refresh();
}

void FamiliesListBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The narrow and wide tables have different columns.
    if (m_table && (m_key.endsWith(QLatin1String("_narrow")) != isMobile(this)))
        QTimer::singleShot(0, this, [this] { refresh(); });
}

// Does nothing when a view of this key is already up, so whatever the key leaves out has to be
// updated by the caller. The old view goes through deleteLater because the call may come from a
// click inside it, as when "Pokaż wszystkie" makes the page call setInputs.
void FamiliesListBody::showView(const QString &key, const std::function<QWidget *()> &make)
{
    if (key == m_key && m_view)
        return;
    QWidget *view = make();
    m_key = key;
    if (m_view)
        m_view->deleteLater();
    m_view = view;
    layout()->addWidget(view);
}

void FamiliesListBody::refresh()
{
    const FamilyState &s = m_in.state;
    const bool searchEmpty = m_in.searchQuery.isEmpty();
    const auto loading = [] { return new KartotekaLoadingView(QStringLiteral("Wczytywanie kartoteki rodzin...")); };
    if (s.status == FamilyStatus::initial || s.status == FamilyStatus::loading) {
        // Empties shown() as well, so no rows of an earlier list are reported while another view
        // is up.
        m_shown.clear();
        m_shownFrom.clear();
        showView(QStringLiteral("loading_family"), loading);
        return;
    }
    if (s.status == FamilyStatus::error) {
        m_shown.clear();
        m_shownFrom.clear();
        const QString message = QStringLiteral("Błąd: ") + s.errorMessage.value_or(QStringLiteral("Wystąpił nieznany błąd"));
        showView(QStringLiteral("error"), [] {
            auto *l = new QLabel;
            l->setObjectName(QStringLiteral("familiesError"));
            l->setAlignment(Qt::AlignCenter);
            l->setWordWrap(true);
            return l;
        });
        // The key "error" is the same for every message, so a second error keeps the label; its
        // text is therefore set here on each pass and not where the label is made.
        if (auto *l = qobject_cast<QLabel *>(m_view.data()))
            l->setText(message);
        return;
    }
    // The same list in the same order and preset as shown: nothing to filter, sort or hand over
    // again (the page rebuilds for the search text as well as for the list it brings).
    const bool sameList = m_table && m_shownFrom.isSharedWith(s.families)
                          && m_shownSort == m_in.sort && m_shownPreset == m_in.presetId;
    if (!sameList) {
        // The search text takes no part in this filtering; refresh only asks whether it is empty.
        m_shown = sortedFamilies(
            SacramentPresetFiltersFactory::filterItems<Family>(s.families, &familyNotes, m_in.presetId, {}, familyPresets()),
            m_in.sort);
        // Holding this copy keeps the storage alive and makes a writer elsewhere detach, so shared
        // storage does mean unchanged contents.
        m_shownFrom = s.families;
        m_shownSort = m_in.sort;
        m_shownPreset = m_in.presetId;
    }
    if (m_shown.isEmpty()) {
        // With a search or a preset the emptiness may come from the filter, so the waiting view is
        // kept for the full list.
        if (isKartotekaHydratingProvider(m_container) && searchEmpty && m_in.presetId == SacramentPresetFiltersFactory::allId) {
            showView(QStringLiteral("hydrating_family"), loading);
            return;
        }
        // No match for a search under "attention" gives "empty_false_attention". Both parts steer
        // the texts and the button below, so a change in either must build a new view.
        const QString key = QStringLiteral("empty_") + (searchEmpty ? QStringLiteral("true") : QStringLiteral("false")) +
                            QLatin1Char('_') + m_in.presetId;
        showView(key, [this, searchEmpty] {
            EmptyStateView::Options o;
            o.icon = QStringLiteral("family_restroom");
            if (searchEmpty) {
                o.title = QStringLiteral("Brak rodzin w kartotece");
                o.message = QStringLiteral("Zmień kartotekę lub dodaj nowy wpis.");
            } else {
                o.title = QStringLiteral("Nie znaleziono pasujących rodzin");
                o.message = QStringLiteral("Spróbuj zmienić kryteria wyszukiwania.");
            }
            // Adding a family is offered only when nothing narrows the list; otherwise the button
            // lifts the search and preset through onShowAll.
            if (searchEmpty && m_in.presetId == SacramentPresetFiltersFactory::allId) {
                o.actionLabel = QStringLiteral("Dodaj rodzinę");
                o.onAction = [this] {
                    if (m_in.onAdd)
                        m_in.onAdd();
                };
            } else {
                o.actionLabel = QStringLiteral("Pokaż wszystkie");
                o.onAction = [this] {
                    if (m_in.onShowAll)
                        m_in.onShowAll();
                };
            }
            return new EmptyStateView(o);
        });
        return;
    }
    const bool narrow = isMobile(this);
    // Twelve rows of "attention" on a narrow page give "loaded_12_attention_narrow". A new order
    // or selection leaves the key alone and goes into the existing table further down.
    const QString key = QStringLiteral("loaded_") + QString::number(m_shown.size()) + QLatin1Char('_') + m_in.presetId +
                        (narrow ? QStringLiteral("_narrow") : QString());
    // Compares counts, which relies on the selection holding ids of shown rows only. The list is
    // not empty here, so an empty selection never reads as everything selected.
    const bool allSelected = m_in.selectedIds.size() == m_shown.size();
    // Taken before showView, which overwrites m_key.
    const QString before = m_key;
    showView(key, [this, narrow, allSelected]() -> QWidget * {
        Table::Params p;
        p.columns = columns(narrow);
        p.items = m_shown;
        p.cellsBuilder = [narrow](const Family &f) { return cellsOf(f, narrow); };
        p.idOf = [](const Family &f) { return f.id; };
        p.selectedIds = m_in.selectedIds;
        p.allSelected = allSelected;
        // The handlers look into m_in when they are called. The table can outlive many setInputs
        // calls, and copies taken here would go on calling the old handlers.
        p.onTap = [this](const Family &f) {
            if (m_in.onPreview)
                m_in.onPreview(f);
        };
        p.onPreview = p.onTap;
        p.onToggleSelected = [this](const Family &f) {
            if (m_in.onToggleSelected)
                m_in.onToggleSelected(f.id);
        };
        p.onToggleAll = [this] {
            // Hands over the rows left by the preset, in their present order, not the whole source
            // list.
            if (m_in.onToggleAll)
                m_in.onToggleAll(m_shown);
        };
        p.onRowAction = [this](const Family &f, RecordsRowMenuAction a) {
            const auto call = [&f](const std::function<void(const Family &)> &h) {
                // Calling an empty std::function throws, so an action without a handler is passed
                // over.
                if (h)
                    h(f);
            };
            switch (a) {
            case RecordsRowMenuAction::edit:
                call(m_in.onEdit);
                break;
            case RecordsRowMenuAction::print:
                call(m_in.onPrint);
                break;
            case RecordsRowMenuAction::exportRecord:
                call(m_in.onExport);
                break;
            case RecordsRowMenuAction::deleteRecord:
                call(m_in.onDelete);
                break;
            }
        };
        m_table = new Table(p);
        return m_table.data();
    });
    // A table just built already has its rows and selection from the parameters; one that was kept
    // gets the rows only if they were made anew, and the selection each time.
    if (before == key && m_table) {
        if (!sameList)
            m_table->setItems(m_shown, false);
        m_table->setSelection(m_in.selectedIds, allSelected);
    }
}

} // namespace families
