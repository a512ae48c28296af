/*
 * Shows the audit journal as a filtered, paged table from which the user can compare an entry's
 * changes, open a record's history or export entries to CSV. The filters and the page offset live
 * in a provider: the controls write to it, and its signals bring the boxes, buttons and summary
 * back in line. The rows and their total come from two asynchronous values, which bindValues
 * attaches to and attaches to again after they are destroyed. updateList hands finished rows to
 * the table model first and then lays badges and buttons over the cells, because a model reset
 * discards the widgets of the earlier rows.
 */
#include "features/audit_logs/presentation/pages/audit_logs_page.h"

#include "core/providers/current_parish_provider.h"
#include "base/async/future_utils.h"
#include "core/services/monitoring_service.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/csv_codec.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/busy_indicator.h"
#include "base/utils/test_env.h"
#include "features/audit_logs/presentation/dialogs/audit_diff_dialog.h"
#include "features/audit_logs/presentation/dialogs/date_range_dialog.h"
#include "features/audit_logs/presentation/dialogs/record_history_dialog.h"
#include "features/audit_logs/presentation/providers/audit_log_providers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace audit {

namespace {

// Shared by the table's date column and the CSV export, so both write a time the same way.
const QString dateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// First the value handed to the table filter, then the text shown for it. "all" has to stay first:
// updateFilters falls back to index 0 for a value it can't find, and resetVisible takes "all" to
// mean that no table is chosen.
const QList<std::pair<QString, QString>> tableOptions{
    {"all", "Wszystkie kartoteki"},   {"baptisms", "Księga Chrztów"},
    {"confirmations", "Księga Bierzmowanych"}, {"marriages", "Księga Ślubów"},
    {"funerals", "Księga Zmarłych"},  {"intentions", "Księga Intencji"},
    {"families", "Kartoteka Rodzin"}, {"offerings", "Ofiary i Finanse"},
    {"priests", "Duszpasterze"},      {"parish_configurations", "Ustawienia Parafii"},
};

// Built like tableOptions, with "all" first for the same reasons. The values are the action words
// as the filter gets them, not the badge texts.
const QList<std::pair<QString, QString>> actionOptions{
    {"all", "Wszystkie operacje"},
    {"create", "Utworzenie"},
    {"update", "Edycja / Zmiana"},
    {"delete", "Usunięcie"},
    {"bulk_delete", "Masowe usunięcie"},
    {"rollback", "Przywrócenie wersji (cofnięcie zmiany)"},
    {"upsert", "Zapis (dodanie lub zmiana)"},
    {"restore", "Przywrócenie z kosza"},
    {"import", "Import danych"},
    {"sync_insert", "Synchronizacja pobrania"},
    {"sync_update", "Synchronizacja aktualizacji"},
};

// The parish the export is limited to, or nullopt when none is current; the optional goes to
// filterFor as it is.
std::optional<QString> parishIdOf(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    return parish ? std::optional<QString>(parish->id) : std::nullopt;
}

// The button is made without a parent, so the caller must add it to a layout that gives it one.
// The context widget supplies just the theme and the pixel ratio for a sharp icon.
QToolButton *iconButton(const QString &icon, const QString &tooltip, QWidget *context)
{
    auto *button = new QToolButton;
    button->setIcon(QIcon(sorviaIcon(icon, themeOf(context).colors.primary, 20, context->devicePixelRatioF())));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Builds the badge inside a holder that keeps it at its text's width instead of filling the cell.
// The label is returned, but the holder is its parent and owns it: a caller has to place
// parentWidget(), or the margins and the stretch are lost.
QLabel *badgeLabel(const QString &action)
{
    const AuditActionBadge badge = AuditActionBadge::of(action);
    auto *label = new QLabel(badge.text);
    QColor tint = badge.color;
    // The background is the action's own colour at 14 % opacity, so the table shows through it.
    tint.setAlphaF(0.14);
    label->setAlignment(Qt::AlignCenter);
    // The action's colour as far as it reads on its tint over the table (a bright green or
    // orange does not on the light one).
    const QColor ink = readableOn(badge.color, themeOf(nullptr).colors.card);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 2px 8px;"
                                        " font-size: 11px; font-weight: 600; }")
                             .arg(cssColor(ink), cssColor(tint)));
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addStretch();
    return label;
}

// The action's badge is a widget over its cell: the cell itself paints no text under it.
class BadgeCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Must follow the base call, which fills the text in from the model. The model itself
        // still answers DisplayRole with the badge's text.
        option->text.clear();
    }
};

} // namespace

// ---- model -------------------------------------------------------------------------------

AuditActionBadge AuditActionBadge::of(const QString &action)
{
    // Compared in lower case, so "CREATE" and "create" get the same badge.
    const QString a = action.toLower();
    if (a == QLatin1String("create"))
        return {QStringLiteral("Utworzono"), QColor("#43A047")};
    if (a == QLatin1String("update"))
        return {QStringLiteral("Edycja"), QColor("#1E88E5")};
    if (a == QLatin1String("delete"))
        return {QStringLiteral("Usunięto"), QColor("#E53935")};
    if (a == QLatin1String("bulk_delete"))
        return {QStringLiteral("Masowe usunięcie"), QColor("#F4511E")};
    if (a == QLatin1String("rollback"))
        return {QStringLiteral("Cofnięto zmianę"), QColor("#FB8C00")};
    if (a == QLatin1String("restore"))
        return {QStringLiteral("Przywrócono"), QColor("#00897B")};
    if (a == QLatin1String("import"))
        return {QStringLiteral("Import"), QColor("#3949AB")};
    if (a == QLatin1String("upsert"))
        return {QStringLiteral("Zapisano"), QColor("#1E88E5")};
    // Any other word in the journal's Polish, as the entry names it.
    AuditLogEntry entry;
    // Takes the action as it was written, not the lowered copy. "sync_insert", for example, has no
    // case above and gets its label here on a grey badge.
    entry.action = action;
    return {entry.actionLabel(), QColor("#757575")};
}

void AuditLogTableModel::setEntries(QList<AuditLogEntry> entries)
{
    // The entries and their date texts change together between the begin and end calls, so a view
    // can't read rows of one list with dates of the other.
    beginResetModel();
    m_entries = std::move(entries);
    // Dates are formatted once per load, because data() is asked for them again at each repaint.
    // m_dateTexts has one text per entry in the same order, and data() reads it by row without a
    // check of its own.
    m_dateTexts.clear();
    m_dateTexts.reserve(m_entries.size());
    for (const AuditLogEntry &e : std::as_const(m_entries))
        m_dateTexts << e.createdAt.toQDateTime().toString(dateTimeFormat);
    endResetModel();
}

// The table is flat: an item has no children, so a valid parent gets 0 rows, and 0 columns below.
int AuditLogTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }
int AuditLogTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString AuditLogTableModel::shortRecordId(const std::optional<QString> &id)
{
    // A missing id and an empty one look the same in the table.
    if (!id || id->isEmpty())
        return QStringLiteral("-");
    // Ids of up to 12 characters stay whole. One of 13 becomes its first 8 plus three dots, 11 in
    // all; the cell's tooltip carries the full id.
    return id->size() > 12 ? id->left(8) + QStringLiteral("...") : *id;
}

QVariant AuditLogTableModel::data(const QModelIndex &index, int role) const
{
    // A stale index past the end after a shorter list has loaded gets an empty value instead of
    // reading out of range.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const AuditLogEntry &e = m_entries.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case DateColumn:
            return m_dateTexts.at(index.row());
        case UserColumn:
            return e.userText();
        case ActionColumn:
            return AuditActionBadge::of(e.action).text;
        case TableColumn:
            return e.tableLabel();
        case RecordColumn:
            return shortRecordId(e.recordId);
        // The details column has no text, as updateList puts its buttons there.
        default:
            return {};
        }
    }
    // The full id behind the shortened one; a missing id gives an empty string and so no tooltip.
    if (role == Qt::ToolTipRole && index.column() == RecordColumn)
        return e.recordId.value_or(QString());
    if (role == Qt::FontRole && (index.column() == TableColumn || index.column() == RecordColumn)) {
        QFont font = themeFont(13, index.column() == TableColumn ? QFont::Bold : QFont::Normal);
        if (index.column() == RecordColumn)
            font.setFamily(QStringLiteral("monospace"));
        return font;
    }
    return {};
}

QVariant AuditLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Looked up by section number, so the order has to match the column constants. value() answers
    // an unknown section with an empty string, where at() would fail.
    static const QStringList titles{"Data i godzina", "Użytkownik", "Akcja", "Kartoteka / Zasób", "ID Rekordu",
                                    "Szczegóły / Wersje"};
    return titles.value(section);
}

// ---- page --------------------------------------------------------------------------------

AuditLogsPage::AuditLogsPage(ProviderContainer &container, Router &router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router)
{
    setObjectName(QStringLiteral("AuditLogsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Dziennik zdarzeń"));
    title->setObjectName(QStringLiteral("PageTitle"));
    title->setFont(themeFont(22, QFont::Bold));
    titleRow->addWidget(title);
    titleRow->addStretch();
    QToolButton *refreshButton = iconButton(QStringLiteral("refresh"), QStringLiteral("Odśwież"), this);
    QToolButton *exportButton = iconButton(QStringLiteral("download"), QStringLiteral("Eksportuj do CSV"), this);
    connect(refreshButton, &QToolButton::clicked, this, &AuditLogsPage::refresh);
    connect(exportButton, &QToolButton::clicked, this, [this] { (void)exportToCsv(); });
    titleRow->addWidget(refreshButton);
    titleRow->addWidget(exportButton);
    layout->addLayout(titleRow);

    // Filter bar: it wraps onto more lines in a narrow window rather than widen it.
    auto *filters = new WrapRow(10, 8, Qt::AlignLeft);
    m_search = new QLineEdit;
    m_search->setFixedWidth(240);
    m_search->setPlaceholderText(QStringLiteral("Szukaj w logach..."));
    m_search->addAction(QIcon(sorviaIcon(QStringLiteral("search"), themeOf(this).colors.muted, 18, devicePixelRatioF())),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    // The query goes to the provider on Enter, not on each keystroke, so typing alone doesn't
    // change the list.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { submitSearch(m_search->text()); });
    // The clear button and resetFilters both arrive here with an empty text. clearSearch clears
    // the field again, but an already empty field sends no second textChanged, so the calls don't
    // go round in circles.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The field's own clear button empties the search without leaving the page.
        if (text.isEmpty() && !auditLogFiltersProvider(m_container).searchQuery().isEmpty())
            clearSearch();
        // Runs for each edit because text that is typed but not yet submitted already makes the
        // reset button visible.
        updateFilters();
    });
    filters->addWidget(m_search);
    // A label keeps to its box on the same line.
    auto labelled = [&](const QString &label, QComboBox *box, const QList<std::pair<QString, QString>> &options) {
        auto *pair = new QWidget;
        auto *line = new QHBoxLayout(pair);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new QLabel(label));
        // The filter value is stored as the item's data; the activated handlers and findData in
        // updateFilters work with it, never with the shown text.
        for (const auto &[value, text] : options)
            box->addItem(text, value);
        line->addWidget(box);
        filters->addWidget(pair);
    };
    m_tableBox = new QComboBox;
    labelled(QStringLiteral("Kartoteka"), m_tableBox, tableOptions);
    m_actionBox = new QComboBox;
    labelled(QStringLiteral("Typ akcji"), m_actionBox, actionOptions);
    // activated comes from the user's choice and not from setCurrentIndex, so updateFilters can
    // set the boxes without writing the filter back.
    connect(m_tableBox, &QComboBox::activated, this, [this](int i) { chooseTable(m_tableBox->itemData(i).toString()); });
    connect(m_actionBox, &QComboBox::activated, this, [this](int i) { chooseAction(m_actionBox->itemData(i).toString()); });
    m_dates = new QPushButton;
    m_dates->setIcon(QIcon(sorviaIcon(QStringLiteral("calendar_today"), themeOf(this).colors.primary, 18, devicePixelRatioF())));
    connect(m_dates, &QPushButton::clicked, this, &AuditLogsPage::pickDateRange);
    filters->addWidget(m_dates);
    m_reset = new QPushButton(QStringLiteral("Resetuj filtry"));
    m_reset->setFlat(true);
    m_reset->setIcon(QIcon(sorviaIcon(QStringLiteral("filter_list"), themeOf(this).colors.primary, 18, devicePixelRatioF())));
    connect(m_reset, &QPushButton::clicked, this, &AuditLogsPage::resetFilters);
    filters->addWidget(m_reset);
    layout->addWidget(filters);

    // Summary bar.
    auto *summary = new QHBoxLayout;
    m_countLabel = new QLabel;
    m_countLabel->setObjectName(QStringLiteral("AuditCount"));
    m_rangeLabel = new QLabel;
    m_rangeLabel->setObjectName(QStringLiteral("AuditRange"));
    summary->addWidget(m_countLabel);
    summary->addStretch();
    summary->addWidget(m_rangeLabel);
    layout->addLayout(summary);

    // The list.
    m_stack = new QStackedWidget;
    // The order in which pages are added to the stack is fixed: 0 loading, 1 error, 2 empty, 3
    // table. updateList and listState use these numbers, so a page put in between would shift
    // them.
    auto *loading = new QWidget;
    auto *loadingBox = new QVBoxLayout(loading);
    loadingBox->addStretch();
    loadingBox->addWidget(new BusyIndicator(36, 3, themeOf(this).colors.primary, !isTestEnvImpl()), 0, Qt::AlignHCenter);
    loadingBox->addStretch();
    m_stack->addWidget(loading);
    m_errorLabel = new QLabel;
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(this).colors.error)));
    m_stack->addWidget(m_errorLabel);
    auto *empty = new QWidget;
    auto *emptyBox = new QVBoxLayout(empty);
    emptyBox->addStretch();
    emptyBox->addWidget(new IconView(QStringLiteral("list_alt"), 48), 0, Qt::AlignHCenter);
    auto *emptyText = new QLabel(QStringLiteral("Brak wpisów w dzienniku zdarzeń dla wybranych filtrów."));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyBox->addWidget(emptyText);
    emptyBox->addStretch();
    m_stack->addWidget(empty);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("AuditTable"));
    m_table->setModel(&m_model);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(44);
    // The last column holds the buttons and takes the width the others leave; updateList sets its
    // least width.
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->setColumnWidth(AuditLogTableModel::DateColumn, 160);
    m_table->setColumnWidth(AuditLogTableModel::UserColumn, 200);
    m_table->setColumnWidth(AuditLogTableModel::ActionColumn, 150);
    m_table->setItemDelegateForColumn(AuditLogTableModel::ActionColumn, new BadgeCellDelegate(m_table));
    m_table->setColumnWidth(AuditLogTableModel::TableColumn, 190);
    m_table->setColumnWidth(AuditLogTableModel::RecordColumn, 130);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_stack->addWidget(m_table);
    layout->addWidget(m_stack, 1);

    // Pagination.
    auto *pages = new QHBoxLayout;
    pages->addStretch();
    m_previous = new QPushButton(QStringLiteral("Poprzednia strona"));
    m_previous->setIcon(QIcon(sorviaIcon(QStringLiteral("arrow_back"), themeOf(this).colors.primary, 18, devicePixelRatioF())));
    m_next = new QPushButton(QStringLiteral("Następna strona"));
    m_next->setIcon(QIcon(sorviaIcon(QStringLiteral("chevron_right"), themeOf(this).colors.primary, 18, devicePixelRatioF())));
    // Mirrors the button so that its arrow stands after the text, on the side it points to.
    m_next->setLayoutDirection(Qt::RightToLeft);
    connect(m_previous, &QPushButton::clicked, this, &AuditLogsPage::previousPage);
    connect(m_next, &QPushButton::clicked, this, &AuditLogsPage::nextPage);
    pages->addWidget(m_previous);
    pages->addWidget(m_next);
    layout->addLayout(pages);

    // A changed filter touches the controls and the summary. A changed offset leaves the controls
    // as they are, so it goes straight to updateSummary.
    connect(&auditLogFiltersProvider(m_container), &AuditLogFilters::filtersChanged, this, [this] {
        updateFilters();
        updateSummary();
    });
    connect(&auditLogFiltersProvider(m_container), &AuditLogFilters::offsetChanged, this, &AuditLogsPage::updateSummary);
    // Has to come after the widgets are built, because it calls updateList and updateSummary at
    // once and they use the stack, the table, the labels and the page buttons.
    bindValues();
    updateFilters();
}

AuditLogsPage::~AuditLogsPage()
{
    // QObject would drop these connections in its own destructor, but by then the page's members
    // are gone. Cutting them here keeps a late change or destruction of a value from reaching a
    // half-destroyed page.
    for (const auto &c : std::as_const(m_bindings))
        disconnect(c);
}

// The page and count values go with their database scope; the page follows the new ones.
void AuditLogsPage::bindValues()
{
    // When one value has gone and the other still lives, the survivor's old connections would
    // otherwise stay and each change would be handled twice.
    for (const auto &c : std::as_const(m_bindings))
        disconnect(c);
    m_bindings.clear();
    auto *list = &filteredAuditLogsProvider(m_container);
    auto *count = &auditLogsTotalCountProvider(m_container);
    m_list = list;
    m_count = count;
    m_bindings << connect(list, &AsyncValueBase::changed, this, &AuditLogsPage::updateList)
               << connect(count, &AsyncValueBase::changed, this, &AuditLogsPage::updateSummary);
    // Watches both values, since either may be destroyed on its own.
    for (QObject *value : {static_cast<QObject *>(list), static_cast<QObject *>(count)})
        m_bindings << connect(value, &QObject::destroyed, this, [this] {
            // Waits for the event loop so that the providers aren't asked for new values in the
            // middle of the old ones' destruction. If both go together, two timers are queued: the
            // first binds both again, the second finds both pointers set and does nothing.
            QTimer::singleShot(0, this, [this] {
                if (!m_list || !m_count)
                    bindValues();
            });
        });
    // The new values may already be finished and then send no change, so their present state is
    // shown right away.
    updateList();
    updateSummary();
}

void AuditLogsPage::updateList()
{
    // The cast is unchecked: m_list must hold what bindValues took from filteredAuditLogsProvider.
    // The same goes for m_count and its int.
    auto *list = static_cast<AsyncValue<QList<AuditLogEntry>> *>(m_list.data());
    // Null between the destruction of the old value and the rebind; the page keeps what it shows
    // until then.
    if (!list)
        return;
    // Checked before the error and the value, so a reload shows the spinner whatever the value
    // still holds from before.
    if (list->isLoading()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (list->error()) {
        m_errorLabel->setText(listErrorText());
        m_stack->setCurrentIndex(1);
        return;
    }
    // Resets the model, and the view drops the cell widgets of the old rows with it. The loop
    // below must therefore come after this call and make new ones for each row.
    m_model.setEntries(list->value().value_or(QList<AuditLogEntry>()));
    // The last column fills what is left, but never below its title (in the header's font as
    // styled by now): a narrow window scrolls the table sideways rather than cut it. The
    // stretched column takes a new least width only when it is stretched again.
    QHeaderView *header = m_table->horizontalHeader();
    // The minimum applies to all columns of the header, so the others can't be dragged narrower
    // than this title either. The comparison spares the restretching when nothing has changed.
    if (const int least = header->sectionSizeHint(AuditLogTableModel::DetailsColumn); least != header->minimumSectionSize()) {
        header->setMinimumSectionSize(least);
        header->setStretchLastSection(false);
        header->setStretchLastSection(true);
    }
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const AuditLogEntry &entry = m_model.entries().at(row);
        // The view takes ownership of the holder, and with it of the label inside.
        m_table->setIndexWidget(m_model.index(row, AuditLogTableModel::ActionColumn), badgeLabel(entry.action)->parentWidget());
        auto *buttons = new QWidget;
        auto *box = new QHBoxLayout(buttons);
        box->setContentsMargins(4, 0, 4, 0);
        QToolButton *diff = iconButton(QStringLiteral("compare_arrows"), QStringLiteral("Podgląd zmian (Diff)"), this);
        // Capturing the row number is enough because the buttons are rebuilt with each new list,
        // so a row and its button belong to the same load. showDiff checks the range again.
        connect(diff, &QToolButton::clicked, this, [this, row] { showDiff(row); });
        box->addWidget(diff);
        // Without a record id there is no record whose history could be opened, so the entry gets
        // the compare button alone.
        if (entry.recordId && !entry.recordId->isEmpty()) {
            QToolButton *history =
                iconButton(QStringLiteral("access_time"), QStringLiteral("Historia wpisu i przywracanie zmian"), this);
            connect(history, &QToolButton::clicked, this, [this, row] { showHistory(row); });
            box->addWidget(history);
        }
        box->addStretch();
        m_table->setIndexWidget(m_model.index(row, AuditLogTableModel::DetailsColumn), buttons);
    }
    // Chosen last, so the table appears with its widgets in place.
    m_stack->setCurrentIndex(m_model.rowCount() == 0 ? 2 : 3);
}

void AuditLogsPage::updateSummary()
{
    // All four read the current providers and values, so this can be called after a change of the
    // count, the offset or the filters, in whatever order those arrive.
    m_countLabel->setText(countText());
    m_rangeLabel->setText(rangeText());
    m_previous->setEnabled(previousEnabled());
    m_next->setEnabled(nextEnabled());
}

void AuditLogsPage::updateFilters()
{
    const AuditLogFilters &f = auditLogFiltersProvider(m_container);
    // findData gives -1 for a value not in the list, and qMax turns that into 0, the "all" entry.
    m_tableBox->setCurrentIndex(qMax(0, m_tableBox->findData(f.tableFilter())));
    m_actionBox->setCurrentIndex(qMax(0, m_actionBox->findData(f.actionFilter())));
    m_dates->setText(dateRangeButtonText());
    m_reset->setVisible(resetVisible());
}

QString AuditLogsPage::countText() const
{
    auto *count = static_cast<AsyncValue<int> *>(m_count.data());
    // A value that is gone and waits for the rebind counts as loading too.
    if (!count || count->isLoading())
        return QStringLiteral("Ładowanie liczby wpisów...");
    // The label stays blank on a failure; the error text belongs to the list's own page.
    if (count->error() || !count->value())
        return {};
    return QStringLiteral("Łącznie znaleziono: %1 zdarzeń").arg(*count->value());
}

QString AuditLogsPage::rangeText() const
{
    const AuditLogFilters &f = auditLogFiltersProvider(m_container);
    // The offset counts from 0 and the text from 1: offset 50 with a limit of 50 reads "51 - 100".
    return QStringLiteral("Wyświetlanie wpisów %1 - %2").arg(f.offset() + 1).arg(f.offset() + f.limit());
}

QString AuditLogsPage::dateRangeButtonText() const
{
    const auto &range = auditLogFiltersProvider(m_container).dateRange();
    if (!range)
        return QStringLiteral("Zakres dat");
    return range->first.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" - ")
        + range->second.toString(QStringLiteral("dd.MM.yy"));
}

bool AuditLogsPage::previousEnabled() const { return auditLogFiltersProvider(m_container).offset() > 0; }

bool AuditLogsPage::nextEnabled() const
{
    auto *count = static_cast<AsyncValue<int> *>(m_count.data());
    // While the count loads or after it failed the total is 0, so the comparison below fails and
    // the next button is off.
    const int total = count && !count->isLoading() && !count->error() ? count->value().value_or(0) : 0;
    const AuditLogFilters &f = auditLogFiltersProvider(m_container);
    // With a limit of 50 and 100 entries, offset 0 gives 50 < 100 and a next page; offset 50 gives
    // 100 < 100, which is false, so a full last page isn't followed by an empty one.
    return f.offset() + f.limit() < total;
}

bool AuditLogsPage::resetVisible() const
{
    const AuditLogFilters &f = auditLogFiltersProvider(m_container);
    // Looks at the field's text rather than the provider's query, so a search not yet submitted
    // can be reset too.
    return f.tableFilter() != QLatin1String("all") || f.actionFilter() != QLatin1String("all") || f.dateRange()
        || !m_search->text().isEmpty();
}

QString AuditLogsPage::listState() const
{
    // Turns the stack's page numbers back into words; they must agree with the order set in the
    // constructor.
    switch (m_stack->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    case 2:
        return QStringLiteral("empty");
    default:
        return QStringLiteral("list");
    }
}

QString AuditLogsPage::listErrorText() const
{
    auto *list = static_cast<AsyncValue<QList<AuditLogEntry>> *>(m_list.data());
    return list && list->error() ? QStringLiteral("Błąd ładowania dziennika: ") + *list->error() : QString();
}

void AuditLogsPage::submitSearch(const QString &text)
{
    AuditLogFilters &f = auditLogFiltersProvider(m_container);
    f.setSearchQuery(text);
    // A new search starts at its first page, since the old offset may lie beyond the new result.
    // At offset 0 the call is left out.
    if (f.offset() != 0)
        f.setOffset(0);
}

void AuditLogsPage::clearSearch()
{
    // Empties the field first; the query is then set even if the field was already empty and sent
    // no signal.
    m_search->clear();
    auditLogFiltersProvider(m_container).setSearchQuery(QString());
}

void AuditLogsPage::chooseTable(const QString &value) { auditLogFiltersProvider(m_container).setTableFilter(value); }
void AuditLogsPage::chooseAction(const QString &value) { auditLogFiltersProvider(m_container).setActionFilter(value); }

void AuditLogsPage::pickDateRange()
{
    QPointer<AuditLogsPage> self(this);
    // The dialog opens with the present range and answers later. The continuation is tied to the
    // page, and an answer without a range leaves the filter as it was.
    DateRangeDialog::pick(this, auditLogFiltersProvider(m_container).dateRange())
        .then(this, [self](const std::optional<DateRangeDialog::Range> &range) {
            if (self && range)
                auditLogFiltersProvider(self->m_container).setDateRange(range);
        });
}

void AuditLogsPage::resetFilters()
{
    // The provider doesn't own the field's text, so it is emptied here, before the provider's
    // filters are reset.
    m_search->clear();
    auditLogFiltersProvider(m_container).reset();
}

void AuditLogsPage::previousPage()
{
    AuditLogFilters &f = auditLogFiltersProvider(m_container);
    if (f.offset() > 0)
        f.setOffset(f.offset() - f.limit());
}

void AuditLogsPage::nextPage()
{
    // Asks again rather than trusting the button's state, so a direct call can't step past the
    // last page or move on while the count is unknown.
    if (!nextEnabled())
        return;
    AuditLogFilters &f = auditLogFiltersProvider(m_container);
    f.setOffset(f.offset() + f.limit());
}

void AuditLogsPage::refresh()
{
    // Both are reloaded so that rows and total stay in step. The filters and the offset are kept,
    // and the results arrive through the connections made in bindValues.
    filteredAuditLogsProvider(m_container).reload();
    auditLogsTotalCountProvider(m_container).reload();
}

void AuditLogsPage::showDiff(int row)
{
    // A row outside the model is ignored. The returned future is dropped on purpose: nothing here
    // waits for the view to close.
    if (row >= 0 && row < m_model.rowCount())
        (void)AuditDiffView::show(this, m_model.entries().at(row));
}

void AuditLogsPage::showHistory(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    const AuditLogEntry &e = m_model.entries().at(row);
    // Same condition as for the history button in updateList, repeated because this method takes
    // whatever row it is given.
    if (!e.recordId || e.recordId->isEmpty())
        return;
    (void)RecordHistoryDialog::show(m_container, this, *e.recordId, e.tableLabel() + QStringLiteral(" • ") + *e.recordId,
                                    e.affectedTable);
}

QList<QVariantList> AuditLogsPage::exportRows(const QList<AuditLogEntry> &entries)
{
    // The first row holds the titles, and the cells below must follow their order. Missing ids and
    // values become empty cells, so each row keeps eight columns; the old and new values go out as
    // the raw text of the entry.
    QList<QVariantList> rows{{"ID Zdarzenia", "Data i Czas", "Użytkownik", "Akcja", "Kartoteka / Zasób", "ID Rekordu",
                              "Stare Wartości (JSON)", "Nowe Wartości (JSON)"}};
    for (const AuditLogEntry &e : entries)
        rows << QVariantList{e.id,
                             e.createdAt.toQDateTime().toString(dateTimeFormat),
                             e.userText(),
                             e.actionLabel(),
                             e.tableLabel(),
                             e.recordId.value_or(QString()),
                             e.oldValuesRaw.value_or(QString()),
                             e.newValuesRaw.value_or(QString())};
    return rows;
}

QString AuditLogsPage::exportFileName(const QDateTime &now)
{
    // The time is passed in, so the name depends on the argument alone. It goes down to the
    // minute: two exports within one minute get the same name.
    return QStringLiteral("dziennik_zdarzen_audit_log_") + now.toString(QStringLiteral("yyyyMMdd_HHmm"))
        + QStringLiteral(".csv");
}

QFuture<void> AuditLogsPage::exportToCsv()
{
    // The returned future finishes after a failure as well, because each failure is reported here
    // and not passed on to the caller.
    const std::shared_ptr<AuditLogRepository> repository = auditLogRepositoryProvider(m_container);
    const AuditLogFilter filter = auditLogFiltersProvider(m_container).filterFor(parishIdOf(m_container));
    QPointer<AuditLogsPage> self(this);
    // Taken from the container and captured apart from the page, so reporting a failure needs no
    // access to the page.
    SnackBarMessenger *messenger = &snackBarMessengerProvider(m_container);
    // The one way out for each failure below: it is recorded for monitoring and shown to the user.
    auto failed = [messenger](const QString &error) {
        MonitoringService::instance().captureException(error, QStringLiteral("AuditLogsPage.exportToCsv"));
        messenger->showFailure(QStringLiteral("Nie udało się wyeksportować dziennika: ") + error);
    };
    // Declared outside the try so that the chain below can use it. An exception thrown by getLogs
    // itself never enters a future, so the handlers at the end of the chain wouldn't see it and it
    // is caught here.
    QFuture<QList<AuditLogEntry>> reading;
    try {
        // Asks for 5000 entries from offset 0 under the current filters, not just for the page on
        // screen.
        reading = repository->getLogs(filter, 5000, 0);
    } catch (const std::exception &e) {
        failed(QString::fromUtf8(e.what()));
        return QtFuture::makeReadyFuture();
    }
    // The handlers stand in order: the first takes standard exceptions with their message, the
    // second whatever else was thrown. They cover the reading as well as the encoding and saving
    // in the continuation.
    return finishedHere(reading)
        .then(this,
              [self, messenger, failed](const QList<AuditLogEntry> &entries) {
                  // Cells are separated by semicolons, not commas.
                  const QString text = CsvCodec::encodeExport(exportRows(entries), QLatin1Char(';'));
                  const QString name = exportFileName(QDateTime::currentDateTime());
                  const Result<std::optional<QString>> saved = CrossPlatformFileSaver::saveCsv(text, name);
                  // Three outcomes: an error is reported, a result without a value ends quietly,
                  // and a result with a value leads to the success message.
                  if (!saved) {
                      failed(saved.error().message());
                      return;
                  }
                  if (*saved && self)
                      messenger->showSuccess(QStringLiteral("Wyeksportowano dziennik zdarzeń: ") + name);
              })
        .onFailed(this, [failed](const std::exception &e) { failed(QString::fromUtf8(e.what())); })
        .onFailed(this, [failed] { failed(QStringLiteral("nieznany błąd")); });
}

} // namespace audit
