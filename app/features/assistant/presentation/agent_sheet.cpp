/*
 * Builds the assistant's chat panel, shows it as a modal at the right edge and turns presses,
 * typing and dictation into calls on the notifier. The conversation lives in the notifier, not
 * here: texts leave through sendText(), and changes come back as stateChanged, which queues a run
 * of render(). render() refreshes the fixed parts from the state, while renderBody() rebuilds the
 * list only when its key has changed. Dictation runs beside this: its callbacks write into the
 * input field, and m_listening tells the input bar, handleSend(), close() and the destructor
 * whether a source must be stopped. showAgentSheet() is the way in and keeps a second sheet from
 * opening over a live one.
 */
#include "features/assistant/presentation/agent_sheet.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/dictation_ports.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/widget_kit.h"
#include "features/assistant/presentation/agent_message_bubble.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The sheet last shown by showAgentSheet(). Being a QPointer, it turns null by itself when the
// sheet is deleted, so nothing here has to reset it.
QPointer<AgentSheet> openSheet;

// Marks errors and a running dictation; the same on the light and the dark sheet.
const QColor red(0xc6, 0x28, 0x28);

// One filter button of the header: the category it selects, its label and its icon name. The
// strings are UTF-8 bytes and must be read with fromUtf8, as the labels hold Polish letters.
struct CategoryChip {
    AgentCategory category;
    const char *text;
    const char *icon;
};

// The order here is the order of the chips on screen. A category left out of this table could
// still be the selected one, but no chip would then be checked.
const CategoryChip categoryChips[] = {
    {AgentCategory::all, "Wszystkie", "auto_awesome"},
    {AgentCategory::appGuide, "Obsługa aplikacji", "help_outline"},
    {AgentCategory::shortcuts, "Szybkie akcje", "bolt"},
    {AgentCategory::registry, "Kartoteki i księgi", "folder_open"},
    {AgentCategory::pastoral, "Duszpasterstwo", "church"},
    {AgentCategory::canonicalKpk, "Prawo kanoniczne (KPK)", "verified"},
    {AgentCategory::latinGlossary, "Słownik łaciny", "public"},
};

// Makes a label without a parent; the caller must put it into a layout, which hands it to the
// widget that owns the layout.
QLabel *text(const QString &value, int px, const QColor &color, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(value);
    label->setFont(widget_kit::font(px, weight));
    label->setStyleSheet(widget_kit::labelStyle(color));
    return label;
}

// The sheet's inks: the brand's navy and slate on the light parchment; on the dark sheet,
// where navy is lost, the theme's sand and grey in their place.
SorviaTokens sheetInks(const SorviaTheme &theme)
{
    // Works on a copy, so the theme's own tokens stay as they are; gold and the other inks are the
    // same in both modes.
    SorviaTokens t = theme.tokens;
    if (theme.dark) {
        t.navy = theme.colors.heading;
        t.slate = theme.colors.muted;
    }
    return t;
}

} // namespace

// Tab leaves the field instead of typing a tab, so the keyboard can reach the buttons beside it.
// The height is also fitted once by hand, since an empty new field has sent no textChanged yet.
AgentInputField::AgentInputField(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("agentInput"));
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &AgentInputField::fitHeight);
    fitHeight();
}

// Grows the field with its text, from one line to five, after which it scrolls. The count is of
// blocks, that is of line breaks, not of wrapped rows. With a line of 16 px, a document margin of
// 4 and a frame of 1, three blocks give 3*16 + 8 + 2 + 12 = 70 px.
void AgentInputField::fitHeight()
{
    const int lines = qBound(1, document()->blockCount(), 5);
    const int line = fontMetrics().lineSpacing();
    setFixedHeight(lines * line + int(2 * document()->documentMargin()) + 2 * frameWidth() + 12);
}

// Enter on either part of the keyboard sends; with Shift it falls through to the base class, which
// breaks the line.
void AgentInputField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier) && !event->isAutoRepeat()) {
        // Taken even when there is nothing to send: Enter in a blank field adds no empty line, and
        // the key does not travel on to the parent widgets. onEnter may be unset, so it is tested
        // before the call.
        event->accept();
        if (isEnabled() && !toPlainText().trimmed().isEmpty() && onEnter)
            onEnter();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// A window wider than 768 px gets a fixed 460. Below that the sheet takes 94% of the window within
// 320 to 480: a window of 400 gives 376, one of 340 gives 319 and so 320, and one of 768 gives 721
// and so 480.
int AgentSheet::panelWidth(int windowWidth)
{
    if (windowWidth > 768)
        return 460;
    return qBound(320, int(windowWidth * 0.94), 480);
}

// The line under the title. The message count matters just while idle; the other states have one
// fixed text each.
QString AgentSheet::statusText(AgentStatus status, int messageCount)
{
    switch (status) {
    case AgentStatus::idle:
        return messageCount > 0 ? QStringLiteral("%1 wiadomości w bieżącej rozmowie").arg(messageCount)
                                : QStringLiteral("Gotowy do pomocy · Prawo kanoniczne i kartoteki");
    case AgentStatus::initializing:
        return QStringLiteral("Inicjalizacja modułu asystenta…");
    case AgentStatus::thinking:
        return QStringLiteral("Przetwarzanie zapytania…");
    case AgentStatus::error:
        return QStringLiteral("Aktywny tryb asysty lokalnej");
    }
    // Reached only by a value outside the listed states. Without a default label, the compiler can
    // warn when a new status is not handled above.
    return {};
}

// Turns a template's icon key into a name passed to sorviaIcon(). Several keys share a picture,
// such as "backup" and "cloud_sync", which both give "sync"; an unknown key gives the question
// mark of "help_outline" rather than a blank.
QString AgentSheet::templateIcon(const QString &key)
{
    // Keys of the templates mapped onto the program's icon set.
    static const QHash<QString, QString> icons{
        {"help_outline", "help_outline"}, {"help", "help_outline"},       {"bolt", "bolt"},
        {"search", "search"},             {"wifi_off", "cloud_queue"},     {"print", "print"},
        {"backup", "sync"},               {"cloud_sync", "sync"},          {"scanner", "document_scanner"},
        {"document_scanner", "document_scanner"}, {"edit_calendar", "calendar_month"}, {"calendar", "calendar_month"},
        {"gavel", "verified"},            {"favorite", "favorite_border"}, {"translate", "public"},
        {"menu_book", "menu_book"},       {"campaign", "notifications"},   {"water_drop", "water_drop"},
        {"security", "security"},         {"people", "people_alt"},        {"folder_shared", "folder_open"},
        {"brightness_3", "dark_mode"},    {"local_fire_department", "local_fire_department"}, {"home", "home"},
        {"assignment", "list_alt"}};
    return icons.value(key, QStringLiteral("help_outline"));
}

// The ready questions above the input bar. Each text is both the button's label and the message
// sent, so rewording one changes what the assistant is asked.
const QStringList &AgentSheet::quickSuggestions()
{
    static const QStringList list{"Jak dodać nowy akt chrztu lub ślubu?",
                                  "Jak działa szukajka Spotlight (⌘+K / Ctrl+K)?",
                                  "Jak działa tryb 100% offline i synchronizacja?",
                                  "Jak wygenerować i wydrukować zaświadczenie A4?",
                                  "Jak wykonać kopię zapasową bazy danych?",
                                  "Ogłoszenia duszpasterskie na niedzielę",
                                  "Wymogi dla chrzestnych (kan. 874)",
                                  "Tłumacz wpisów metrykalnych z łaciny"};
    return list;
}

// Builds the fixed frame once, from top to bottom: header, categories, body, suggestions, error
// banner, input bar. The colours of the header, chips and suggestions are taken here from the
// parent's theme; renderBody() and updateInputBar() read the theme again when they run.
AgentSheet::AgentSheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_notifier(agentProvider(container))
{
    setObjectName(QStringLiteral("agentSheet"));
    // A plain QWidget subclass paints no style sheet background without this attribute. The
    // sheet's style is bound to its object name, so that its border does not spread to the child
    // widgets.
    setAttribute(Qt::WA_StyledBackground);
    const SorviaTheme theme = themeOf(parent);
    const SorviaTokens t = sheetInks(theme);
    setStyleSheet(QStringLiteral("QWidget#agentSheet{background:%1;border-left:1px solid %2;}")
                      .arg(cssColor(theme.dark ? QColor(0x16, 0x1c, 0x27) : t.parchment),
                           cssColor(widget_kit::withAlpha(t.gold, 0.4))));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Its width is set before the dialog lays it out: the rows of chips, which wrap, would ask
    // for the width of all their chips in one line and widen the dialog past the window.
    if (parent)
        setFixedWidth(panelWidth(parent->window()->width()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 12, 10, 8);
    auto *avatar = new QWidget;
    avatar->setFixedSize(44, 44);
    auto *logo = new SorviaCircleLogo(40, t.gold, 1.4, avatar);
    logo->move(2, 2);
    // Lies over the logo's lower right corner as a child of the avatar, placed by hand and in no
    // layout; render() shows it while an answer is awaited.
    m_avatarDot = new QLabel(avatar);
    m_avatarDot->setObjectName(QStringLiteral("agentThinkingDot"));
    m_avatarDot->setFixedSize(12, 12);
    m_avatarDot->move(31, 31);
    m_avatarDot->setStyleSheet(
        QStringLiteral("background:%1;border:2px solid white;border-radius:6px;").arg(cssColor(t.gold)));
    m_avatarDot->hide();
    headerRow->addWidget(avatar);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(text(QStringLiteral("Asystent Kancelarii"), 16, t.navy, QFont::Bold));
    QLabel *badge = text(QStringLiteral("Kancelaria i KPK"), 10, t.navy, QFont::DemiBold);
    badge->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:8px;padding:1px 6px;")
                             .arg(cssColor(t.navy), cssColor(widget_kit::withAlpha(t.gold, 0.25))));
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    m_status = text(QString(), 12, t.slate);
    m_status->setObjectName(QStringLiteral("agentStatusLine"));
    titles->addWidget(m_status);
    headerRow->addLayout(titles, 1);
    // Hidden by render() while there are no messages, as there is then nothing to clear.
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("agentClearButton"));
    m_clear->setIcon(QIcon(sorviaIcon(QStringLiteral("cleaning"), t.navy, 20, 2.0)));
    m_clear->setToolTip(QStringLiteral("Wyczyść rozmowę"));
    m_clear->setAutoRaise(true);
    connect(m_clear, &QToolButton::clicked, this, [this] { m_notifier.clearHistory(); });
    headerRow->addWidget(m_clear);
    auto *closeButton = new QToolButton;
    closeButton->setObjectName(QStringLiteral("agentCloseButton"));
    closeButton->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), t.navy, 20, 2.0)));
    closeButton->setToolTip(QStringLiteral("Zamknij czat"));
    closeButton->setAutoRaise(true);
    connect(closeButton, &QToolButton::clicked, this, &AgentSheet::close);
    headerRow->addWidget(closeButton);
    column->addWidget(header);

    // Categories.
    m_categories = new QWidget;
    m_categories->setObjectName(QStringLiteral("agentCategories"));
    // The chips wrap: a narrow sheet shows them all without a sideways scroll.
    auto *categoriesBox = new QVBoxLayout(m_categories);
    categoriesBox->setContentsMargins(12, 0, 12, 8);
    auto *chips = new WrapRow(6, 6, Qt::AlignLeft);
    categoriesBox->addWidget(chips);
    for (const CategoryChip &chip : categoryChips) {
        auto *b = new QPushButton(QString::fromUtf8(chip.text));
        b->setObjectName(QStringLiteral("agentCategoryChip"));
        // Carries the category on the button itself, so render() can match chips to the state
        // without keeping a list of them.
        b->setProperty("category", int(chip.category));
        b->setIcon(QIcon(sorviaIcon(QString::fromUtf8(chip.icon), t.navy, 14, 2.0)));
        // A press flips this mark at once on its own; the state decides in the end, as render()
        // sets it anew on each chip from the selected category.
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        // Wide enough for the bold text of the selected chip.
        QFont bold = b->font();
        bold.setBold(true);
        b->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(b->text()) + 44);
        b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %2;border-radius:13px;padding:4px 10px;"
                                        "background:transparent;}QPushButton:checked{background:%3;font-weight:bold;}")
                             .arg(cssColor(t.navy), cssColor(widget_kit::withAlpha(t.gold, 0.5)),
                                  cssColor(widget_kit::withAlpha(t.gold, 0.3))));
        // The handler captures this value, not the reference to the loop's entry.
        const AgentCategory category = chip.category;
        connect(b, &QPushButton::clicked, this, [this, category] { m_notifier.setSelectedCategory(category); });
        chips->addWidget(b);
    }
    column->addWidget(m_categories);
    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(cssColor(widget_kit::withAlpha(t.gold, 0.35))));
    column->addWidget(divider);

    // Body.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("agentBody"));
    // The body takes the width of the view, so long texts wrap inside it; with the sideways scroll
    // bar off, content that did not wrap would be cut.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    column->addWidget(m_scroll, 1);

    // Quick suggestions.
    m_suggestions = new QWidget;
    m_suggestions->setObjectName(QStringLiteral("agentSuggestions"));
    auto *suggestionsBox = new QVBoxLayout(m_suggestions);
    suggestionsBox->setContentsMargins(12, 6, 12, 6);
    auto *suggestions = new WrapRow(6, 6, Qt::AlignLeft);
    suggestionsBox->addWidget(suggestions);
    for (const QString &s : quickSuggestions()) {
        auto *b = new QPushButton(s);
        b->setObjectName(QStringLiteral("agentSuggestion"));
        b->setIcon(QIcon(sorviaIcon(QStringLiteral("open_in_new"), t.navy, 12, 2.0)));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %2;border-radius:12px;padding:3px 9px;}")
                             .arg(cssColor(t.navy), cssColor(widget_kit::withAlpha(t.gold, 0.45))));
        connect(b, &QPushButton::clicked, this, [this, s] { sendText(s); });
        suggestions->addWidget(b);
    }
    column->addWidget(m_suggestions);

    // Error banner.
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("agentErrorBanner"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:10px;padding:8px 10px;margin:4px 12px;}")
                               .arg(cssColor(red), cssColor(QColor(0xfd, 0xec, 0xea))));
    m_error->hide();
    column->addWidget(m_error);

    // Input bar.
    m_inputBar = new QWidget;
    m_inputBar->setObjectName(QStringLiteral("agentInputBar"));
    m_inputBar->setAttribute(Qt::WA_StyledBackground);
    auto *bar = new QHBoxLayout(m_inputBar);
    bar->setContentsMargins(12, 8, 12, 12);
    m_input = new AgentInputField;
    m_input->onEnter = [this] { handleSend(); };
    // Typing and clearing both reach the input bar this way, which keeps the send button in step
    // with the text. The event filter beneath adds the focus changes, for which the field has no
    // signal.
    connect(m_input, &QPlainTextEdit::textChanged, this, &AgentSheet::updateInputBar);
    m_input->installEventFilter(this);
    bar->addWidget(m_input, 1);
    m_mic = new QToolButton;
    m_mic->setObjectName(QStringLiteral("agentMicButton"));
    m_mic->setAutoRaise(true);
    connect(m_mic, &QToolButton::clicked, this, &AgentSheet::toggleDictation);
    bar->addWidget(m_mic);
    m_send = new QToolButton;
    m_send->setObjectName(QStringLiteral("agentSendButton"));
    m_send->setIcon(QIcon(sorviaIcon(QStringLiteral("send"), t.navy, 20, 2.0)));
    connect(m_send, &QToolButton::clicked, this, &AgentSheet::handleSend);
    bar->addWidget(m_send);
    column->addWidget(m_inputBar);

    // Queued: a press inside the list may rebuild the list that holds the pressed button.
    connect(&m_notifier, &AgentNotifier::stateChanged, this, &AgentSheet::render, Qt::QueuedConnection);
    // Called directly this once, so that the sheet is filled before it is first shown; later runs
    // come through the queued connection.
    render();
}

// The speech source comes from the container and may outlive the sheet, so a running dictation is
// ended here. The child widgets still exist at this point, so a "stopped" reported within the call
// finds a live input bar.
AgentSheet::~AgentSheet()
{
    if (m_listening)
        dictationSpeechSourceProvider(m_container).stopListening();
}

// Has two parts that each run once, however often the sheet is shown: tying the sheet to its
// window, and telling the notifier that it is open. It waits for the first show because the modal
// host is looked up from here, after showModal() has taken the sheet.
void AgentSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_window) {
        // A stand-by for a sheet without a host. With one, the host's parent replaces it, since
        // the width must follow the window behind the dialog, and the filter reports that window's
        // resizes to eventFilter().
        m_window = window();
        if (auto *host = ModalDialogHost::of(this)) {
            host->setAccessibleName(QStringLiteral("Zamknij asystenta"));
            if (QWidget *context = host->parentWidget()) {
                m_window = context;
                context->installEventFilter(this);
            }
            host->layout()->setAlignment(this, Qt::AlignRight);
        }
        fitWidth();
    }
    if (m_started)
        return;
    // Set before the timer is started, so a second show before the timer fires does not open the
    // conversation twice.
    m_started = true;
    QPointer<AgentSheet> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        (void)self->m_notifier.openSheet();
        // Runs without waiting for openSheet() to finish, as its future is dropped; what it
        // changes later is drawn through stateChanged. Starting all this one turn of the event
        // loop later lets the show finish first, so the field can take the focus.
        self->m_notifier.markAsRead();
        self->m_input->setFocus(Qt::OtherFocusReason);
    });
}

void AgentSheet::fitWidth()
{
    if (m_window)
        setFixedWidth(panelWidth(m_window->width()));
}

// Watches two objects: the window behind the sheet for its size and the input field for its focus.
// It only looks on: the event is passed to the base class in each case, so neither object loses
// it.
bool AgentSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        fitWidth();
    if (watched == m_input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateInputBar();
    return QWidget::eventFilter(watched, event);
}

// Brings the whole sheet in line with the notifier's state. It may run any number of times for the
// same state, as each step sets a value rather than changing one.
void AgentSheet::render()
{
    const AgentState &state = m_notifier.state();
    const int count = int(state.messages.size());
    m_status->setText(statusText(state.status, count));
    m_avatarDot->setVisible(state.status == AgentStatus::thinking);
    m_clear->setVisible(count > 0);
    for (auto *chip : m_categories->findChildren<QPushButton *>(QStringLiteral("agentCategoryChip")))
        chip->setChecked(chip->property("category").toInt() == int(state.selectedCategory));
    m_suggestions->setVisible(count > 0);
    m_error->setVisible(state.errorMessage.has_value());
    m_error->setText(state.errorMessage.value_or(QString()));
    renderBody();
    updateInputBar();
    if (m_shownMessages >= 0 && count > m_shownMessages)
        QTimer::singleShot(0, this, &AgentSheet::scrollToBottom);
    // Remembered for the next run, which scrolls down only when the count has grown: from 4 to 6
    // it does, while a cleared list or a mere change of status leaves the view where it is. A
    // negative value stands for no earlier run and prevents the scroll.
    m_shownMessages = count;
}

// Builds the empty state with its template cards, or the bubbles of the conversation, and swaps it
// in for the old body. It must not be called straight from a button inside the body, because the
// swap deletes that button while its click is still being handled.
void AgentSheet::renderBody()
{
    const AgentState &state = m_notifier.state();
    const bool thinking = state.status == AgentStatus::thinking;
    // The key names what the body shows: category, waiting or not, and the message ids, for
    // instance "2|t|a,b," for two messages with an answer awaited. While it stays the same, the
    // widgets and the scroll position are kept. It holds ids and not texts, so a message altered
    // under its old id is not redrawn.
    QString key = QString::number(int(state.selectedCategory)) + (thinking ? QStringLiteral("|t|") : QStringLiteral("|i|"));
    for (const AgentMessage &m : state.messages)
        key += m.id + QLatin1Char(',');
    if (key == m_renderedKey)
        return;
    m_renderedKey = key;
    const SorviaTheme theme = themeOf(this);
    const SorviaTokens t = sheetInks(theme);
    auto *body = new QWidget;
    body->setObjectName(state.messages.isEmpty() ? QStringLiteral("agentEmptyState") : QStringLiteral("agentMessageList"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    if (state.messages.isEmpty()) {
        auto *icon = new QLabel;
        icon->setPixmap(sorviaIcon(QStringLiteral("church"), t.gold, 34, 2.0));
        icon->setFixedSize(64, 64);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("border:2px solid %1;border-radius:32px;").arg(cssColor(t.gold)));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addWidget(text(QStringLiteral("W czym mogę pomóc w kancelarii?"), 17, t.navy, QFont::Bold), 0,
                          Qt::AlignHCenter);
        QLabel *line = text(QStringLiteral("Wybierz gotowy temat lub wpisz dowolne zapytanie poniżej"), 12, t.slate);
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        column->addWidget(line);
        column->addWidget(text(QStringLiteral("Szybkie szablony i zapytania:"), 12, t.navy, QFont::DemiBold));
        for (const AgentPromptTemplate &tpl : m_notifier.getPromptTemplates(state.selectedCategory)) {
            auto *card = new QPushButton;
            card->setObjectName(QStringLiteral("agentTemplateCard"));
            card->setProperty("prompt", tpl.prompt);
            card->setProperty("iconName", templateIcon(tpl.icon));
            card->setCursor(Qt::PointingHandCursor);
            // A push button takes its size hint from its own text and icon, both empty here, and
            // not from the layout placed inside it; without this height the two lines of text
            // would be squeezed.
            card->setMinimumHeight(56);
            card->setStyleSheet(QStringLiteral("QPushButton#agentTemplateCard{text-align:left;border:1px solid %1;"
                                               "border-radius:12px;background:%2;}")
                                    .arg(cssColor(widget_kit::withAlpha(t.gold, 0.45)),
                                         cssColor(theme.dark ? widget_kit::withAlpha(theme.colors.card, 0.7)
                                                             : QColor(255, 255, 255, 170))));
            auto *row = new QHBoxLayout(card);
            row->setContentsMargins(10, 6, 10, 6);
            auto *ic = new QLabel;
            ic->setPixmap(sorviaIcon(templateIcon(tpl.icon), t.gold, 20, 2.0));
            row->addWidget(ic);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(1);
            texts->addWidget(text(tpl.title, 13, t.navy, QFont::Bold));
            QLabel *prompt = text(QString(), 11, t.slate);
            // The label is made empty first, so that its own font measures the text to be cut at
            // 300 px. Only the display is shortened; a press sends the full prompt.
            prompt->setText(prompt->fontMetrics().elidedText(tpl.prompt, Qt::ElideRight, 300));
            texts->addWidget(prompt);
            row->addLayout(texts, 1);
            auto *arrow = new QLabel;
            arrow->setPixmap(sorviaIcon(QStringLiteral("chevron_right"), t.slate, 18, 2.0));
            row->addWidget(arrow);
            // The handler needs its own copy: tpl refers to an entry of a list that is gone when
            // the loop ends.
            const QString p = tpl.prompt;
            connect(card, &QPushButton::clicked, this, [this, p] { sendText(p); });
            column->addWidget(card);
        }
    } else {
        // The bubbles take plain callbacks, which Qt does not disconnect when the sheet is
        // deleted, so each one checks this guarded pointer before it uses the sheet.
        QPointer<AgentSheet> self(this);
        for (const AgentMessage &m : state.messages)
            column->addWidget(new AgentMessageBubble(
                m_container, m,
                [self](const QString &t) {
                    if (self)
                        self->sendText(t);
                },
                [self](const AgentAction &a) {
                    if (self)
                        (void)self->m_notifier.executeAction(a);
                },
                body));
        if (thinking) {
            QLabel *typing = text(QStringLiteral("Asystent Kancelarii odpowiada  • • •"), 12, t.navy);
            typing->setObjectName(QStringLiteral("agentTypingIndicator"));
            typing->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:12px;padding:6px 12px;")
                                      .arg(cssColor(t.navy), cssColor(widget_kit::withAlpha(t.gold, 0.18))));
            column->addWidget(typing, 0, Qt::AlignLeft);
        }
    }
    // Takes up the spare height, so a short conversation stays at the top instead of being spread
    // over the view.
    column->addStretch(1);
    // Deletes the old body at once, with its buttons and their connections. On the first run there
    // is none, and deleting null does nothing.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(body);
}

// Sets the field, microphone, send button and border from three things: the status, m_listening,
// and the field's text and focus. Whoever changes m_listening must call it, as no signal tells of
// that change. Disabling a focused field can send a focus-out that runs this again from within;
// the inner run finds the field already disabled and ends.
void AgentSheet::updateInputBar()
{
    const SorviaTheme theme = themeOf(this);
    const SorviaTokens t = sheetInks(theme);
    const bool enabled = m_notifier.state().status != AgentStatus::thinking;
    m_input->setEnabled(enabled);
    m_input->setPlaceholderText(m_listening ? QStringLiteral("Słucham… Mów polecenie lub pytanie…")
                                            : QStringLiteral("Wpisz pytanie do asystenta lub podyktuj…"));
    m_mic->setEnabled(enabled);
    m_mic->setIcon(QIcon(sorviaIcon(m_listening ? QStringLiteral("mic") : QStringLiteral("mic_none"),
                                    m_listening ? red : t.navy, 20, 2.0)));
    m_mic->setToolTip(m_listening ? QStringLiteral("Zatrzymaj dyktowanie") : QStringLiteral("Dyktuj polecenie głosowo"));
    // While dictation runs the button works even with a blank field: a press then stops the
    // listening, and sendText() drops the empty text.
    const bool canSend = enabled && (!m_input->toPlainText().trimmed().isEmpty() || m_listening);
    m_send->setEnabled(canSend);
    m_send->setAutoRaise(!canSend);
    m_send->setToolTip(canSend ? QStringLiteral("Wyślij wiadomość (Enter)") : QStringLiteral("Wpisz treść wiadomości"));
    const QColor edge = m_listening ? red : (m_input->hasFocus() ? t.gold : widget_kit::withAlpha(t.gold, 0.35));
    // Dictation outranks focus: a listening bar is red and 2 px, a focused one gold and 2 px, any
    // other pale gold and 1 px.
    const int edgeWidth = m_listening || m_input->hasFocus() ? 2 : 1;
    m_inputBar->setStyleSheet(QStringLiteral("QWidget#agentInputBar{border-top:%1px solid %2;}")
                                  .arg(edgeWidth)
                                  .arg(cssColor(edge)));
}

// Run from a timer after render(), since the new body must be laid out before the scroll bar knows
// its new maximum; called at once, it would stop at the old end.
void AgentSheet::scrollToBottom()
{
    if (QScrollBar *bar = m_scroll->verticalScrollBar())
        bar->setValue(bar->maximum());
}

// The common way out for typed text, suggestions, template cards and bubbles. Text of blanks alone
// is dropped and leaves the field untouched; otherwise the field is emptied, whichever way the
// text came, and the trimmed text goes to the notifier.
void AgentSheet::sendText(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return;
    m_input->clear();
    (void)m_notifier.sendMessage(trimmed);
}

// Serves Enter and the send button. While an answer is awaited it does nothing and the text stays
// in the field.
void AgentSheet::handleSend()
{
    if (m_notifier.state().status == AgentStatus::thinking)
        return;
    if (m_listening) {
        // Dictation overwrites the field with its transcript, so it is stopped before the text is
        // read and the field cleared.
        dictationSpeechSourceProvider(m_container).stopListening();
        m_listening = false;
    }
    sendText(m_input->toPlainText());
    // Needed when the field was blank: nothing was cleared then, so no textChanged came to show
    // that the dictation has ended.
    updateInputBar();
}

// Starts or stops the dictation. m_listening is set here at once and corrected later by what the
// source reports; all three callbacks check the guarded pointer, as a report may come after the
// sheet is gone.
void AgentSheet::toggleDictation()
{
    DictationSpeechSource &speech = dictationSpeechSourceProvider(m_container);
    if (m_listening) {
        speech.stopListening();
        m_listening = false;
        updateInputBar();
        return;
    }
    // Set first: a source that cannot listen answers (error, "stopped") within the call.
    m_listening = true;
    updateInputBar();
    QPointer<AgentSheet> self(this);
    speech.startListening(
        [self](const QString &message) {
            if (!self)
                return;
            // An error ends the listening by itself, without waiting for a "stopped" to follow;
            // the message is then shown as a failure notice.
            self->m_listening = false;
            self->updateInputBar();
            SnackBarMessenger::Message notice;
            notice.text = message;
            notice.kind = SnackBarMessenger::Kind::Failure;
            snackBarMessengerProvider(self->m_container).show(notice);
        },
        [self](const QString &status) {
            if (!self)
                return;
            // Only these two words change anything; any other status leaves the flag and the bar
            // as they are.
            if (status == QLatin1String("listening"))
                self->m_listening = true;
            else if (status == QLatin1String("stopped"))
                self->m_listening = false;
            else
                return;
            self->updateInputBar();
        },
        [self](const QString &whole) {
            if (!self)
                return;
            // The source hands over the whole transcript each time, so the text is replaced and
            // not appended: "dodaj" followed by "dodaj akt" leaves "dodaj akt". Anything typed
            // before is replaced too. Setting the text puts the cursor at the start, hence the
            // move to the end.
            self->m_input->setPlainText(whole);
            self->m_input->moveCursor(QTextCursor::End);
        });
}

// Ends the dictation, tells the notifier, then lets the host dismiss the sheet; without a host the
// sheet is merely hidden. It hides QWidget::close(), which is not virtual: a call through a
// QWidget pointer would run Qt's version and skip these steps.
void AgentSheet::close()
{
    if (m_listening) {
        dictationSpeechSourceProvider(m_container).stopListening();
        m_listening = false;
    }
    m_notifier.closeSheet();
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
    else
        hide();
}

// Opens the sheet over context and returns a future that finishes with the modal. If a sheet is
// already open, the future is ready at once and does not wait for that sheet to close.
QFuture<void> showAgentSheet(ProviderContainer &container, QWidget *context)
{
    if (openSheet) {
        // A sheet on its way out does not count as open, so a press during its closing animation
        // brings up a new one. A sheet without a host does count.
        const ModalDialogHost *host = ModalDialogHost::of(openSheet);
        if (!host || !host->isClosing())
            return QtFuture::makeReadyFuture();
    }
    auto *sheet = new AgentSheet(container, context);
    // Noted before showModal(), so a second request arriving while the dialog is being set up
    // finds this sheet and returns.
    openSheet = sheet;
    ModalOptions options;
    options.barrierOpacity = 0.28;
    // A press beside the sheet does not dismiss it, so the conversation is not lost from view by a
    // stray click.
    options.barrierDismissible = false;
    options.blurRadius = 0;
    options.durationMs = 280;
    // Equal to the final size, so the sheet fades in without growing.
    options.startScale = 1.0;
    options.scaleIn = QEasingCurve(QEasingCurve::OutCubic);
    options.fade = QEasingCurve(QEasingCurve::OutCubic);
    // Drops the value the modal returns, as callers learn only that it has ended.
    return showModal(context, sheet, options).then([](const std::any &) {});
}
