#pragma once

#include "kit/capture/scan_ports.h"
#include "kit/commands/command_history.h"
#include "core/domain/import_stats.h"
#include "kit/feedback/feedback_functions.h"
#include "kit/presentation/records_bulk_actions_bar.h"
#include "kit/presentation/records_data_menu_button.h"
#include "kit/presentation/saved_views_filter_bar.h"
#include "core/providers/parish_hydration_provider.h"
#include "core/providers/current_parish_provider.h"
#include "kit/router/router.h"
#include "base/async/future_utils.h"
#include "kit/theme/responsive.h"
#include "base/utils/freed_memory.h"
#include "base/utils/cross_platform_file_saver.h"
#include "kit/widgets/csv_mapping_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/liquid_search_field.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/widget_import_flow_host.h"
#include "core/services/universal_import_handler.h"
#include "core/services/worker_future.h"
#include "core/services/undo_redo_service.h"
#include "features/sacraments/common/presentation/register_list_page_base.h"
#include "features/sacraments/common/presentation/register_print_ports.h"
#include "features/sacraments/common/register_list_notifier.h"
#include "features/sacraments/presentation/sacrament_data_table.h"
#include "features/sacraments/presentation/sacrament_list_page_template.h"
#include "features/sacraments/presentation/sacrament_preset_filters_factory.h"
#include "features/sacraments/presentation/sacrament_print_menu_button.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

#include <QDebug>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QStackedWidget>

#include <utility>

// The Polish texts of one register's list page.
struct RegisterListPageTexts {
    QString title;               // "Chrzty"
    QString subtitle;            // "Ewidencja i księga ochrzczonych"
    QString searchHint = QStringLiteral("Szukaj wpisu...");
    QString filterTooltip = QStringLiteral("Filtruj wpisy");
    QString icon;                // the register's mark in the empty view
    QString addLabel;            // "Dodaj chrzest"
    QString printTooltip;        // "Drukuj dokumenty chrztów"
    QString printDialogTitle;    // "Wydruki chrztów"
    QString printDialogText;
    QString loadingTitle;        // "Wczytywanie kartoteki chrztów..."
    QString noMatchTitle;        // "Nie znaleziono pasujących chrztów"
    QString emptyTitle;          // "Brak chrztów w kartotece"
    QString deleteQuestionNarrow; // "Czy na pewno chcesz usunąć ten chrzest?"
    // The undo toast of a row's delete, given the person's name.
    std::function<QString(const QString &name, bool narrow)> deletedToast;
    // The register's word after a count: "chrzest" for 1, else "chrztów".
    std::function<QString(qsizetype count)> countWord;
    // When set, the word after the count of a bulk edit's toast (else countWord).
    std::function<QString(qsizetype count)> editedCountWord;
    QString exportLabelOne;      // "chrztu"
    QString exportLabelMany;     // "chrztów"
    bool exportAllCounted = false; // the "export all" toast names how many acts went out
    QString bookTitle;           // "Księga Chrztów" (list PDFs)
    QString notLoaded;           // "Dane chrztów nie są jeszcze załadowane."
    QString nothingToExport;     // "Brak chrztów do wyeksportowania."
    QString nothingToPrint;      // "Brak chrztów do wydruku."
    QString logWord;             // "baptisms" in the console lines
    QString templateName;        // "szablon_importu_chrzty"
    QString templateSaved;       // "Wyeksportowano szablon chrztów do: "
    QString templateError;       // "Błąd eksportu szablonu chrztów: "
    std::function<QString(qsizetype count)> scanSaved; // "Pomyślnie dodano N aktów chrztu do księgi."
    // A register's own delete wording; unset: the shared one.
    QString deleteTitle = QStringLiteral("Potwierdź usunięcie");
    std::function<QString(const QString &name, const QString &actNumber)> deleteQuestion;
    QString bulkDeleteTitle = QStringLiteral("Potwierdź usunięcie");
    std::function<QString(qsizetype count)> bulkDeleteQuestion;
    std::function<QString(qsizetype count)> bulkDeletedToast;
};

// What the empty view is about: the search text, whether the register list itself is empty
// (else the preset hides every record) and the active preset.
struct RegisterEmptyViewArgs {
    QString search;
    bool listEmpty = true;
    QString preset;
};

// What a register brings to the shared list page: its list state, record accessors, table
// cells, dialogs, CSV exchange, scan mapping and printouts.
template <typename T, typename Row>
struct RegisterListPageConfig {
    RegisterListPageTexts texts;
    std::function<RegisterListNotifier<T, Row> &(ProviderContainer &)> notifier;
    std::function<RegisterSearchQueryNotifier &(ProviderContainer &)> search;
    std::function<RegisterFilterNotifier &(ProviderContainer &)> filter;

    std::function<QString(const T &)> idOf;
    std::function<QString(const T &)> actNumberOf;
    std::function<std::optional<QString>(const T &)> notesOf;
    // First name, a blank and last name (for the toasts).
    std::function<QString(const T &)> personOf;
    // When set, the name a row's delete toast gives, by layout (else personOf).
    std::function<QString(const T &, bool narrow)> deletedNameOf;
    CustomPresets<T> customPresets;

    QStringList wideColumns;
    QStringList narrowColumns;
    std::function<QList<SacramentTableCell>(const T &, bool narrow)> cells;
    // The list PDF: one row per record under the headers.
    QStringList printHeaders;
    std::function<QStringList(const T &)> printRow;
    // All rows at once (numbered rows); unset: printRow for each record.
    std::function<QList<QStringList>(const QList<T> &)> printRows;
    // The subtitle of the whole list's PDF; unset: the generator's default.
    std::function<QString(qsizetype rows)> listSubtitle;
    // The print definition that is the register list itself; the list page makes it.
    QString listPrintId;
    // An empty list is not printed: the "nothing to print" warning shows instead.
    bool refuseEmptyList = false;
    // The whole list's PDF (not the selection's) under its own title and rows; unset: the
    // book title and printRow.
    QString listTitle;
    std::function<QStringList(const T &)> listRow;

    // Dialogs: each completes when it has closed.
    std::function<QFuture<void>(ProviderContainer &, QWidget *, const std::optional<T> &)> openForm;
    std::function<QFuture<void>(ProviderContainer &, QWidget *, const T &, std::function<void()> onEdit)> openPreview;
    std::function<QFuture<std::optional<QList<T>>>(QWidget *, const QList<T> &)> openBulkEdit;
    std::function<QFuture<std::optional<RegisterFilterParams>>(QWidget *, const std::optional<RegisterFilterParams> &)>
        openFilter;

    // CSV: the chosen path ("" when cancelled); the records of a file; the empty template.
    std::function<QFuture<QString>(ProviderContainer &, const QList<T> &, const QString &parishName)> exportCsv;
    // A file is read part by part on a worker: every part of one file gets the same prompt.
    std::function<QFuture<QList<T>>(ProviderContainer &, const QString &text, const QString &parishId, CsvMappingPrompt *,
                                    CsvImportReport *)>
        importCsv;
    std::function<QString()> csvTemplate;
    std::function<T(const T &, const QString &parishId)> withParish;

    // The three CSV callbacks from a register's CSV source: `exportTo(list, parish name)` gives
    // the chosen path (none when cancelled), `importFrom(parish, text, prompt)` the records (none
    // when the column mapping was cancelled), `emptyTemplate()` the template.
    template <typename Export, typename Import>
    void csvFrom(Export exportTo, Import importFrom, QString (*emptyTemplate)())
    {
        auto failed = [](const QString &message) { return std::make_exception_ptr(std::runtime_error(message.toStdString())); };
        exportCsv = [exportTo, failed](ProviderContainer &, const QList<T> &list, const QString &parishName) {
            const auto saved = exportTo(list, parishName.isEmpty() ? std::nullopt : std::optional<QString>(parishName));
            if (!saved)
                return QtFuture::makeExceptionalFuture<QString>(failed(saved.error().message()));
            return QtFuture::makeReadyFuture(saved->value_or(QString()));
        };
        importCsv = [importFrom, failed](ProviderContainer &, const QString &text, const QString &parishId,
                                         CsvMappingPrompt *prompt, CsvImportReport *report) {
            const auto read = importFrom(parishId, text, prompt, report);
            if (!read)
                return QtFuture::makeExceptionalFuture<QList<T>>(failed(read.error().message()));
            if (!*read)
                return QtFuture::makeExceptionalFuture<QList<T>>(failed(QStringLiteral("Import cancelled by user")));
            return QtFuture::makeReadyFuture(QList<T>(**read));
        };
        csvTemplate = emptyTemplate;
    }

    QString scanWord; // the recognition service's register word ("chrzest")
    std::function<T(const ParishRecordDto &, const QString &parishId)> fromScan;

    std::function<RecordPrintActions<T> &(ProviderContainer &)> printActions;
    // The document a row's print icon makes; empty: the first definition.
    QString recordPrintId;
    // When set, a row's print icon offers the record documents in a chooser under this title.
    QString recordPrintChooserTitle;
    // The empty view's wording; unset: the shared one. An action label means "add a record".
    std::function<EmptyStateView::Options(const RegisterEmptyViewArgs &)> emptyView;
    // The search text is stored trimmed and in lower case.
    bool lowerSearch = false;
    // A batch scan's records are stored by the counted import (unsynced; the engine carries
    // them), not by the list upload.
    bool scanCounted = false;
    // The loading and error views stand in only for an empty list: a loaded list stays on
    // screen while it reloads or after a failed write; the error view offers a retry.
    bool viewsOnlyWhenEmpty = false;
};

// What a page works out from a published list, kept for the last two lists: a search's list
// and the whole list it narrowed, so that clearing the search finds the whole list's again.
// Each slot holds its list: while held, the list cannot change or give its memory to another.
// A list of an earlier delivery is never asked for again: it is let go as soon as a list of
// another delivery comes, rather than held as a third book while the next one is read.
template <typename T, typename V>
class ListMemo {
public:
    template <typename Make>
    const V &get(const RegisterItems<T> &items, const QString &tag, Make make)
    {
        if (const V *known = find(items, tag))
            return *known;
        return put(items, tag, make());
    }
    // The value worked out for this list and tag, or none.
    const V *find(const RegisterItems<T> &items, const QString &tag)
    {
        for (Slot &slot : m_slots)
            if (slot.valid && slot.of.isSameAs(items) && slot.tag == tag) {
                if (&slot != &m_slots[0])
                    std::swap(m_slots[0], m_slots[1]);
                return &m_slots[0].value;
            }
        return nullptr;
    }
    const V &put(const RegisterItems<T> &items, const QString &tag, V value)
    {
        std::swap(m_slots[0], m_slots[1]);
        letGo(std::exchange(m_slots[0], Slot{items, tag, std::move(value), true}));
        if (!m_slots[1].of.sharesActsWith(items))
            letGo(std::exchange(m_slots[1], Slot{}));
        return m_slots[0].value;
    }

private:
    struct Slot {
        RegisterItems<T> of;
        QString tag;
        V value;
        bool valid = false;
    };
    // Often the last hold on an earlier book (a search's few acts too): freeing its acts would
    // hold the screen.
    static void letGo(Slot dropped)
    {
        if (dropped.of.heldActs() >= registerBigList)
            releaseOnWorker(std::move(dropped));
    }
    Slot m_slots[2];
};

namespace register_list_detail {

// Whether the store took a change: the operation's own answer, or, for an operation that
// answers nothing, whether the list fell into its error state.
template <typename F, typename N>
QFuture<Result<Unit>> storedOutcome(QFuture<F> f, N *notifier)
{
    if constexpr (std::is_same_v<F, Result<Unit>>) {
        return f;
    } else {
        QPointer<QObject> guard(notifier);
        return finishedHere(f).then(notifier, [guard, notifier]() -> Result<Unit> {
            if (guard && notifier->state().status == RegisterListStatus::error)
                return fail(Failure(FailureKind::LocalFailure,
                                    notifier->state().error.value_or(notifier->state().errorMessage.value_or(QString()))));
            return Unit{};
        });
    }
}

// Stores the records one after another; the number the store took.
template <typename T, typename Row>
async::Async<int> updateEach(QPointer<QObject> guard, RegisterListNotifier<T, Row> *notifier, QList<T> records)
{
    int stored = 0;
    for (const T &record : records) {
        if (!guard)
            co_return stored;
        auto job = storedOutcome(notifier->update(record), notifier);
        const Result<Unit> outcome = co_await job;
        if (outcome)
            ++stored;
    }
    co_return stored;
}

} // namespace register_list_detail

// The list page of a register over the kit's template: title, search, filter, print and
// book menus, add, presets, the table or its loading, empty and error views, and the bulk
// bar while rows are selected.
template <typename T, typename Row>
class RegisterListPage : public RegisterListPageBase {
public:
    using Config = RegisterListPageConfig<T, Row>;
    using Items = RegisterItems<T>;
    using Table = SacramentDataTable<T, Items>;
    using Notifier = RegisterListNotifier<T, Row>;

    RegisterListPage(ProviderContainer &container, Router *router, Config config, QWidget *parent = nullptr)
        : RegisterListPageBase(container, parent), m_router(router), m_cfg(std::move(config))
    {
        m_stack = new QStackedWidget;
        layout()->addWidget(m_stack);
        m_placeholder = new ParishPlaceholder(QStringLiteral("Oczekiwanie na parafię"),
                                              QStringLiteral("Trwa ładowanie danych Twojej parafii..."),
                                              QStringLiteral("sync"));
        m_stack->addWidget(m_placeholder);

        QObject::connect(&notifier(), &RegisterListNotifierBase::stateChanged, this, [this] { rebuild(); });
        QObject::connect(&currentParishProvider(m_container), &CurrentParishNotifier::stateChanged, this,
                         [this] { rebuild(); });
        QObject::connect(&m_container, &ProviderContainer::invalidated, this, [this](const QString &name) {
            if (name == QLatin1String("isKartotekaHydratingProvider"))
                QTimer::singleShot(0, this, [this] { rebuild(); });
        });
        QObject::connect(&m_searchTimer, &QTimer::timeout, this,
                         [this] { m_cfg.search(m_container).setState(m_pendingSearch); });
        QObject::connect(&m_cfg.search(m_container), &RegisterSearchQueryNotifier::stateChanged, this,
                         [this] { rebuild(); });
        QObject::connect(&syncStatusProvider(m_container), &SyncStatusNotifier::stateChanged, this,
                         [this] { followActNumberClashes(); });
        followActNumberClashes();
        rebuild();
    }

    // Why the record's act number is in a clash with an act of the backend (held aside on this
    // computer until one of the two is renumbered); none when it is not.
    std::optional<QString> actNumberClashOf(const T &record) const
    {
        const auto it = m_clashes->constFind(m_cfg.actNumberOf(record).trimmed());
        return it == m_clashes->constEnd() ? std::nullopt : std::optional<QString>(*it);
    }

    // The clash named in a dialog that offers to renumber this computer's act.
    QFuture<void> showActNumberClash(const T &record)
    {
        const std::optional<QString> reason = actNumberClashOf(record);
        if (!reason)
            return QtFuture::makeReadyFuture();
        QPointer<RegisterListPage> self(this);
        return unwrappedHere(showCustomConfirmDialog(this, actNumberClashTitle(), *reason,
                                                     QStringLiteral("Zmień numer aktu"), false)
                                 .then(this, [self, record](std::optional<bool> renumber) -> QFuture<void> {
                                     if (!self || !renumber.value_or(false))
                                         return QtFuture::makeReadyFuture();
                                     return self->edit(record);
                                 }));
    }

    // ---- what the user can do (the controls call these; so do tests) ----

    void setSearchText(const QString &text)
    {
        if (m_searchText.text() != text)
            m_searchText.setText(text);
        clearSelection();
        const QString stored = m_cfg.lowerSearch ? text.trimmed().toLower() : text;
        if (m_testMode) {
            m_cfg.search(m_container).setState(stored);
            return;
        }
        m_pendingSearch = stored;
        m_searchTimer.start();
    }

    QFuture<void> openFilter()
    {
        const auto current = m_cfg.filter(m_container).state();
        return finishedHere(m_cfg.openFilter(this, current)).then(this, [this](const std::optional<RegisterFilterParams> &chosen) {
            if (!chosen)
                return;
            clearSelection();
            m_cfg.filter(m_container).setState(*chosen);
        });
    }

    void choosePreset(const QString &id)
    {
        m_preset = id;
        m_selected.clear();
        rebuild();
    }

    void toggleSelected(const T &record)
    {
        const QString id = m_cfg.idOf(record);
        if (!m_selected.remove(id))
            m_selected.insert(id);
        selectionChanged();
    }

    // All shown rows, or none when as many ids as rows are selected.
    void toggleAll()
    {
        if (m_selected.size() == m_shown.size())
            m_selected.clear();
        else {
            m_selected.clear();
            for (const T &r : std::as_const(m_shown))
                m_selected.insert(m_cfg.idOf(r));
        }
        selectionChanged();
    }

    QFuture<void> preview(const T &shown)
    {
        const QString parish = parishId();
        QPointer<RegisterListPage> self(this);
        const T record = notifier().asStored(shown);
        return m_cfg.openPreview(m_container, this, record, [self, record, parish] {
            if (!self)
                return;
            finishedHere(self->m_cfg.openForm(self->m_container, self, record)).then(self, [self, parish] {
                if (self && !parish.isEmpty())
                    self->notifier().load(parish);
            });
        });
    }

    QFuture<void> edit(const T &record)
    {
        return finishedHere(m_cfg.openForm(m_container, this, record)).then(this, [this] { notifier().load(parishId()); });
    }

    QFuture<void> add()
    {
        if (m_testMode) {
            notifier().load(parishId());
            return QtFuture::makeReadyFuture();
        }
        return finishedHere(m_cfg.openForm(m_container, this, std::nullopt)).then(this, [this] { notifier().load(parishId()); });
    }

    QFuture<void> printRecord(const T &record)
    {
        auto &actions = m_cfg.printActions(m_container);
        const auto definitions = actions.definitions();
        if (definitions.isEmpty())
            return QtFuture::makeReadyFuture();
        if (!m_cfg.recordPrintChooserTitle.isEmpty()) {
            QPointer<RegisterListPage> self(this);
            return unwrappedHere(finishedHere(selectPrintDefinition<T>(this, definitions, m_cfg.recordPrintChooserTitle))
                .then(this, [self, record](const std::optional<SacramentPrintDefinition<T>> &chosen) {
                    if (!chosen || !self || !self->isVisible())
                        return QtFuture::makeReadyFuture();
                    return self->m_cfg.printActions(self->m_container).generate(chosen->id, self->printContext(blueGrey), record);
                })
                );
        }
        const QString id = m_cfg.recordPrintId.isEmpty() ? definitions.first().id : m_cfg.recordPrintId;
        return actions.generate(id, printContext(blueGrey), record);
    }

    QFuture<void> exportRecord(const T &record) { return exportRecords({record}, m_cfg.texts.exportLabelOne, 1); }

    QFuture<void> deleteRecord(const T &record)
    {
        const bool narrow = isMobile(this);
        const QString id = m_cfg.idOf(record);
        const QString name = m_cfg.deletedNameOf ? m_cfg.deletedNameOf(record, narrow) : m_cfg.personOf(record);
        const QString question = m_cfg.texts.deleteQuestion ? m_cfg.texts.deleteQuestion(name, m_cfg.actNumberOf(record))
                                 : narrow                    ? m_cfg.texts.deleteQuestionNarrow
                                                             : oneRecordQuestion();
        return finishedHere(confirmedDelete(m_cfg.texts.deleteTitle, question, [this, id] {
                   notifier().optimisticallyRemove({id});
                   if (m_selected.remove(id))
                       selectionChanged();
                   return register_list_detail::storedOutcome(notifier().undoableDelete(id), &notifier());
               }))
            .then(this, [this, name, narrow](const Result<Unit> &stored) {
                if (stored)
                    showUndo(m_cfg.texts.deletedToast(name, narrow));
            });
    }

    QFuture<void> bulkDelete()
    {
        if (m_selected.isEmpty())
            return QtFuture::makeReadyFuture();
        const QStringList ids = selectedIdsInOrder();
        const qsizetype n = ids.size();
        const QString question = m_cfg.texts.bulkDeleteQuestion ? m_cfg.texts.bulkDeleteQuestion(n)
                                 : n == 1                        ? oneRecordQuestion()
                                                                 : QStringLiteral("Czy na pewno chcesz usunąć ") +
                                                                       QString::number(n) + QStringLiteral(" rekordów?");
        return finishedHere(confirmedDelete(m_cfg.texts.bulkDeleteTitle, question, [this, ids] {
                   clearSelection();
                   notifier().optimisticallyRemove(ids);
                   return register_list_detail::storedOutcome(notifier().undoableBulkDelete(ids), &notifier());
               }))
            .then(this, [this, n](const Result<Unit> &stored) {
                if (stored)
                    showUndo(m_cfg.texts.bulkDeletedToast ? m_cfg.texts.bulkDeletedToast(n)
                                                          : QStringLiteral("Usunięto ") + counted(n) + QLatin1Char('.'));
            });
    }

    QFuture<void> bulkEdit()
    {
        if (!loaded())
            return QtFuture::makeReadyFuture();
        const QList<T> chosen = selectedRecords();
        if (chosen.isEmpty())
            return QtFuture::makeReadyFuture();
        QPointer<QObject> guard(this);
        Notifier *n = &notifier();
        return unwrappedHere(finishedHere(m_cfg.openBulkEdit(this, chosen))
            .then(this,
                  [guard, n](const std::optional<QList<T>> &changed) -> QFuture<int> {
                      if (!changed || changed->isEmpty() || !guard)
                          return QtFuture::makeReadyFuture(-1);
                      return register_list_detail::updateEach<T, Row>(guard, n, *changed).future();
                  })
            )
            .then(this, [this](int stored) {
                // Only what the store took is reported; a refusal shows as the list's error.
                if (stored <= 0)
                    return;
                clearSelection();
                const QString word = m_cfg.texts.editedCountWord ? m_cfg.texts.editedCountWord(stored)
                                                                  : m_cfg.texts.countWord(stored);
                success(QStringLiteral("Zaktualizowano ") + QString::number(stored) + QLatin1Char(' ') + word +
                        QLatin1Char('.'));
            });
    }

    QFuture<void> bulkExport()
    {
        if (!loaded())
            return QtFuture::makeReadyFuture();
        const QList<T> chosen = selectedRecords();
        if (chosen.isEmpty())
            return QtFuture::makeReadyFuture();
        return exportRecords(chosen, m_cfg.texts.exportLabelMany, std::nullopt);
    }

    QFuture<void> bulkPrint()
    {
        if (!loaded())
            return QtFuture::makeReadyFuture();
        const QList<T> chosen = selectedRecords();
        if (chosen.isEmpty())
            return QtFuture::makeReadyFuture();
        return printList(chosen, QStringLiteral("Zaznaczone wpisy: ") + QString::number(chosen.size()));
    }

    QFuture<void> bookAction(RecordsDataMenuAction action)
    {
        switch (action) {
        case RecordsDataMenuAction::printList:
            return printList(loaded() ? state().items.toList() : QList<T>{}, std::nullopt);
        case RecordsDataMenuAction::exportCsv:
            return exportAll();
        case RecordsDataMenuAction::importCsv:
            return importCsv();
        case RecordsDataMenuAction::downloadTemplate:
            downloadTemplate();
            return QtFuture::makeReadyFuture();
        case RecordsDataMenuAction::scanOcr:
            return scan();
        case RecordsDataMenuAction::undoLastImport:
            return undoLastImport();
        }
        return QtFuture::makeReadyFuture();
    }

    QFuture<void> undoLastImport()
    {
        QPointer<RegisterListPage> self(this);
        return register_list_detail::undoLastImport(
            this, notifier().lastImport(),
            [self](const QString &runId) { return self ? self->notifier().undoImport(runId) : QtFuture::makeReadyFuture(0); },
            [self](const QString &message, bool done) {
                if (self)
                    self->feedback(message, done ? QColor(0x10, 0xB9, 0x81) : orange);
            });
    }

    QFuture<void> printDefinition(const SacramentPrintDefinition<T> &definition)
    {
        if (!loaded()) {
            feedback(m_cfg.texts.nothingToPrint, orange);
            return QtFuture::makeReadyFuture();
        }
        if (!m_cfg.listPrintId.isEmpty() && definition.id == m_cfg.listPrintId)
            return printList(state().items.toList(), std::nullopt);
        return m_cfg.printActions(m_container).generate(definition.id, printContext(std::nullopt), std::nullopt);
    }

    // ---- what tests and screenshots look at ----
    Table *table() const { return m_table; }
    const Items &shown() const { return m_shown; }
    SavedViewsFilterBar *filterBar() const { return m_filterBar; }
    LiquidSearchField *searchField() const { return m_search; }
    RecordsBulkActionsBar *bulkBar() const { return m_bulk; }
    RecordsDataMenuButton *bookMenu() const { return m_book; }
    SacramentPrintMenuButton<T> *printMenu() const { return m_print; }
    LiquidHoverExpandButton *filterButton() const { return m_filterButton; }
    ParishGuardedAddButton *addButton() const { return m_add; }
    QWidget *placeholder() const { return m_placeholder; }
    QWidget *refreshRing() const { return m_ring; }
    bool showsPlaceholder() const { return m_stack->currentWidget() == m_placeholder; }

private:
    Notifier &notifier() const { return m_cfg.notifier(m_container); }
    const typename Notifier::State &state() const { return notifier().state(); }
    bool loaded() const { return state().status == RegisterListStatus::loaded; }
    static Result<Unit> notDone() { return fail(Failure(FailureKind::LocalFailure, QString())); }

    // Asks before a delete; the delete's outcome, or not done when the user says no.
    QFuture<Result<Unit>> confirmedDelete(const QString &title, const QString &question,
                                          std::function<QFuture<Result<Unit>>()> remove)
    {
        return unwrappedHere(showCustomConfirmDialog(this, title, question)
            .then(this,
                  [remove](std::optional<bool> yes) -> QFuture<Result<Unit>> {
                      if (!yes.value_or(false))
                          return QtFuture::makeReadyFuture<Result<Unit>>(notDone());
                      return remove();
                  })
            );
    }
    static QString oneRecordQuestion() { return QStringLiteral("Czy na pewno chcesz usunąć ten wpis?"); }
    QString counted(qsizetype n) const { return QString::number(n) + QLatin1Char(' ') + m_cfg.texts.countWord(n); }

    void success(const QString &message)
    {
        if (m_testMode)
            feedback(message, QColor(0x10, 0xB9, 0x81));
        else
            SorviaToast::success(this, message);
    }

    void showUndo(const QString &message)
    {
        if (m_testMode) {
            feedback(message, std::nullopt);
            return;
        }
        CommandHistoryNotifier *history = &commandHistoryProvider(m_container);
        SorviaToast::undo(this, message, [history] { history->undo(); });
    }

    PrintContext printContext(std::optional<QColor> defaultColour)
    {
        QPointer<RegisterListPage> self(this);
        return {this, &m_container, [self, defaultColour](const QString &message, std::optional<QColor> colour) {
                    if (self)
                        self->feedback(message, colour ? colour : defaultColour);
                }};
    }

    void buildTemplate()
    {
        const auto &t = m_cfg.texts;
        // The book keeps its search when the page is left: a page built again shows it in its
        // field, or the list would stay narrowed under an empty field.
        if (!m_search)
            m_searchText.setText(m_cfg.search(m_container).state());
        m_search = new LiquidSearchField([this](const QString &text) { setSearchText(text); }, t.searchHint,
                                         &m_searchText);
        m_filterButton = new LiquidHoverExpandButton({.icon = QStringLiteral("filter_list"),
                                                      .label = QStringLiteral("Filtruj"),
                                                      .onPressed = [this] { openFilter(); },
                                                      .tooltip = t.filterTooltip});
        m_print = new SacramentPrintMenuButton<T>(
            m_cfg.printActions(m_container).definitions(),
            [this](const SacramentPrintDefinition<T> &d) { return printDefinition(d); },
            {.label = QStringLiteral("Drukuj"), .tooltip = t.printTooltip, .dialogTitle = t.printDialogTitle,
             .dialogDescription = t.printDialogText},
            &m_container);
        m_book = new RecordsDataMenuButton([this](RecordsDataMenuAction a) { return bookAction(a); });
        m_book->setUndoImportOffered(true);
        m_add = new ParishGuardedAddButton(parishId(), QStringLiteral("add"), t.addLabel, [this] { add(); });
        m_filterBar = new SavedViewsFilterBar(m_preset, {}, [this](const SavedViewPreset &p) { choosePreset(p.id); });
        m_presetBar = m_filterBar;
        auto *tpl = new SacramentListPageTemplate(m_container,
                                                  {.title = t.title,
                                                   .subtitle = t.subtitle,
                                                   .searchField = m_search,
                                                   .filterButton = m_filterButton,
                                                   .actions = {m_print, m_book},
                                                   .addButton = m_add,
                                                   .body = nullptr,
                                                   .filterBar = m_filterBar,
                                                   .onUndoRedo = [this] { notifier().load(parishId()); }});
        if (SacramentListPageTemplate *old = pageTemplate()) {
            m_stack->removeWidget(old);
            old->deleteLater();
        }
        m_bulk = nullptr;
        m_table = nullptr;
        m_ring = nullptr;
        setTemplate(tpl);
        m_stack->addWidget(tpl);
        m_builtFor = parishId();
    }

    Table *makeTable(bool narrow)
    {
        typename Table::Params p;
        p.columns = narrow ? m_cfg.narrowColumns : m_cfg.wideColumns;
        p.items = m_shown;
        p.cellsBuilder = [cells = m_cfg.cells, narrow, clashes = m_clashes, actNumberOf = m_cfg.actNumberOf](const T &r) {
            QList<SacramentTableCell> row = cells(r, narrow);
            if (!clashes->isEmpty())
                if (const QString number = actNumberOf(r).trimmed(); clashes->contains(number))
                    markActNumberClash(row, number);
            return row;
        };
        p.idOf = m_cfg.idOf;
        p.selectedIds = m_selected;
        p.onTap = [this](const T &r) {
            if (actNumberClashOf(r))
                showActNumberClash(r);
            else
                preview(r);
        };
        p.onPreview = [this](const T &r) { preview(r); };
        p.onToggleSelected = [this](const T &r) { toggleSelected(r); };
        p.onToggleAll = [this] { toggleAll(); };
        p.onRowAction = [this](const T &r, RecordsRowMenuAction a) { rowAction(r, a); };
        p.hasMore = state().hasMore;
        p.onLoadMore = [this] {
            if (!notifier().holdsWholeRegister())
                notifier().loadMore();
        };
        auto *table = new Table(p);
        m_ring = new RefreshRing(table);
        return table;
    }

    void rowAction(const T &record, RecordsRowMenuAction action)
    {
        switch (action) {
        case RecordsRowMenuAction::edit:
            edit(record);
            break;
        case RecordsRowMenuAction::print:
            printRecord(record);
            break;
        case RecordsRowMenuAction::exportRecord:
            exportRecord(record);
            break;
        case RecordsRowMenuAction::deleteRecord:
            deleteRecord(record);
            break;
        }
    }

    QWidget *loadingView() const { return new KartotekaLoadingView(m_cfg.texts.loadingTitle); }

    QWidget *emptyView(bool searchEmpty)
    {
        if (m_cfg.emptyView) {
            EmptyStateView::Options o = m_cfg.emptyView(
                {m_cfg.search(m_container).state(), state().items.isEmpty(), m_preset});
            if (!o.actionLabel.isEmpty())
                o.onAction = [this] { add(); };
            return new EmptyStateView(o);
        }
        EmptyStateView::Options o;
        o.icon = m_cfg.texts.icon;
        if (!searchEmpty) {
            o.title = m_cfg.texts.noMatchTitle;
            o.message = QStringLiteral("Spróbuj zmienić kryteria wyszukiwania.");
        } else {
            o.title = m_cfg.texts.emptyTitle;
            o.message = QStringLiteral("Zmień kartotekę lub dodaj nowy wpis.");
        }
        if (searchEmpty && m_preset == SacramentPresetFiltersFactory::allId) {
            o.actionLabel = m_cfg.texts.addLabel;
            o.onAction = [this] { add(); };
        } else {
            o.actionLabel = QStringLiteral("Pokaż wszystkie");
            o.onAction = [this] { choosePreset(SacramentPresetFiltersFactory::allId); };
        }
        return new EmptyStateView(o);
    }

    void rebuild()
    {
        if (parishId().isEmpty()) {
            m_stack->setCurrentWidget(m_placeholder);
            return;
        }
        // The add button and the menus belong to one parish: another parish builds them anew.
        if (!pageTemplate() || m_builtFor != parishId())
            buildTemplate();
        m_stack->setCurrentWidget(pageTemplate());
        const auto &s = state();
        const bool isLoaded = s.status == RegisterListStatus::loaded;
        showPresets(s.items, isLoaded);
        refreshBarGeometry();
        const bool searchEmpty = m_cfg.search(m_container).state().isEmpty();
        const bool holdRows = m_cfg.viewsOnlyWhenEmpty && !s.items.isEmpty();
        if (!holdRows && m_cfg.viewsOnlyWhenEmpty && s.status == RegisterListStatus::error) {
            m_shown.clear();
            showBody(QStringLiteral("error"), [this] {
                EmptyStateView::Options o;
                o.icon = QStringLiteral("error_outline");
                o.title = state().errorMessage.value_or(QStringLiteral("Wystąpił błąd pobierania danych"));
                o.actionLabel = QStringLiteral("Spróbuj ponownie");
                o.onAction = [this] { notifier().load(parishId()); };
                return new EmptyStateView(o);
            });
        } else if (!holdRows && (s.status == RegisterListStatus::initial || s.status == RegisterListStatus::loading)) {
            m_shown.clear();
            showBody(QStringLiteral("loading"), [this] { return loadingView(); });
        } else if (!holdRows && s.status == RegisterListStatus::error) {
            m_shown.clear();
            const QString message =
                QStringLiteral("Błąd: ") + s.error.value_or(s.errorMessage.value_or(QStringLiteral("Wystąpił nieznany błąd")));
            showBody(QStringLiteral("error"), [] {
                auto *l = new QLabel;
                l->setObjectName(QStringLiteral("listError"));
                l->setAlignment(Qt::AlignCenter);
                l->setWordWrap(true);
                return l;
            });
            if (auto *l = qobject_cast<QLabel *>(bodyView()))
                l->setText(message);
        } else {
            letGo(std::exchange(m_shown, shownOf(s.items)));
            const QString presetPart = QLatin1Char('_') + m_preset;
            if (m_shown.isEmpty() && s.items.isEmpty() && isKartotekaHydratingProvider(m_container) && searchEmpty &&
                m_preset == SacramentPresetFiltersFactory::allId) {
                showBody(QStringLiteral("hydrating"), [this] { return loadingView(); });
            } else if (m_shown.isEmpty()) {
                showBody(QStringLiteral("empty_") + (searchEmpty ? QStringLiteral("true") : QStringLiteral("false")) +
                             presetPart,
                         [this, searchEmpty] { return emptyView(searchEmpty); });
            } else {
                const bool narrow = isMobile(this);
                // A new key (rows, preset or width class) starts the table afresh, at its top.
                const QString key = QStringLiteral("loaded_") + QString::number(m_shown.size()) + presetPart +
                                    (narrow ? QStringLiteral("_narrow") : QString());
                const QString before = bodyKey();
                const QString tableClass = presetPart + (narrow ? QStringLiteral("_narrow") : QString());
                if (m_table && bodyView() == m_table && m_tableClass == tableClass) {
                    // The table on show takes the new rows; another row count starts it at its top.
                    m_table->setItems(m_shown, s.hasMore, startsWithTableRows(s));
                    noteTableRows(s);
                    if (before != key) {
                        retagBody(key);
                        m_table->restartAtTop();
                    }
                } else {
                    showBody(key, [this, narrow]() -> QWidget * {
                        m_table = makeTable(narrow);
                        return m_table.data();
                    });
                    m_tableClass = tableClass;
                    if (before == key && m_table)
                        m_table->setItems(m_shown, s.hasMore);
                    noteTableRows(s);
                }
            }
        }
        if (m_ring)
            m_ring->setVisible(isLoaded && s.isRefreshing && bodyView() == m_table);
        selectionChanged();
    }

    // The act numbers of this register that a pulled act, held aside, shares with an act of
    // this computer; the rows on show are drawn anew when they change.
    void followActNumberClashes()
    {
        const QString table = QString::fromLatin1(db::TableTraits<Row>::def.sqlName);
        QHash<QString, QString> clashes;
        for (const PulledRowRefusal &r : syncStatusProvider(m_container).state().pullRefusals)
            if (r.table == table && r.kept && r.actNumber && !r.actNumber->trimmed().isEmpty())
                clashes.insert(r.actNumber->trimmed(), r.reason);
        if (clashes == *m_clashes)
            return;
        // The table's cell builder reads this map: taking its rows again draws them anew.
        *m_clashes = std::move(clashes);
        if (m_table && bodyView() == m_table)
            m_table->setItems(m_shown, state().hasMore);
    }

    // Whether the list on show starts with the rows the table shows, read off the ids joined
    // in the list's fingerprint (one pass over one text, where the ids of a whole book would
    // be read act by act); none when the page cannot tell and the table compares the ids.
    std::optional<bool> startsWithTableRows(const typename Notifier::State &s) const
    {
        if (!m_tableRows || !s.dataHash || !m_shown.isSameAs(s.items))
            return std::nullopt;
        const QString &ids = *s.dataHash;
        const qsizetype length = m_tableRows->second;
        if (ids.size() < length || (ids.size() > length && ids.at(length) != QLatin1Char('|')))
            return false;
        return qHash(QStringView(ids).left(length)) == m_tableRows->first;
    }
    // What startsWithTableRows() compares with: the table's rows are the published list.
    void noteTableRows(const typename Notifier::State &s)
    {
        if (m_table && s.dataHash && m_shown.isSameAs(s.items))
            m_tableRows.emplace(qHash(QStringView(*s.dataHash)), s.dataHash->size());
        else
            m_tableRows.reset();
    }

    // The preset bar's entries, counted once per published list. A big book is counted on a
    // worker: the bar keeps the counts it shows until the new ones are made.
    void showPresets(const Items &items, bool isLoaded)
    {
        if (!isLoaded) {
            letGo(std::exchange(m_counting, Items()));
            m_filterBar->setPresets(m_preset, SacramentPresetFiltersFactory::buildPresets<T>({}, false, items, m_cfg.notesOf));
            return;
        }
        if (const QList<SavedViewPreset> *known = m_counted.find(items, QString())) {
            letGo(std::exchange(m_counting, Items()));
            m_filterBar->setPresets(m_preset, *known);
            return;
        }
        auto count = [items, notesOf = m_cfg.notesOf, actNumberOf = m_cfg.actNumberOf,
                      presets = preparedPresets()] {
            return SacramentPresetFiltersFactory::buildPresets<T>({}, true, items, notesOf, actNumberOf, presets);
        };
        if (items.size() < registerBigList) {
            letGo(std::exchange(m_counting, Items()));
            m_filterBar->setPresets(m_preset, m_counted.put(items, QString(), count()));
            return;
        }
        if (m_counting.isSameAs(items))
            return;
        m_counting = items;
        // The answer names its count by number: a list held until it comes back could be the
        // last hold on its book, and would be freed here.
        const quint64 run = ++m_countingRun;
        QPointer<RegisterListPage> self(this);
        finishedHere(onWorker(std::move(count))).then(this, [self, run](const QList<SavedViewPreset> &presets) {
            if (!self || run != self->m_countingRun || self->m_counting.isEmpty())
                return;
            const Items counted = std::exchange(self->m_counting, Items());
            const QList<SavedViewPreset> &shown = self->m_counted.put(counted, QString(), presets);
            if (self->m_filterBar && self->state().items.isSameAs(counted)) {
                self->m_filterBar->setPresets(self->m_preset, shown);
                self->refreshBarGeometry();
            }
        });
    }

    // The register's own presets with each matcher made once, here: what a matcher reads
    // besides the act (the parish's address) is read on this thread, and a worker may count.
    CustomPresets<T> preparedPresets() const
    {
        CustomPresets<T> out = m_cfg.customPresets;
        for (auto &preset : out) {
            preset.second.predicate = preset.second.matcher();
            preset.second.prepare = {};
        }
        return out;
    }

    // A list the page no longer shows; when it held a big book last, the book is freed on a worker.
    static void letGo(Items items)
    {
        if (items.heldActs() >= registerBigList)
            releaseOnWorker(std::move(items));
    }

    // The rows of the chosen preset, filtered once per published list and preset.
    Items shownOf(const Items &items)
    {
        return m_presetRows.get(items, m_preset, [&] {
            return SacramentPresetFiltersFactory::filterItems<T, Items>(items, m_cfg.notesOf, m_preset, m_cfg.actNumberOf,
                                                                 preparedPresets());
        });
    }

    void clearSelection()
    {
        if (m_selected.isEmpty())
            return;
        m_selected.clear();
        selectionChanged();
    }

    void selectionChanged()
    {
        if (m_table && bodyView() == m_table)
            m_table->setSelection(m_selected, !m_shown.isEmpty() && m_selected.size() == m_shown.size());
        if (m_selected.isEmpty()) {
            if (QWidget *old = pageTemplate()->setBulkActionsBar(nullptr))
                old->deleteLater();
            m_bulk = nullptr;
            refreshBarGeometry();
            return;
        }
        if (!m_bulk) {
            RecordsBulkActionsBar::Action onEdit;
            if (m_cfg.openBulkEdit)
                onEdit = [this] { return bulkEdit(); };
            m_bulk = new RecordsBulkActionsBar(
                int(m_selected.size()), [this] { return bulkPrint(); }, std::move(onEdit), [this] { return bulkDelete(); },
                [this] { return bulkExport(); });
            pageTemplate()->setBulkActionsBar(m_bulk);
        }
        refreshBarGeometry();
        m_bulk->setSelectedCount(int(m_selected.size()));
    }

    // The selected records in list order, from the whole published list.
    QList<T> selectedRecords() const
    {
        QList<T> out;
        for (const T &r : state().items)
            if (m_selected.contains(m_cfg.idOf(r)))
                out.append(r);
        return out;
    }
    QStringList selectedIdsInOrder() const
    {
        QStringList ids;
        for (const T &r : state().items)
            if (m_selected.contains(m_cfg.idOf(r)))
                ids << m_cfg.idOf(r);
        for (const QString &id : m_selected)
            if (!ids.contains(id))
                ids << id;
        return ids;
    }

    QFuture<void> exportRecords(const QList<T> &records, const QString &label, std::optional<int> count)
    {
        QPointer<RegisterListPage> self(this);
        ProviderContainer *c = &m_container;
        QFuture<QString> saving;
        try {
            saving = m_cfg.exportCsv(m_container, notifier().asStored(records), parishName());
        } catch (const std::exception &e) {
            showExportError(this, m_container, label, QString::fromUtf8(e.what()));
            return QtFuture::makeReadyFuture();
        }
        return finishedHere(saving)
            .then(this,
                  [self, c, label, count](const QString &path) {
                      if (self && !path.isEmpty())
                          showExportSuccess(self, *c, label, path, count);
                  })
            .onFailed(this, [self, c, label](const std::exception &e) {
                if (self)
                    showExportError(self, *c, label, QString::fromUtf8(e.what()));
            });
    }

    QFuture<void> exportAll()
    {
        const QString word = m_cfg.texts.logWord;
        qInfo().noquote() << QStringLiteral("Attempting to export %1 to CSV").arg(word);
        if (!loaded()) {
            feedback(m_cfg.texts.notLoaded, orange);
            qInfo().noquote() << QStringLiteral("Export failed: %1 not loaded.").arg(capitalised(word));
            return QtFuture::makeReadyFuture();
        }
        if (state().items.isEmpty()) {
            feedback(m_cfg.texts.nothingToExport, orange);
            qInfo().noquote() << QStringLiteral("Export failed: No %1 to export.").arg(word);
            return QtFuture::makeReadyFuture();
        }
        QPointer<RegisterListPage> self(this);
        ProviderContainer *c = &m_container;
        const QString label = m_cfg.texts.exportLabelMany;
        const std::optional<int> count =
            m_cfg.texts.exportAllCounted ? std::optional<int>(int(state().items.size())) : std::nullopt;
        QFuture<QString> saving;
        try {
            saving = m_cfg.exportCsv(m_container, notifier().asStored(state().items.toList()), parishName());
        } catch (const std::exception &e) {
            showExportError(this, m_container, label, QString::fromUtf8(e.what()));
            return QtFuture::makeReadyFuture();
        }
        return finishedHere(saving)
            .then(this,
                  [self, c, label, word, count](const QString &path) {
                      if (!self || path.isEmpty())
                          return;
                      showExportSuccess(self, *c, label, path, count);
                      qInfo().noquote() << capitalised(word) + QStringLiteral(" exported successfully to: ") + path;
                  })
            .onFailed(this, [self, c, label](const std::exception &e) {
                const QString error = QString::fromUtf8(e.what());
                qInfo().noquote() << QStringLiteral("Export error: ") + error;
                if (self)
                    showExportError(self, *c, label, error);
            });
    }

    static QString capitalised(const QString &word) { return word.left(1).toUpper() + word.mid(1); }

    QFuture<void> printList(const QList<T> &records, const std::optional<QString> &subtitle)
    {
        if (m_cfg.refuseEmptyList && records.isEmpty()) {
            feedback(m_cfg.texts.nothingToPrint, orange);
            return QtFuture::makeReadyFuture();
        }
        ListPdfGenerator::Request request;
        request.headers = m_cfg.printHeaders;
        request.title = m_cfg.texts.bookTitle;
        request.subtitle = subtitle;
        if (!subtitle && m_cfg.listSubtitle)
            request.subtitle = m_cfg.listSubtitle(records.size());
        const bool wholeList = !subtitle;
        if (wholeList && !m_cfg.listTitle.isEmpty())
            request.title = m_cfg.listTitle;
        if (m_cfg.printRows)
            request.rows = m_cfg.printRows(records);
        else
            for (const T &r : records)
                request.rows.append(wholeList && m_cfg.listRow ? m_cfg.listRow(r) : m_cfg.printRow(r));
        QPointer<RegisterListPage> self(this);
        return finishedHere(listPdfGeneratorProvider(m_container).generateSacramentListPdfGeneric(request)).then(this, [self] {
            if (self && self->m_router)
                self->m_router->pushNamed(QStringLiteral("pdfPreview"));
        });
    }

    QFuture<void> importCsv()
    {
        qInfo().noquote() << QStringLiteral("Attempting to import %1 from CSV").arg(m_cfg.texts.logWord);
        auto host = std::make_shared<WidgetImportFlowHost>(m_container, this);
        QPointer<RegisterListPage> self(this);
        ProviderContainer *c = &m_container;
        const bool quiet = m_testMode;
        auto report = std::make_shared<CsvImportReport>();
        auto stream = [self, c, quiet, report](ImportPartSink<T> sink) -> QFuture<void> {
            if (quiet || !self)
                return async::ready();
            const QString path = register_list_detail::pickCsvPath(); // throws when nothing is chosen
            // Read on a worker, part by part as the store takes them: a file of many thousand
            // acts neither stalls the screen nor sits whole in memory. A column mapping it needs
            // is asked once, on the UI thread.
            return onWorker([read = self->m_cfg.importCsv, c, path, parish = parishSetupId(*c),
                             context = QPointer<QWidget>(self.data()), report, sink] {
                CsvMappingPromptImpl dialog(context);
                RememberedMappingPrompt prompt(dialog);
                UniversalImportHandler::readCsvInParts<T>(
                    register_list_detail::readCsvBytes(path), *report, sink,
                    [&](const QString &text, CsvImportReport *part) {
                        return read(*c, text, parish, &prompt, part).result(); // rethrows the reading's error
                    });
            });
        };
        return finishedHere(importParts(*host, report, stream)).then([host] {});
    }

public:
    // The acts one commit of a file import takes at most.
    static constexpr int importStoreRows = 10000;

    // The register's import of a file read part by part by `stream` (`report` filled as it
    // reads), through the shared flow on `host`, into the list's store. The live list is
    // held while it runs: it shows the book as the import leaves it, read once.
    QFuture<void> importParts(ImportFlowHost &host, std::shared_ptr<CsvImportReport> report,
                              std::function<QFuture<void>(ImportPartSink<T>)> stream)
    {
        QPointer<RegisterListPage> self(this);
        ImportCallbacks<T, T, ImportStats> cb;
        cb.report = std::move(report);
        cb.pickAndStream = std::move(stream);
        cb.templateDownload = [self] {
            if (self)
                self->downloadTemplate();
        };
        cb.toRecord = [withParish = m_cfg.withParish, d = &notifier().descriptor()](const T &r, const QString &parish) {
            return importedIntoParish(*d, r, parish, withParish);
        };
        // Each commit writes every index page its acts touched (ids at random places) to the log
        // and later to the file: few large commits write each page far fewer times. The list is
        // held meanwhile, so it misses none of them.
        cb.storeRows = importStoreRows;
        cb.storeBatch = [self](const QList<T> &batch) -> QFuture<ImportStats> {
            if (!self)
                return QtFuture::makeReadyFuture(ImportStats{});
            return self->notifier().addMultipleWithStats(batch);
        };
        // The undo finds the acts again by id and number; the acts themselves are not kept.
        auto acts = std::make_shared<typename Notifier::ImportedActs>();
        cb.onBatchStored = [self, acts](const QList<T> &stored) {
            if (self)
                acts->append(self->notifier().importedActsOf(stored));
        };
        cb.onAfterImport = [self, acts] {
            // Read with room to grow: the undo keeps them as long as it is offered.
            acts->squeeze();
            if (self)
                self->notifier().registerUndoableImport(*acts);
        };
        // The notifier outlives the page (a provider): it is let go whatever becomes of the page.
        QPointer<Notifier> list(&notifier());
        list->holdDeliveries();
        return finishedHere(UniversalImportHandler::importData(host, m_cfg.texts.exportLabelMany, cb)).then([list] {
            // The file, its parts and the batches are gone, scattered between the acts kept
            // for the undo: their pages go back before the whole book is read for the list.
            releaseFreedMemory();
            if (list) {
                list->endFileImport();
                list->releaseDeliveries();
            }
        });
    }

private:
    void downloadTemplate()
    {
        const auto saved = CrossPlatformFileSaver::saveCsv(m_cfg.csvTemplate(), m_cfg.texts.templateName);
        if (!saved) {
            SorviaToast::error(this, m_cfg.texts.templateError + saved.error().message());
            return;
        }
        if (*saved && !m_testMode)
            SorviaToast::success(this, m_cfg.texts.templateSaved + **saved, std::chrono::seconds(4));
    }

    QFuture<void> scan()
    {
        QPointer<RegisterListPage> self(this);
        const QString parish = parishId();
        auto onSave = [self, parish](const QList<ParishRecordDto> &entries) -> QFuture<void> {
            if (!self)
                return QtFuture::makeReadyFuture();
            QList<T> records;
            for (const ParishRecordDto &dto : entries)
                records.append(self->m_cfg.fromScan(dto, parish));
            const qsizetype n = records.size();
            if (self->m_cfg.scanCounted)
                // A refusal fails the future with the store's message: the review stays open.
                return finishedHere(self->notifier().addMultipleWithStats(records)).then(self, [self, n](const ImportStats &) {
                    if (self) {
                        self->notifier().endFileImport();
                        self->success(self->m_cfg.texts.scanSaved(n));
                    }
                });
            auto adding = register_list_detail::storedOutcome(self->notifier().addMultiple(records), &self->notifier());
            return finishedHere(adding).then(self, [self, n](const Result<Unit> &stored) {
                // A refused add keeps the review open with the store's message.
                if (!stored)
                    throw std::runtime_error(stored.error().message().toStdString());
                if (self)
                    self->success(self->m_cfg.texts.scanSaved(n));
            });
        };
        return batchScanCaptureProvider(m_container).pickAndProcessBatchOcr(this, onSave, m_cfg.scanWord);
    }

    Router *m_router;
    Config m_cfg;
    QStackedWidget *m_stack;
    QWidget *m_placeholder;
    TextController m_searchText;
    LiquidSearchField *m_search = nullptr;
    LiquidHoverExpandButton *m_filterButton = nullptr;
    SacramentPrintMenuButton<T> *m_print = nullptr;
    RecordsDataMenuButton *m_book = nullptr;
    ParishGuardedAddButton *m_add = nullptr;
    SavedViewsFilterBar *m_filterBar = nullptr;
    QPointer<Table> m_table;
    QPointer<QWidget> m_ring;
    QPointer<RecordsBulkActionsBar> m_bulk;
    Items m_shown;
    QString m_builtFor;
    // The preset and width class of m_table.
    QString m_tableClass;
    // The digest and length of the ids of m_table's rows joined, when they are a published list.
    std::optional<std::pair<size_t, qsizetype>> m_tableRows;
    ListMemo<T, QList<SavedViewPreset>> m_counted;
    // The list whose presets a worker counts, and the number of that count.
    Items m_counting;
    quint64 m_countingRun = 0;
    ListMemo<T, Items> m_presetRows;
    // Act number → why it clashes (the sync status's words).
    std::shared_ptr<QHash<QString, QString>> m_clashes = std::make_shared<QHash<QString, QString>>();
};
