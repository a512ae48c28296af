/*
 * Shows a batch of OCR-read parish records for review and lets the user search, filter, tick,
 * correct, drop, export and save them. A record is addressed by its position in m_records. The
 * selection, the model's rows and the button callbacks all hold such positions, not table rows.
 * User actions change the dialog's state and then call refresh(), which rewrites the labels,
 * reloads the model and rebuilds the table's buttons or the cards. Scanning, correcting and saving
 * are coroutines that may outlast the dialog, so after each wait they go on through a QPointer
 * instead of this.
 */
#include "features/ocr/presentation/widgets/batch_ocr_review_dialog.h"

#include "kit/capture/scan_review_hooks.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/csv_codec.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/ocr/presentation/widgets/ocr_confidence.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A missing value and an empty string count alike as absent, so an optional holding "" makes the
// cells fall back to their placeholder text.
bool filled(const std::optional<QString> &v) { return v && !v->isEmpty(); }

// Joining a list, instead of adding strings with a space between them, leaves no stray space when
// one name is absent. Both absent gives an empty string, which callers test to choose a fallback.
QString personLine(const ParishRecordDto &e)
{
    QStringList parts;
    if (filled(e.firstName))
        parts << *e.firstName;
    if (filled(e.lastName))
        parts << *e.lastName;
    return parts.join(QLatin1Char(' '));
}

// The needle must already be in lower case, since only the field is lowered here. With needle
// "kow" the field "Kowalski" matches, while "Kow" would match nothing. An absent field does not
// match.
bool matches(const std::optional<QString> &field, const QString &needle)
{
    return field && field->toLower().contains(needle);
}

QLabel *text(const QString &t, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setObjectName(name);
    return l;
}

// The single arg() call fills both %1 markers, so the text and the border share one colour.
QString pillStyle(const QColor &c)
{
    return QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 10px; padding: 2px 8px; font-weight: 600; }")
        .arg(c.name());
}

const QColor errorRed(0xE5, 0x39, 0x35);

// The parent is also the context of the connection, so the action can no longer fire once the
// parent widget is destroyed.
QToolButton *iconButton(QWidget *parent, const QString &name, const QString &icon, const QColor &color,
                        const QString &tooltip, std::function<void()> action)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setIcon(QIcon(sorviaIcon(icon, color, 18)));
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, parent, std::move(action));
    return b;
}
const QColor orange(0xF5, 0x7C, 0x00);

// At most two lines, cut with an ellipsis (the related persons of a row).
class TwoLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Caps the height at two text lines plus 8 pixels, which are the 4-pixel margins that paint()
    // leaves above and below. With a line spacing of 16 the cap is 40. A shorter cell keeps its
    // own smaller height.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::min(size.height(), option.fontMetrics.lineSpacing() * 2 + 8));
        return size;
    }
    // Lets the style draw the cell without its text, then lays the text out by hand in at most two
    // lines. The height must agree with sizeHint(), so change the margins in both places.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString text = o.text;
        // The text is taken out of the option before the style draws it. Otherwise the style would
        // paint the full text beneath the two lines drawn below.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        const QRect area = o.rect.adjusted(4, 4, -4, -4);
        QTextLayout layout(text, o.font);
        layout.beginLayout();
        QStringList lines;
        int used = 0;
        for (int n = 0; n < 2; ++n) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width must be set before the length is read, because it decides where the line
            // breaks and so how many characters it takes.
            line.setLineWidth(area.width());
            const QString part = text.mid(line.textStart(), line.textLength());
            // Counts the characters placed so far. If it ends below the text length, something did
            // not fit. For a text of 70 characters with lines of 30 and 28, used is 58 and the
            // last 12 are left over.
            used = line.textStart() + line.textLength();
            lines << part;
        }
        layout.endLayout();
        // The leftover text is joined to the last line and the whole is elided to the cell width.
        // The ellipsis therefore falls where the space runs out, not at the earlier word break.
        // Text that fits in two lines skips this step.
        if (used < text.size() && !lines.isEmpty())
            lines.last() = o.fontMetrics.elidedText(lines.last().trimmed() + QStringLiteral(" ") + text.mid(used),
                                                    Qt::ElideRight, area.width());
        painter->save();
        painter->setPen(o.palette.color(QPalette::Text));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
        painter->restore();
    }
};

} // namespace

// ---- table model ----

int BatchOcrReviewTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

// Translates a table row into a record position. A row outside the current list gives -1, which
// setData() and the dialog's toggle() both reject.
int BatchOcrReviewTableModel::positionAt(int row) const { return m_rows.value(row, -1); }

// Takes a new snapshot of the visible positions inside a model reset. The reset also makes the
// view drop its index widgets, so refresh() has to put the action buttons back afterwards.
void BatchOcrReviewTableModel::reload()
{
    beginResetModel();
    m_rows = m_dialog.visiblePositions();
    endResetModel();
}

// Falls back from the name to the notes and then to a one-based label, so the record at position 2
// with neither shows "Pozycja 3".
QString BatchOcrReviewTableModel::personCell(const ParishRecordDto &entry, int position)
{
    const QString person = personLine(entry);
    if (!person.isEmpty())
        return person;
    if (filled(entry.notes))
        return *entry.notes;
    return QStringLiteral("Pozycja ") + QString::number(position + 1);
}

// Builds one line from whichever relations are present, separated by middle dots. A dash stands
// for none, so the cell is not blank.
QString BatchOcrReviewTableModel::relatedCell(const ParishRecordDto &entry)
{
    QStringList parts;
    if (filled(entry.fatherName))
        parts << QStringLiteral("O: ") + *entry.fatherName;
    if (filled(entry.motherName))
        parts << QStringLiteral("M: ") + *entry.motherName;
    if (!entry.godparentsOrWitnesses.isEmpty())
        parts << QStringLiteral("Św/Chrz: ") + entry.godparentsOrWitnesses.join(QStringLiteral(", "));
    return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral(" · "));
}

QVariant BatchOcrReviewTableModel::data(const QModelIndex &index, int role) const
{
    // Rows are checked against the snapshot, not against m_records.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // The snapshot may hold positions past the end once a record is removed, and at() does not
    // allow those. Code that shrinks m_records must therefore reload the model before the view
    // asks for data again, as deleteRecord() does through refresh().
    const int position = m_rows.at(index.row());
    const ParishRecordDto &e = m_dialog.records().at(position);
    switch (index.column()) {
    case choice:
        if (role == Qt::CheckStateRole)
            return m_dialog.isSelected(position) ? Qt::Checked : Qt::Unchecked;
        break;
    case actNumber:
        if (role == Qt::DisplayRole)
            return filled(e.actNumber) ? *e.actNumber : QStringLiteral("Brak nr");
        if (role == Qt::ForegroundRole && !filled(e.actNumber))
            return orange;
        // Validation warnings show as an icon beside the act number, and their full text goes into
        // the tooltip, one warning per line.
        if (role == Qt::DecorationRole && !e.validationWarnings.isEmpty())
            return sorviaIcon(QStringLiteral("info_outline"), orange, 16);
        if (role == Qt::ToolTipRole && !e.validationWarnings.isEmpty())
            return e.validationWarnings.join(QLatin1Char('\n'));
        break;
    case person:
        if (role == Qt::DisplayRole) {
            QString cell = personCell(e, position);
            if (filled(e.placeOrParish))
                cell += QLatin1Char('\n') + *e.placeOrParish;
            return cell;
        }
        break;
    case sacramentDate:
        if (role == Qt::DisplayRole)
            return e.dateOfSacrament.value_or(QStringLiteral("—"));
        break;
    case birthDate:
        if (role == Qt::DisplayRole)
            return e.dateOfBirth.value_or(QStringLiteral("—"));
        break;
    case related:
        // The tooltip carries the same text as the cell, because TwoLineDelegate may have cut the
        // visible version.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return relatedCell(e);
        break;
    case confidence:
        if (role == Qt::DisplayRole)
            return ocr_confidence::percent(e.confidence);
        if (role == Qt::ForegroundRole)
            return ocr_confidence::color(e.confidence, errorRed);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        break;
    default: break;
    }
    // Every column answers UserRole with the record position, since the cases above return early
    // only for the roles they handle.
    if (role == Qt::UserRole)
        return position;
    return {};
}

QVariant BatchOcrReviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The list is indexed by column number, so a new or moved column needs its title at the same
    // place here.
    static const QStringList titles{QStringLiteral("Wybór"),
                                    QStringLiteral("Nr aktu"),
                                    QStringLiteral("Imię i nazwisko / Podmiot"),
                                    QStringLiteral("Data sakramentu"),
                                    QStringLiteral("Urodzenie / Zgon"),
                                    QStringLiteral("Osoby powiązane"),
                                    QStringLiteral("Pewność"),
                                    QStringLiteral("Akcje")};
    return titles.value(section);
}

// Items are enabled but not selectable, because the choice of records lives in the dialog and not
// in the view's selection. The checkable flag is what lets a click on the choice column reach
// setData().
Qt::ItemFlags BatchOcrReviewTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.column() == choice)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Accepts a change of the check box in the choice column and nothing else, and passes it on to the
// dialog. No dataChanged is emitted here, since toggle() ends in refresh(), which resets the whole
// model.
bool BatchOcrReviewTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != choice || role != Qt::CheckStateRole)
        return false;
    const int position = positionAt(index.row());
    const bool tick = value.toInt() == Qt::Checked;
    // toggle() flips the state instead of setting it. A request for the state the record already
    // has must stop here, or it would undo the selection.
    if (position < 0 || tick == m_dialog.isSelected(position))
        return false;
    // The dialog owns the selection; it reloads the views.
    const_cast<BatchOcrReviewDialog &>(m_dialog).toggle(position);
    return true;
}

// ---- dialog ----

BatchOcrReviewDialog::BatchOcrReviewDialog(ProviderContainer &container, QString sacramentType,
                                           QList<ParishRecordDto> records, OnSave onSave, ScanMore onScanMore,
                                           QWidget *parent)
    : QWidget(parent), m_container(container), m_sacramentType(std::move(sacramentType)), m_records(std::move(records)),
      m_onSave(std::move(onSave)), m_onScanMore(std::move(onScanMore))
{
    setObjectName(QStringLiteral("batchOcrReviewDialog"));
    // Each record starts out ticked, so the user removes what should not be saved.
    for (int i = 0; i < m_records.size(); ++i)
        m_selected << i;
    setAutoFillBackground(true);
    setMaximumSize(1100, 820);
    resize(1100, 780);
    const SorviaTheme theme = themeOf(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(12);

    // Header
    auto *header = new QHBoxLayout();
    auto *icon = new QLabel(this);
    icon->setPixmap(sorviaIcon(QStringLiteral("document_scanner"), theme.colors.primary, 32));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout();
    auto *titleRow = new QHBoxLayout();
    auto *title = text(QStringLiteral("Masowe Rozpoznawanie ze Skanu (OCR)"), QStringLiteral("reviewTitle"), this);
    title->setFont(theme.font(TextRole::titleLarge));
    titleRow->addWidget(title);
    auto *book = text(sacramentTitle(m_sacramentType), QStringLiteral("sacramentBadge"), this);
    book->setStyleSheet(pillStyle(theme.colors.primary));
    titleRow->addWidget(book);
    titleRow->addStretch();
    titles->addLayout(titleRow);
    m_subtitle = text(QString(), QStringLiteral("reviewSubtitle"), this);
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(QStringLiteral("Zamknij"));
    close->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.muted, 20)));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { closeWith(false); });
    header->addWidget(close, 0, Qt::AlignTop);
    v->addLayout(header);

    // Toolbar
    auto *toolbar = new QHBoxLayout();
    m_average = text(QString(), QStringLiteral("averageBadge"), this);
    m_selection = text(QString(), QStringLiteral("selectionBadge"), this);
    toolbar->addWidget(m_average);
    toolbar->addWidget(m_selection);
    // The button ids 0, 1 and 2 are the values of m_reviewFilter: everything, records needing
    // review, and the rest. refresh() looks the buttons up by these ids.
    m_filters = new QButtonGroup(this);
    for (int f = 0; f < 3; ++f) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("filter%1").arg(f));
        b->setCheckable(true);
        b->setProperty("variant", QStringLiteral("chip"));
        m_filters->addButton(b, f);
        toolbar->addWidget(b);
    }
    m_filters->button(0)->setChecked(true);
    // idClicked reports clicks by the user and not setChecked() calls, so refresh() can set the
    // checked button without starting another refresh.
    connect(m_filters, &QButtonGroup::idClicked, this, [this](int id) { setReviewFilter(id); });
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj w wynikach..."));
    m_search->addAction(QIcon(sorviaIcon(QStringLiteral("search"), theme.colors.muted, 18)), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &t) { setSearchQuery(t); });
    toolbar->addWidget(m_search, 1);
    m_views = new QButtonGroup(this);
    const QList<std::pair<QString, QString>> views{{QStringLiteral("table_chart"), QStringLiteral("Tabela")},
                                                   {QStringLiteral("dashboard"), QStringLiteral("Karty")}};
    for (int i = 0; i < views.size(); ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(i == 0 ? QStringLiteral("tableView") : QStringLiteral("cardsView"));
        b->setCheckable(true);
        b->setToolTip(views.at(i).second);
        b->setIcon(QIcon(sorviaIcon(views.at(i).first, theme.colors.primary, 18)));
        m_views->addButton(b, i);
        toolbar->addWidget(b);
    }
    m_views->button(0)->setChecked(true);
    connect(m_views, &QButtonGroup::idClicked, this, [this](int id) { setShowTable(id == 0); });
    v->addLayout(toolbar);

    // Body
    m_body = new QStackedWidget(this);
    m_empty = text(QStringLiteral("Brak pozycji do wyświetlenia. Dodaj skan księgi."), QStringLiteral("emptyText"), m_body);
    m_empty->setAlignment(Qt::AlignCenter);
    // The model reads records and selection straight from this dialog through a reference, so it
    // keeps no copy of them besides its list of visible positions.
    m_model = new BatchOcrReviewTableModel(*this, this);
    m_table = new QTableView(m_body);
    m_table->setObjectName(QStringLiteral("reviewTable"));
    m_table->setModel(m_model);
    m_table->setMinimumWidth(950);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->setColumnWidth(BatchOcrReviewTableModel::choice, 60);
    m_table->setColumnWidth(BatchOcrReviewTableModel::actNumber, 100);
    m_table->setColumnWidth(BatchOcrReviewTableModel::person, 210);
    m_table->setColumnWidth(BatchOcrReviewTableModel::sacramentDate, 115);
    m_table->setColumnWidth(BatchOcrReviewTableModel::birthDate, 115);
    m_table->setColumnWidth(BatchOcrReviewTableModel::related, 220);
    m_table->setItemDelegateForColumn(BatchOcrReviewTableModel::related, new TwoLineDelegate(m_table));
    m_table->setColumnWidth(BatchOcrReviewTableModel::confidence, 80);
    m_table->setColumnWidth(BatchOcrReviewTableModel::actions, 80);
    // A tap on a row adds or removes its entry; the choice column's own box does it already.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // The row is turned into a position because a filter shifts the two apart. With positions
        // 1, 4 and 6 visible, a click on row 1 toggles record 4. The actions column is left out
        // since it holds buttons.
        if (index.column() != BatchOcrReviewTableModel::choice && index.column() != BatchOcrReviewTableModel::actions)
            toggle(m_model->positionAt(index.row()));
    });
    // The choice column's header selects or clears every row shown.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section != BatchOcrReviewTableModel::choice)
            return;
        // Works on the rows that pass the filter and search, and leaves the ticks of hidden
        // records alone. With 1 and 3 shown and 0 and 1 ticked, the first click adds 3. The next
        // one removes 1 and 3 and leaves 0.
        const QList<int> shown = visiblePositions();
        // For an empty list all_of gives true, but the loop then has nothing to remove.
        const bool allShown = std::all_of(shown.begin(), shown.end(), [this](int p) { return isSelected(p); });
        for (int p : shown) {
            if (allShown)
                m_selected.removeAll(p);
            else if (!isSelected(p))
                m_selected << p;
        }
        refresh();
    });
    m_cardsArea = new QScrollArea(m_body);
    m_cardsArea->setObjectName(QStringLiteral("cardsArea"));
    m_cardsArea->setWidgetResizable(true);
    m_cardsArea->setFrameShape(QFrame::NoFrame);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_table);
    m_body->addWidget(m_cardsArea);
    v->addWidget(m_body, 1);

    // Footer
    auto *footer = new QHBoxLayout();
    m_all = new QCheckBox(QStringLiteral("Wszystkie"), this);
    m_all->setObjectName(QStringLiteral("selectAll"));
    m_all->setTristate(false);
    // Uses clicked and not toggled, because refresh() calls setChecked() on this box and a toggled
    // handler would change the selection again.
    connect(m_all, &QCheckBox::clicked, this, [this] { toggleAll(); });
    footer->addWidget(m_all);
    // Builds one footer button. The filled flag also keeps the button expanded, which here applies
    // to the save button alone.
    auto button = [this, footer](const QString &name, const QString &icon, const QString &label, const QString &tooltip,
                                 std::function<void()> action, bool filled = false) {
        LiquidHoverExpandButton::Options o;
        o.icon = icon;
        o.label = label;
        o.tooltip = tooltip;
        o.onPressed = std::move(action);
        o.filled = filled;
        o.alwaysExpanded = filled;
        auto *b = new LiquidHoverExpandButton(o, this);
        b->setObjectName(name);
        footer->addWidget(b);
        return b;
    };
    button(QStringLiteral("approveCertain"), QStringLiteral("playlist_add_check"), QStringLiteral("Zatwierdź pewne"),
           QStringLiteral("Zaznacz tylko pozycje z wysoką pewnością (≥85%) bez uwag"), [this] { selectHighConfidence(); });
    m_bulk = button(QStringLiteral("bulkFormulas"), QStringLiteral("auto_awesome"), QStringLiteral("Hurtowe formuły"),
                    QStringLiteral("Zastosuj wspólnego szafarza, parafię, rok lub formułę do zaznaczonych pozycji"),
                    [this] { openBulkFormulaWizard(); });
    button(QStringLiteral("scanMore"), QStringLiteral("add_circle_outline"), QStringLiteral("Kolejny skan"),
           QStringLiteral("Dodaj kolejną stronę A4 do tej samej partii"), [this] { scanMore(); });
    button(QStringLiteral("exportCsv"), QStringLiteral("download"), QStringLiteral("Pobierz CSV"),
           QStringLiteral("Eksportuj zweryfikowaną listę do pliku CSV"), [this] { exportToCsv(); });
    footer->addStretch();
    // The label starts empty because refresh() writes it together with the number of ticked
    // records.
    m_save = button(QStringLiteral("saveButton"), QStringLiteral("save"), QString(),
                    QStringLiteral("Zapisz zaznaczone pozycje bezpośrednio w księdze parafialnej"),
                    [this] { handleSave(); }, true);
    v->addLayout(footer);

    // Must come last, since refresh() dereferences the labels, button groups, model and views
    // created above.
    refresh();
}

// Resolves to true only when the dialog was closed with a true result, which happens after a save.
// A close without any result counts as false.
QFuture<bool> BatchOcrReviewDialog::present(QWidget *context)
{
    ModalOptions options;
    options.barrierDismissible = false;
    // A result that is present must hold a bool, because any_cast throws for another type.
    // closeWith() therefore has to go on passing a bool to the host.
    return showModal(context, this, options).then([](const std::any &result) {
        return result.has_value() && std::any_cast<bool>(result);
    });
}

bool BatchOcrReviewDialog::isOpen() const { return !m_closed; }

// The first call decides the result and later ones do nothing. If the user closes the dialog
// during a save, the closeWith(true) that follows a finished save no longer changes the answer.
void BatchOcrReviewDialog::closeWith(bool saved)
{
    if (m_closed)
        return;
    // Set before the host is told, so a nested call returns at the check above. It is also what
    // isOpen() reports to coroutines still waiting.
    m_closed = true;
    if (ModalDialogHost *host = ModalDialogHost::of(this))
        host->finish(saved);
}

// Counts over all records, whatever the filter or search shows, so the numbers on the filter
// buttons stay put while the user types.
int BatchOcrReviewDialog::warningsCount() const
{
    return int(std::count_if(m_records.begin(), m_records.end(), ocr_confidence::needsReview));
}

// A plain mean over all records, ticked or not. Confidences of 0.9 and 0.7 give 0.8, and an empty
// batch gives 0 instead of a division by zero.
double BatchOcrReviewDialog::averageConfidence() const
{
    if (m_records.isEmpty())
        return 0.0;
    double sum = 0;
    for (const ParishRecordDto &e : m_records)
        sum += e.confidence;
    return sum / double(m_records.size());
}

// Compares in lower case, so "SLUB" and "slub" name the same book. An unknown code gets the
// general title at the end.
QString BatchOcrReviewDialog::sacramentTitle(const QString &sacramentType)
{
    const QString code = sacramentType.toLower();
    if (code == QLatin1String("chrzest"))
        return QStringLiteral("Księga Chrztów (Liber Baptisatorum)");
    if (code == QLatin1String("slub"))
        return QStringLiteral("Księga Małżeństw (Liber Matrimoniorum)");
    if (code == QLatin1String("zgon"))
        return QStringLiteral("Księga Zmarłych (Liber Defunctorum)");
    if (code == QLatin1String("bierzmowanie"))
        return QStringLiteral("Księga Bierzmowanych");
    if (code == QLatin1String("komunia") || code == QLatin1String("pierwsza_komunia"))
        return QStringLiteral("Księga I Komunii Świętej (Liber Primocommunicantium)");
    if (code == QLatin1String("intencja"))
        return QStringLiteral("Księga Intencji Mszalnych");
    if (code == QLatin1String("rodzina"))
        return QStringLiteral("Kartoteka Rodzin (Kolędowa)");
    return QStringLiteral("Księga Parafialna");
}

// Returns the positions that pass both the filter and the search, in ascending order. The table,
// the cards and the header click all rely on it, so they agree on what is shown.
QList<int> BatchOcrReviewDialog::visiblePositions() const
{
    const QString needle = m_searchQuery.toLower();
    QList<int> out;
    for (int p = 0; p < m_records.size(); ++p) {
        const ParishRecordDto &e = m_records.at(p);
        const bool review = ocr_confidence::needsReview(e);
        if ((m_reviewFilter == 1 && !review) || (m_reviewFilter == 2 && review))
            continue;
        // A record stays if any one of these five fields contains the needle. Parents and
        // witnesses are not searched, although the table shows them. An empty needle keeps
        // everything.
        if (!needle.isEmpty() && !matches(e.firstName, needle) && !matches(e.lastName, needle) &&
            !matches(e.actNumber, needle) && !matches(e.notes, needle) && !matches(e.placeOrParish, needle))
            continue;
        out << p;
    }
    return out;
}

// Records come out in the order they were ticked, not in list order. Unticking position 0 and
// ticking it again moves it to the end, both in the CSV and in what is saved. Hidden records are
// included if ticked.
QList<ParishRecordDto> BatchOcrReviewDialog::selectedRecords() const
{
    QList<ParishRecordDto> out;
    for (int p : m_selected)
        out << m_records.at(p);
    return out;
}

void BatchOcrReviewDialog::toggle(int position)
{
    if (position < 0 || position >= m_records.size())
        return;
    // removeOne() tells whether the position was there, so one call both tests and unticks. This
    // keeps each position in the list at most once, which the size comparisons in toggleAll() and
    // refresh() depend on.
    if (!m_selected.removeOne(position))
        m_selected << position;
    refresh();
}

// Covers the whole batch including hidden records, unlike a click on the choice column's header.
void BatchOcrReviewDialog::toggleAll()
{
    // Has to be worked out before the list is cleared. A partial selection, say 3 of 5, gives
    // false and so becomes a full one; only a full one is emptied.
    const bool all = !m_records.isEmpty() && m_selected.size() == m_records.size();
    m_selected.clear();
    if (!all) {
        for (int i = 0; i < m_records.size(); ++i)
            m_selected << i;
    }
    refresh();
}

// Replaces the selection instead of adding to it, and looks at hidden records too. Ticks the user
// had set on other records are lost.
void BatchOcrReviewDialog::selectHighConfidence()
{
    m_selected.clear();
    for (int i = 0; i < m_records.size(); ++i) {
        if (ocr_confidence::isHighConfidence(m_records.at(i)))
            m_selected << i;
    }
    refresh();
    message(QStringLiteral("Zaznaczono ") + QString::number(m_selected.size()) +
                QStringLiteral(" pozycji zweryfikowanych z wysoką pewnością (≥85%)."),
            int(SnackBarMessenger::Kind::Success), 2000);
}

// Removes the record and renumbers the selection, because every later position moves down by one.
// With 0, 2 and 3 ticked, deleting 2 leaves 0 and 2, where 2 is now the former 3.
void BatchOcrReviewDialog::deleteRecord(int position)
{
    if (position < 0 || position >= m_records.size())
        return;
    m_records.removeAt(position);
    QList<int> kept;
    for (int p : m_selected) {
        if (p < position)
            kept << p;
        else if (p > position)
            kept << p - 1;
    }
    m_selected = kept;
    refresh();
}

void BatchOcrReviewDialog::setReviewFilter(int filter)
{
    // The clamp keeps the value a valid button id, because refresh() dereferences the button it
    // finds for it. A filter of 5 becomes 2.
    m_reviewFilter = std::clamp(filter, 0, 2);
    refresh();
}

void BatchOcrReviewDialog::setSearchQuery(const QString &t)
{
    m_searchQuery = t.trimmed();
    refresh();
}

void BatchOcrReviewDialog::setShowTable(bool table)
{
    m_showTable = table;
    refresh();
}

void BatchOcrReviewDialog::message(const QString &t, int kind, int ms)
{
    snackBarMessengerProvider(m_container)
        .show(SnackBarMessenger::Message{t, std::chrono::milliseconds(ms), SnackBarMessenger::Kind(kind)});
}

// Adds the records of another scan to the same batch. They go at the end, so positions already
// held in the selection stay correct.
QFuture<void> BatchOcrReviewDialog::scanMore()
{
    if (!m_onScanMore)
        co_return;
    // The dialog can be destroyed while the scan runs. The pointer then turns null, and nothing
    // after the wait may touch a member through this.
    QPointer<BatchOcrReviewDialog> self(this);
    QFuture<std::optional<QList<ParishRecordDto>>> pending = m_onScanMore(this);
    std::optional<QList<ParishRecordDto>> found;
    try {
        found = co_await pending;
    } catch (...) {
        co_return; // the runner reports its own errors to the log
    }
    // A closed dialog, a missing result and an empty result all end here without a message or a
    // refresh.
    if (!self || !self->isOpen() || !found || found->isEmpty())
        co_return;
    // New records arrive ticked, as in the constructor. With 5 records present, two new ones get
    // positions 5 and 6.
    for (const ParishRecordDto &e : *found) {
        self->m_records << e;
        self->m_selected << int(self->m_records.size() - 1);
    }
    self->refresh();
}

// Header and rows list the same eleven columns in the same order, so a change to one needs the
// same change to the other.
QString BatchOcrReviewDialog::buildCsv(const QList<ParishRecordDto> &entries)
{
    QList<QVariantList> rows;
    rows << QVariantList{QStringLiteral("Nr aktu"),      QStringLiteral("Imię"),
                         QStringLiteral("Nazwisko"),     QStringLiteral("Data sakramentu"),
                         QStringLiteral("Data urodzenia/zgonu"), QStringLiteral("Ojciec / Mąż"),
                         QStringLiteral("Matka / Żona"), QStringLiteral("Świadkowie / Chrzestni"),
                         QStringLiteral("Miejsce"),      QStringLiteral("Uwagi"),
                         QStringLiteral("Pewność OCR")};
    for (const ParishRecordDto &e : entries) {
        // An absent value becomes an empty cell instead of being skipped, which keeps the later
        // columns in place.
        const auto t = [](const std::optional<QString> &v) { return QVariant(v.value_or(QString())); };
        rows << QVariantList{t(e.actNumber),     t(e.firstName),      t(e.lastName),
                             t(e.dateOfSacrament), t(e.dateOfBirth),  t(e.fatherName),
                             t(e.motherName),    QVariant(e.godparentsOrWitnesses.join(QStringLiteral(", "))),
                             t(e.placeOrParish), t(e.notes),          QVariant(ocr_confidence::percent(e.confidence))};
    }
    // The formula guard leaves the header alone; no line break after the last row.
    return CsvCodec::encodeExport(rows, QLatin1Char(';'));
}

// The time goes down to the minute, so two exports of the same type within one minute propose the
// same name. Type "chrzest" gives a name starting with "skan_ocr_chrzest_".
QString BatchOcrReviewDialog::exportFileName(const QString &sacramentType, const QDateTime &localNow)
{
    return QStringLiteral("skan_ocr_") + sacramentType + QLatin1Char('_') +
           localNow.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".csv");
}

// Runs to the end before returning, and the future it returns is already finished. It exports the
// ticked records, not the visible ones.
QFuture<void> BatchOcrReviewDialog::exportToCsv()
{
    const QList<ParishRecordDto> chosen = selectedRecords();
    if (chosen.isEmpty()) {
        message(QStringLiteral("Zaznacz co najmniej jedną pozycję do eksportu."), int(SnackBarMessenger::Kind::Warning));
        return QtFuture::makeReadyFuture();
    }
    const auto saved = CrossPlatformFileSaver::saveCsv(buildCsv(chosen),
                                                       exportFileName(m_sacramentType, QDateTime::currentDateTime()));
    // Three outcomes are told apart: an error is reported, a value is shown in the success
    // message, and a success without a value passes silently.
    if (!saved) {
        // Not silent: the user would otherwise look for a file that was never written.
        message(QStringLiteral("Nie udało się zapisać pliku CSV: ") + saved.error().message(),
                int(SnackBarMessenger::Kind::Failure));
    } else if (*saved) {
        message(QStringLiteral("Pobrano plik CSV z rozpoznanymi aktami: ") + **saved, int(SnackBarMessenger::Kind::Success));
    }
    return QtFuture::makeReadyFuture();
}

// Saves the ticked records through the callback and closes with true on success. On failure the
// dialog stays open with records and selection intact, so the user can try again.
QFuture<void> BatchOcrReviewDialog::handleSave()
{
    // Blocks a second save while one is running, so the same records are not handed over twice.
    if (m_saving)
        co_return;
    // This is a copy, so edits or deletions made during the save do not reach it.
    const QList<ParishRecordDto> chosen = selectedRecords();
    if (chosen.isEmpty()) {
        message(QStringLiteral("Zaznacz co najmniej jedną pozycję do zapisania."), int(SnackBarMessenger::Kind::Warning));
        co_return;
    }
    QPointer<BatchOcrReviewDialog> self(this);
    m_saving = true;
    // Redraws with m_saving set, which changes the button's label and takes its action away for
    // the duration of the save.
    refresh();
    QString failure;
    try {
        // Without a callback a finished future is awaited, so the dialog closes as saved.
        QFuture<void> saving = m_onSave ? m_onSave(chosen) : QtFuture::makeReadyFuture();
        co_await saving;
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    // Checks just that the dialog exists, not that it is open, so a failure is still reported if
    // the user closed it meanwhile and the widget is still there.
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        self->closeWith(true);
        co_return;
    }
    // Cleared before refresh(), which reads it to give the save button its label and action back.
    self->m_saving = false;
    self->refresh();
    self->message(QStringLiteral("Błąd zapisu do księgi: ") + failure, int(SnackBarMessenger::Kind::Failure));
}

// Opens the correction editor for one record and replaces that record with the result. The
// selection is left as it was.
QFuture<void> BatchOcrReviewDialog::editRecord(int position)
{
    if (position < 0 || position >= m_records.size())
        co_return;
    QPointer<BatchOcrReviewDialog> self(this);
    QFuture<std::optional<ParishRecordDto>> editing =
        scanReviewCorrectionsProvider(m_container).editRecord(this, m_records.at(position));
    const std::optional<ParishRecordDto> corrected = co_await editing;
    // The position is checked again because the list may have become shorter during the wait. No
    // result leaves the record unchanged.
    if (!self || !self->isOpen() || !corrected || position >= self->m_records.size())
        co_return;
    self->m_records[position] = *corrected;
    self->refresh();
}

// Sends the ticked records through the bulk correction and writes the results back to their
// places.
QFuture<void> BatchOcrReviewDialog::openBulkFormulaWizard()
{
    if (m_selected.isEmpty())
        co_return;
    QPointer<BatchOcrReviewDialog> self(this);
    // Copied before the wait, since the selection may change meanwhile. It has the same order as
    // selectedRecords(), so result i belongs to positions[i]. With 4 and 1 ticked in that order,
    // the first result goes to record 4.
    const QList<int> positions = m_selected;
    QFuture<std::optional<QList<ParishRecordDto>>> applying =
        scanReviewCorrectionsProvider(m_container).applyBulkFormulas(this, selectedRecords(), m_sacramentType);
    const std::optional<QList<ParishRecordDto>> changed = co_await applying;
    // Results are matched by index alone, so a list of another length cannot be assigned and is
    // dropped whole.
    if (!self || !self->isOpen() || !changed || changed->size() != positions.size())
        co_return;
    for (int i = 0; i < positions.size(); ++i) {
        if (positions.at(i) < self->m_records.size())
            self->m_records[positions.at(i)] = changed->at(i);
    }
    self->refresh();
    self->message(QStringLiteral("Zastosowano hurtowe formuły dla ") + QString::number(positions.size()) +
                      QStringLiteral(" pozycji."),
                  int(SnackBarMessenger::Kind::Success));
}

// Brings every widget in line with the records, selection, filter and view mode. It is meant to
// run after any change to these, and it does not alter them itself.
void BatchOcrReviewDialog::refresh()
{
    const int n = int(m_records.size());
    const int k = warningsCount();
    m_subtitle->setText(QStringLiteral("Wykryto ") + QString::number(n) +
                        QStringLiteral(" pozycji ze skanu A4. Sprawdź poprawność odczytu i zatwierdź wpisy do księgi."));
    const double average = averageConfidence();
    m_average->setText(QStringLiteral("Pewność: ") + ocr_confidence::percent(average));
    m_average->setProperty("bandColor", ocr_confidence::color(average, errorRed));
    m_average->setStyleSheet(pillStyle(ocr_confidence::color(average, errorRed)));
    m_selection->setText(QStringLiteral("Zaznaczono ") + QString::number(m_selected.size()) + QStringLiteral(" z ") +
                         QString::number(n));
    const SorviaTheme theme = themeOf(this);
    m_filters->button(0)->setText(QStringLiteral("Wszystkie (") + QString::number(n) + QLatin1Char(')'));
    m_filters->button(1)->setText(QStringLiteral("Do weryfikacji (") + QString::number(k) + QLatin1Char(')'));
    m_filters->button(1)->setIcon(k >= 1 ? QIcon(sorviaIcon(QStringLiteral("warning_amber"), QColor(0xD4, 0xAF, 0x37), 16))
                                         : QIcon());
    // The two groups split the batch completely. With 10 records and 3 needing review, this button
    // shows 7.
    m_filters->button(2)->setText(QStringLiteral("Pewne (") + QString::number(n - k) + QLatin1Char(')'));
    m_filters->button(2)->setIcon(QIcon(sorviaIcon(QStringLiteral("check_circle"), QColor(0x10, 0xB9, 0x81), 16)));
    m_filters->button(m_reviewFilter)->setChecked(true);
    m_views->button(m_showTable ? 0 : 1)->setChecked(true);

    // Overrides the state the box gave itself on the click, so it is ticked exactly when the whole
    // non-empty batch is selected.
    m_all->setChecked(n > 0 && m_selected.size() == n);
    // An empty action is passed while nothing is ticked. openBulkFormulaWizard() checks the
    // selection again on its own.
    m_bulk->setAction(m_selected.isEmpty() ? std::function<void()>() : [this] { openBulkFormulaWizard(); });
    m_save->setLabel(m_saving ? QStringLiteral("Zapisywanie...")
                              : QStringLiteral("Zapisz (") + QString::number(m_selected.size()) + QLatin1Char(')'));
    m_save->setAction(m_saving ? std::function<void()>() : [this] { handleSave(); });
    Q_UNUSED(theme);

    // Must precede the loop below, because the row count and positions used there come from the
    // new snapshot. It also runs before the early return, so an emptied batch leaves no rows
    // behind.
    m_model->reload();
    // Tests the whole batch and not the visible part. A search without hits therefore shows an
    // empty table or card list, not this text.
    if (m_records.isEmpty()) {
        m_body->setCurrentWidget(m_empty);
        return;
    }
    if (m_showTable) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            // The buttons capture the record position, not the row. After a deletion these numbers
            // are out of date, so each refresh builds the buttons anew.
            const int position = m_model->positionAt(row);
            auto *cell = new QWidget;
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(4, 0, 4, 0);
            h->addWidget(iconButton(cell, QStringLiteral("editButton"), QStringLiteral("edit"), themeOf(this).colors.primary,
                                    QStringLiteral("Edytuj wpis"), [this, position] { editRecord(position); }));
            h->addWidget(iconButton(cell, QStringLiteral("discardButton"), QStringLiteral("delete"), errorRed,
                                    QStringLiteral("Odrzuć z listy"), [this, position] { deleteRecord(position); }));
            m_table->setIndexWidget(m_model->index(row, BatchOcrReviewTableModel::actions), cell);
        }
        // Comes after the reload, as row heights depend on the new texts and on the two-line cap
        // of TwoLineDelegate.
        m_table->resizeRowsToContents();
        m_body->setCurrentWidget(m_table);
    } else {
        rebuildCards();
        m_body->setCurrentWidget(m_cardsArea);
    }
}

// Builds a card for each visible position in a new list. The stretch at the end keeps a few cards
// at the top instead of spreading them over the height.
void BatchOcrReviewDialog::rebuildCards()
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("cardsList"));
    auto *v = new QVBoxLayout(list);
    v->setSpacing(10);
    for (int position : visiblePositions())
        v->addWidget(card(position));
    v->addStretch();
    m_cardsArea->setWidget(list); // the previous list goes with it
}

// Builds one card from the record as it is now. The card does not follow later changes, so it has
// to be rebuilt after an edit or a toggle. The position must be valid, since at() does not check
// it in release builds.
QWidget *BatchOcrReviewDialog::card(int position)
{
    const ParishRecordDto &e = m_records.at(position);
    const SorviaTheme theme = themeOf(this);
    const bool selected = isSelected(position);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("entryCard"));
    card->setProperty("position", position);
    card->setProperty("selected", selected);
    // The style is tied to the object name, so the border and background do not spread to the
    // labels and buttons inside the card. A ticked card gets a 2-pixel border in the primary
    // colour, others a 1-pixel divider line.
    card->setStyleSheet(QStringLiteral("#entryCard { background: %1; border: %2px solid %3; border-radius: 12px; }")
                            .arg(theme.colors.card.name())
                            .arg(selected ? 2 : 1)
                            .arg(selected ? theme.colors.primary.name() : theme.colors.divider.name()));
    auto *v = new QVBoxLayout(card);
    auto *top = new QHBoxLayout();
    auto *box = new QCheckBox(card);
    box->setObjectName(QStringLiteral("cardCheck"));
    box->setChecked(selected);
    // Reacts to user clicks alone, so the setChecked() above does not toggle the record while the
    // card is being built.
    connect(box, &QCheckBox::clicked, this, [this, position] { toggle(position); });
    top->addWidget(box);
    auto *title = text(filled(e.actNumber) ? QStringLiteral("Akt nr ") + *e.actNumber
                                           : QStringLiteral("Pozycja ") + QString::number(position + 1),
                       QStringLiteral("cardTitle"), card);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title, 1);
    auto *pill = text(QStringLiteral("Pewność ") + ocr_confidence::percent(e.confidence), QStringLiteral("cardConfidence"), card);
    pill->setStyleSheet(pillStyle(ocr_confidence::color(e.confidence, errorRed)));
    top->addWidget(pill);
    top->addWidget(iconButton(card, QStringLiteral("editButton"), QStringLiteral("edit"), theme.colors.primary,
                              QStringLiteral("Edytuj wpis"), [this, position] { editRecord(position); }));
    top->addWidget(iconButton(card, QStringLiteral("discardButton"), QStringLiteral("delete"), errorRed,
                              QStringLiteral("Odrzuć"), [this, position] { deleteRecord(position); }));
    v->addLayout(top);

    const QString person = personLine(e);
    QString main = person;
    // Without a name the notes take the main line, and without notes a placeholder does.
    if (main.isEmpty())
        main = filled(e.notes) ? *e.notes : QStringLiteral("Brak danych osoby");
    auto *mainLine = text(main, QStringLiteral("cardMain"), card);
    mainLine->setWordWrap(true);
    v->addWidget(mainLine);
    QStringList facts;
    if (filled(e.dateOfSacrament))
        facts << QStringLiteral("Data sakramentu: ") + *e.dateOfSacrament;
    if (filled(e.dateOfBirth))
        facts << QStringLiteral("Urodzenie: ") + *e.dateOfBirth;
    if (filled(e.placeOrParish))
        facts << QStringLiteral("Miejsce: ") + *e.placeOrParish;
    if (filled(e.fatherName))
        facts << QStringLiteral("Ojciec: ") + *e.fatherName;
    if (filled(e.motherName))
        facts << QStringLiteral("Matka: ") + *e.motherName;
    if (!e.godparentsOrWitnesses.isEmpty())
        facts << QStringLiteral("Świadkowie/Chrzestni: ") + e.godparentsOrWitnesses.join(QStringLiteral(", "));
    // Only facts that are present were collected, so absent ones leave no empty lines.
    for (const QString &fact : facts) {
        auto *l = text(fact, QStringLiteral("cardFact"), card);
        l->setWordWrap(true);
        v->addWidget(l);
    }
    // Notes are added here only if a name fills the main line. Without a name they already stand
    // there and would appear twice.
    if (filled(e.notes) && !person.isEmpty()) {
        auto *notes = text(QStringLiteral("Adnotacje: ") + *e.notes, QStringLiteral("cardNotes"), card);
        QFont italic = notes->font();
        italic.setItalic(true);
        notes->setFont(italic);
        notes->setWordWrap(true);
        v->addWidget(notes);
    }
    return card;
}
