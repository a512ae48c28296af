/*
 * Shows the month of intentions with the selected day beside it, or in tabs when the page is
 * narrow. Calendar clicks and header buttons go to the calendar notifier; its signal, like those
 * of the filter, search and hydration, comes back to render(), which picks the body and passes the
 * filtered intentions and Masses to the day views. A day view skips unchanged data, otherwise
 * queues its widgets as steps in display order and runs just enough of them to fill the view.
 * Scrolling and resizing run more. The steps share the current content and slot layouts, so their
 * order matters and the queue must be emptied before the content is deleted.
 */
#include "features/intentions/presentation/pages/intentions_calendar_page.h"

#include "core/providers/last_saved_intention_id_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "base/utils/polish_dates.h"
#include "base/utils/test_env.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/intentions/presentation/widgets/calendar_header.h"
#include "features/intentions/presentation/widgets/intention_card.h"
#include "features/intentions/presentation/widgets/intention_month_calendar.h"
#include "base/config/test_mode.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace intentions {

namespace {

// Shows one page of the stack; the hidden ones ask for no room, so a narrow window fits.
void showPage(QStackedWidget *stack, int index)
{
    for (int i = 0; i < stack->count(); ++i) {
        const QSizePolicy::Policy p = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stack->widget(i)->setSizePolicy(p, p);
    }
    stack->setCurrentIndex(index);
}

// An intention without a time gives an empty text, so it never needs a separate case in grouping
// and matching.
QString trimmedTime(const Intention &i) { return i.time.value_or(QString()).trimmed(); }

// Compares the calendar date alone and keeps the order of the input, which becomes the order of
// the cards.
QList<Intention> onDay(const QList<Intention> &all, const QDate &day)
{
    QList<Intention> out;
    for (const Intention &i : all)
        if (i.intentionDate.date() == day)
            out << i;
    return out;
}

QList<Mass> massesOn(const QList<Mass> &all, const QDate &day)
{
    QList<Mass> out;
    for (const Mass &m : all)
        if (m.massDate.date() == day)
            out << m;
    return out;
}

// The scale multiplies the default point size: with a 10 point font, 1.2 gives 12. The label has
// no parent until a layout takes it.
QLabel *boldLabel(const QString &text, qreal scale = 1.0)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    return l;
}

QWidget *chipRow(const QStringList &times)
{
    auto *row = new QWidget;
    // One sheet for the row: a sheet of each chip's own would be parsed once per chip.
    row->setStyleSheet(
        QStringLiteral("QLabel#scheduleChip { border: 1px solid palette(mid); border-radius: 10px; padding: 2px 8px; }"));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    for (const QString &t : times) {
        auto *chip = new QLabel(t, row);
        chip->setObjectName(QStringLiteral("scheduleChip"));
        l->addWidget(chip);
    }
    // The closing stretch takes the spare width, so the chips keep their own size and stand at the
    // left.
    l->addStretch();
    return row;
}

QToolButton *addButton(const QString &tooltip, const QColor &color)
{
    auto *b = new QToolButton;
    b->setIcon(QIcon(sorviaIcon(QStringLiteral("add_circle_outline"), color, 22)));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// ---- the day ----------------------------------------------------------------------------

IntentionDayView::IntentionDayView(ProviderContainer &container, bool listTab, QWidget *parent)
    : QWidget(parent), m_container(container), m_listTab(listTab)
{
    // The list tab gets no title label and hides the hours box, so m_title stays null there and
    // has to be tested before use.
    setObjectName(listTab ? QStringLiteral("intentionsListTab") : QStringLiteral("intentionDayView"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 8, 12, 8);
    if (!listTab) {
        m_title = boldLabel(QString(), 1.2);
        m_title->setObjectName(QStringLiteral("dayTitle"));
        l->addWidget(m_title);
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        l->addWidget(line);
    }
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    l->addWidget(m_scroll, 1);
    m_hours = new QWidget;
    new QVBoxLayout(m_hours);
    m_hours->layout()->setContentsMargins(0, 4, 0, 0);
    l->addWidget(m_hours);
    m_hours->setVisible(!listTab);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Both signals matter: the value changes when the user scrolls, the range when the content or
    // the viewport changes its height. Either can bring the end of the finished cards into view.
    connect(bar, &QScrollBar::valueChanged, this, &IntentionDayView::fillViewSoon);
    connect(bar, &QScrollBar::rangeChanged, this, &IntentionDayView::fillViewSoon);
}

// Keeps the input order inside each group. Intentions without a time all land under the empty key.
QHash<QString, QList<Intention>> IntentionDayView::byTime(const QList<Intention> &dayIntentions)
{
    QHash<QString, QList<Intention>> out;
    for (const Intention &i : dayIntentions)
        out[trimmedTime(i)] << i;
    return out;
}

// With Masses at 08:00 and 18:00 and intentions at 08:00, 12:00 and without a time, the last two
// are returned. Both sides are trimmed, so stray spaces do not break a match.
QList<Intention> IntentionDayView::unmatched(const QList<Intention> &dayIntentions, const QList<Mass> &dayMasses)
{
    QSet<QString> times;
    for (const Mass &m : dayMasses)
        times.insert(m.massTime.trimmed());
    QList<Intention> out;
    for (const Intention &i : dayIntentions)
        if (!times.contains(trimmedTime(i)))
            out << i;
    return out;
}

void IntentionDayView::showDay(const QDate &day, const QList<Intention> &filtered, const QList<Mass> &masses)
{
    const QList<Intention> dayIntentions = onDay(filtered, day);
    const QList<Mass> dayMasses = massesOn(masses, day);
    // Compared after narrowing to the day, so a change elsewhere in the month does not rebuild
    // this view. render() runs on every resize and signal, and this early return is what keeps
    // that cheap.
    if (m_shown && day == m_day && dayIntentions == m_intentions && dayMasses == m_masses)
        return;
    const bool dayChanged = !m_shown || day != m_day;
    m_shown = true;
    m_day = day;
    m_intentions = dayIntentions;
    m_masses = dayMasses;
    if (m_title) {
        const QString title = polish_dates::longDateCapitalised(day);
        // The label may not have been laid out yet, so at least 120 pixels are assumed for the
        // cut. The whole title stays in the tooltip and the property, because text() may return
        // the shortened one.
        m_title->setText(m_title->fontMetrics().elidedText(title, Qt::ElideRight, std::max(120, m_title->width())));
        m_title->setToolTip(title);
        m_title->setProperty("fullText", title);
    }
    if (dayChanged) {
        // The schedule's hours of the new day; they load by themselves.
        if (m_hoursSource)
            disconnect(m_hoursSource, nullptr, this, nullptr);
        // Each day has its own source of hours. The previous one is disconnected first, or a late
        // answer for the day left behind would still rebuild this view.
        AsyncValueBase *source = &massTimesForDate(m_container, day);
        m_hoursSource = source;
        connect(source, &AsyncValueBase::changed, this, [this] {
            rebuildHours();
            // A day with neither Masses nor intentions shows the hours inside its empty state, so
            // that is made again as well. A day with cards refreshes just the hours box and keeps
            // its cards.
            if (m_masses.isEmpty() && m_intentions.isEmpty())
                rebuild();
        });
    }
    rebuild(); // the schedule's hours with it
}

void IntentionDayView::release()
{
    if (!m_shown)
        return;
    // With this flag cleared, the next showDay() builds the day again even for identical data. The
    // queue and the pointers are reset before the delete because they refer to layouts inside the
    // deleted widget.
    m_shown = false;
    m_pending.clear();
    m_emptyHours = nullptr;
    m_slot = nullptr;
    m_content = nullptr;
    m_measuredOf = nullptr;
    delete m_scroll->widget();
}

QWidget *IntentionDayView::massSlot(const Mass &mass, bool none, QWidget *parent)
{
    const SorviaColors colors = themeOf(this).colors;
    auto *slot = new QWidget(parent);
    slot->setObjectName(QStringLiteral("massTimeSlot"));
    auto *l = new QVBoxLayout(slot);
    l->setContentsMargins(0, 6, 0, 6);
    auto *row = new QHBoxLayout;
    auto *clock = new QLabel;
    clock->setPixmap(sorviaIcon(QStringLiteral("access_time"), colors.primary, 18));
    row->addWidget(clock);
    row->addWidget(boldLabel(QStringLiteral("Msza o ") + mass.massTime), 1);
    auto *add = addButton(QStringLiteral("Dodaj intencję do tej mszy"), colors.primary);
    // The click handler keeps its own copies of the date and the time, since the Mass passed in is
    // a reference that need not live as long as the button.
    const QDateTime day = mass.massDate;
    const QString time = mass.massTime;
    connect(add, &QToolButton::clicked, this, [this, day, time] {
        (void)showIntentionFormDialog(m_container, this, day, time);
    });
    row->addWidget(add);
    l->addLayout(row);
    if (none) {
        auto *empty = new QLabel(QStringLiteral("Brak intencji dla tej mszy."));
        QFont f = empty->font();
        f.setItalic(true);
        empty->setFont(f);
        // Muted by the theme's own rule rather than a sheet parsed for each empty Mass.
        empty->setObjectName(QStringLiteral("pageMuted"));
        l->addWidget(empty);
    }
    // Later steps add this Mass's cards to the layout remembered here, so the cards have to be
    // built before the next slot replaces it.
    m_slot = l;
    return slot;
}

QWidget *IntentionDayView::emptyState()
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->addStretch();
    auto *icon = new QLabel;
    icon->setPixmap(sorviaIcon(QStringLiteral("calendar_today"), themeOf(this).colors.muted, 44));
    icon->setAlignment(Qt::AlignCenter);
    l->addWidget(icon);
    auto *text = new QLabel(QStringLiteral("Brak mszy i intencji na ten dzień."));
    text->setAlignment(Qt::AlignCenter);
    l->addWidget(text);
    if (m_listTab) {
        auto *add = new QPushButton(QIcon(sorviaIcon(QStringLiteral("add"), Qt::white, 18)), QStringLiteral("Dodaj intencję"));
        add->setProperty("variant", QStringLiteral("filled"));
        connect(add, &QPushButton::clicked, this, &IntentionDayView::addRequested);
        l->addWidget(add, 0, Qt::AlignCenter);
    } else {
        // Left empty here; rebuildHours() fills it through the member, with a progress bar while
        // loading or with the hours once they are known.
        m_emptyHours = new QWidget;
        new QVBoxLayout(m_emptyHours);
        m_emptyHours->layout()->setContentsMargins(0, 8, 0, 0);
        l->addWidget(m_emptyHours, 0, Qt::AlignCenter);
    }
    l->addStretch();
    return box;
}

void IntentionDayView::rebuild()
{
    // The old content is about to be deleted. The queued steps and these pointers lead into it, so
    // they go first.
    m_emptyHours = nullptr;
    m_pending.clear();
    m_slot = nullptr;
    // Made inside the scroll area from the start: each card takes its style once as it is
    // made, not a second time when the finished day is handed to the area. The old day goes
    // as it is: taken out first, every widget of it would be restyled on its way out.
    delete m_scroll->widget();
    auto *content = new QWidget(m_scroll->viewport());
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    m_content = l;
    // A new layout can be given the same address as the deleted one, and madeHeight() tells
    // layouts apart by address. Clearing the pointer makes it measure from zero.
    m_measuredOf = nullptr;
    if (m_masses.isEmpty() && m_intentions.isEmpty()) {
        l->addWidget(emptyState(), 1);
        m_scroll->setWidget(content);
        rebuildHours();
        return;
    }
    const QHash<QString, QList<Intention>> groups = byTime(m_intentions);
    // This stretch stays the last item. Everything else is inserted at count() - 1, just before
    // it: with one slot made there are two items, and the next goes in at index 1.
    l->addStretch();
    // A day view without Masses lists all its intentions directly, with tighter spacing and no
    // heading about missing Masses. The list tab keeps the heading in that case.
    const bool plain = !m_listTab && m_masses.isEmpty();
    if (m_listTab) {
        auto *head = new QHBoxLayout;
        head->addWidget(boldLabel(polish_dates::longDate(m_day)), 1);
        auto *add = addButton(QStringLiteral("Dodaj intencję"), themeOf(this).colors.primary);
        connect(add, &QToolButton::clicked, this, &IntentionDayView::addRequested);
        head->addWidget(add);
        l->insertLayout(0, head);
    } else if (plain) {
        l->setSpacing(isMobile(this) ? 4 : 6);
    }
    // The day is laid out in order, but a card is made only when the view comes near it: a
    // day of a hundred intentions shows its first screen at once.
    for (const Mass &m : m_masses) {
        const QList<Intention> own = groups.value(m.massTime.trimmed());
        // A step returns whether it made a card. Slots and headings return false, so they do not
        // use up a batch. Layouts are reached through members, as the step may run long after this
        // method has returned.
        m_pending.push_back([this, m, none = own.isEmpty()] {
            QWidget *slot;
            if (m_listTab) {
                auto *card = new QFrame(m_content->parentWidget());
                card->setObjectName(QStringLiteral("massCard"));
                card->setFrameShape(QFrame::StyledPanel);
                auto *cl = new QVBoxLayout(card);
                cl->addWidget(massSlot(m, none, card));
                slot = card;
            } else {
                slot = massSlot(m, none, m_content->parentWidget());
            }
            m_content->insertWidget(m_content->count() - 1, slot);
            return false;
        });
        for (const Intention &i : own)
            m_pending.push_back([this, i] {
                // Relies on the slot step queued just before having set m_slot to this Mass's
                // layout; reordering the queue would put the card under another Mass.
                m_slot->addWidget(new IntentionCard(m_container, i, 6, m_slot->parentWidget()));
                return true;
            });
    }
    // In a plain day nothing can be matched, so all intentions are taken as they are; otherwise
    // those whose time fits no Mass follow after the slots.
    const QList<Intention> rest = plain ? m_intentions : unmatched(m_intentions, m_masses);
    if (!plain && !rest.isEmpty())
        m_pending.push_back([this] {
            m_content->insertWidget(m_content->count() - 1,
                                    boldLabel(m_listTab ? QStringLiteral("Intencje bez mszy")
                                                        : QStringLiteral("Intencje bez dopasowanej mszy")));
            return false;
        });
    for (const Intention &i : rest)
        m_pending.push_back([this, i] {
            m_content->insertWidget(m_content->count() - 1, new IntentionCard(m_container, i, 4, m_content->parentWidget()));
            // The gap is a layout item of its own, put after the card and still before the closing
            // stretch.
            if (m_listTab)
                m_content->insertSpacing(m_content->count() - 1, 8);
            return true;
        });
    // A screen's worth now (the window's height while the view has none of its own yet);
    // the rest as the view scrolls down to it.
    buildCardsDownTo(std::max(m_scroll->viewport()->height(), window()->height()));
    // Handed over once the first batch is in. The real viewport size may differ from the one
    // assumed above, so another fill is queued at the end.
    m_scroll->setWidget(content);
    rebuildHours();
    fillViewSoon();
}

// Counts cards, not steps. With a count of 2 and the queue slot, card, slot, card, card, four
// steps run and the last card waits. A slot without intentions costs nothing, so a run of empty
// Masses is made in one go.
void IntentionDayView::buildCards(int count)
{
    while (!m_pending.empty() && count > 0) {
        // Taken out of the queue before it runs, so the step stays valid and is not run twice
        // whatever it sets off.
        const std::function<bool()> step = std::move(m_pending.front());
        m_pending.pop_front();
        if (step())
            --count;
    }
}

// Many scroll and range signals in a row lead to a single fill, run from the event loop after the
// current event. The timer is tied to this view and does not fire once the view is destroyed.
void IntentionDayView::fillViewSoon()
{
    if (m_pending.empty() || m_fillQueued)
        return;
    m_fillQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before filling, so the range change caused by new cards can queue another round.
        // The rounds end when enough height is made or the queue is empty.
        m_fillQueued = false;
        fillView();
    });
}

int IntentionDayView::madeHeight()
{
    // Item by item: a card added to a Mass's slot before the day is shown leaves the slot's
    // cached size in the day's layout as it was, so the layout's own answer would be short.
    const int width = m_scroll->viewport()->width();
    // Widgets whose height depends on their width, such as wrapped text, are asked for the height
    // at the viewport's width. Stretches and gaps add just the layout's spacing, so the sum tends
    // to be short, which at worst builds some cards early.
    auto heightOf = [&](QLayoutItem *item) {
        int h = m_content->spacing();
        if (QWidget *w = item->widget())
            h += w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
        else if (!item->spacerItem())
            h += item->sizeHint().height();
        return h;
    };
    // Another width can wrap text differently and another layout has other items, so either one
    // discards the stored sum.
    if (m_measuredOf != m_content || m_measuredWidth != width) {
        m_measuredOf = m_content;
        m_measuredWidth = width;
        m_measuredItems = 0;
        m_measuredHeight = 0;
    }
    // New items go in before the closing stretch, and cards only into the last of them (the
    // latest Mass's slot): everything before that stays as measured, else a day of many cards
    // would be measured again in full before each batch.
    const int settled = std::max(0, m_content->count() - 2);
    // With six items the first four are added to the stored sum once; the last two, the newest
    // item and the stretch, are measured at each call.
    for (; m_measuredItems < settled; ++m_measuredItems)
        m_measuredHeight += heightOf(m_content->itemAt(m_measuredItems));
    int height = m_measuredHeight;
    for (int i = m_measuredItems; i < m_content->count(); ++i)
        height += heightOf(m_content->itemAt(i));
    return height;
}

// A batch is one card per 96 pixels of viewport, but at least four: 960 pixels give ten cards, 300
// would give three and so give four. The height is checked again after each batch. After release()
// there is no content layout and nothing is built.
void IntentionDayView::buildCardsDownTo(int bottom)
{
    while (m_content && !m_pending.empty() && madeHeight() < bottom)
        buildCards(std::max(4, m_scroll->viewport()->height() / 96));
}

// Scrolled to 400 in a viewport of 600, it builds down to 400 + 900 = 1300, which is 300 below the
// visible edge at 1000.
void IntentionDayView::fillView()
{
    // Down to half a screen below the part in view.
    buildCardsDownTo(m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() * 3 / 2);
}

// A taller view shows more of the day, which may need cards that are still queued.
void IntentionDayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fillViewSoon();
}

// Serves two places from the same source: the box inside the empty state, if there is one, and the
// permanent box below the scroll area, which the list tab does not use.
void IntentionDayView::rebuildHours()
{
    const AsyncValue<QStringList> &hours = massTimesForDate(m_container, m_day);
    const QStringList times = hours.value().value_or(QStringList());
    // While loading, after an error or with no hours, nothing is listed; the empty state alone
    // also shows that loading is under way.
    const bool usable = !hours.isLoading() && !hours.error() && !times.isEmpty();
    if (m_emptyHours) {
        auto *l = m_emptyHours->layout();
        // takeAt() hands over the layout item but does not delete its widget, so both are deleted
        // here.
        while (QLayoutItem *item = l->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (hours.isLoading()) {
            auto *busy = new QProgressBar;
            busy->setRange(0, 0);
            busy->setTextVisible(false);
            busy->setMaximumSize(80, 4);
            l->addWidget(busy);
        } else if (usable) {
            l->addWidget(new QLabel(QStringLiteral("Dostępne godziny z harmonogramu:")));
            l->addWidget(chipRow(times));
        }
    }
    if (m_listTab)
        return;
    // The same hours stay as they are: their chips are styled apart, each by a sheet of its own.
    const QStringList shown = usable ? times : QStringList();
    // The optional tells "never filled" from "filled with no hours": the first call always goes
    // on, and a later one with the same list leaves the chips alone.
    if (m_hoursShown && *m_hoursShown == shown)
        return;
    m_hoursShown = shown;
    auto *l = m_hours->layout();
    while (QLayoutItem *item = l->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (usable) {
        l->addWidget(new QLabel(QStringLiteral("Godziny z harmonogramu (dla wybranego dnia):")));
        l->addWidget(chipRow(times));
    }
}

// Finds the cards made so far. Those still queued are missing until the view is scrolled or
// buildCards() has run.
QList<IntentionCard *> IntentionDayView::cards() const
{
    return m_scroll->widget() ? m_scroll->widget()->findChildren<IntentionCard *>() : QList<IntentionCard *>();
}

// Like cards(), it sees just what has been built. Labels the code has hidden are skipped, but
// isHidden() does not require the window to be shown, so the texts can be read before that.
QStringList IntentionDayView::texts() const
{
    QStringList out;
    // In the order the widgets were made, a card's own texts where its labels would stand.
    const std::function<void(const QWidget *)> walk = [&](const QWidget *widget) {
        for (const QObject *child : widget->children()) {
            if (!child->isWidgetType())
                continue;
            const auto *w = static_cast<const QWidget *>(child);
            if (const auto *card = qobject_cast<const IntentionCard *>(w)) {
                if (!card->isHidden())
                    out << card->texts();
                continue;
            }
            if (const auto *label = qobject_cast<const QLabel *>(w); label && !label->text().isEmpty() && !label->isHidden())
                out << label->text();
            walk(w);
        }
    };
    // The day's content comes first, then the hours box. The content is null after release() and
    // is then skipped; the title label belongs to neither.
    for (const QWidget *root : {static_cast<const QWidget *>(m_scroll->widget()), static_cast<const QWidget *>(m_hours)})
        if (root)
            walk(root);
    return out;
}

// ---- the page ---------------------------------------------------------------------------

IntentionsCalendarPage::IntentionsCalendarPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("intentionsCalendarPage"));
    IntentionCalendarStateNotifier &calendar = intentionCalendarStateProvider(container);

    IntentionsCalendarHeader::Callbacks callbacks;
    callbacks.previous = [this] {
        IntentionCalendarStateNotifier &n = intentionCalendarStateProvider(m_container);
        if (!n.state().isLoaded())
            return;
        const QDate d = n.state().focusedDay.date();
        // Going through the first of the month keeps day numbers out of the arithmetic: from 31
        // March it takes 1 March and then 1 February. A month that starts before the calendar's
        // first day is not opened.
        const QDate first = QDate(d.year(), d.month(), 1).addMonths(-1);
        if (first >= IntentionMonthCalendar::firstDay())
            n.onPageChanged(QDateTime(first, QTime(0, 0)));
    };
    callbacks.next = [this] {
        IntentionCalendarStateNotifier &n = intentionCalendarStateProvider(m_container);
        if (!n.state().isLoaded())
            return;
        const QDate d = n.state().focusedDay.date();
        // The same step forward: from 15 December it takes 1 December and then 1 January of the
        // next year, unless that lies past the calendar's last day.
        const QDate first = QDate(d.year(), d.month(), 1).addMonths(1);
        if (first <= IntentionMonthCalendar::lastDay())
            n.onPageChanged(QDateTime(first, QTime(0, 0)));
    };
    callbacks.today = [this] { intentionCalendarStateProvider(m_container).onPageChanged(QDateTime::currentDateTime()); };
    callbacks.add = [this] { openAddDialog(); };
    m_header = new IntentionsCalendarHeader(container, callbacks);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_header);
    m_body = new QStackedWidget;
    // The page follows the window's width class; it never holds the window wide itself.
    m_body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->addWidget(m_body, 1);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("calendarError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    // Pages are addressed by the order in which they are added: error 0, loading 1, wide 2 and,
    // once buildNarrow() has run, narrow 3. render(), shownBody() and prepareWhileLoading() depend
    // on these numbers.
    m_body->addWidget(m_error);
    m_body->addWidget(new KartotekaLoadingView(QStringLiteral("Wczytywanie intencji mszalnych...")));

    auto *wide = new QWidget;
    auto *wl = new QHBoxLayout(wide);
    wl->setContentsMargins(0, 0, 0, 0);
    m_wideCalendar = new IntentionMonthCalendar;
    m_wideCalendar->setFixedWidth(400);
    auto *calBox = new QVBoxLayout;
    calBox->setContentsMargins(8, 8, 8, 8);
    calBox->addWidget(m_wideCalendar);
    calBox->addStretch();
    wl->addLayout(calBox);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    wl->addWidget(divider);
    m_wideDay = new IntentionDayView(container, false);
    wl->addWidget(m_wideDay, 1);
    m_body->addWidget(wide);

    m_testMessage = new QLabel;
    m_testMessage->setObjectName(QStringLiteral("testMessage"));
    m_testMessage->setAlignment(Qt::AlignCenter);
    m_testMessage->hide();
    l->addWidget(m_testMessage);

    connectCalendar(m_wideCalendar);

    // Whatever changes, the whole page is rendered from the current state, so the order in which
    // these signals arrive does not matter.
    connect(&calendar, &IntentionCalendarStateNotifier::stateChanged, this, &IntentionsCalendarPage::render);
    connect(&paidFilterProvider(container), &PaidFilterNotifier::stateChanged, this, &IntentionsCalendarPage::render);
    connect(&intentionsSearchQueryProvider(container), &TextStateNotifier::stateChanged, this, &IntentionsCalendarPage::render);
    connect(&intentionsTestMessageProvider(container), &TextStateNotifier::stateChanged, this, &IntentionsCalendarPage::render);
    connect(&parishHydrationProvider(container), &ParishHydrationNotifier::stateChanged, this, &IntentionsCalendarPage::render);
    // The hydration flag is watched through the container's invalidation signal, matched by the
    // provider's name as text. The literal has to stay equal to that name, or the page would miss
    // the change.
    connect(&container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        if (name == QLatin1String("isKartotekaHydratingProvider"))
            render();
    });
    connect(&lastSavedIntentionIdProvider(container), &LastSavedIntentionIdNotifier::stateChanged, this,
            &IntentionsCalendarPage::onSaved);
    render();
}

// Both calendars report to the same notifier and do not change the page themselves; the new day or
// month comes back through render(). Dates are sent as midnight of the day.
void IntentionsCalendarPage::connectCalendar(IntentionMonthCalendar *cal)
{
    connect(cal, &IntentionMonthCalendar::daySelected, this, [this](const QDate &selected, const QDate &focused) {
        intentionCalendarStateProvider(m_container)
            .onDaySelected(QDateTime(selected, QTime(0, 0)), QDateTime(focused, QTime(0, 0)));
    });
    connect(cal, &IntentionMonthCalendar::pageChanged, this, [this](const QDate &focused) {
        intentionCalendarStateProvider(m_container).onPageChanged(QDateTime(focused, QTime(0, 0)));
    });
}

// Run by render() the first time the narrow layout is needed, so a page that stays wide never
// makes these widgets. Its tabs have to be the fourth page added to the body.
void IntentionsCalendarPage::buildNarrow()
{
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("intentionsMobileTabs"));
    auto *calTab = new QWidget;
    auto *ctl = new QVBoxLayout(calTab);
    ctl->setContentsMargins(4, 4, 4, 4);
    m_mobileCalendar = new IntentionMonthCalendar;
    m_mobileCalendar->setMinimumHeight(260);
    ctl->addWidget(m_mobileCalendar);
    auto *bar = new QHBoxLayout;
    m_mobileTitle = boldLabel(QString());
    bar->addWidget(m_mobileTitle, 1);
    auto *add = addButton(QStringLiteral("Dodaj intencję"), themeOf(this).colors.primary);
    connect(add, &QToolButton::clicked, this, &IntentionsCalendarPage::openAddDialog);
    bar->addWidget(add);
    ctl->addLayout(bar);
    m_mobileDay = new IntentionDayView(m_container, false);
    ctl->addWidget(m_mobileDay, 1);
    // A short window scrolls the month and its day rather than grow past the screen.
    m_tabs->addTab(widget_kit::transparentScrollArea(calTab),
                   QIcon(sorviaIcon(QStringLiteral("calendar_today"), themeOf(this).colors.primary, 18)),
                   QStringLiteral("Kalendarz"));
    m_mobileList = new IntentionDayView(m_container, true);
    connect(m_mobileList, &IntentionDayView::addRequested, this, &IntentionsCalendarPage::openAddDialog);
    m_tabs->addTab(m_mobileList, QIcon(sorviaIcon(QStringLiteral("list_alt"), themeOf(this).colors.primary, 18)),
                   QStringLiteral("Lista"));
    m_body->addWidget(m_tabs);

    connectCalendar(m_mobileCalendar);
}

IntentionMonthCalendar *IntentionsCalendarPage::calendar() const
{
    // Until the tabs exist the wide calendar is returned even in a narrow layout, so the result is
    // never null.
    return isNarrowLayout() && m_mobileCalendar ? m_mobileCalendar : m_wideCalendar;
}

IntentionDayView *IntentionsCalendarPage::dayView() const
{
    return isNarrowLayout() && m_mobileDay ? m_mobileDay : m_wideDay;
}

bool IntentionsCalendarPage::isNarrowLayout() const
{
    // Beside the side menu of a narrow window the wide form's tools and month would be cut:
    // the page takes the tabs then, as on a small screen. A page nobody has sized yet only has
    // QWidget's default size, which tells nothing of the window; measuring the header then would
    // also style it once before the page is in its window and once more after.
    if (isMobile(this))
        return true;
    if (!testAttribute(Qt::WA_Resized) && !isVisible())
        return false;
    // At exactly the header's minimum width the wide form still fits and is kept.
    return width() > 0 && width() < m_header->wideMinimumWidth();
}

QString IntentionsCalendarPage::shownBody() const
{
    // The names follow the page order of the body. An index outside the list, such as -1 for an
    // empty stack, gives an empty text.
    static const QStringList names{QStringLiteral("error"), QStringLiteral("loading"), QStringLiteral("wide"),
                                   QStringLiteral("narrow")};
    return names.value(m_body->currentIndex());
}

// A new width can switch between the wide and the narrow layout, so the choice is made again at
// each resize.
void IntentionsCalendarPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    render();
}

void IntentionsCalendarPage::openAddDialog()
{
    // Before the month has loaded there is no selected day, so the form opens on the current date.
    // The empty time leaves the hour to be chosen in the form.
    const IntentionCalendarState &s = intentionCalendarStateProvider(m_container).state();
    (void)showIntentionFormDialog(m_container, this, s.isLoaded() ? s.selectedDay : QDateTime::currentDateTime(), QString());
}

void IntentionsCalendarPage::onSaved()
{
    const std::optional<QString> id = lastSavedIntentionIdProvider(m_container).state();
    if (!id)
        return;
    // The form is still closing over the page: the message waits for it, or it would go with it.
    auto *wait = new QTimer(this);
    wait->setInterval(50);
    // Shared with the handler so that the count lasts from one tick to the next.
    auto tries = std::make_shared<int>(0);
    connect(wait, &QTimer::timeout, this, [this, wait, tries] {
        // Waits while another window lies on top of this one, but not for ever: the 40th tick goes
        // on regardless, after about 40 × 50 ms = 2 seconds.
        if (ModalDialogHost::topmostOver(window()) != window() && ++*tries < 40)
            return;
        wait->deleteLater();
        intentionCalendarStateProvider(m_container).showFeedback(this, QStringLiteral("Intencja została zapisana."));
    });
    // Under test the message is shown at once, so nothing depends on timers; the unused one is
    // deleted before it starts.
    if (testModeProvider(m_container) || isTestEnvImpl()) {
        delete wait;
        intentionCalendarStateProvider(m_container).showFeedback(this, QStringLiteral("Intencja została zapisana."));
    } else {
        wait->start();
    }
    const QString saved = *id;
    QTimer::singleShot(1600, this, [this, saved] {
        auto &last = lastSavedIntentionIdProvider(m_container);
        // The id is cleared only if it is still the one from this save. If a second intention was
        // saved within the 1.6 seconds, its id stays until its own timer runs.
        if (last.state() == std::optional<QString>(saved))
            last.clear();
    });
}

void IntentionsCalendarPage::prepareWhileLoading(bool narrow)
{
    // The month is read on the database's thread meanwhile: the body it will show takes its
    // style now, not after the read, once the page is in its window.
    if (narrow || !window()->isVisible())
        return;
    // Page 2 is the wide body, which is why a narrow layout has returned above. Polishing applies
    // the style to a widget before it is shown.
    m_body->widget(2)->ensurePolished();
    // Another month comes: the day shown goes now, its successor is made from scratch anyway.
    m_wideDay->release();
}

// Can be called at any time and as often as needed: it reads everything from the providers and
// keeps just the previous layout between calls. A state other than Loaded returns before the day
// views get new data.
void IntentionsCalendarPage::render()
{
    IntentionCalendarStateNotifier &calendar = intentionCalendarStateProvider(m_container);
    const IntentionCalendarState &s = calendar.state();
    const bool narrow = isNarrowLayout();
    m_header->setNarrow(narrow);
    // Without a loaded month the header falls back to the current date.
    m_header->setFocusedDay(s.isLoaded() ? s.focusedDay : QDateTime::currentDateTime());

    const bool quiet = testModeProvider(m_container) || isTestEnvImpl();
    const std::optional<QString> &message = intentionsTestMessageProvider(m_container).state();
    m_testMessage->setVisible(quiet && message && !message->isEmpty());
    m_testMessage->setText(message.value_or(QString()));

    switch (s.kind) {
    case IntentionCalendarState::Kind::Error:
        m_error->setText(s.message);
        showPage(m_body, 0);
        return;
    case IntentionCalendarState::Kind::Initial:
    case IntentionCalendarState::Kind::Loading:
        showPage(m_body, 1);
        prepareWhileLoading(narrow);
        return;
    case IntentionCalendarState::Kind::Loaded:
        break;
    }
    // An empty month during hydration may just not have arrived yet, so loading is shown instead
    // of an empty calendar. The unfiltered list is tested, so a search without hits does not look
    // like loading.
    if (s.intentions.isEmpty() && isKartotekaHydratingProvider(m_container)) {
        showPage(m_body, 1);
        return;
    }
    const QList<Intention> filtered = IntentionCalendarStateNotifier::filteredIntentions(
        paidFilterProvider(m_container).state(), s.intentions, intentionsSearchQueryProvider(m_container).state().value_or(QString()));
    // Counted from the filtered list, so the numbers in the calendar agree with the cards shown
    // for the day.
    QHash<QDate, int> counts;
    for (const Intention &i : filtered)
        ++counts[i.intentionDate.date()];
    const QDate selected = s.selectedDay.date();
    if (narrow) {
        if (!m_tabs)
            buildNarrow();
        // Applies just on the change from wide to narrow; a later render leaves the tab the user
        // has chosen.
        if (!m_wasNarrow)
            m_tabs->setCurrentIndex(0); // back to a narrow window: the calendar first
        showPage(m_body, 3);
        m_mobileCalendar->setFocusedDay(s.focusedDay.date());
        m_mobileCalendar->setSelectedDay(selected);
        m_mobileCalendar->setCounts(counts);
        m_mobileTitle->setText(polish_dates::longDateCapitalised(selected));
        // Both tabs are filled, not just the visible one, so switching between them needs no
        // render.
        m_mobileDay->showDay(selected, filtered, s.masses);
        m_mobileList->showDay(selected, filtered, s.masses);
    } else {
        showPage(m_body, 2);
        m_wideCalendar->setFocusedDay(s.focusedDay.date());
        m_wideCalendar->setSelectedDay(selected);
        m_wideCalendar->setCounts(counts);
        m_wideDay->showDay(selected, filtered, s.masses);
    }
    // Reached only when a month was shown. A pass through loading or error keeps the old value, so
    // changing the month does not throw the user back to the first tab.
    m_wasNarrow = narrow;
}

} // namespace intentions
