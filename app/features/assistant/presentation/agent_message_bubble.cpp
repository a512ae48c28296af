/*
 * Builds one chat bubble as a tree of Qt widgets, wholly in the constructor, and runs what its
 * buttons ask for. A user message becomes plain text beside an avatar and the constructor returns
 * early; an assistant message goes on to the optional reasoning, the tool chips, the parsed text,
 * the action buttons and a footer with figures and a copy link. The parsed text is HTML-escaped
 * before it reaches a rich text label, so markup characters in an answer show as characters. A
 * click hands the action to the owner's callback first and then does the local part, provided the
 * bubble outlived the callback.
 */
#include "features/assistant/presentation/agent_message_bubble.h"

#include "base/platform/clipboard.h"
#include "kit/router/router_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/widget_kit.h"
#include "features/assistant/presentation/agent_task_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace agent_markup;

namespace {

// Takes its argument as HTML and does not escape it, so callers escape message text first; the
// bullet sign is the fixed string passed as it is.
QLabel *richLabel(const QString &html, const QColor &color, int px, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(html);
    // The format is set explicitly because Qt's own guess takes text without a tag for plain text,
    // and an escaped ampersand would then show as its entity.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(widget_kit::font(px, weight));
    label->setStyleSheet(widget_kit::labelStyle(color));
    return label;
}

QPushButton *chip(const QString &icon, const QString &label, const QColor &fg, const QColor &bg)
{
    auto *b = new QPushButton(label);
    b->setIcon(QIcon(sorviaIcon(icon, fg, 16, 2.0)));
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(widget_kit::font(12, QFont::DemiBold));
    // The first colour is used twice, for the text and for the border on hover, so pointing at the
    // chip turns the faint 35 percent border into the full text colour.
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:12px;"
                                    "padding:4px 10px;text-align:left;}QPushButton:hover{border-color:%1;}")
                         .arg(cssColor(fg), cssColor(bg), cssColor(widget_kit::withAlpha(fg, 0.35))));
    return b;
}

} // namespace

// Turns styled runs into one HTML string. Each run is escaped before its tags are added, since
// escaping afterwards would show the tags themselves. Italic goes on before bold, so a run with
// both flags has the italic tag nested inside the bold one.
QString AgentMessageBubble::runsHtml(const QList<Run> &runs)
{
    QString html;
    for (const Run &r : runs) {
        QString piece = r.text.toHtmlEscaped();
        if (r.italic)
            piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
        if (r.bold)
            piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        html += piece;
    }
    return html;
}

// Walks the parsed lines in order and appends a label, a row or a gap for each to one vertical
// layout. The returned box has no parent, so the caller owns it until it is placed in a layout, as
// the constructor does.
QWidget *AgentMessageBubble::formattedText(const QString &content, const QColor &text, const QColor &accent)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("agentFormattedText"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    for (const Line &line : parse(content)) {
        switch (line.kind) {
        // Headings and quotes read the first run without a check, so the parser must give them at
        // least one. They use the text of that run and ignore its bold and italic flags.
        case LineKind::Heading3:
            column->addWidget(richLabel(line.runs.first().text.toHtmlEscaped(), text, 15, QFont::Bold));
            break;
        case LineKind::Heading2:
            column->addSpacing(8);
            column->addWidget(richLabel(line.runs.first().text.toHtmlEscaped(), text, 17, QFont::Bold));
            column->addSpacing(4);
            break;
        case LineKind::Quote: {
            QLabel *quote = richLabel(QStringLiteral("<i>") + line.runs.first().text.toHtmlEscaped() + QStringLiteral("</i>"),
                                      text, 13);
            quote->setObjectName(QStringLiteral("agentQuote"));
            // This sheet replaces the one richLabel has set, so the text colour must be given
            // again here.
            quote->setStyleSheet(QStringLiteral("QLabel#agentQuote{color:%1;background:%2;border-left:3px solid %3;"
                                                "padding:4px 8px;border-radius:4px;}")
                                     .arg(cssColor(text), cssColor(widget_kit::withAlpha(accent, 0.08)), cssColor(accent)));
            column->addWidget(quote);
            break;
        }
        case LineKind::TableGap:
        case LineKind::Gap:
            column->addSpacing(4);
            break;
        // Every table row is a box of its own with its own cell layout, so column widths are not
        // shared between rows. A header differs by object name and by stronger tints of the
        // accent: 0.16 against 0.05 for the fill and 0.5 against 0.25 for the border.
        case LineKind::TableRow: {
            auto *row = new QWidget;
            row->setObjectName(line.header ? QStringLiteral("agentTableHeader") : QStringLiteral("agentTableRow"));
            row->setAttribute(Qt::WA_StyledBackground);
            // The rule names the row's object name so that the frame applies to the row alone; an
            // unqualified rule would also reach the cell labels inside it.
            row->setStyleSheet(QStringLiteral("QWidget#%1{background:%2;border:1px solid %3;border-radius:6px;}")
                                   .arg(row->objectName(),
                                        cssColor(widget_kit::withAlpha(accent, line.header ? 0.16 : 0.05)),
                                        cssColor(widget_kit::withAlpha(accent, line.header ? 0.5 : 0.25))));
            auto *rowLayout = new QVBoxLayout(row);
            rowLayout->setContentsMargins(6, 4, 6, 4);
            auto *cells = new WrapRow(10, 2, Qt::AlignLeft);
            for (const QList<Run> &cell : line.cells)
                cells->addWidget(richLabel(runsHtml(cell), text, 12));
            rowLayout->addWidget(cells);
            column->addWidget(row);
            break;
        }
        // The badge is aligned to the top so that it stays beside the first line when the text
        // wraps, and the stretch of 1 gives the text the remaining width. Bullets below follow the
        // same pattern.
        case LineKind::Numbered: {
            auto *row = new QHBoxLayout;
            row->setSpacing(6);
            auto *badge = new QLabel(line.badge);
            badge->setObjectName(QStringLiteral("agentNumberBadge"));
            badge->setAlignment(Qt::AlignCenter);
            badge->setMinimumWidth(20);
            badge->setFont(widget_kit::font(11, QFont::Bold));
            badge->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:9px;padding:1px 5px;}")
                                     .arg(cssColor(text), cssColor(widget_kit::withAlpha(accent, 0.2))));
            row->addWidget(badge, 0, Qt::AlignTop);
            row->addWidget(richLabel(runsHtml(line.runs), text, 13), 1);
            column->addLayout(row);
            break;
        }
        case LineKind::Bullet: {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(6, 0, 0, 0);
            row->addWidget(richLabel(QStringLiteral("•"), text, 13), 0, Qt::AlignTop);
            row->addWidget(richLabel(runsHtml(line.runs), text, 13), 1);
            column->addLayout(row);
            break;
        }
        case LineKind::Paragraph:
            column->addWidget(richLabel(runsHtml(line.runs), text, 13));
            break;
        }
    }
    return box;
}

// Gives the Polish caption of a tool, or the name itself when it is not listed: "search_records"
// becomes "Wyszukiwanie", while an unlisted "export_x" is shown unchanged.
QString AgentMessageBubble::toolLabel(const QString &name)
{
    static const QHash<QString, QString> labels{{"list_recent_records", "Lista rekordów"},
                                                {"search_records", "Wyszukiwanie"},
                                                {"get_parish_stats", "Statystyki"},
                                                {"get_dashboard_summary", "Podsumowanie"}};
    return labels.value(name, name);
}

QString AgentMessageBubble::actionIcon(const std::optional<QString> &icon, const QString &type)
{
    // Keys of the answers mapped onto the program's icon set.
    static const QHash<QString, QString> icons{
        {"calendar", "edit_calendar"},   {"water_drop", "water_drop"}, {"favorite", "favorite_border"},
        {"church", "church"},            {"brightness_3", "dark_mode"}, {"people", "people_alt"},
        {"print", "print"},              {"content_copy", "content_copy"}, {"translate", "public"},
        {"gavel", "verified"},           {"campaign", "notifications"}, {"task_alt", "check_circle_outline"}};
    // A key missing from the table is not passed on as an icon name but treated like no key. So
    // "calendar" gives edit_calendar, an unlisted key on a "copy" action gives content_copy, and
    // on other types open_in_new.
    if (icon && icons.contains(*icon))
        return icons.value(*icon);
    return type == QLatin1String("copy") ? QStringLiteral("content_copy") : QStringLiteral("open_in_new");
}

// Missing figures count as zero, and the result is empty when none of the three is positive, which
// the constructor takes as a sign to leave out the clock and label. With 100 tokens in, 50 out and
// 1234 ms the text is "1.2s · 150 tok".
QString AgentMessageBubble::metadataText(const AgentMessage &m)
{
    const qint64 in = m.inputTokens.value_or(0), out = m.outputTokens.value_or(0), ms = m.latencyMs.value_or(0);
    if (in <= 0 && out <= 0 && ms <= 0)
        return {};
    return QStringLiteral("%1s · %2 tok").arg(QString::number(double(ms) / 1000.0, 'f', 1)).arg(in + out);
}

// Parent serves for more than ownership: the theme and the width limit are taken from it. Both are
// read once and written into style sheets and sizes, so nothing here follows a later theme change
// or resize.
AgentMessageBubble::AgentMessageBubble(ProviderContainer &container, AgentMessage message, SendText sendText,
                                       OnAction onAction, QWidget *parent)
    : QWidget(parent), m_container(container), m_message(std::move(message)), m_sendText(std::move(sendText)),
      m_onAction(std::move(onAction))
{
    const SorviaTheme theme = themeOf(parent);
    const SorviaTokens &t = theme.tokens;
    const bool mine = m_message.role == AgentMessageRole::user;
    setObjectName(mine ? QStringLiteral("agentUserBubble") : QStringLiteral("agentAssistantBubble"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("agentBubbleCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    const QColor cardFill = mine ? t.navy : (theme.dark ? QColor(0x22, 0x2a, 0x38) : QColor(Qt::white));
    const QColor textColor = mine ? QColor(Qt::white) : (theme.dark ? QColor(0xee, 0xee, 0xee) : t.navy);
    // For a user message the border has the colour of the fill and so disappears; an assistant
    // card gets a faint gold outline.
    card->setStyleSheet(QStringLiteral("QWidget#agentBubbleCard{background:%1;border:1px solid %2;border-radius:14px;}")
                            .arg(cssColor(cardFill), cssColor(mine ? cardFill : widget_kit::withAlpha(t.gold, 0.35))));
    const QScreen *screen = QApplication::primaryScreen();
    // The window width comes from the parent's window, else from the primary screen, else it is
    // 800. The card may take 82 percent of it but its limit is never below 200: a window of 1000
    // allows 820, and one of 220 would give 180 and is raised to 200.
    const int windowWidth = parent && parent->window() ? parent->window()->width() : (screen ? screen->size().width() : 800);
    card->setMaximumWidth(qMax(200, int(windowWidth * 0.82)));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 8);
    column->setSpacing(6);
    const QString timeText = m_message.createdAt.toString(QStringLiteral("HH:mm"));

    if (mine) {
        auto *text = new QLabel(m_message.content);
        text->setObjectName(QStringLiteral("agentUserText"));
        // A question is shown exactly as typed; with plain text fixed, angle brackets or markup
        // signs in it are not interpreted.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setFont(widget_kit::font(13));
        text->setStyleSheet(widget_kit::labelStyle(textColor));
        column->addWidget(text);
        auto *time = new QLabel(timeText);
        time->setFont(widget_kit::font(10));
        time->setStyleSheet(widget_kit::labelStyle(widget_kit::withAlpha(textColor, 0.6)));
        column->addWidget(time, 0, Qt::AlignRight);
        // The stretch ahead of the card pushes the card and avatar to the right edge.
        row->addStretch(1);
        row->addWidget(card);
        auto *avatar = new QLabel;
        avatar->setPixmap(sorviaIcon(QStringLiteral("person"), Qt::white, 16, 2.0));
        avatar->setFixedSize(28, 28);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(QStringLiteral("background:%1;border-radius:14px;").arg(cssColor(t.gold)));
        row->addWidget(avatar, 0, Qt::AlignTop);
        // Everything below belongs to the assistant's answer, so a user bubble gets no reasoning,
        // buttons or copy link.
        return;
    }

    row->addWidget(new SorviaCircleLogo(30), 0, Qt::AlignTop);
    // Reasoning made of blanks alone counts as none, which avoids a header that opens onto
    // nothing.
    if (m_message.reasoning && !m_message.reasoning->trimmed().isEmpty()) {
        auto *accordion = new QWidget;
        accordion->setObjectName(QStringLiteral("agentReasoning"));
        auto *acc = new QVBoxLayout(accordion);
        acc->setContentsMargins(0, 0, 0, 0);
        auto *header = new QToolButton;
        header->setObjectName(QStringLiteral("agentReasoningHeader"));
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setIcon(QIcon(sorviaIcon(QStringLiteral("menu_book"), t.gold, 16, 2.0)));
        header->setText(QStringLiteral("Proces myślowy i analiza kanoniczna  ▾"));
        header->setCheckable(true);
        header->setAutoRaise(true);
        auto *body = new QLabel(*m_message.reasoning);
        body->setObjectName(QStringLiteral("agentReasoningText"));
        body->setWordWrap(true);
        body->setFont(QFont(QStringLiteral("monospace"), 9));
        body->setStyleSheet(QStringLiteral("background:%1;border-radius:6px;padding:6px;color:%2;")
                                .arg(cssColor(widget_kit::withAlpha(t.navy, 0.06)), cssColor(textColor)));
        // The body starts hidden to match the unchecked header and its downward arrow. The toggle
        // handler changes visibility and arrow together, so the two cannot drift apart.
        body->hide();
        connect(header, &QToolButton::toggled, body, [header, body](bool open) {
            body->setVisible(open);
            header->setText(open ? QStringLiteral("Proces myślowy i analiza kanoniczna  ▴")
                                 : QStringLiteral("Proces myślowy i analiza kanoniczna  ▾"));
        });
        acc->addWidget(header);
        acc->addWidget(body);
        column->addWidget(accordion);
    }
    if (!m_message.toolCalls.isEmpty()) {
        auto *tools = new WrapRow(6, 4, Qt::AlignLeft);
        tools->setObjectName(QStringLiteral("agentToolCalls"));
        // The chips are not connected to any handler; they name the tools the answer lists.
        for (const AgentToolCall &call : m_message.toolCalls)
            tools->addWidget(chip(QStringLiteral("search"), toolLabel(call.name), t.slate, widget_kit::withAlpha(t.slate, 0.08)));
        column->addWidget(tools);
    }
    column->addWidget(formattedText(m_message.content, textColor, t.gold));
    if (!m_message.actions.isEmpty()) {
        auto *actions = new WrapRow(6, 6, Qt::AlignLeft);
        actions->setObjectName(QStringLiteral("agentActions"));
        for (const AgentAction &action : m_message.actions) {
            QPushButton *b = chip(actionIcon(action.icon, action.type), action.label, t.navy, widget_kit::withAlpha(t.gold, 0.12));
            b->setObjectName(QStringLiteral("agentAction_") + action.id);
            b->setProperty("agentActionId", action.id);
            b->setMaximumWidth(320);
            // The lambda holds its own copy of the action, so a click that comes much later does
            // not depend on the loop variable.
            connect(b, &QPushButton::clicked, this, [this, action] { triggerAction(action); });
            actions->addWidget(b);
        }
        column->addWidget(actions);
    }
    auto *meta = new QHBoxLayout;
    const QString figures = metadataText(m_message);
    if (!figures.isEmpty()) {
        auto *clock = new QLabel;
        clock->setPixmap(sorviaIcon(QStringLiteral("access_time"), t.slate, 12, 2.0));
        meta->addWidget(clock);
        auto *label = new QLabel(figures);
        label->setObjectName(QStringLiteral("agentFigures"));
        label->setFont(widget_kit::font(10));
        label->setStyleSheet(widget_kit::labelStyle(t.slate));
        meta->addWidget(label);
    }
    // The stretch keeps the copy link and the time at the right edge whether or not figures were
    // added before it.
    meta->addStretch(1);
    auto *copyLink = new QToolButton;
    copyLink->setObjectName(QStringLiteral("agentCopyLink"));
    copyLink->setText(QStringLiteral("Kopiuj"));
    copyLink->setIcon(QIcon(sorviaIcon(QStringLiteral("content_copy"), t.slate, 12, 2.0)));
    copyLink->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    copyLink->setAutoRaise(true);
    copyLink->setCursor(Qt::PointingHandCursor);
    connect(copyLink, &QToolButton::clicked, this, &AgentMessageBubble::copyMessage);
    meta->addWidget(copyLink);
    auto *time = new QLabel(timeText);
    time->setFont(widget_kit::font(10));
    time->setStyleSheet(widget_kit::labelStyle(t.slate));
    meta->addWidget(time);
    column->addLayout(meta);
    row->addWidget(card, 1);
    row->addStretch(0);
}

// Copies the content as received, with its markup signs, not the text as it is displayed. The
// "copy" action below does the same with a different notice.
void AgentMessageBubble::copyMessage()
{
    clipboardProvider(m_container).setText(m_message.content);
    snackBarMessengerProvider(m_container).show(QStringLiteral("Skopiowano treść wiadomości"), std::chrono::milliseconds(2000));
}

void AgentMessageBubble::triggerAction(const AgentAction &action)
{
    // The notifier carries out what changes data; the rest happens here.
    QPointer<AgentMessageBubble> self(this);
    // The callback comes first and may lead to the deletion of this bubble, for example when the
    // conversation is rebuilt. The guarded pointer tells whether members such as m_container may
    // still be used afterwards.
    if (m_onAction)
        m_onAction(action);
    if (!self)
        return;
    // At most one branch runs. A navigation without a target does nothing, a dialog opens for the
    // target "tasks" alone, and types not listed here, such as create_intentions, are left to the
    // callback.
    if (action.type == QLatin1String("navigate") && action.target) {
        routerProvider(m_container).go(*action.target);
    } else if (action.type == QLatin1String("copy")) {
        clipboardProvider(m_container).setText(m_message.content);
        snackBarMessengerProvider(m_container).show(QStringLiteral("Skopiowano treść do schowka"),
                                                    std::chrono::milliseconds(2000));
    } else if (action.type == QLatin1String("dialog") && action.target == QStringLiteral("tasks")) {
        (void)AgentTaskDialog::show(m_container, this);
    } else if (action.type == QLatin1String("prompt") && action.params && action.params->contains("prompt")) {
        // The action's prompt goes out through the same kind of callback the owner supplied for
        // sending text; without one the button does nothing more.
        if (m_sendText)
            m_sendText(action.params->value("prompt").toString());
    }
}
