/*
 * Builds the bar over the intentions calendar and runs the tools reached from it. It has a wide
 * and a narrow form, pages 0 and 1 of one stack; the narrow one is built on first need, so its
 * widgets are tested for null. The controls keep no state of their own: search and paid filter
 * write to providers, month buttons call the page's callbacks, and the focused day and filter are
 * written back into the forms that exist. Import and scanning are asynchronous, watch the header
 * through a `QPointer` and end by refreshing the calendar.
 */
#include "features/intentions/presentation/widgets/calendar_header.h"

#include "core/domain/imported_id.h"
#include "kit/capture/scan_ports.h"
#include "core/domain/import_stats.h"
#include "kit/feedback/feedback_functions.h"
#include "kit/presentation/records_data_menu_button.h"
#include "kit/presentation/saved_views_filter_bar.h"
#include "core/providers/current_parish_provider.h"
#include "base/async/future_utils.h"
#include "core/services/universal_import_handler.h"
#include "core/services/worker_future.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/polish_dates.h"
#include "base/utils/test_env.h"
#include "kit/widgets/csv_mapping_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/liquid_search_field.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/popup_placement.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/undo_redo_bar.h"
#include "kit/widgets/widget_import_flow_host.h"
#include "features/intentions/data/datasources/intention_csv_data_source.h"
#include "features/intentions/domain/entities/intention_csv.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/intentions/presentation/widgets/calendar_header_actions.h"
#include "features/ocr/domain/services/parish_record_mapper.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/sacraments/common/presentation/register_list_page_base.h"
#include "base/config/test_mode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace intentions {

namespace {

// Shows one page of the stack; the hidden ones ask for no room, so a narrow window fits.
void showPage(QStackedWidget *stack, int index)
{
    // All pages are set on every call, because the page shown before has to fall back to Ignored.
    for (int i = 0; i < stack->count(); ++i) {
        const QSizePolicy::Policy p = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stack->widget(i)->setSizePolicy(p, p);
    }
    stack->setCurrentIndex(index);
}

// Built on the first call and shared after that. The ids are the contract with `presetId` and
// `filterOf`: a new preset needs an entry in all three places.
const QList<SavedViewPreset> &paidPresets()
{
    static const QList<SavedViewPreset> presets{{QStringLiteral("all"), QStringLiteral("Wszystkie")},
                                                {QStringLiteral("paid"), QStringLiteral("Opłacone")},
                                                {QStringLiteral("unpaid"), QStringLiteral("Nieopłacone")}};
    return presets;
}

// The way from the filter to the preset bar; `filterOf` is the way back.
QString presetId(PaidFilter f)
{
    switch (f) {
    case PaidFilter::paid:
        return QStringLiteral("paid");
    case PaidFilter::unpaid:
        return QStringLiteral("unpaid");
    case PaidFilter::all:
        break;
    }
    return QStringLiteral("all");
}

// An unknown id gives nothing rather than `all`, so the callers leave the current filter as it is.
std::optional<PaidFilter> filterOf(const QString &id)
{
    if (id == QLatin1String("all"))
        return PaidFilter::all;
    if (id == QLatin1String("paid"))
        return PaidFilter::paid;
    if (id == QLatin1String("unpaid"))
        return PaidFilter::unpaid;
    return std::nullopt;
}

// Created without a parent; the layout it is put into gives it one.
QToolButton *navButton(const QString &icon, const QString &tooltip, const QColor &color)
{
    auto *b = new QToolButton;
    b->setIcon(QIcon(sorviaIcon(icon, color, 22)));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    return b;
}

// Decides in `showMessage` whether a message is shown as a toast or recorded for a test.
bool quiet(ProviderContainer &c) { return testModeProvider(c) || isTestEnvImpl(); }

// The import's batch: every record not marked deleted is created as a new intention (a file's
// id already stored gets a new one); a failed create counts as failed.
QFuture<ImportStats> storeIntentions(IntentionRepositoryPtr repository, QList<Intention> batch)
{
    // The batch came by value, so the coroutine owns the list it walks across its waits.
    ImportStats stats;
    for (const Intention &i : batch) {
        // Skipped records count neither way: of 10 with 2 deleted and 1 refused, the result is 7
        // created and 1 failed.
        if (i.isDeleted)
            continue;
        // One at a time: the next record is sent only after the answer for this one.
        QFuture<Result<QString>> creating = repository->addImportedIntention(i);
        const Result<QString> created = co_await creating;
        if (created)
            ++stats.created;
        else
            ++stats.failed;
    }
    co_return stats;
}

} // namespace

// The entries read from scans become the parish's intentions; a failed one is skipped.
QFuture<void> storeScannedIntentions(ProviderContainer &c, QPointer<IntentionsCalendarHeader> header, QString parishId,
                                     QList<ParishRecordDto> entries)
{
    // Fetched once for all entries. The other arguments are held by value through the waits, but
    // the container is a reference and must outlive them.
    const CreateIntention create = createIntentionProvider(c);
    int count = 0;
    for (const ParishRecordDto &dto : entries) {
        // The try is inside the loop, so one entry that cannot be mapped or stored does not stop
        // the rest. With 3 entries and 1 failure the message says 2.
        try {
            QFuture<void> creating = create(ParishRecordMapper::toIntention(dto, parishId));
            co_await creating;
            ++count;
        } catch (...) {
        }
    }
    // One refresh after the loop rather than one per entry, and also when nothing was added.
    QFuture<void> refreshing = intentionCalendarStateProvider(c).refreshData();
    co_await refreshing;
    // The header may have been closed during the waits. The entries are stored all the same; only
    // the message is dropped.
    if (header)
        header->showMessage(QStringLiteral("Pomyślnie dodano %1 intencji mszalnych ze skanu.").arg(count), true);
}

// The clock for both forms; `compact` gives the smaller margins, icon and digits of the narrow
// one.
LiveClock::LiveClock(bool compact, QWidget *parent) : QWidget(parent)
{
    const SorviaColors colors = themeOf(this).colors;
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(compact ? 8 : 12, 4, compact ? 8 : 12, 4);
    auto *icon = new QLabel;
    icon->setPixmap(sorviaIcon(QStringLiteral("access_time"), colors.primary, compact ? 14 : 20));
    m_time = new QLabel;
    QFont f = m_time->font();
    f.setStyleHint(QFont::Monospace);
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * (compact ? 1.0 : 1.5));
    m_time->setFont(f);
    l->addWidget(icon);
    l->addWidget(m_time);
    QColor tint = colors.primary;
    tint.setAlphaF(0.08);
    // A subclass of `QWidget` does not paint a style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The style below selects this name, so the tint and the round corners do not pass to the
    // labels inside.
    setObjectName(QStringLiteral("liveClock"));
    setStyleSheet(QStringLiteral("#liveClock { background: rgba(%1,%2,%3,%4); border-radius: 10px; }")
                      .arg(tint.red())
                      .arg(tint.green())
                      .arg(tint.blue())
                      .arg(tint.alphaF()));
    m_timer = new QTimer(this); // ends with the clock
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &LiveClock::tick);
    // Fills the label at once; otherwise it would stay empty for the first second.
    tick();
    m_timer->start();
}

QString LiveClock::text() const { return m_time->text(); }

// Reads the system time anew on each tick, so late timer events never add up to an error.
void LiveClock::tick() { m_time->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); }

// The container is kept by reference and must outlive the header. The callbacks may be empty; the
// buttons test them before calling.
IntentionsCalendarHeader::IntentionsCalendarHeader(ProviderContainer &container, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_container(container), m_callbacks(std::move(callbacks)),
      m_focusedDay(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("intentionsCalendarHeader"));
    // The page picks the form by the window's width; the header never holds the window wide.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_forms = new QStackedWidget;
    // The wide form has to be added first: `setNarrow` uses its flag as the page index, false for
    // 0 and true for 1.
    m_forms->addWidget(buildWide());
    // The narrow form is made when the window first narrows.
    showPage(m_forms, 0);
    l->addWidget(m_forms);
    // The one path by which a changed filter reaches the button and the preset bars. Whoever sets
    // the provider, here or elsewhere, need not touch the widgets.
    connect(&paidFilterProvider(container), &PaidFilterNotifier::stateChanged, this, &IntentionsCalendarHeader::refreshFilter);
    // Only after `buildWide`, since this and the next call write to its label and filter button
    // without a null test.
    setFocusedDay(m_focusedDay);
    refreshFilter();
}

bool IntentionsCalendarHeader::isNarrow() const { return m_forms->currentIndex() == 1; }

void IntentionsCalendarHeader::setNarrow(bool narrow)
{
    // Happens once. The new widgets know neither the month nor the filter, so both are written
    // again right after building.
    if (narrow && m_forms->count() < 2) {
        m_forms->addWidget(buildNarrow());
        setFocusedDay(m_focusedDay);
        refreshFilter();
    }
    // Leaves the size policies and layout alone when the form does not change, for instance on
    // repeated resizes.
    if (m_forms->currentIndex() != int(narrow))
        showPage(m_forms, int(narrow));
}

// Read from page 0 itself, so it answers for the wide form even while the narrow one is shown,
// when the stack no longer counts it.
int IntentionsCalendarHeader::wideMinimumWidth() const { return m_forms->widget(0)->minimumSizeHint().width(); }

QString IntentionsCalendarHeader::monthLabel() const { return polish_dates::monthYearCapitalised(m_focusedDay.date()); }

// Only displays the day: it calls none of the callbacks, so the page can call it from them without
// a loop.
void IntentionsCalendarHeader::setFocusedDay(const QDateTime &day)
{
    m_focusedDay = day;
    m_wideMonth->setText(monthLabel());
    if (m_narrowMonth)
        m_narrowMonth->setText(monthLabel());
    // The calendar spans January 2020 to December 2030.
    const QDate d = day.date();
    // Days outside the span count as its end. January 2020 and all of 2019 block the way back but
    // leave the way forward open; November 2030 blocks neither, December 2030 blocks forward.
    const bool atStart = d.year() < 2020 || (d.year() == 2020 && d.month() == 1);
    const bool atEnd = d.year() > 2030 || (d.year() == 2030 && d.month() == 12);
    // The loops cover both forms; the null test passes over the narrow one until it exists.
    for (QToolButton *b : {m_widePrev, m_narrowPrev})
        if (b)
            b->setEnabled(!atStart);
    for (QToolButton *b : {m_wideNext, m_narrowNext})
        if (b)
            b->setEnabled(!atEnd);
}

void IntentionsCalendarHeader::refreshFilter()
{
    const PaidFilter f = paidFilterProvider(m_container).state();
    // This button belongs to the wide form alone. With no filter set it names its action instead
    // of a state.
    m_filterButton->setLabel(f == PaidFilter::paid     ? QStringLiteral("Opłacone")
                             : f == PaidFilter::unpaid ? QStringLiteral("Nieopłacone")
                                                       : QStringLiteral("Filtruj"));
    // Gives the bar the chosen id along with the presets, which is how a choice made in the menu
    // is marked here too.
    for (SavedViewsFilterBar *bar : {m_widePresets, m_narrowPresets})
        if (bar)
            bar->setPresets(presetId(f), paidPresets());
}

void IntentionsCalendarHeader::afterUndoRedo()
{
    IntentionCalendarStateNotifier &calendar = intentionCalendarStateProvider(m_container);
    // Without loaded data there is nothing on screen to renew. The refresh is started and not
    // waited for.
    if (calendar.state().isLoaded())
        (void)calendar.refreshData();
}

// Returns a widget without a parent, which the stack takes over. Besides the layout it sets the
// `m_wide…` members and `m_filterButton`, so it has to run before anything that writes to them.
QWidget *IntentionsCalendarHeader::buildWide()
{
    const SorviaColors colors = themeOf(this).colors;
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(16, 12, 16, 8);
    auto *title = new QLabel(QStringLiteral("Intencje Mszalne"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.8);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colors.primary.name()));
    auto *subtitle = new QLabel(QStringLiteral("Harmonogram i rezerwacja intencji mszalnych"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    l->addWidget(title);
    l->addWidget(subtitle);

    auto *row = new QHBoxLayout;
    auto *tools = new QHBoxLayout;
    tools->setSpacing(8);
    // Typing goes to the shared search provider; the header does not filter anything itself.
    m_wideSearch = new LiquidSearchField(
        [this](const QString &t) { intentionsSearchQueryProvider(m_container).set(t); }, QStringLiteral("Szukaj intencji..."));
    m_wideSearch->setMaximumWidth(200);
    tools->addWidget(m_wideSearch);

    m_filterButton = new LiquidHoverExpandButton({QStringLiteral("filter_list"), QStringLiteral("Filtruj"), {},
                                                  QStringLiteral("Filtruj intencje mszalne")});
    m_filterButton->setObjectName(QStringLiteral("paidFilterButton"));
    // Set after construction, because the action needs the button's own position: the menu opens
    // at its lower left corner. A new menu is built for every click.
    m_filterButton->setAction([this] { widget_kit::popupMenu(buildPaidFilterMenu(), m_filterButton->mapToGlobal(QPoint(0, m_filterButton->height()))); });
    tools->addWidget(m_filterButton);

    auto *print = new LiquidHoverExpandButton({QStringLiteral("print"), QStringLiteral("Wydruki"), {},
                                               QStringLiteral("Wydruki intencji")});
    print->setObjectName(QStringLiteral("printMenuButton"));
    print->setAction([this, print] { widget_kit::popupMenu(buildPrintMenu(), print->mapToGlobal(QPoint(0, print->height()))); });
    tools->addWidget(print);

    // The functions stand in the order import, export, template, scan.
    auto *csv = new ImportExportMenuButton([this] { return importIntentionsFromCsv(); }, [this] { return exportIntentionsToCsv(); },
                                           [this] {
                                               // The button expects a future, while the download is
                                               // finished when it returns, so a ready one is handed
                                               // back.
                                               downloadIntentionTemplateCsv();
                                               return QtFuture::makeReadyFuture();
                                           },
                                           [this] { return scanIntentionsOcr(); }, QStringLiteral("Import/Eksport CSV i OCR"));
    tools->addWidget(csv);

    tools->addWidget(new LiquidHoverExpandButton({QStringLiteral("notifications"), QStringLiteral("Przypomnienia"),
                                                  [this] { openReminders(); },
                                                  QStringLiteral("Powiadomienia i przypomnienia na dzień")}));
    auto *add = new LiquidHoverExpandButton({QStringLiteral("add"), QStringLiteral("Nowa intencja"),
                                             [this] {
                                                 if (m_callbacks.add)
                                                     m_callbacks.add();
                                             },
                                             QStringLiteral("Dodaj nową intencję mszalną"), std::nullopt, std::nullopt, true});
    add->setObjectName(QStringLiteral("newIntentionButton"));
    tools->addWidget(add);
    row->addLayout(tools);
    row->addStretch();
    row->addWidget(new LiveClock(false), 0, Qt::AlignVCenter);
    row->addStretch();

    m_widePrev = navButton(QStringLiteral("arrow_back"), QStringLiteral("Poprzedni miesiąc"), colors.heading);
    m_wideNext = navButton(QStringLiteral("arrow_forward"), QStringLiteral("Następny miesiąc"), colors.heading);
    m_wideMonth = new QLabel;
    m_wideMonth->setObjectName(QStringLiteral("monthLabel"));
    QFont mf = m_wideMonth->font();
    mf.setBold(true);
    mf.setPointSizeF(mf.pointSizeF() * 1.2);
    m_wideMonth->setFont(mf);
    // Keeps the arrows in place while month names of different length come and go.
    m_wideMonth->setMinimumWidth(150);
    m_wideMonth->setAlignment(Qt::AlignCenter);
    auto *today = new QPushButton(QStringLiteral("Dziś"));
    today->setProperty("variant", QStringLiteral("outlined"));
    // The month label does not change here; it follows when the page calls `setFocusedDay`.
    connect(m_widePrev, &QToolButton::clicked, this, [this] { if (m_callbacks.previous) m_callbacks.previous(); });
    connect(m_wideNext, &QToolButton::clicked, this, [this] { if (m_callbacks.next) m_callbacks.next(); });
    connect(today, &QPushButton::clicked, this, [this] { if (m_callbacks.today) m_callbacks.today(); });
    row->addStretch();
    row->addWidget(m_widePrev);
    row->addWidget(m_wideMonth);
    row->addWidget(m_wideNext);
    row->addWidget(today);
    // The step itself is the bar's work; the callback reloads the calendar so that it shows the
    // result.
    row->addWidget(new UndoRedoBar(m_container, [this] { afterUndoRedo(); }));
    l->addLayout(row);

    // Only sets the provider. The bar and the filter button then follow through `refreshFilter`.
    m_widePresets = new SavedViewsFilterBar(QStringLiteral("all"), paidPresets(), [this](const SavedViewPreset &p) {
        if (const auto f = filterOf(p.id))
            paidFilterProvider(m_container).set(*f);
    });
    l->addWidget(m_widePresets);
    return w;
}

// The same providers and callbacks in less room: the filter is reached through the preset bar
// alone, and printing, CSV and reminders share one menu.
QWidget *IntentionsCalendarHeader::buildNarrow()
{
    const SorviaColors colors = themeOf(this).colors;
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(8, 8, 8, 4);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Intencje Mszalne"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(colors.primary.name()));
    top->addWidget(title, 1);
    // A second clock with its own timer. Both keep running, so the form that comes into view shows
    // the right time at once.
    top->addWidget(new LiveClock(true));
    top->addWidget(new UndoRedoBar(m_container, [this] { afterUndoRedo(); }));
    l->addLayout(top);

    auto *nav = new QHBoxLayout;
    m_narrowPrev = navButton(QStringLiteral("arrow_back"), QStringLiteral("Poprzedni miesiąc"), colors.heading);
    m_narrowNext = navButton(QStringLiteral("arrow_forward"), QStringLiteral("Następny miesiąc"), colors.heading);
    m_narrowMonth = new QLabel;
    m_narrowMonth->setAlignment(Qt::AlignCenter);
    QFont mf = m_narrowMonth->font();
    mf.setBold(true);
    m_narrowMonth->setFont(mf);
    auto *today = new QPushButton(QStringLiteral("Dziś"));
    today->setProperty("variant", QStringLiteral("outlined"));
    connect(m_narrowPrev, &QToolButton::clicked, this, [this] { if (m_callbacks.previous) m_callbacks.previous(); });
    connect(m_narrowNext, &QToolButton::clicked, this, [this] { if (m_callbacks.next) m_callbacks.next(); });
    connect(today, &QPushButton::clicked, this, [this] { if (m_callbacks.today) m_callbacks.today(); });
    nav->addWidget(m_narrowPrev);
    nav->addWidget(m_narrowMonth, 1);
    nav->addWidget(m_narrowNext);
    nav->addWidget(today);
    l->addLayout(nav);

    auto *tools = new QHBoxLayout;
    // Writes to the same query as the wide field; being stretched, it takes the width the two
    // buttons leave.
    m_narrowSearch = new LiquidSearchField(
        [this](const QString &t) { intentionsSearchQueryProvider(m_container).set(t); }, QStringLiteral("Szukaj intencji..."));
    tools->addWidget(m_narrowSearch, 1);
    auto *more = new QToolButton;
    more->setIcon(QIcon(sorviaIcon(QStringLiteral("upload_file"), colors.heading, 22)));
    more->setToolTip(QStringLiteral("Więcej opcji (Import/Eksport/Wydruki)"));
    more->setAutoRaise(true);
    connect(more, &QToolButton::clicked, this, [this, more] { widget_kit::popupMenu(buildNarrowMenu(), more->mapToGlobal(QPoint(0, more->height()))); });
    tools->addWidget(more);
    auto *add = new QToolButton;
    add->setIcon(QIcon(sorviaIcon(QStringLiteral("add"), Qt::white, 22)));
    add->setToolTip(QStringLiteral("Dodaj Intencję"));
    add->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 18px; padding: 6px; }").arg(colors.primary.name()));
    connect(add, &QToolButton::clicked, this, [this] { if (m_callbacks.add) m_callbacks.add(); });
    tools->addWidget(add);
    l->addLayout(tools);

    // The same handling as in the wide form: an id without a filter changes nothing.
    m_narrowPresets = new SavedViewsFilterBar(QStringLiteral("all"), paidPresets(), [this](const SavedViewPreset &p) {
        if (const auto f = filterOf(p.id))
            paidFilterProvider(m_container).set(*f);
    });
    l->addWidget(m_narrowPresets);
    return w;
}

QMenu *IntentionsCalendarHeader::buildPaidFilterMenu()
{
    auto *menu = new QMenu(this);
    // The menu deletes itself when it closes; having the header as parent covers the case that the
    // header goes first.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(QStringLiteral("Filtruj intencje"));
    // The entries need the notifier and not the header. The button's label is updated by the
    // notifier's signal.
    PaidFilterNotifier *filter = &paidFilterProvider(m_container);
    menu->addAction(QStringLiteral("Wszystkie intencje"), this, [filter] { filter->set(PaidFilter::all); });
    menu->addAction(QStringLiteral("Tylko opłacone"), this, [filter] { filter->set(PaidFilter::paid); });
    menu->addAction(QStringLiteral("Tylko nieopłacone"), this, [filter] { filter->set(PaidFilter::unpaid); });
    return menu;
}

QMenu *IntentionsCalendarHeader::buildPrintMenu()
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(QStringLiteral("Wydruki intencji mszalnych"));
    // Both entries go through `chooseMenuEntry`, so this menu and the narrow one run the same code
    // under the same names.
    menu->addAction(QStringLiteral("Grafik intencji (PDF)"), this, [this] { chooseMenuEntry(QStringLiteral("print_schedule")); });
    menu->addAction(QStringLiteral("Potwierdzenie intencji (Gregoriańskie / Suplikacyjne)"), this,
                    [this] { chooseMenuEntry(QStringLiteral("print_receipt")); });
    return menu;
}

QMenu *IntentionsCalendarHeader::buildNarrowMenu()
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Pairs of the name for `chooseMenuEntry` and the text shown. An empty name stands for a
    // separator.
    const QList<std::pair<QString, QString>> entries{
        {QStringLiteral("print_schedule"), QStringLiteral("Grafik intencji (PDF)")},
        {QStringLiteral("print_receipt"), QStringLiteral("Potwierdzenie intencji")},
        {QString(), QString()},
        {QStringLiteral("import"), QStringLiteral("Importuj z CSV")},
        {QStringLiteral("export"), QStringLiteral("Eksportuj do CSV")},
        {QStringLiteral("template"), QStringLiteral("Pobierz szablon CSV")},
        {QString(), QString()},
        {QStringLiteral("reminders"), QStringLiteral("Powiadomienia i przypomnienia")},
    };
    for (const auto &[value, text] : entries) {
        if (value.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(text, this, [this, value] { chooseMenuEntry(value); });
        // Lets an action be recognised by its name, whatever its text says.
        a->setData(value);
    }
    return menu;
}

// The common entry point of the menus. The names must match those the menus use; an unknown one
// does nothing. The futures of import and export are dropped, so those two report their outcome
// themselves.
void IntentionsCalendarHeader::chooseMenuEntry(const QString &value)
{
    // Printouts and reminders are opened by functions from a provider; one that is not set is
    // passed over.
    const CalendarHeaderActions &actions = calendarHeaderActionsProvider(m_container);
    if (value == QLatin1String("print_schedule")) {
        if (actions.openListPrintout)
            actions.openListPrintout(this);
    } else if (value == QLatin1String("print_receipt")) {
        if (actions.openReceipt)
            actions.openReceipt(this);
    } else if (value == QLatin1String("import")) {
        (void)importIntentionsFromCsv();
    } else if (value == QLatin1String("export")) {
        (void)exportIntentionsToCsv();
    } else if (value == QLatin1String("template")) {
        downloadIntentionTemplateCsv();
    } else if (value == QLatin1String("reminders")) {
        openReminders();
    }
}

void IntentionsCalendarHeader::openReminders()
{
    const CalendarHeaderActions &actions = calendarHeaderActionsProvider(m_container);
    // 24 × 3600 seconds ahead: pressed on the 5th at 15:00, it passes the 6th at 15:00, so the
    // reminders open for the next day.
    if (actions.openReminders)
        actions.openReminders(this, QDateTime::currentDateTime().addSecs(24 * 3600));
}

void IntentionsCalendarHeader::showMessage(const QString &message, bool success)
{
    // In tests the text goes to a provider that can be read back, and no toast appears. Success
    // and failure are not told apart there.
    if (quiet(m_container)) {
        intentionsTestMessageProvider(m_container).set(message);
        return;
    }
    if (success)
        SorviaToast::success(this, message);
    else
        SorviaToast::error(this, message);
}

QFuture<void> IntentionsCalendarHeader::exportIntentionsToCsv()
{
    IntentionCalendarStateNotifier &calendar = intentionCalendarStateProvider(m_container);
    const IntentionCalendarState &s = calendar.state();
    // Not loaded and empty are answered alike, with a message and a finished future, so no empty
    // file is written.
    if (!s.isLoaded() || s.intentions.isEmpty()) {
        calendar.showFeedback(this, QStringLiteral("Brak intencji do wyeksportowania."));
        return QtFuture::makeReadyFuture();
    }
    // The whole month as stored, whatever the filter and the search show.
    const QList<Intention> all = s.intentions;
    // Stays unset when no parish is configured; the export goes on without the name.
    std::optional<QString> parishName;
    if (const auto config = parishSetupNotifierProvider(m_container).parishConfiguration())
        parishName = config->name;
    const QString label = QStringLiteral("intencji");
    // A failed result and a thrown exception both end in the error message. A success with an
    // empty path says nothing; otherwise the path and the number of intentions are shown.
    try {
        const Result<QString> saved = IntentionCsvDataSource::exportIntentionsToCsv(all, parishName);
        if (!saved)
            showExportError(this, m_container, label, saved.error().message());
        else if (!saved->isEmpty())
            showExportSuccess(this, m_container, label, *saved, int(all.size()));
    } catch (...) {
        showExportError(this, m_container, label, describeException(std::current_exception()));
    }
    // All the work is done by now; the future is there for the menu button, which expects one.
    return QtFuture::makeReadyFuture();
}

void IntentionsCalendarHeader::downloadIntentionTemplateCsv()
{
    const QString label = QStringLiteral("szablonu intencji");
    // Two layers: the result tells whether saving failed, the optional inside it whether there is
    // a path. Without a path nothing is said.
    const auto saved = CrossPlatformFileSaver::saveCsv(IntentionCsv::generateEmptyTemplate(),
                                                       QStringLiteral("szablon_importu_intencje"));
    if (!saved)
        showExportError(this, m_container, label, saved.error().message());
    else if (*saved)
        showExportSuccess(this, m_container, label, **saved);
}

QFuture<void> IntentionsCalendarHeader::importIntentionsFromCsv()
{
    // A header that is not on screen starts no import, since the flow opens dialogs over it.
    if (!isVisible())
        return QtFuture::makeReadyFuture();
    // Shared, because the import goes on after this function returns; the last step below holds it
    // until then.
    auto host = std::make_shared<WidgetImportFlowHost>(m_container, this);
    QPointer<IntentionsCalendarHeader> self(this);
    ProviderContainer *c = &m_container;
    // One report for the reading and the handler: the worker writes the refused lines into it, and
    // both sides keep it alive.
    auto report = std::make_shared<CsvImportReport>();
    ImportCallbacks<Intention, Intention, ImportStats> cb;
    cb.report = report;
    cb.pickAndStream = [self, report](ImportPartSink<Intention> sink) -> QFuture<void> {
        // The file is chosen before the worker starts, so the worker gets only a path.
        const QString path = register_list_detail::pickCsvPath(); // throws when nothing is chosen
        // Read as the registers read theirs: the encoding the file was saved in (Excel's
        // Windows-1250 too), part by part on a worker, the refused lines kept for the summary.
        return onWorker([path, report, sink, context = QPointer<QWidget>(self.data())] {
            // The prompt is made once, outside the function called for each part, so what it
            // remembers lasts for the whole file.
            CsvMappingPromptImpl dialog(context);
            RememberedMappingPrompt prompt(dialog);
            UniversalImportHandler::readCsvInParts<Intention>(
                register_list_detail::readCsvBytes(path), *report, sink, [&](const QString &text, CsvImportReport *part) {
                    return IntentionCsvDataSource::importFromText(text, &prompt, part);
                });
        });
    };
    cb.templateDownload = [self] {
        if (self)
            self->downloadIntentionTemplateCsv();
    };
    // The id and the parish are changed together: the id is worked out from the record's old
    // parish and the one importing, and the record then belongs to the latter.
    cb.toRecord = [](const Intention &i, const QString &parishId) {
        return i.copyWith({.id = importedIdInParish(i.id, i.parishId, parishId), .parishId = parishId});
    };
    // Captures the container and not the header, so batches are still stored if the header closes
    // halfway.
    cb.storeBatch = [c](const QList<Intention> &batch) { return storeIntentions(intentionRepositoryProvider(*c), batch); };
    // The last step runs in the header's thread, as it touches widgets. It refreshes only while
    // the header still exists and is visible; holding `host` keeps it alive up to here.
    return finishedHere(UniversalImportHandler::importData(*host, QStringLiteral("intencji"), cb)).then(this, [host, self, c] {
        if (self && self->isVisible())
            (void)intentionCalendarStateProvider(*c).refreshData();
    });
}

QFuture<void> IntentionsCalendarHeader::scanIntentionsOcr()
{
    const auto &parish = currentParishProvider(m_container).state();
    if (!parish || parish->id.isEmpty()) {
        // Nothing is read for a parish that is not there.
        showMessage(UniversalImportHandler::missingParishText(), false);
        return QtFuture::makeReadyFuture();
    }
    // Copied before the scan begins: if the current parish changes meanwhile, the entries still go
    // to the one the scan was started for.
    const QString parishId = parish->id;
    QPointer<IntentionsCalendarHeader> self(this);
    ProviderContainer *c = &m_container;
    // Runs when the entries are saved, perhaps after the header has closed. It therefore holds the
    // guard instead of `this`, and `storeScannedIntentions` tests it before showing its message.
    auto onSave = [self, c, parishId](const QList<ParishRecordDto> &entries) {
        return storeScannedIntentions(*c, self, parishId, entries);
    };
    return batchScanCaptureProvider(m_container).pickAndProcessBatchOcr(this, onSave, QStringLiteral("intencja"));
}

} // namespace intentions
