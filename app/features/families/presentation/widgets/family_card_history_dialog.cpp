/*
 * Shows the stored card versions and the audit log of one family in two tabs, each backed by a
 * live source that the dialog follows while it is open. A change of a source runs the rebuild of
 * its tab, which picks one of four stack pages and, when there is data, fills a new column of
 * cards. Filter changes from the date buttons, the two boxes or the clear button go through
 * setFilters, which redraws the bar and the log but leaves the versions alone. A version's button
 * counts its people and couples on the database before a second dialog opens over this one.
 */
#include "features/families/presentation/widgets/family_card_history_dialog.h"

#include "base/utils/future_coroutine.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/validated_form_fields.h"
#include "data/local/app_database.h"
#include "features/families/presentation/providers/family_card_providers.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace families {

namespace {

// The values are positions in the stack that sourceStack builds, so their order must match the
// order of its addWidget calls. showSource casts the widget at errorPage to a QLabel, which holds
// only while the error label stands second.
enum Page { busyPage, errorPage, emptyPage, contentPage };

// Builds the four pages of a tab in the order of Page. The tab's own text for an empty list is
// fixed here, while the error text is set when an error arrives.
QStackedWidget *sourceStack(const QString &emptyText)
{
    auto *stack = new QStackedWidget;
    auto *busy = new QWidget;
    auto *busyColumn = new QVBoxLayout(busy);
    auto *progress = new QProgressBar;
    // An equal minimum and maximum turns the bar into a busy indicator without a percentage.
    progress->setRange(0, 0);
    busyColumn->addStretch(1);
    busyColumn->addWidget(progress, 0, Qt::AlignCenter);
    busyColumn->addStretch(1);
    stack->addWidget(busy);
    auto *error = new QLabel;
    error->setObjectName(QStringLiteral("sourceError"));
    error->setAlignment(Qt::AlignCenter);
    error->setWordWrap(true);
    stack->addWidget(error);
    auto *empty = new QLabel(emptyText);
    empty->setObjectName(QStringLiteral("sourceEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    stack->addWidget(empty);
    // A blank widget holds the place of contentPage, so that showSource finds a page to take out
    // on its first run as on the later ones.
    stack->addWidget(new QWidget);
    return stack;
}

// Shows the loading, error or empty state of a source, or hands back a fresh content column.
template <typename T>
QVBoxLayout *showSource(QStackedWidget *stack, const LiveValue<QList<T>> *source)
{
    // The error is tested before the value, so a source that has both shows the error. The null
    // return tells the caller that the page is already chosen and there is nothing to fill.
    if (source->error()) {
        static_cast<QLabel *>(stack->widget(errorPage))->setText(QStringLiteral("Błąd: ") + *source->error());
        stack->setCurrentIndex(errorPage);
        return nullptr;
    }
    // No error and no value yet means that the first read is still under way. An empty list does
    // count as a value and passes on: the caller has to switch to emptyPage for it.
    if (!source->value()) {
        stack->setCurrentIndex(busyPage);
        return nullptr;
    }
    // The content page is replaced, not refilled, so the new page starts scrolled to the top.
    // removeWidget takes the old page out of the stack without deleting it, and deleteLater puts
    // the deletion off until control is back in the event loop, so a button on that page can
    // finish handling its click.
    QWidget *old = stack->widget(contentPage);
    stack->removeWidget(old);
    old->deleteLater();
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setSpacing(10);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(host);
    // The content page stands last, so taking it out leaves the other three at their positions and
    // the new one goes back to index 3.
    stack->insertWidget(contentPage, scroll);
    stack->setCurrentIndex(contentPage);
    return column;
}

QLabel *small(const QString &text)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
    return label;
}

struct ActionLook {
    const char *icon;
    const char *color;
};

// Gives the badge symbol and its colour for an action. The switch names its cases without a
// default, so a compiler can warn when a new action lacks one.
ActionLook lookOf(AuditAction action)
{
    switch (action) {
    case AuditAction::create: return {"+", "#2E7D32"};
    case AuditAction::update: return {"✎", "#102C57"};
    case AuditAction::delete_: return {"✕", "#B3261E"};
    case AuditAction::view: return {"◉", "#757575"};
    case AuditAction::export_: return {"↓", "#EF6C00"};
    case AuditAction::print: return {"▤", "#1565C0"};
    case AuditAction::restore: return {"↺", "#00897B"};
    }
    // Reached for a value outside the listed actions, which then looks like an update.
    return {"✎", "#102C57"};
}

// The fixed width of the name label lines up the values of rows stacked above each other. The name
// is put into bold markup, so it is escaped first.
QWidget *infoRow(const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto *name = new QLabel(QStringLiteral("<b>") + label.toHtmlEscaped() + QStringLiteral(":</b>"));
    name->setFixedWidth(150);
    auto *shown = new QLabel(value);
    shown->setWordWrap(true);
    line->addWidget(name);
    line->addWidget(shown, 1);
    return row;
}

} // namespace

struct FamilyCardHistoryDialog::Parts {
    QWidget *content;
    QTabWidget *tabs;
    QStackedWidget *versions;
    QStackedWidget *history;
    QPushButton *from;
    QPushButton *to;
    QComboBox *entity;
    QComboBox *action;
    QPushButton *clear;
};

// Builds the widgets before any dialog exists, because the AppDialog constructor already needs the
// finished content. That is why the method is static and why the public constructor delegates with
// its result: the private one can then pass p.content to the base and keep the other pointers as
// members.
FamilyCardHistoryDialog::Parts FamilyCardHistoryDialog::makeParts()
{
    FamilyCardHistoryDialog::Parts p;
    p.content = new QWidget;
    auto *column = new QVBoxLayout(p.content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new WrapRow(16, 8, Qt::AlignLeft);
    p.from = new QPushButton;
    p.from->setObjectName(QStringLiteral("fromDateButton"));
    p.to = new QPushButton;
    p.to->setObjectName(QStringLiteral("toDateButton"));
    p.entity = new QComboBox;
    p.entity->setObjectName(QStringLiteral("entityTypeFilter"));
    p.entity->setPlaceholderText(QStringLiteral("Typ encji"));
    // The first entry stands for no filter and carries no data. The entries after it carry their
    // enum value as an int, which the activated handlers cast back and refreshFilterBar searches
    // for.
    p.entity->addItem(QStringLiteral("Wszystkie"));
    for (AuditEntityType type : allAuditEntityTypes)
        p.entity->addItem(label(type), int(type));
    p.action = new QComboBox;
    p.action->setObjectName(QStringLiteral("actionFilter"));
    p.action->setPlaceholderText(QStringLiteral("Akcja"));
    p.action->addItem(QStringLiteral("Wszystkie"));
    for (AuditAction action : allAuditActions)
        p.action->addItem(label(action), int(action));
    p.clear = new QPushButton(QStringLiteral("✕ Wyczyść filtry"));
    p.clear->setObjectName(QStringLiteral("clearFiltersButton"));
    // The casts give the braced list a single element type; a list of buttons and combo boxes
    // mixed would not compile.
    for (QWidget *w : {static_cast<QWidget *>(p.from), static_cast<QWidget *>(p.to), static_cast<QWidget *>(p.entity),
                       static_cast<QWidget *>(p.action), static_cast<QWidget *>(p.clear)})
        bar->addWidget(w);
    column->addWidget(bar);
    p.tabs = new QTabWidget;
    p.versions = sourceStack(QStringLiteral("Brak wersji kartoteki"));
    p.history = sourceStack(QStringLiteral("Brak wpisów w historii"));
    p.tabs->addTab(p.versions, QStringLiteral("Wersje kartoteki"));
    p.tabs->addTab(p.history, QStringLiteral("Historia zmian"));
    column->addWidget(p.tabs, 1);
    return p;
}

FamilyCardHistoryDialog::FamilyCardHistoryDialog(ProviderContainer &container, const QString &familyId, QWidget *parent)
    : FamilyCardHistoryDialog(container, familyId, makeParts(), parent)
{
}

FamilyCardHistoryDialog::FamilyCardHistoryDialog(ProviderContainer &container, const QString &familyId, Parts p,
                                                 QWidget *parent)
    : AppDialog(QStringLiteral("Historia kartoteki rodzinnej"), p.content, {}, 900, 700, parent), m_container(container),
      m_familyId(familyId), m_tabs(p.tabs), m_versionsStack(p.versions), m_historyStack(p.history), m_from(p.from),
      m_to(p.to), m_entity(p.entity), m_action(p.action), m_clear(p.clear)
{
    setObjectName(QStringLiteral("familyCardHistoryDialog"));
    // The dialog keeps plain pointers to both sources and a reference to the container, so these
    // have to outlive it.
    m_versions = &familyCardVersionsProvider(container, familyId);
    m_logs = &familyAuditLogsForFamilyProvider(container, familyId);
    connect(m_versions, &AsyncValueBase::changed, this, &FamilyCardHistoryDialog::rebuildVersions);
    connect(m_logs, &AsyncValueBase::changed, this, &FamilyCardHistoryDialog::rebuildHistory);
    connect(m_from, &QPushButton::clicked, this, &FamilyCardHistoryDialog::pickFromDate);
    connect(m_to, &QPushButton::clicked, this, &FamilyCardHistoryDialog::pickToDate);
    connect(m_clear, &QPushButton::clicked, this, &FamilyCardHistoryDialog::clearFilters);
    // activated comes only from a choice by the user, not from setCurrentIndex. So
    // refreshFilterBar can set the box from within setFilters without starting this handler again.
    connect(m_entity, &QComboBox::activated, this, [this](int index) {
        AuditFilters f = m_filters;
        // Index 0 is the entry for everything and gives an unset filter; refreshFilterBar then
        // moves the box to -1, which shows its placeholder.
        f.entityType = index <= 0 ? std::nullopt : std::optional<AuditEntityType>(AuditEntityType(m_entity->itemData(index).toInt()));
        setFilters(f);
    });
    connect(m_action, &QComboBox::activated, this, [this](int index) {
        AuditFilters f = m_filters;
        f.action = index <= 0 ? std::nullopt : std::optional<AuditAction>(AuditAction(m_action->itemData(index).toInt()));
        setFilters(f);
    });
    // The signals tell of later changes only, so the bar and both tabs are filled once by hand
    // from what the sources hold now.
    refreshFilterBar();
    rebuildVersions();
    rebuildHistory();
}

FamilyCardHistoryDialog::~FamilyCardHistoryDialog() = default;

QWidget *FamilyCardHistoryDialog::versionsPage() const { return m_versionsStack->currentWidget(); }
QWidget *FamilyCardHistoryDialog::historyPage() const { return m_historyStack->currentWidget(); }

// The dialog gives no answer of interest, so the continuation drops it and the caller gets a
// future that merely finishes.
QFuture<void> FamilyCardHistoryDialog::show(ProviderContainer &container, QWidget *context, const QString &familyId)
{
    auto *dialog = new FamilyCardHistoryDialog(container, familyId);
    return showPremiumDialog<bool>(context, dialog).then([](const std::optional<bool> &) {});
}

QString FamilyCardHistoryDialog::formatDate(const std::optional<db::DateTime> &date)
{
    if (!date)
        return QStringLiteral("—");
    const QDateTime dt = date->toQDateTime();
    // QDate has no year 0 and returns 0 for an invalid date, so a value that cannot be read as a
    // date also shows the dash.
    if (dt.date().year() == 0)
        return QStringLiteral("—");
    return dt.toString(QStringLiteral("dd.MM.yyyy"));
}

// An entry has to pass every filter that is set, and the order of the entries is kept. With both
// days set to 5 March it keeps what lies strictly between 00:00 on 5 March and 00:00 on 6 March,
// local time; an entry at exactly either midnight is left out. A from day later than the to day
// lets nothing through.
QList<FamilyAuditLog> FamilyCardHistoryDialog::filtered(const QList<FamilyAuditLog> &entries, const AuditFilters &f)
{
    QList<FamilyAuditLog> out;
    const qint64 from = f.from ? QDateTime(*f.from, QTime(0, 0)).toMSecsSinceEpoch() : 0;
    // The day length of 86,400,000 ms moves the limit from the start of the to day to its end, so
    // that day's entries are included. The 0 for an unset day is not compared with anything, as
    // the tests below look at the filter first.
    const qint64 to = f.to ? QDateTime(*f.to, QTime(0, 0)).toMSecsSinceEpoch() + 86'400'000 : 0;
    for (const FamilyAuditLog &e : entries) {
        const qint64 at = e.timestamp.msecsSinceEpoch();
        if (f.from && !(at > from))
            continue;
        if (f.to && !(at < to))
            continue;
        if (f.entityType && e.entityType != *f.entityType)
            continue;
        if (f.action && e.action != *f.action)
            continue;
        out << e;
    }
    return out;
}

QList<std::pair<QString, QString>> FamilyCardHistoryDialog::detailRows(const db::FamilyCardVersion &v, int people, int couples)
{
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Wizyta duszpasterska"), formatDate(v.visitDate)},
        {QStringLiteral("Utworzono"), formatDate(v.createdAt)},
        {QStringLiteral("Ostatnia aktualizacja"), formatDate(v.updatedAt)},
        {QStringLiteral("Liczba osób"), QString::number(people)},
        {QStringLiteral("Liczba małżeństw"), QString::number(couples)},
    };
    // Missing and empty notes are treated alike: the row is left out rather than shown blank.
    if (v.notes && !v.notes->isEmpty())
        rows.append({QStringLiteral("Notatki"), *v.notes});
    return rows;
}

// The one place where m_filters is replaced. The bar is refreshed along with the list, so the
// captions, the boxes and the clear button show what the list was filtered by.
void FamilyCardHistoryDialog::setFilters(const AuditFilters &filters)
{
    m_filters = filters;
    refreshFilterBar();
    rebuildHistory();
}

void FamilyCardHistoryDialog::refreshFilterBar()
{
    m_from->setText(QStringLiteral("▦ ") + (m_filters.from ? QStringLiteral("Od: ") + m_filters.from->toString(QStringLiteral("dd.MM.yyyy"))
                                                          : QStringLiteral("Data od")));
    m_to->setText(QStringLiteral("▦ ") + (m_filters.to ? QStringLiteral("Do: ") + m_filters.to->toString(QStringLiteral("dd.MM.yyyy"))
                                                      : QStringLiteral("Data do")));
    // An unset filter selects index -1, not the entry for everything, so the box shows its
    // placeholder as it did before a choice was made.
    m_entity->setCurrentIndex(m_filters.entityType ? m_entity->findData(int(*m_filters.entityType)) : -1);
    m_action->setCurrentIndex(m_filters.action ? m_action->findData(int(*m_filters.action)) : -1);
    m_clear->setVisible(m_filters.any());
}

// Returns at once; the answer arrives later through the continuation. The picker starts on the day
// already set, or on today, and its range runs from 2000 up to today.
void FamilyCardHistoryDialog::pickFromDate()
{
    QPointer<FamilyCardHistoryDialog> self(this);
    const QDate today = QDate::currentDate();
    showDatePickerDialog(this, QStringLiteral("Data od"), QDate(2000, 1, 1), today, m_filters.from.value_or(today))
        .then(this, [self](std::optional<QDate> date) {
            // A picker closed without a date leaves the filters as they are. The guarded pointer
            // covers a dialog that is gone by the time of the answer.
            if (!self || !date)
                return;
            // The filters are copied when the answer arrives, not when the picker opens, so only
            // the from day is replaced and a change made in between is kept.
            AuditFilters f = self->m_filters;
            f.from = *date;
            self->setFilters(f);
        });
}

// Works like pickFromDate for the other end. The two days are not compared with each other here.
void FamilyCardHistoryDialog::pickToDate()
{
    QPointer<FamilyCardHistoryDialog> self(this);
    const QDate today = QDate::currentDate();
    showDatePickerDialog(this, QStringLiteral("Data do"), QDate(2000, 1, 1), today, m_filters.to.value_or(today))
        .then(this, [self](std::optional<QDate> date) {
            if (!self || !date)
                return;
            AuditFilters f = self->m_filters;
            f.to = *date;
            self->setFilters(f);
        });
}

void FamilyCardHistoryDialog::rebuildVersions()
{
    QVBoxLayout *column = showSource(m_versionsStack, m_versions);
    if (!column)
        return;
    const QList<db::FamilyCardVersion> &versions = *m_versions->value();
    if (versions.isEmpty()) {
        // showSource has already put its fresh content page in front, so an empty list has to move
        // the stack on to the note.
        m_versionsStack->setCurrentIndex(emptyPage);
        return;
    }
    // The first version in the list gets the tinted card and the chip. The list is not sorted
    // here, so the mark follows the order in which the source delivers it.
    bool first = true;
    for (const db::FamilyCardVersion &v : versions) {
        auto *card = new QFrame;
        card->setObjectName(first ? QStringLiteral("currentVersionCard") : QStringLiteral("versionCard"));
        // The rule names the object, so it reaches the frame but not the labels inside it. It must
        // match the object name set just above.
        card->setStyleSheet(first ? QStringLiteral("#currentVersionCard { background: rgba(209, 228, 255, 77); border-radius: 12px; }")
                                  : QStringLiteral("#versionCard { border: 1px solid #E2E8F0; border-radius: 12px; }"));
        auto *row = new QHBoxLayout(card);
        auto *badge = new QLabel(QString::number(v.year));
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(56, 56);
        badge->setStyleSheet(QStringLiteral("background: #102C57; color: white; border-radius: 28px; font-weight: bold;"));
        row->addWidget(badge);
        auto *lines = new QVBoxLayout;
        auto *title = new QLabel(QStringLiteral("<b>Rok ") + QString::number(v.year) + QStringLiteral("</b>"));
        lines->addWidget(title);
        lines->addWidget(new QLabel(QStringLiteral("Wizyta: ") + formatDate(v.visitDate)));
        lines->addWidget(small(QStringLiteral("Utworzono: ") + formatDate(v.createdAt)));
        if (v.notes && !v.notes->isEmpty()) {
            auto *notes = new QLabel(QStringLiteral("Notatki: <i>") + v.notes->toHtmlEscaped() + QStringLiteral("</i>"));
            notes->setObjectName(QStringLiteral("versionNotes"));
            lines->addWidget(notes);
        }
        row->addLayout(lines, 1);
        if (first) {
            auto *chip = new QLabel(QStringLiteral("Aktualna"));
            chip->setObjectName(QStringLiteral("currentChip"));
            chip->setStyleSheet(QStringLiteral("background: #102C57; color: white; border-radius: 10px; padding: 2px 10px;"));
            row->addWidget(chip);
        }
        auto *history = new QToolButton;
        history->setObjectName(QStringLiteral("versionHistoryButton"));
        history->setText(QStringLiteral("↺"));
        history->setToolTip(QStringLiteral("Historia wersji"));
        // The version is captured by copy, because the click may come after the source has
        // replaced its list.
        connect(history, &QToolButton::clicked, this, [this, v] { openVersionDetails(v); });
        row->addWidget(history);
        column->addWidget(card);
        first = false;
    }
    column->addStretch(1);
}

void FamilyCardHistoryDialog::rebuildHistory()
{
    QVBoxLayout *column = showSource(m_historyStack, m_logs);
    if (!column)
        return;
    // The filter runs over the full log at each rebuild, so loosening a filter brings entries back
    // without a new read. A log with entries that are all filtered out shows the same empty note
    // as a log without any.
    const QList<FamilyAuditLog> shown = filtered(*m_logs->value(), m_filters);
    if (shown.isEmpty()) {
        m_historyStack->setCurrentIndex(emptyPage);
        return;
    }
    for (const FamilyAuditLog &e : shown) {
        const ActionLook look = lookOf(e.action);
        auto *tile = new QFrame;
        tile->setObjectName(QStringLiteral("auditLogTile"));
        tile->setStyleSheet(QStringLiteral("#auditLogTile { border: 1px solid #E2E8F0; border-radius: 12px; }"));
        auto *row = new QHBoxLayout(tile);
        auto *badge = new QLabel(QString::fromUtf8(look.icon));
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(40, 40);
        QColor color(QString::fromLatin1(look.color));
        QColor tint = color;
        tint.setAlphaF(0.2);
        // The circle behind the symbol is its own colour at 51 of 255, a fifth of full strength.
        // Create, #2E7D32, gives rgba(46, 125, 50, 51).
        badge->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2, %3, %4, 51); border-radius: 20px;")
                                 .arg(color.name())
                                 .arg(tint.red())
                                 .arg(tint.green())
                                 .arg(tint.blue()));
        row->addWidget(badge);
        auto *lines = new QVBoxLayout;
        auto *title = new QLabel(label(e.action) + QStringLiteral(" — ") + label(e.entityType));
        title->setObjectName(QStringLiteral("auditTitle"));
        title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        lines->addWidget(title);
        // Here the time is converted to local time before it is shown, which formatDate does not
        // do for the dates of a version.
        lines->addWidget(small(e.timestamp.toQDateTime().toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
        if (e.userName) {
            auto *user = new QLabel(QStringLiteral("<i>Użytkownik: ") + e.userName->toHtmlEscaped() + QStringLiteral("</i>"));
            user->setObjectName(QStringLiteral("auditUser"));
            lines->addWidget(user);
        }
        if (e.description && !e.description->isEmpty()) {
            auto *description = new QLabel(*e.description);
            description->setObjectName(QStringLiteral("auditDescription"));
            description->setWordWrap(true);
            lines->addWidget(description);
        }
        row->addLayout(lines, 1);
        column->addWidget(tile);
    }
    column->addStretch(1);
}

// The version is taken by value because this is a coroutine: a reference could dangle once it is
// suspended at the first co_await.
QFuture<void> FamilyCardHistoryDialog::openVersionDetails(db::FamilyCardVersion version)
{
    QPointer<FamilyCardHistoryDialog> self(this);
    const QString id = version.id;
    // The work handed to the database captures the id alone, so it does not depend on the dialog
    // still being there. Rows marked as deleted are left out of both counts.
    QFuture<std::pair<int, int>> counting = appDatabaseProvider(m_container).submit([id](db::Connection &c) {
        const int people = c.queryValue(QStringLiteral("SELECT count(*) FROM family_card_people WHERE version_id = ? AND is_deleted = 0"), {id}).toInt();
        const int couples = c.queryValue(QStringLiteral("SELECT count(*) FROM family_card_couples WHERE version_id = ? AND is_deleted = 0"), {id}).toInt();
        return std::pair<int, int>(people, couples);
    });
    const std::pair<int, int> counts = co_await counting;
    // The dialog may have been closed or destroyed during the count. No details are opened then,
    // as they would appear without the window they belong to.
    if (!self || !self->isVisible())
        co_return;
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    for (const auto &[name, value] : detailRows(version, counts.first, counts.second))
        column->addWidget(infoRow(name, value));
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedSize(500, 400);
    scroll->setWidget(rows);
    auto *close = new QPushButton(QStringLiteral("Zamknij"));
    auto *details = new AppDialog(QStringLiteral("Szczegóły wersji ") + QString::number(version.year), scroll, {close}, 560);
    details->setObjectName(QStringLiteral("versionDetailsDialog"));
    connect(close, &QPushButton::clicked, details, &AppDialog::closeDialog);
    QFuture<std::optional<bool>> shown = showPremiumDialog<bool>(self, details);
    // Waiting here makes the returned future finish when the details are closed, not when they
    // appear. Nothing after this point touches the dialog.
    co_await shown;
}

} // namespace families
