/*
 * Builds a modal task panel with counters, category chips, task cards and an input box that takes
 * typed or dictated text. The task notifier holds the tasks and filters; most controls inside the
 * rebuilt areas only call it, and its stateChanged signal leads back to render(), which recreates
 * counters, chips and cards from the new state. Text takes another path: submitDictation() parses
 * it into tasks and hands them to the notifier. The dialog itself keeps just the listening and
 * closing flags, which the speech callbacks check before touching any widget.
 */
#include "features/assistant/presentation/agent_task_dialog.h"

#include "kit/router/router_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/dictation_ports.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/widget_kit.h"
#include "features/assistant/domain/agent_task_parser.h"
#include "features/assistant/presentation/agent_task_notifier.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

// Sets which category chips render() creates and their order after "Wszystkie". A category missing
// from this array still gets an icon and label on its cards, but no chip to filter by.
const AgentTaskCategory allCategories[] = {AgentTaskCategory::kancelaria, AgentTaskCategory::liturgia,
                                           AgentTaskCategory::duszpasterstwo, AgentTaskCategory::gospodarcze,
                                           AgentTaskCategory::ogolne};

// Colours both the card border and the priority badge, and the due date too. The switch has no
// default branch, so grey is reached only by a value outside the four enumerators.
QColor priorityColor(AgentTaskPriority p)
{
    switch (p) {
    case AgentTaskPriority::p1Pilne:
        return QColor(0xc6, 0x28, 0x28);
    case AgentTaskPriority::p2Wazne:
        return QColor(0xe0, 0x8e, 0x00);
    case AgentTaskPriority::p3Standard:
        return QColor(0x1e, 0x63, 0xc4);
    case AgentTaskPriority::p4Notatka:
        return QColor(0x5b, 0x6b, 0x7f);
    }
    return Qt::gray;
}

// Returns the icon name that taskCard() passes to sorviaIcon(). A value matching no enumerator
// gives a null string.
QString categoryIcon(AgentTaskCategory c)
{
    switch (c) {
    case AgentTaskCategory::kancelaria:
        return QStringLiteral("folder_open");
    case AgentTaskCategory::liturgia:
        return QStringLiteral("church");
    case AgentTaskCategory::duszpasterstwo:
        return QStringLiteral("groups");
    case AgentTaskCategory::gospodarcze:
        return QStringLiteral("construction");
    case AgentTaskCategory::ogolne:
        return QStringLiteral("done");
    }
    return {};
}

// Enter in the box submits it; Shift+Enter makes a new line.
class SubmitFilter : public QObject {
public:
    // Passing the watched field as parent ties the filter's lifetime to that field, so nobody has
    // to delete it.
    SubmitFilter(std::function<void()> submit, QObject *parent) : QObject(parent), m_submit(std::move(submit)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Key_Return is the main key and Key_Enter the one on the numeric keypad, so both must be
        // tested. With Shift held the event falls through and the editor inserts its line break.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            m_submit();
            // Returning true consumes the key press; otherwise the editor would also add a new
            // line to the box after the submit.
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_submit;
};

} // namespace

QString AgentTaskDialog::priorityLabel(AgentTaskPriority p)
{
    switch (p) {
    case AgentTaskPriority::p1Pilne:
        return QStringLiteral("P1 - Pilne");
    case AgentTaskPriority::p2Wazne:
        return QStringLiteral("P2 - Ważne z terminem");
    case AgentTaskPriority::p3Standard:
        return QStringLiteral("P3 - Standardowe");
    case AgentTaskPriority::p4Notatka:
        return QStringLiteral("P4 - Notatka / Pomysł");
    }
    return {};
}

QString AgentTaskDialog::categoryLabel(AgentTaskCategory c)
{
    switch (c) {
    case AgentTaskCategory::kancelaria:
        return QStringLiteral("Kancelaria i Metryki");
    case AgentTaskCategory::liturgia:
        return QStringLiteral("Liturgia i Sakramenty");
    case AgentTaskCategory::duszpasterstwo:
        return QStringLiteral("Duszpasterstwo i Grupy");
    case AgentTaskCategory::gospodarcze:
        return QStringLiteral("Gospodarcze i Remonty");
    case AgentTaskCategory::ogolne:
        return QStringLiteral("Ogólne");
    }
    return {};
}

// Day without padding, month padded to two digits, no year or time: 5 March gives "Termin: 5.03"
// and 24 December gives "Termin: 24.12".
QString AgentTaskDialog::dueText(const QDateTime &due)
{
    return QStringLiteral("Termin: %1.%2").arg(due.date().day()).arg(due.date().month(), 2, 10, QLatin1Char('0'));
}

// Creates the widgets that live as long as the dialog, then lets render() fill the changing parts.
// render() dereferences the counters, chips, list, input and footer button pointers, so each of
// them must be assigned before the call at the end.
AgentTaskDialog::AgentTaskDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("agentTaskDialog"));
    // The theme is read from the parent here, while render() and taskCard() read it from the
    // dialog itself. Colours set in the constructor are therefore fixed at creation, and those set
    // in render() are read again on each rebuild.
    const SorviaTokens t = themeOf(parent).tokens;
    auto *content = new QWidget;
    content->setFixedSize(720, 540);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_counters = new QWidget;
    m_counters->setObjectName(QStringLiteral("agentTaskCounters"));
    column->addWidget(m_counters);
    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("agentTaskChips"));
    auto *chipScroll = widget_kit::transparentScrollArea(m_chips);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setFixedHeight(46);
    column->addWidget(chipScroll);

    m_inputBox = new QWidget;
    m_inputBox->setObjectName(QStringLiteral("agentTaskInputBox"));
    auto *box = new QVBoxLayout(m_inputBox);
    box->setContentsMargins(0, 0, 0, 0);
    m_input = new QPlainTextEdit;
    m_input->setObjectName(QStringLiteral("agentTaskInput"));
    m_input->setFixedHeight(56);
    m_input->installEventFilter(new SubmitFilter([this] { submitDictation(); }, m_input));
    box->addWidget(m_input);
    auto *under = new QHBoxLayout;
    m_listeningNote = new QLabel(QStringLiteral("Słucham..."));
    m_listeningNote->setStyleSheet(widget_kit::labelStyle(QColor(0xc6, 0x28, 0x28)));
    under->addWidget(m_listeningNote);
    under->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setObjectName(QStringLiteral("agentTaskCancel"));
    cancel->setFlat(true);
    // Discards the typed text and hides the box. render() must follow the hide, because it decides
    // from the box's visibility whether the manual entry button is shown again.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_input->clear();
        m_inputBox->hide();
        render();
    });
    under->addWidget(cancel);
    auto *add = new QPushButton(QStringLiteral("Dodaj i skategoryzuj"));
    add->setObjectName(QStringLiteral("agentTaskSubmit"));
    add->setIcon(QIcon(sorviaIcon(QStringLiteral("done"), Qt::white, 16, 2.0)));
    add->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:8px;padding:6px 12px;}")
                           .arg(cssColor(t.navy)));
    connect(add, &QPushButton::clicked, this, &AgentTaskDialog::submitDictation);
    under->addWidget(add);
    box->addLayout(under);
    // The box starts hidden; the manual entry button or the start of dictation reveals it.
    m_inputBox->hide();
    column->addWidget(m_inputBox);

    m_listHost = new QWidget;
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    auto *scroll = widget_kit::transparentScrollArea(m_listHost);
    scroll->setObjectName(QStringLiteral("agentTaskList"));
    column->addWidget(scroll, 1);

    // The label given here is only the starting one: render() switches it between "Dyktuj zadania"
    // and "Zatrzymaj" as m_listening changes.
    m_dictate = new LiquidHoverExpandButton({QStringLiteral("mic"), QStringLiteral("Dyktuj zadania"),
                                             [this] { toggleDictation(); }, {}, QColor(0x2e, 0x7d, 0x32), {}, true});
    m_dictate->setObjectName(QStringLiteral("agentTaskDictate"));
    m_manual = new LiquidHoverExpandButton({QStringLiteral("edit"), QStringLiteral("Wpisz ręcznie"), [this] {
                                                m_inputBox->show();
                                                m_input->setFocus();
                                                render();
                                            },
                                            {}, t.navy});
    m_manual->setObjectName(QStringLiteral("agentTaskManual"));
    // Only asks the notifier to drop completed tasks; the list changes when stateChanged comes
    // back.
    m_clearDone = new LiquidHoverExpandButton({QStringLiteral("cleaning"), QStringLiteral("Usuń zrobione"),
                                               [this] { agentTaskProvider(m_container).clearCompleted(); }, {},
                                               QColor(0x54, 0x6e, 0x7a)});
    m_clearDone->setObjectName(QStringLiteral("agentTaskClearDone"));
    auto *closeButton = new LiquidHoverExpandButton(
        {QStringLiteral("close"), QStringLiteral("Zamknij"), [this] { close(); }, {}, QColor(0x54, 0x6e, 0x7a)});
    closeButton->setObjectName(QStringLiteral("agentTaskClose"));

    m_frame = new AppDialog(QStringLiteral("Zadania Kancelaryjne i Duszpasterskie"), content,
                            {m_dictate, m_manual, m_clearDone, closeButton}, 760);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // Queued: a card's own check box or delete button starts the rebuild that removes it.
    connect(&agentTaskProvider(m_container), &AgentTaskNotifier::stateChanged, this, &AgentTaskDialog::render,
            Qt::QueuedConnection);
    render();
}

// Covers destruction while dictation still runs. m_closing is set first because the speech source
// may report back during stopListening(), when the QPointer held by the callbacks is not yet
// cleared and the flag alone turns them away.
AgentTaskDialog::~AgentTaskDialog()
{
    m_closing = true;
    if (m_listening)
        dictationSpeechSourceProvider(m_container).stopListening();
}

// The dialog's bool result is dropped, so callers learn only that the dialog has finished. The
// context serves as parent, theme source and host for the modal.
QFuture<void> AgentTaskDialog::show(ProviderContainer &container, QWidget *context)
{
    auto *dialog = new AgentTaskDialog(container, context);
    return showPremiumDialog<bool>(context, dialog).then([](std::optional<bool>) {});
}

// Hides QWidget::close(), which is not virtual, so a call through a QWidget pointer does not come
// here. Dictation is stopped before the frame closes; clearing m_listening keeps the destructor
// from stopping it a second time, and m_closing silences callbacks that arrive meanwhile.
void AgentTaskDialog::close()
{
    if (m_listening) {
        m_closing = true;
        m_listening = false;
        dictationSpeechSourceProvider(m_container).stopListening();
    }
    m_frame->closeDialog();
}

// Rebuilds counters, chips and cards from scratch, but only updates the input box and footer
// buttons in place, so typed text survives. Direct calls come from those lasting controls or from
// speech callbacks. Handlers on rebuilt controls must go through the notifier instead, or they
// would delete the widget whose signal is still being handled.
void AgentTaskDialog::render()
{
    const AgentTaskState &state = agentTaskProvider(m_container).state();
    const SorviaTokens t = themeOf(this).tokens;

    // A widget accepts no second layout while it has one, so the old layout goes first. Deleting a
    // layout leaves its widgets alive, hence the separate deletion of the children. On the first
    // call both steps find nothing to delete.
    delete m_counters->layout();
    // Direct children only: deleting a child also deletes what is nested in it, and a recursive
    // search would return pointers to widgets already destroyed.
    qDeleteAll(m_counters->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *counters = new QHBoxLayout(m_counters);
    counters->setContentsMargins(0, 0, 0, 0);
    // Shows the number in bold before its label, and uses one colour twice: in full for the text
    // and at 10% opacity for the background.
    const auto badge = [&](const QString &name, int value, const QString &label, const QColor &color) {
        auto *b = new QLabel(QStringLiteral("<b>%1</b> %2").arg(value).arg(label));
        b->setObjectName(name);
        b->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:10px;padding:6px 12px;}")
                             .arg(cssColor(color), cssColor(widget_kit::withAlpha(color, 0.1))));
        counters->addWidget(b);
    };
    badge(QStringLiteral("agentTaskPending"), state.pendingCount(), QStringLiteral("Do zrobienia"), t.navy);
    badge(QStringLiteral("agentTaskUrgent"), state.p1Count(), QStringLiteral("Pilne (P1)"), QColor(0xc6, 0x28, 0x28));
    badge(QStringLiteral("agentTaskDone"), state.completedCount(), QStringLiteral("Zakończone"), QColor(0x2e, 0x7d, 0x32));
    counters->addStretch(1);
    auto *onlyDone = new QCheckBox(QStringLiteral("Tylko zakończone"));
    onlyDone->setObjectName(QStringLiteral("agentTaskOnlyDone"));
    onlyDone->setChecked(state.showCompletedOnly);
    // Uses clicked, which setChecked() does not emit, so filling the box from state never writes
    // back to the notifier. The new value is the opposite of the notifier's current one, not the
    // box's own check mark.
    connect(onlyDone, &QCheckBox::clicked, this, [this] {
        AgentTaskNotifier &n = agentTaskProvider(m_container);
        n.toggleShowCompleted(!n.state().showCompletedOnly);
    });
    counters->addWidget(onlyDone);

    delete m_chips->layout();
    qDeleteAll(m_chips->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    const auto chip = [&](const QString &label, std::optional<AgentTaskCategory> category) {
        auto *b = new QPushButton(label);
        b->setObjectName(QStringLiteral("agentTaskChip"));
        b->setCheckable(true);
        // Both sides can be empty: with no filter set, std::nullopt equals std::nullopt and the
        // "Wszystkie" chip is the checked one.
        b->setChecked(state.categoryFilter == category);
        QFont bold = b->font();
        bold.setBold(true);
        // Measured in bold because the checked style turns the label bold, which would otherwise
        // be cut off or shift the row. Padding and border take 2 × 10 + 2 × 1 = 22 pixels, so the
        // 28 added leaves 6 spare.
        b->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(label) + 28);
        b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:12px;padding:4px 10px;}"
                                        "QPushButton:checked{background:%1;color:white;font-weight:bold;}")
                             .arg(cssColor(t.navy)));
        connect(b, &QPushButton::clicked, this,
                [this, category] { agentTaskProvider(m_container).setCategoryFilter(category); });
        chips->addWidget(b);
    };
    chip(QStringLiteral("Wszystkie"), std::nullopt);
    for (AgentTaskCategory c : allCategories)
        chip(categoryLabel(c), c);
    chips->addStretch(1);

    // takeAt() hands over ownership of the item but not of its widget, so both are deleted. For
    // the closing stretch widget() is null, and deleting null does nothing.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A local copy of the tasks that pass the current filters; the cards are built from its
    // elements, which are gone once render() returns.
    const QList<AgentTask> shown = state.filteredTasks();
    if (shown.isEmpty()) {
        // The wording follows the completed-only switch; the category filter does not change it,
        // even when that filter alone empties the list.
        auto *empty = new QLabel(state.showCompletedOnly
                                     ? QStringLiteral("Brak zakończonych zadań w wybranej kategorii.")
                                     : QStringLiteral("Brak bieżących zadań. Podyktuj nowe zadania Asystentowi!"));
        empty->setObjectName(QStringLiteral("agentTaskEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(widget_kit::labelStyle(t.slate));
        m_list->addWidget(empty);
    }
    for (const AgentTask &task : shown)
        m_list->addWidget(taskCard(task));
    // Takes up the spare height so that a few cards stay at the top instead of spreading out.
    m_list->addStretch(1);

    m_input->setPlaceholderText(
        m_listening ? QStringLiteral("Mów wyraźnie po polsku (np. „W poniedziałek o 16:00 spotkanie z radą, pilnie "
                                     "zadzwonić do organisty, przygotować chrzest dla rodziny Kowalskich”)...")
                    : QStringLiteral("Wpisz lub podyktuj zadania, rozdzielając je przecinkami lub słowem „oraz”..."));
    m_input->setStyleSheet(QStringLiteral("QPlainTextEdit{border:1px solid %1;border-radius:8px;}")
                               .arg(m_listening ? QStringLiteral("#c62828") : cssColor(widget_kit::withAlpha(t.navy, 0.3))));
    m_listeningNote->setVisible(m_listening);
    m_dictate->setLabel(m_listening ? QStringLiteral("Zatrzymaj") : QStringLiteral("Dyktuj zadania"));
    // isVisibleTo() asks whether the box would show if the dialog did. isVisible() would be false
    // whenever the dialog itself is not on screen, as during the constructor's call, whatever
    // state the box was in.
    m_manual->setVisible(!m_inputBox->isVisibleTo(this));
    // Depends on the completed count in the state, not on the filtered cards, so the button can
    // appear while no completed card is listed.
    m_clearDone->setVisible(state.completedCount() > 0);
}

// Builds one card and returns it without a parent; render() adds it to the list layout, which
// gives it one, and deletes it on the next rebuild.
QWidget *AgentTaskDialog::taskCard(const AgentTask &task)
{
    const SorviaTokens t = themeOf(this).tokens;
    const QColor colour = priorityColor(task.priority);
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("agentTaskCard"));
    // Makes it possible to tell which task a card stands for, since the cards all share one object
    // name.
    card->setProperty("taskId", task.id);
    card->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the border on the card; a bare QWidget rule would also
    // reach the labels and buttons inside. Completed cards get a grey border in place of the
    // priority colour.
    card->setStyleSheet(QStringLiteral("QWidget#agentTaskCard{border:1px solid %1;border-radius:10px;}")
                            .arg(cssColor(task.isCompleted ? QColor(0xcf, 0xd4, 0xda) : colour)));
    auto *row = new QHBoxLayout(card);
    auto *done = new QCheckBox;
    done->setObjectName(QStringLiteral("agentTaskCheck"));
    done->setChecked(task.isCompleted);
    // The handlers run long after the list that task refers into has gone, so they capture this
    // copy of the id and never the reference.
    const QString id = task.id;
    connect(done, &QCheckBox::clicked, this, [this, id] { agentTaskProvider(m_container).toggleCompleted(id); });
    row->addWidget(done, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    auto *line = new QHBoxLayout;
    auto *priority = new QLabel(priorityLabel(task.priority));
    priority->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:6px;padding:1px 6px;")
                                .arg(cssColor(colour), cssColor(widget_kit::withAlpha(colour, 0.12))));
    line->addWidget(priority);
    auto *icon = new QLabel;
    icon->setPixmap(sorviaIcon(categoryIcon(task.category), t.slate, 14, 2.0));
    line->addWidget(icon);
    line->addWidget(new QLabel(categoryLabel(task.category)));
    if (task.dueDate) {
        auto *due = new QLabel(dueText(*task.dueDate));
        due->setObjectName(QStringLiteral("agentTaskDue"));
        due->setStyleSheet(widget_kit::labelStyle(colour));
        line->addWidget(due);
    }
    line->addStretch(1);
    column->addLayout(line);
    auto *title = new QLabel(task.title);
    title->setObjectName(QStringLiteral("agentTaskTitle"));
    title->setWordWrap(true);
    QFont f = widget_kit::font(14, QFont::DemiBold);
    f.setStrikeOut(task.isCompleted);
    title->setFont(f);
    if (task.isCompleted)
        title->setStyleSheet(widget_kit::labelStyle(t.slate));
    column->addWidget(title);
    // Compared with the title so that a task whose description repeats it does not show the same
    // text twice.
    if (task.description && *task.description != task.title) {
        auto *description = new QLabel(*task.description);
        description->setWordWrap(true);
        description->setFont(widget_kit::font(12));
        column->addWidget(description);
    }
    // Only tasks with a target get the link button; without a label of their own they read "Otwórz
    // moduł".
    if (task.actionTarget) {
        auto *open = new QPushButton(task.actionLabel.value_or(QStringLiteral("Otwórz moduł")) + QStringLiteral("  →"));
        open->setObjectName(QStringLiteral("agentTaskOpen"));
        open->setFlat(true);
        const QString target = *task.actionTarget;
        connect(open, &QPushButton::clicked, this, [this, target] {
            // Taken before close() so that the router call afterwards does not read a member of a
            // dialog that is already closing. Closing first also means the new route opens without
            // this modal over it.
            ProviderContainer &c = m_container;
            close();
            routerProvider(c).go(target);
        });
        column->addWidget(open, 0, Qt::AlignLeft);
    }
    row->addLayout(column, 1);
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("agentTaskDelete"));
    remove->setIcon(QIcon(sorviaIcon(QStringLiteral("delete"), t.burgundy, 18, 2.0)));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [this, id] { agentTaskProvider(m_container).deleteTask(id); });
    row->addWidget(remove, 0, Qt::AlignTop);
    return card;
}

// Stopping submits whatever text the box holds at that moment. Starting only opens the box and
// registers callbacks: m_listening turns true when the source reports "listening", not on the
// click itself.
void AgentTaskDialog::toggleDictation()
{
    DictationSpeechSource &speech = dictationSpeechSourceProvider(m_container);
    if (m_listening) {
        speech.stopListening();
        // Cleared before render() so that the button label, border and note already show the idle
        // state when the text is submitted.
        m_listening = false;
        render();
        submitDictation();
        return;
    }
    m_inputBox->show();
    // The callbacks may run after the dialog is gone. The QPointer then reads null, while
    // m_closing covers the time when the object still exists but is shutting down.
    QPointer<AgentTaskDialog> self(this);
    speech.startListening(
        [self](const QString &message) {
            if (!self || self->m_closing)
                return;
            // An error ends the listening state but leaves the box and its text in place, so what
            // was heard so far can still be edited and submitted.
            self->m_listening = false;
            self->render();
            SnackBarMessenger::Message notice;
            notice.text = message;
            notice.background = QColor(0x8d, 0x5a, 0x00);
            snackBarMessengerProvider(self->m_container).show(notice);
        },
        [self](const QString &status) {
            if (!self || self->m_closing)
                return;
            // Only these two statuses change anything; others return before the rebuild. A
            // "stopped" that comes from the source itself resets the look but submits nothing,
            // unlike a click on the stop button.
            if (status == QLatin1String("listening"))
                self->m_listening = true;
            else if (status == QLatin1String("stopped"))
                self->m_listening = false;
            else
                return;
            self->render();
        },
        [self](const QString &text) {
            // Each result replaces the whole content of the field rather than adding to it. No
            // render() is needed, since nothing else in the dialog depends on the text.
            if (self && !self->m_closing)
                self->m_input->setPlainText(text);
        });
    // The box has just been shown, so this hides the manual entry button without waiting for the
    // first status.
    render();
}

// Shared by Enter, the add button and the end of dictation. Blank text, or text the parser finds
// no task in, returns early with the box still open and its content kept for correction.
void AgentTaskDialog::submitDictation()
{
    const QString text = m_input->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    const QList<AgentTask> tasks = AgentTaskParser::parseTasks(text);
    if (tasks.isEmpty())
        return;
    // The tasks go to the notifier before the field is cleared. The render() below follows the
    // hide so that the manual entry button returns at once, without waiting for the queued
    // stateChanged.
    agentTaskProvider(m_container).addTasks(tasks);
    m_input->clear();
    m_inputBox->hide();
    render();
    SnackBarMessenger::Message notice;
    // Counts the tasks parsed from this text, not the whole list: text split into three tasks
    // reports 3 however many existed before.
    notice.text = QStringLiteral("Utworzono i skategoryzowano %1 zadań duszpasterskich.").arg(tasks.size());
    notice.kind = SnackBarMessenger::Kind::Success;
    snackBarMessengerProvider(m_container).show(notice);
}
