/*
 * Builds the assistant chat panel and keeps it in step with the hub's state. A prompt goes out
 * either from a chip, which sends its stored text at once, or from the input box through
 * handleSubmit(); both end in sendUserPrompt(). Nothing is drawn at that point: the panel redraws
 * when the hub emits stateChanged, and refresh() then compares the hub's messages with the keys of
 * those already shown and adds bubbles for the rest. The message layout ends with a stretch item,
 * and both the clearing and the inserting of rows count on it staying last.
 */
#include "features/marketing/presentation/widgets/marketing_ai_chat_panel.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/tap_scale.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"
#include "features/marketing/presentation/widgets/marketing_ui.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace marketing {

// Starting topics for a new text, shown above the conversation. The list is built on the first
// call and lives until the program ends, so callers may keep the reference.
const QList<PromptChip> &topicChips()
{
    // Each entry gives the icon, the short label on the button and the full prompt that is sent.
    // The user sees the first two, so the label should stay true to the prompt when either is
    // edited.
    static const QList<PromptChip> chips = {
        {"🔥", "Ogrzewanie kościoła", "Zbieram na ogrzewanie kościoła na zimę, przygotuj apel duszpasterski, cel zbiórki i newsletter."},
        {"📰", "Biuletyn niedzielny", "Potrzebuję biuletynu na tę niedzielę ze słowem proboszcza i ogłoszeniami duszpasterskimi."},
        {"⛪", "Remont dachu", "Przygotuj zbiórkę celową na pilny remont dachu i renowację świątyni."},
        {"☀️", "Fotowoltaika", "Przygotuj zbiórkę na instalację paneli fotowoltaicznych na kościele."},
        {"🏡", "Wizyta duszpasterska", "Przygotuj plan i zapowiedź wizyty duszpasterskiej (kolędy) w domach parafian."},
        {"❤️", "Paczka Caritas", "Stwórz apel o wsparcie świątecznej paczki Caritas dla potrzebujących rodzin."},
        {"✨", "Rekolekcje parafialne", "Napisz serdeczne zaproszenie dla parafian na nadchodzące rekolekcje parafialne."},
    };
    return chips;
}

// Follow-up requests shown under the conversation. Unlike the topics, they are worded as changes
// to a text that already exists, such as shortening it or adding a quotation.
const QList<PromptChip> &refinementChips()
{
    static const QList<PromptChip> chips = {
        {"📖", "+ Cytat z Pisma Św.", "Dodaj do treści pasujący krótki cytat z Ewangelii lub Pisma Świętego."},
        {"🙏", "Uroczysty ton", "Przepisz treść, aby miała bardziej uroczysty, głęboki i duszpasterski charakter."},
        {"⏱️", "Skróć do punktów", "Skróć treść do 3-4 zwięzłych, przejrzystych punktów z najważniejszymi informacjami."},
        {"❤️", "Podziękowania dla ofiarodawców", "Dodaj ciepłe słowa podziękowania za dotychczasowe ofiary i zaangażowanie parafian."},
    };
    return chips;
}

namespace {

// Builds one wrapped row of chips and appends its buttons to `out` without clearing it, so the two
// calls in the constructor collect both rows in m_chips. The row has no parent yet; the layout it
// is added to gives it one. `container` is captured by reference and must outlive the buttons.
QWidget *chipRow(const QList<PromptChip> &chips, QList<QPushButton *> &out, MarketingHubNotifier &hub,
                     ProviderContainer &container)
{
    // The chips wrap onto further lines in a narrow panel, never behind a sideways scroll.
    auto *row = new QWidget;
    auto *box = new QVBoxLayout(row);
    box->setContentsMargins(12, 6, 12, 6);
    auto *h = new WrapRow(8, 6, Qt::AlignLeft);
    box->addWidget(h);
    for (const PromptChip &c : chips) {
        QPushButton *b = ui::chip(c.icon + QLatin1Char(' ') + c.label);
        // Keeps the full prompt readable on the button, whose caption holds just the icon and
        // label.
        b->setProperty("prompt", c.prompt);
        const QString prompt = c.prompt;
        // The hub is looked up at the click, not when the row is built. A chip goes past
        // handleSubmit(), so text half typed in the input box stays there and the list is not
        // scrolled.
        QObject::connect(b, &QPushButton::clicked, b, [&container, prompt] {
            marketingHubProvider(container).sendUserPrompt(prompt);
        });
        h->addWidget(b);
        out << b;
    }
    (void)hub;
    return row;
}

} // namespace

// Lays the panel out from top to bottom: header, topics, messages, busy line, refinements, input.
// The hub is taken from the container once and held by reference, so it must outlive the panel's
// use of it. Frame colours are read from the theme here and are not updated later.
MarketingAiChatPanel::MarketingAiChatPanel(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container), m_hub(marketingHubProvider(container))
{
    setObjectName(QStringLiteral("marketingChatPanel"));
    const SorviaTheme theme = themeOf(this);
    // The selector names this object, so the border and background stay off the child widgets; it
    // must match the object name set above.
    setStyleSheet(QStringLiteral("#marketingChatPanel { background: %1; border: 1px solid %2; border-radius: 18px; }")
                      .arg(cssColor(theme.colors.card), cssColor(theme.colors.divider)));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(0);

    auto *header = new QWidget;
    auto *hh = new QHBoxLayout(header);
    hh->setContentsMargins(16, 12, 16, 8);
    hh->addWidget(new IconView(QStringLiteral("auto_awesome"), 22));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    for (QLabel *l : {ui::plain(QStringLiteral("Inteligentny Asystent Biuletynu"), 15, QFont::Bold, {}, false),
                      ui::plain(QStringLiteral("Wpisz własną intencję lub skorzystaj z szybkich tematów"), 11,
                                QFont::Normal, theme.colors.muted, false)}) {
        l->setWordWrap(true); // a narrow panel wraps them rather than growing
        titles->addWidget(l);
    }
    hh->addLayout(titles, 1);
    QLabel *pill = ui::plain(QStringLiteral("● Kancelaria"), 11, QFont::DemiBold, ui::darkGreen(), false);
    pill->setStyleSheet(QStringLiteral("color: #047857; background: #D1FAE5; border-radius: 10px; padding: 2px 8px;"));
    hh->addWidget(pill);
    v->addWidget(header);

    v->addWidget(chipRow(topicChips(), m_chips, m_hub, m_container));
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.divider)));
    v->addWidget(divider);

    auto *list = new QWidget;
    m_messages = new QVBoxLayout(list);
    m_messages->setContentsMargins(12, 12, 12, 12);
    m_messages->setSpacing(10);
    // The stretch takes the spare height, which holds a short conversation at the top. Message
    // rows go in before it.
    m_messages->addStretch();
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("chatMessages"));
    m_scroll->setWidget(list);
    // The list follows the viewport's width, so with the horizontal bar off the bubbles have to
    // fit the panel.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(m_scroll, 1);

    m_thinking = new QWidget;
    m_thinking->setObjectName(QStringLiteral("chatThinking"));
    auto *th = new QHBoxLayout(m_thinking);
    th->setContentsMargins(16, 4, 16, 4);
    th->addWidget(new BusyIndicator(14, 2, theme.colors.primary, true));
    QLabel *working = ui::plain(QStringLiteral("Trwa redagowanie treści komunikatu..."), 12, QFont::Normal,
                                theme.colors.muted, false);
    QFont italic = working->font();
    italic.setItalic(true);
    working->setFont(italic);
    th->addWidget(working, 1);
    v->addWidget(m_thinking);

    v->addWidget(chipRow(refinementChips(), m_chips, m_hub, m_container));

    auto *inputBar = new QWidget;
    auto *ib = new QHBoxLayout(inputBar);
    ib->setContentsMargins(12, 4, 12, 4);
    m_input = new QPlainTextEdit;
    m_input->setObjectName(QStringLiteral("chatInput"));
    m_input->setPlaceholderText(QStringLiteral("Wpisz instrukcję lub treść (np. dodaj cel 10 000 zł i cytat)..."));
    // Tab moves on to the next control instead of typing a tab character.
    m_input->setTabChangesFocus(true);
    // Lets eventFilter() see key presses before the editor acts on them.
    m_input->installEventFilter(this);
    const int line = m_input->fontMetrics().lineSpacing();
    m_input->setFixedHeight(line + 18);
    connect(m_input, &QPlainTextEdit::textChanged, this, [this, line] {
        // A QPlainTextEdit document reports its height in lines, not pixels, wrapped lines
        // included. The box grows from one to three lines and then scrolls: with a line spacing of
        // 16, one line gives 16 + 18 = 34 pixels, and three or more give 66.
        const int lines = std::clamp(int(m_input->document()->size().height()), 1, 3);
        m_input->setFixedHeight(lines * line + 18);
    });
    ib->addWidget(m_input, 1);
    m_send = new QPushButton(QStringLiteral("↑"));
    m_send->setObjectName(QStringLiteral("chatSend"));
    m_send->setAccessibleName(QStringLiteral("Wyślij polecenie"));
    m_send->setFixedSize(40, 40);
    m_send->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 20px; font-size: 18px; font-weight: bold; padding: 0; }")
                              .arg(cssColor(theme.colors.primary), cssColor(theme.colors.onPrimary)));
    connect(m_send, &QPushButton::clicked, this, &MarketingAiChatPanel::handleSubmit);
    ib->addWidget(new TapScale(m_send, {}, 0.97));
    v->addWidget(inputBar);

    connect(&m_hub, &MarketingHubNotifier::stateChanged, this, &MarketingAiChatPanel::refresh);
    // The signal tells of later changes only, so the messages the hub already holds are drawn
    // here. This must come after the message layout and the busy line exist, as refresh() uses
    // both.
    refresh();
}

bool MarketingAiChatPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Enter sends; Shift+Enter starts a new line.
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return is the main key and Enter the one on the keypad. Modifiers other than Shift do
        // not stop the send.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            handleSubmit();
            // Reporting the event as handled keeps the editor from adding a line break to the box,
            // even when it was empty and nothing was sent.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Finds the text labels by the object name that bubble() gives them, so the two names must stay
// the same. Badges and avatars have other names and are left out.
QList<QLabel *> MarketingAiChatPanel::bubbles() const
{
    return m_scroll->widget()->findChildren<QLabel *>(QStringLiteral("chatBubbleText"));
}

// Builds the row for one message, without a parent; refresh() puts it in the layout. `index` must
// be a valid position in the hub's current message list.
QWidget *MarketingAiChatPanel::bubble(int index)
{
    const MarketingChatMessage &m = m_hub.state().chatMessages.at(index);
    const SorviaTheme theme = themeOf(this);
    const bool mine = m.sender == MarketingMessageSender::user;
    auto *row = new QWidget;
    row->setObjectName(mine ? QStringLiteral("userMessage") : QStringLiteral("assistantMessage"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("chatBubble"));
    box->setStyleSheet(QStringLiteral("#chatBubble { background: %1; border-top-left-radius: 14px; border-top-right-radius: 14px;"
                                      " border-bottom-left-radius: %2px; border-bottom-right-radius: %3px; }")
                           .arg(cssColor(mine ? theme.colors.primary : theme.colors.inputFill))
                           .arg(mine ? 14 : 3)
                           .arg(mine ? 3 : 14));
    auto *bv = new QVBoxLayout(box);
    bv->setContentsMargins(12, 8, 12, 8);
    QLabel *text = ui::plain(m.text, 13, QFont::Normal, mine ? theme.colors.onPrimary : theme.colors.body);
    text->setObjectName(QStringLiteral("chatBubbleText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bv->addWidget(text);
    if (m.badge) {
        QLabel *badge = ui::plain(*m.badge, 10, QFont::Bold, ui::darkGreen(), false);
        badge->setObjectName(QStringLiteral("chatBadge"));
        badge->setStyleSheet(QStringLiteral("color: #047857; background: #D1FAE5; border-radius: 8px; padding: 1px 6px;"));
        bv->addWidget(badge, 0, Qt::AlignLeft);
    }
    // The stretch factors of 4 and 1 give the bubble about four fifths of the free width, with the
    // gap on the left for the user and on the right for the assistant.
    if (mine) {
        h->addStretch(1);
        h->addWidget(box, 4);
    } else {
        auto *avatar = new QLabel;
        avatar->setObjectName(QStringLiteral("chatAvatar"));
        avatar->setFixedSize(28, 28);
        avatar->setAlignment(Qt::AlignCenter);
        // Drawn for the screen's pixel ratio, so the icon stays sharp on a scaled display.
        avatar->setPixmap(sorviaIcon(QStringLiteral("church"), theme.colors.primary, 16, devicePixelRatioF()));
        avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(cssColor(theme.colors.primaryContainer)));
        h->addWidget(avatar, 0, Qt::AlignTop);
        h->addWidget(box, 4);
        h->addStretch(1);
    }
    return row;
}

// Brings the rows in line with the hub's state. It may run on every state change: when the
// messages are the same it adds no rows and just sets the busy line.
void MarketingAiChatPanel::refresh()
{
    const MarketingHubState &s = m_hub.state();
    QStringList ids;
    for (const MarketingChatMessage &m : s.chatMessages)
        ids << m.id + QString::number(m.timestamp.toMSecsSinceEpoch()) + m.text;
    // Appends new messages; a rebuilt chat is drawn anew.
    if (ids.mid(0, m_shownIds.size()) != m_shownIds) {
        // Stops at one item, the stretch. A layout item does not own its widget, so both are
        // deleted.
        while (m_messages->count() > 1) {
            QLayoutItem *item = m_messages->takeAt(0);
            delete item->widget();
            delete item;
        }
        m_shownIds.clear();
    }
    // With three rows and the stretch the count is 4, so a new row goes in at position 3, just
    // above the stretch.
    for (qsizetype i = m_shownIds.size(); i < ids.size(); ++i)
        m_messages->insertWidget(m_messages->count() - 1, bubble(int(i)));
    m_shownIds = ids;
    m_thinking->setVisible(s.isAiThinking);
}

// Sends the typed text, for both the button and the Enter key. Text of nothing but spaces or line
// breaks is ignored and left in the box.
void MarketingAiChatPanel::handleSubmit()
{
    const QString text = m_input->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    // The text was copied above, so clearing is harmless to it; the change signal also shrinks the
    // box back to one line.
    m_input->clear();
    m_hub.sendUserPrompt(text);
    QPointer<QScrollArea> scroll(m_scroll);
    // The wait gives new bubbles time to be laid out; the bar's maximum is read only when the
    // timer fires, since an earlier value could stop short of them. The timer is dropped if the
    // panel is destroyed first.
    QTimer::singleShot(120, this, [scroll] {
        if (!scroll || !scroll->isVisible())
            return;
        QScrollBar *bar = scroll->verticalScrollBar();
        // No start value is set, so the movement begins wherever the bar stands. The animation
        // belongs to the bar and deletes itself when it ends.
        auto *animation = new QPropertyAnimation(bar, "value", bar);
        animation->setDuration(250);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(bar->maximum());
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

} // namespace marketing
