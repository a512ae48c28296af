#pragma once

#include "kit/capture/scan_ports.h"
#include "kit/presentation/records_bulk_actions_bar.h"
#include "features/families/presentation/widgets/families_list_body.h"
#include "features/sacraments/common/presentation/register_list_page_base.h"

#include <QFuture>
#include <QStringList>

class LiquidHoverExpandButton;
class LiquidSearchField;
class ParishGuardedAddButton;
class RecordsDataMenuButton;
class Router;
class SavedViewsFilterBar;
class QStackedWidget;
class TextController;

namespace families {

class FamilyNotifier;

// The screen of the parish card file at "/families": search, order, presets, selection with
// bulk actions, row actions, preview, list printouts, CSV exchange and scans.
class FamiliesListPage : public RegisterListPageBase {
    Q_OBJECT
public:
    FamiliesListPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);
    ~FamiliesListPage() override;

    // "rodzinę" for exactly one, else "rodzin".
    static QString countWord(qsizetype count);
    // The list printout's row: name, street, number, town, "Tak" when there are notes.
    static QStringList printRow(const Family &family);
    static QStringList printHeaders();

    // ---- the page's handlers ----
    void setSearchText(const QString &text);
    void toggleSelected(const QString &id);
    void toggleAll(const QList<Family> &shown);
    void clearSelection();
    void resetFilters();
    void choosePreset(const QString &presetId);
    void chooseSort(FamiliesSort sort);
    QFuture<void> add();
    QFuture<void> edit(const Family &family);
    QFuture<void> openPreview(const Family &family);
    QFuture<void> deleteOne(const Family &family);
    QFuture<void> bulkDelete();
    QFuture<void> bulkEdit();
    QFuture<void> printOne(const Family &family);
    QFuture<void> bulkPrint();
    QFuture<void> printAll();
    void exportOne(const Family &family);
    void bulkExport();
    void exportAll();
    void downloadTemplate();
    void downloadTemplateForImport();
    QFuture<void> importCsv();
    QFuture<void> scan();
    void openPlanner();
    QFuture<void> bookAction(RecordsDataMenuAction action);
    QFuture<void> undoLastImport();

    // ---- what tests and screenshots look at ----
    const QStringList &selectedIds() const { return m_selection; }
    FamiliesSort sort() const { return m_sort; }
    FamiliesListBody *body() const { return m_body; }
    SavedViewsFilterBar *filterBar() const { return m_filterBar; }
    LiquidSearchField *searchField() const { return m_search; }
    RecordsBulkActionsBar *bulkBar() const { return m_bulk; }
    FamiliesSortButton *sortButton() const { return m_sortButton; }
    LiquidHoverExpandButton *plannerButton() const { return m_planner; }
    RecordsDataMenuButton *bookMenu() const { return m_book; }
    bool showsPlaceholder() const;
    QString searchBoxText() const;

private:
    FamilyNotifier &notifier() const;
    bool loaded() const;
    QList<Family> selectedFamilies() const;
    void buildTemplate();
    void rebuild();
    void selectionChanged();
    void showFeedback(const QString &message, bool showUndo = false);
    void warn(const QString &message);
    void exportFamilies(const QList<Family> &families, std::optional<int> count);
    QFuture<void> printRows(const QList<Family> &families, const QString &title, const std::optional<QString> &subtitle);
    // Asks before a delete; true when the user said yes.
    QFuture<bool> confirmed(const QString &title, const QString &question);

    Router *m_router;
    QStackedWidget *m_stack;
    QWidget *m_placeholder;
    TextController *m_searchText;
    LiquidSearchField *m_search = nullptr;
    FamiliesSortButton *m_sortButton = nullptr;
    LiquidHoverExpandButton *m_planner = nullptr;
    RecordsDataMenuButton *m_book = nullptr;
    ParishGuardedAddButton *m_add = nullptr;
    SavedViewsFilterBar *m_filterBar = nullptr;
    FamiliesListBody *m_body = nullptr;
    QPointer<RecordsBulkActionsBar> m_bulk;
    QString m_builtFor;
    FamiliesSort m_sort = FamiliesSort::surnameAsc;
    // In the order the families were ticked.
    QStringList m_selection;
    // The list as of the last build: the whole list's printout uses it.
    QList<Family> m_lastBuilt;
};

QWidget *makeFamiliesListPage(ProviderContainer &container, Router *router);

} // namespace families
