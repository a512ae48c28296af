/*
 * Shows the families of the current parish as a searchable, sortable list and runs the actions
 * offered on them: adding, editing, deleting, printing, CSV import and export, and scanning. Data
 * comes in through the family, parish and search-query notifiers, whose change signals lead to
 * rebuild(), which hands the state and the page's own sort, preset and selection to the list body.
 * Callbacks from the body and the toolbar lead back to page methods, which change that shared
 * state or call the family notifier, and the list is then drawn again. Actions that wait for a
 * dialog or for storage hold a guarded pointer to the page and check it before touching the page
 * again. Without a parish only a waiting placeholder is shown, and a change of parish builds a new
 * set of controls.
 */
#include "features/families/presentation/pages/families_list_page.h"

#include "kit/commands/command_history.h"
#include "kit/feedback/feedback_functions.h"
#include "kit/presentation/records_bulk_actions_bar.h"
#include "kit/presentation/records_data_menu_button.h"
#include "kit/presentation/saved_views_filter_bar.h"
#include "core/providers/current_parish_provider.h"
#include "kit/router/router.h"
#include "base/async/future_utils.h"
#include "base/async/async_task.h"
#include "core/services/universal_import_handler.h"
#include "core/services/worker_future.h"
#include "base/utils/csv_codec.h"
#include "base/utils/cross_platform_file_saver.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/liquid_search_field.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/widget_import_flow_host.h"
#include "features/families/data/datasources/family_csv_data_source.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/families/presentation/widgets/family_bulk_edit_dialog.h"
#include "features/families/presentation/widgets/family_edit_dialog.h"
#include "features/families/presentation/widgets/family_preview_dialog.h"
#include "features/ocr/domain/services/parish_record_mapper.h"
#include "features/sacraments/common/presentation/register_print_ports.h"
#include "features/sacraments/presentation/sacrament_list_page_template.h"
#include "features/sacraments/presentation/sacrament_preset_filters_factory.h"

#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace families {

namespace {

const QString entityLabel = QStringLiteral("rodzin");

// An absent parish name reaches the CSV export as "no value" instead of as an empty string.
std::optional<QString> nonEmpty(const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); }

// Stores the families one after another, as the bulk edit hands them back.
QFuture<void> updateInTurn(QPointer<FamilyNotifier> notifier, QList<Family> families, qsizetype next = 0)
{
    // Ends the recursion: with three families the calls run with next = 0, 1 and 2, and the call
    // with 3 returns a finished future. An empty list finishes at once, and so does a chain whose
    // notifier was destroyed between two updates.
    if (!notifier || next >= families.size())
        return QtFuture::makeReadyFuture();
    // The next update starts only in the continuation of the previous one, so two updates from
    // this chain never overlap. The continuation itself returns a future, which makes the result
    // nested; unwrapping it lets the caller wait for the whole list instead of for the first
    // family.
    return unwrappedHere(finishedHere(notifier->updateFamily(families.at(next)))
        .then(notifier.data(), [notifier, families, next] { return updateInTurn(notifier, families, next + 1); })
        );
}

} // namespace

// Only the placeholder is made here. The real list page needs a parish id, so rebuild() creates it
// once there is one. The search text controller belongs to the page and not to the template, which
// lets the typed text survive a template being replaced.
FamiliesListPage::FamiliesListPage(ProviderContainer &container, Router *router, QWidget *parent)
    : RegisterListPageBase(container, parent), m_router(router), m_searchText(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("familiesListPage"));
    m_stack = new QStackedWidget;
    layout()->addWidget(m_stack);

    m_placeholder = new QWidget;
    auto *waiting = new QVBoxLayout(m_placeholder);
    auto *title = new QLabel(QStringLiteral("Rodziny"));
    title->setObjectName(QStringLiteral("familiesPlaceholderTitle"));
    QFont f = title->font();
    f.setBold(true);
    // Scaled from the inherited font, so the title follows the application's size: 10 pt becomes
    // 14 pt.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    waiting->addWidget(title);
    // The stretch factor of 1 gives the placeholder all the height left under the title.
    waiting->addWidget(new ParishPlaceholder(QStringLiteral("Oczekiwanie na parafię"),
                                             QStringLiteral("Trwa ładowanie danych Twojej parafii..."), QStringLiteral("sync")),
                       1);
    m_stack->addWidget(m_placeholder);

    // Three sources can make the list stale: the families, the parish and the search query. The
    // page is the context object of each connection, so the lambdas stop being called once it is
    // destroyed.
    connect(&notifier(), &FamilyNotifier::stateChanged, this, [this] { rebuild(); });
    connect(&currentParishProvider(m_container), &CurrentParishNotifier::stateChanged, this, [this] { rebuild(); });
    connect(&familySearchQueryProvider(m_container), &FamilySearchQueryNotifier::stateChanged, this, [this] { rebuild(); });
    // The signals report later changes only, so the first drawing has to be asked for. It shows
    // the list straight away if a parish is already set.
    rebuild();
}

FamiliesListPage::~FamiliesListPage() = default;

QWidget *makeFamiliesListPage(ProviderContainer &container, Router *router) { return new FamiliesListPage(container, router); }

FamilyNotifier &FamiliesListPage::notifier() const { return familyNotifierProvider(m_container); }

bool FamiliesListPage::loaded() const { return notifier().state().status == FamilyStatus::loaded; }

QString FamiliesListPage::countWord(qsizetype count) { return count == 1 ? QStringLiteral("rodzinę") : QStringLiteral("rodzin"); }

QStringList FamiliesListPage::printHeaders()
{
    return {QStringLiteral("Nazwisko"), QStringLiteral("Ulica"), QStringLiteral("Nr"), QStringLiteral("Miasto"),
            QStringLiteral("Uwagi")};
}

// The cells must stay in the order of printHeaders(). The last column only says whether there are
// notes: a filled note prints "Tak", while an absent or empty one leaves the cell blank, so the
// text itself does not get into the printout.
QStringList FamiliesListPage::printRow(const Family &f)
{
    return {f.familyName.value_or(QString()), f.addressStreet.value_or(QString()), f.addressHouseNumber.value_or(QString()),
            f.addressCity.value_or(QString()), f.notes && !f.notes->isEmpty() ? QStringLiteral("Tak") : QString()};
}

bool FamiliesListPage::showsPlaceholder() const { return m_stack->currentWidget() == m_placeholder; }

QString FamiliesListPage::searchBoxText() const { return m_searchText->text(); }

// Makes a complete new set of toolbar controls and a new body for the current parish, then swaps
// the new template in for the old one. The member pointers are overwritten on the way, so after
// this call they refer to the new widgets. An undo or redo signalled by the template reloads the
// families.
void FamiliesListPage::buildTemplate()
{
    m_search = new LiquidSearchField([this](const QString &text) { setSearchText(text); }, QStringLiteral("Szukaj rodziny..."),
                                     m_searchText);
    m_sortButton = new FamiliesSortButton(m_sort, [this](FamiliesSort s) { chooseSort(s); });
    m_planner = new LiquidHoverExpandButton({.icon = QStringLiteral("location_on"),
                                             .label = QStringLiteral("Planer kolędy"),
                                             .onPressed = [this] { openPlanner(); },
                                             .tooltip = QStringLiteral("Planowanie wizyty duszpasterskiej (w przygotowaniu)")});
    m_book = new RecordsDataMenuButton([this](RecordsDataMenuAction a) { return bookAction(a); }, QStringLiteral("Dane"));
    m_book->setUndoImportOffered(true);
    // The button is given the parish id once, when it is made. That is one reason why a change of
    // parish needs a new template and not just new data.
    m_add = new ParishGuardedAddButton(parishId(), QStringLiteral("home"), QStringLiteral("Dodaj rodzinę"), [this] { add(); });
    m_add->setToolTip(QStringLiteral("Dodaj nową rodzinę do kartoteki"));
    // The preset list starts empty; rebuild() fills it as soon as this method returns.
    m_filterBar = new SavedViewsFilterBar(m_preset, {}, [this](const SavedViewPreset &p) { choosePreset(p.id); });
    m_presetBar = m_filterBar;
    m_body = new FamiliesListBody(m_container);
    auto *tpl = new SacramentListPageTemplate(m_container,
                                              {.title = QStringLiteral("Rodziny"),
                                               .subtitle = QStringLiteral("Kartoteka parafian i rodzin"),
                                               .searchField = m_search,
                                               .filterButton = m_sortButton,
                                               .actions = {m_planner, m_book},
                                               .addButton = m_add,
                                               .body = m_body,
                                               .filterBar = m_filterBar,
                                               .onUndoRedo = [this] { notifier().getFamilies(); }});
    // Removing a page from a QStackedWidget does not delete it, so that is done separately.
    // Deletion is deferred because this code may be running from a signal of a widget inside the
    // old template, which must still exist when the call returns to it.
    if (SacramentListPageTemplate *old = pageTemplate()) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    // The bulk bar was placed in the old template. Forgetting it here makes rebuild() create a new
    // one for the new template if families are still selected.
    m_bulk = nullptr;
    setTemplate(tpl);
    m_stack->addWidget(tpl);
    // rebuild() compares this with the current parish id to decide whether the controls can be
    // kept.
    m_builtFor = parishId();
}

// The one place where the page's state is put on the screen. It can be called at any time and as
// often as needed: it reuses the template while the parish stays the same, and creates or removes
// the bulk bar to match the selection.
void FamiliesListPage::rebuild()
{
    // An existing template stays in the stack, hidden. If the same parish comes back, it is shown
    // again without being rebuilt.
    if (parishId().isEmpty()) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    if (!pageTemplate() || m_builtFor != parishId())
        buildTemplate();
    m_stack->setCurrentWidget(pageTemplate());
    const FamilyState &s = notifier().state();
    // Snapshot for printAll(). It takes the notifier's whole list, since search text and preset
    // are passed to the body separately, and it is empty in any state other than loaded.
    m_lastBuilt = s.status == FamilyStatus::loaded ? s.families : QList<Family>{};
    m_filterBar->setPresets(m_preset, SacramentPresetFiltersFactory::buildPresets<Family>(
                                          {}, s.status == FamilyStatus::loaded, s.families, &familyNotes, {}, familyPresets()));
    refreshBarGeometry();
    m_sortButton->setSort(m_sort);

    FamiliesListBody::Inputs in;
    in.state = s;
    in.sort = m_sort;
    in.presetId = m_preset;
    in.searchQuery = familySearchQueryProvider(m_container).state();
    // The selection is kept as a list, in the order of ticking; the body gets it as a set, which
    // makes the lookup for a single row cheap.
    in.selectedIds = QSet<QString>(m_selection.cbegin(), m_selection.cend());
    in.onToggleSelected = [this](const QString &id) { toggleSelected(id); };
    in.onToggleAll = [this](const QList<Family> &shown) { toggleAll(shown); };
    in.onPreview = [this](const Family &f) { openPreview(f); };
    in.onAdd = [this] { add(); };
    in.onShowAll = [this] { resetFilters(); };
    in.onEdit = [this](const Family &f) { edit(f); };
    in.onPrint = [this](const Family &f) { printOne(f); };
    in.onExport = [this](const Family &f) { exportOne(f); };
    in.onDelete = [this](const Family &f) { deleteOne(f); };
    m_body->setInputs(std::move(in));

    // With nothing selected the bar is taken out of the template. setBulkActionsBar(nullptr)
    // returns the previous bar, which is then deleted here, later and not at once, because the
    // click that emptied the selection may have come from it.
    if (m_selection.isEmpty()) {
        if (QWidget *old = pageTemplate()->setBulkActionsBar(nullptr))
            old->deleteLater();
        m_bulk = nullptr;
        return;
    }
    // The bar is created only when the selection goes from empty to filled. Further ticks just
    // update its count below, so it is not replaced under the user's cursor.
    if (!m_bulk) {
        m_bulk = new RecordsBulkActionsBar(
            int(m_selection.size()), [this] { return bulkPrint(); }, [this] { return bulkEdit(); },
            [this] { return bulkDelete(); },
            [this] {
                // The export runs to its end within this call, while the bar expects a future from
                // each action, hence the finished one.
                bulkExport();
                return QtFuture::makeReadyFuture();
            });
        pageTemplate()->setBulkActionsBar(m_bulk);
    }
    m_bulk->setSelectedCount(int(m_selection.size()));
}

// To be called after changing m_selection: the ticks and the bulk bar are drawn from it only in
// rebuild(), so without this call the screen keeps the old selection.
void FamiliesListPage::selectionChanged() { rebuild(); }

// ---- search, order, presets and selection ----

void FamiliesListPage::setSearchText(const QString &text)
{
    // A new search starts with no selection, so a bulk action cannot act on families ticked under
    // the earlier query and now out of sight.
    if (!m_selection.isEmpty()) {
        m_selection.clear();
        selectionChanged();
    }
    // Keeps the search box in step when the text is set from code and not typed.
    m_searchText->setText(text);
    // The list itself filters by the provider's value; its change signal brings the page back to
    // rebuild().
    familySearchQueryProvider(m_container).setState(text);
}

void FamiliesListPage::toggleSelected(const QString &id)
{
    // removeOne() returns false when the id was not selected, and only then is it added. Toggling
    // therefore never puts the same id in the list twice.
    if (!m_selection.removeOne(id))
        m_selection.append(id);
    selectionChanged();
}

void FamiliesListPage::toggleAll(const QList<Family> &shown)
{
    // Only the counts are compared: ticks of families no longer shown count too.
    if (m_selection.size() == shown.size()) {
        m_selection.clear();
    } else {
        // The shown families replace the selection and are not added to it. With two ticked and
        // five shown, the result is exactly those five, even if the two are not among them.
        m_selection.clear();
        for (const Family &f : shown)
            m_selection.append(f.id);
    }
    selectionChanged();
}

void FamiliesListPage::clearSelection()
{
    // Skips a needless rebuild when there is nothing to clear.
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    selectionChanged();
}

// Clears both the preset and the search, but leaves the sort order and the selection as they are.
// The rebuild is called directly because a change of m_preset sends no signal of its own.
void FamiliesListPage::resetFilters()
{
    m_preset = SacramentPresetFiltersFactory::allId;
    m_searchText->setText(QString());
    familySearchQueryProvider(m_container).setState(QString());
    rebuild();
}

void FamiliesListPage::choosePreset(const QString &presetId)
{
    m_preset = presetId;
    // Cleared without selectionChanged(), as the rebuild that follows draws the new preset and the
    // empty selection in one go.
    m_selection.clear();
    rebuild();
}

// Sorting changes the order of the rows but not which ones are shown, so the selection is kept.
void FamiliesListPage::chooseSort(FamiliesSort sort)
{
    m_sort = sort;
    rebuild();
}

// ---- adding, editing, previewing ----

QFuture<void> FamiliesListPage::add()
{
    // A new family is created with the parish id already in it, so without a parish there is
    // nothing to open.
    if (parishId().isEmpty())
        return QtFuture::makeReadyFuture();
    return FamilyEditDialog::open(m_container, this, Family::initial(parishId()), true);
}

QFuture<void> FamiliesListPage::edit(const Family &family) { return FamilyEditDialog::open(m_container, this, family, false); }

// The two callbacks run later, when a button in the preview is used, and the page may be gone by
// then. They therefore carry their own copy of the family or its id, and check the guarded pointer
// first.
QFuture<void> FamiliesListPage::openPreview(const Family &family)
{
    QPointer<FamiliesListPage> self(this);
    ProviderContainer *c = &m_container;
    Router *router = m_router;
    auto onEdit = [self, c, family] {
        if (!self)
            return;
        // Reloads the list once the edit dialog has ended, whether or not anything was saved.
        FamilyEditDialog::open(*c, self, family, false).then(self, [self] {
            if (self)
                self->notifier().getFamilies();
        });
    };
    auto onOpenFullRecord = [self, router, id = family.id] {
        // The id becomes the last part of the route: a family with id "f1" opens /families/f1.
        if (self && router)
            router->push(QStringLiteral("/families/") + id);
    };
    return FamilyPreviewDialog::open(m_container, this, family, onEdit, onOpenFullRecord);
}

// ---- deleting ----

QFuture<bool> FamiliesListPage::confirmed(const QString &title, const QString &question)
{
    // A dialog closed without an answer gives no value, which counts as "no".
    return showCustomConfirmDialog(this, title, question).then([](std::optional<bool> yes) { return yes.value_or(false); });
}

// Asks, removes the row from the screen, deletes in the store, then reports. The inner future
// carries true only after a deletion that was carried out, so a refusal ends without a message. Id
// and name are copied first because the reference passed in may no longer be valid when the user
// answers.
QFuture<void> FamiliesListPage::deleteOne(const Family &family)
{
    QPointer<FamiliesListPage> self(this);
    const QString id = family.id;
    const QString name = family.familyName.value_or(QString());
    return unwrappedHere(finishedHere(confirmed(QStringLiteral("Potwierdź usunięcie"), QStringLiteral("Czy na pewno chcesz usunąć tę rodzinę?")))
        .then(this,
              [self, id](bool yes) -> QFuture<bool> {
                  if (!yes || !self)
                      return QtFuture::makeReadyFuture(false);
                  // The row goes away at once and does not wait for the store.
                  self->notifier().optimisticallyRemove({id});
                  // A deleted family must also leave the selection, or the bulk bar would go on
                  // counting it. The redraw is skipped if it was not ticked.
                  if (self->m_selection.removeOne(id))
                      self->selectionChanged();
                  return finishedHere(self->notifier().undoableDeleteFamily(id)).then([] { return true; });
              })
        )
        .then(this, [self, name](bool done) {
            if (done && self)
                self->showFeedback(QStringLiteral("Usunięto rodzinę (") + name + QStringLiteral(")."), true);
        });
}

QFuture<void> FamiliesListPage::bulkDelete()
{
    if (m_selection.isEmpty())
        return QtFuture::makeReadyFuture();
    // A copy is needed: the selection is cleared below before the ids are used for deleting.
    const QStringList ids = m_selection;
    const qsizetype n = ids.size();
    // Built once, so the question and the final message show the same number, such as "5 rodzin",
    // even though the selection is empty by the time of the message.
    const QString counted = QString::number(n) + QLatin1Char(' ') + countWord(n);
    QPointer<FamiliesListPage> self(this);
    return unwrappedHere(finishedHere(confirmed(QStringLiteral("Usuwanie wielu rodzin"),
                     QStringLiteral("Czy na pewno chcesz usunąć ") + counted + QStringLiteral("? Akcję można cofnąć z kosza.")))
        .then(this,
              [self, ids](bool yes) -> QFuture<bool> {
                  if (!yes || !self)
                      return QtFuture::makeReadyFuture(false);
                  self->clearSelection();
                  self->notifier().optimisticallyRemove(ids);
                  return finishedHere(self->notifier().undoableBulkDeleteFamily(ids)).then([] { return true; });
              })
        )
        .then(this, [self, counted](bool done) {
            if (done && self)
                self->showFeedback(QStringLiteral("Usunięto ") + counted + QLatin1Char('.'), true);
        });
}

// ---- bulk edit ----

QList<Family> FamiliesListPage::selectedFamilies() const
{
    // The result follows the order of the notifier's list, not the order of ticking. Ids that are
    // no longer in that list are left out, so three ticked ids can give two families; callers
    // check the result for emptiness, not just the selection.
    QList<Family> out;
    for (const Family &f : notifier().state().families)
        if (m_selection.contains(f.id))
            out.append(f);
    return out;
}

QFuture<void> FamiliesListPage::bulkEdit()
{
    if (!loaded())
        return QtFuture::makeReadyFuture();
    const QList<Family> chosen = selectedFamilies();
    if (chosen.isEmpty())
        return QtFuture::makeReadyFuture();
    QPointer<FamiliesListPage> self(this);
    return unwrappedHere(showFamilyBulkEditDialog(this, chosen)
        .then(this,
              [self](const std::optional<QList<Family>> &changed) -> QFuture<qsizetype> {
                  // A cancelled dialog, an empty list of changes and a closed page all give 0,
                  // which the last step takes as "nothing happened": no message is shown and the
                  // selection stays for another try.
                  if (!self || !changed || changed->isEmpty())
                      return QtFuture::makeReadyFuture(qsizetype(0));
                  return finishedHere(updateInTurn(&self->notifier(), *changed)).then([n = changed->size()] { return n; });
              })
        )
        .then(this, [self](qsizetype n) {
            if (!self || n == 0)
                return;
            // The selection is dropped only now, after the updates have run.
            self->clearSelection();
            self->showFeedback(QStringLiteral("Zaktualizowano ") + QString::number(n) + QLatin1Char(' ') + countWord(n) +
                               QLatin1Char('.'));
        });
}

// ---- printing ----

QFuture<void> FamiliesListPage::printRows(const QList<Family> &families, const QString &title,
                                          const std::optional<QString> &subtitle)
{
    // The request is filled completely before any waiting starts, so the families passed by
    // reference are not needed afterwards.
    ListPdfGenerator::Request request;
    request.headers = printHeaders();
    request.title = title;
    request.subtitle = subtitle;
    for (const Family &f : families)
        request.rows.append(printRow(f));
    QPointer<FamiliesListPage> self(this);
    // A failed PDF still opens the preview, which shows the generator's error.
    return finishedHere(listPdfGeneratorProvider(m_container)
        .generateSacramentListPdfGeneric(request))
        .onFailed(this, [](const std::exception &) {})
        .then(this, [self] {
            // The route is opened without arguments, so nothing about the PDF is handed over here.
            // The push comes after the generator's future has finished, in failure as well as in
            // success.
            if (self && self->m_router)
                self->m_router->pushNamed(QStringLiteral("pdfPreview"));
        });
}

QFuture<void> FamiliesListPage::printOne(const Family &family)
{
    return printRows({family}, QStringLiteral("Kartoteka rodziny"),
                     QStringLiteral("Rodzina: ") + family.familyName.value_or(QString()));
}

QFuture<void> FamiliesListPage::bulkPrint()
{
    // The loaded state is checked as well as the selection, because ticked ids can outlast the
    // list they came from while it is being loaded again.
    if (m_selection.isEmpty() || !loaded())
        return QtFuture::makeReadyFuture();
    const QList<Family> chosen = selectedFamilies();
    if (chosen.isEmpty())
        return QtFuture::makeReadyFuture();
    return printRows(chosen, QStringLiteral("Kartoteka rodzin (zaznaczone)"),
                     QStringLiteral("Wybrano ") + QString::number(chosen.size()) + QStringLiteral(" rodzin"));
}

// Prints the snapshot of the last rebuild and ignores selection, search and preset. With no
// subtitle given, the request carries none.
QFuture<void> FamiliesListPage::printAll() { return printRows(m_lastBuilt, QStringLiteral("Kartoteka rodzin"), std::nullopt); }

// ---- CSV ----

void FamiliesListPage::exportFamilies(const QList<Family> &families, std::optional<int> count)
{
    // There are three outcomes: an error, which is shown; a path, which is reported together with
    // the count; and success with no path or an empty one, where no file can be named and the
    // method ends silently.
    const auto saved = FamilyCsvDataSource::exportFamiliesToCsv(families, nonEmpty(parishName()));
    if (!saved) {
        showExportError(this, m_container, entityLabel, saved.error().message());
        return;
    }
    if (*saved && !(*saved)->isEmpty())
        showExportSuccess(this, m_container, entityLabel, **saved, count);
}

void FamiliesListPage::exportOne(const Family &family) { exportFamilies({family}, 1); }

void FamiliesListPage::bulkExport()
{
    if (m_selection.isEmpty() || !loaded())
        return;
    const QList<Family> chosen = selectedFamilies();
    if (!chosen.isEmpty())
        exportFamilies(chosen, int(chosen.size()));
}

// Takes the notifier's whole list, whatever is ticked or searched for. An empty list gives a
// warning instead of a file with no families in it.
void FamiliesListPage::exportAll()
{
    const QList<Family> all = notifier().state().families;
    if (all.isEmpty()) {
        warn(QStringLiteral("Brak rodzin do wyeksportowania."));
        return;
    }
    exportFamilies(all, int(all.size()));
}

void FamiliesListPage::downloadTemplate()
{
    const auto saved = CrossPlatformFileSaver::saveCsv(FamilyCsvDataSource::generateEmptyTemplate(),
                                                       QStringLiteral("szablon_importu_rodziny"));
    if (!saved) {
        SorviaToast::error(this, saved.error().message());
        return;
    }
    // A missing path means that there is no saved file to announce. Test mode skips the toast, but
    // the file is still written.
    if (*saved && !m_testMode)
        SorviaToast::success(this, QStringLiteral("Wyeksportowano szablon do: ") + **saved, std::chrono::seconds(4));
}

// Writes the same template as the menu action, but reports through the shared export messages. The
// import flow calls it when the user asks for a template there.
void FamiliesListPage::downloadTemplateForImport()
{
    const QString label = QStringLiteral("szablonu rodzin");
    const auto saved = CrossPlatformFileSaver::saveCsv(FamilyCsvDataSource::generateEmptyTemplate(),
                                                       QStringLiteral("szablon_importu_rodziny"));
    if (!saved)
        showExportError(this, m_container, label, saved.error().message());
    else if (*saved)
        showExportSuccess(this, m_container, label, **saved);
}

// Sets up the callbacks for the shared import handler: choose and read the file, stamp the parish
// on each record, store batch by batch, and finally register one undo for the file.
QFuture<void> FamiliesListPage::importCsv()
{
    // Fixed at the start, so all parts of the file are read for the same parish even if the user
    // switches to another one meanwhile.
    const QString parish = parishId();
    if (parish.isEmpty())
        return QtFuture::makeReadyFuture();
    auto host = std::make_shared<WidgetImportFlowHost>(m_container, this);
    QPointer<FamiliesListPage> self(this);
    ImportCallbacks<Family, Family, ImportStats> cb;
    // Shared ownership keeps the report alive for both the worker that fills it and the import
    // handler that receives it.
    auto report = std::make_shared<CsvImportReport>();
    cb.report = report;
    cb.pickAndStream = [parish, report](ImportPartSink<Family> sink) -> QFuture<void> {
        const QString path = register_list_detail::pickCsvPath(); // throws when nothing is chosen
        // Read on a worker, part by part as the store takes them: a long file neither stalls
        // the screen nor sits whole in memory.
        return onWorker([path, parish, report, sink] {
            UniversalImportHandler::readCsvInParts<Family>(
                register_list_detail::readCsvBytes(path), *report, sink, [&](const QString &text, CsvImportReport *part) {
                    // Called with the text of one part and a report for that part, so this lambda
                    // does not have to add up results across parts.
                    const auto read = FamilyCsvDataSource::importFamiliesFromCsv(text, parish, part);
                    // Every failure here is the file's: its reason is the dialog's first line.
                    if (!read)
                        throw CsvFormatException(read.error().message());
                    return *read;
                });
        });
    };
    cb.templateDownload = [self] {
        if (self)
            self->downloadTemplateForImport();
    };
    cb.toRecord = [](const Family &f, const QString &parishId) { return f.copyWith({.parishId = parishId}); };
    // If the page is closed during an import, the remaining batches are not stored and count as
    // empty results. The batches already stored stay in place.
    cb.storeBatch = [self](const QList<Family> &batch) -> QFuture<ImportStats> {
        if (!self)
            return QtFuture::makeReadyFuture(ImportStats{});
        return self->notifier().importFileBatch(batch);
    };
    // The undo and its redo find the families in the import journal: only their count is kept.
    auto stored = std::make_shared<qsizetype>(0);
    // Adds up over the batches: 200 and then 50 families make 250. The counter is shared because
    // this callback and the next one are separate closures.
    cb.onBatchStored = [stored](const QList<Family> &batch) { *stored += batch.size(); };
    // Registered once after the whole import, so a single undo covers the file and not just its
    // last batch.
    cb.onAfterImport = [self, stored] {
        if (self)
            self->notifier().registerUndoableFileImport(*stored);
    };
    // The empty continuation exists only to capture the host: this keeps it alive until the import
    // has finished.
    return finishedHere(UniversalImportHandler::importData(*host, entityLabel, cb)).then([host] {});
}

// ---- scans ----

QFuture<void> FamiliesListPage::scan()
{
    QPointer<FamiliesListPage> self(this);
    // Read before the capture starts, so the scanned families go to the parish in which the scan
    // was begun.
    const QString parish = parishId();
    auto onSave = [self, parish](const QList<ParishRecordDto> &entries) -> QFuture<void> {
        if (!self)
            return QtFuture::makeReadyFuture();
        QList<Family> records;
        for (const ParishRecordDto &dto : entries)
            records.append(ParishRecordMapper::toFamily(dto, parish));
        // The message uses the number the store reports as created, not the number of entries: if
        // five are sent and four created, it says 4.
        return finishedHere(self->notifier().addMultipleWithStats(records)).then(self, [self](const ImportStats &stats) {
            if (self)
                self->showFeedback(QStringLiteral("Pomyślnie dodano ") + QString::number(stats.created) +
                                   QStringLiteral(" rodzin do kartoteki."));
        });
    };
    return batchScanCaptureProvider(m_container).pickAndProcessBatchOcr(this, onSave, QStringLiteral("rodzina"));
}

// ---- book menu, planner, feedback ----

QFuture<void> FamiliesListPage::bookAction(RecordsDataMenuAction action)
{
    // Actions that take time return their own future, so the caller can wait for them. The two
    // that finish within the call leave the switch and get a finished future.
    switch (action) {
    case RecordsDataMenuAction::printList:
        return printAll();
    case RecordsDataMenuAction::exportCsv:
        exportAll();
        break;
    case RecordsDataMenuAction::importCsv:
        return importCsv();
    case RecordsDataMenuAction::downloadTemplate:
        downloadTemplate();
        break;
    case RecordsDataMenuAction::scanOcr:
        return scan();
    case RecordsDataMenuAction::undoLastImport:
        return undoLastImport();
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> FamiliesListPage::undoLastImport()
{
    QPointer<FamiliesListPage> self(this);
    // The callbacks check the page on their own, since it may be closed while the user is being
    // asked. In that case the undo reports 0 and no message appears. The flag decides the kind of
    // message: a plain notice when the undo was done, otherwise a warning.
    return register_list_detail::undoLastImport(
        this, notifier().lastImport(),
        [self](const QString &runId) { return self ? self->notifier().undoImport(runId) : QtFuture::makeReadyFuture(0); },
        [self](const QString &message, bool done) {
            if (!self)
                return;
            if (done)
                self->showFeedback(message, false);
            else
                self->warn(message);
        });
}

// The button does not go to the planner directly: it shows a notice whose "Podgląd" action opens
// the route. In test mode the notice is only recorded as feedback and no navigation is offered.
void FamiliesListPage::openPlanner()
{
    Router *router = m_router;
    // Captures the router and not the page, because the toast may be clicked when the page is no
    // longer there. The router must therefore outlive the toast.
    const auto open = [router] {
        if (router)
            router->push(QStringLiteral("/families/pastoral-visits"));
    };
    if (m_testMode) {
        feedback(QStringLiteral("Funkcja „Planer kolędy” jest obecnie w przygotowaniu."), std::nullopt);
        return;
    }
    SorviaToast::show(this, QStringLiteral("Funkcja „Planer kolędy” jest obecnie w przygotowaniu."), SorviaToastType::info,
                      std::chrono::seconds(4), QStringLiteral("Podgląd"), QStringLiteral("construction"), open);
}

// Pass showUndo only if the action just finished is the one the command history would undo next.
// The toast's button simply calls undo() on that shared history and knows nothing about the
// message it stands beside.
void FamiliesListPage::showFeedback(const QString &message, bool showUndo)
{
    // In test mode the message goes to the base class's feedback without a toast, and without any
    // undo button.
    if (m_testMode) {
        feedback(message, std::nullopt);
        return;
    }
    if (showUndo) {
        CommandHistoryNotifier *history = &commandHistoryProvider(m_container);
        SorviaToast::undo(this, message, [history] { history->undo(); });
    } else {
        SorviaToast::info(this, message);
    }
}

void FamiliesListPage::warn(const QString &message)
{
    // Takes the same test-mode route as showFeedback(), with orange marking the message as a
    // warning.
    if (m_testMode)
        feedback(message, orange);
    else
        showWarning(this, m_container, message);
}

} // namespace families
