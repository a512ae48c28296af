#pragma once

#include "base/providers/provider_container.h"
#include "features/assistant/domain/agent_markup.h"
#include "features/assistant/domain/agent_records.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// One message of the conversation: the user's question on the right, the assistant's answer
// on the left with its reasoning, tools, formatted text, buttons and figures.
class AgentMessageBubble : public QWidget {
    Q_OBJECT
public:
    using SendText = std::function<void(const QString &)>;
    using OnAction = std::function<void(const AgentAction &)>;

    AgentMessageBubble(ProviderContainer &container, AgentMessage message, SendText sendText, OnAction onAction,
                       QWidget *parent = nullptr);

    const AgentMessage &message() const { return m_message; }
    // Runs a button of the answer as a click does.
    void triggerAction(const AgentAction &action);
    // The "Kopiuj" link of the figures row.
    void copyMessage();

    static QString toolLabel(const QString &name);
    // The icon of a button: by its key, else by its type.
    static QString actionIcon(const std::optional<QString> &icon, const QString &type);
    static QString metadataText(const AgentMessage &message);
    // The formatted content as widgets (one per line).
    static QWidget *formattedText(const QString &content, const QColor &text, const QColor &accent);
    static QString runsHtml(const QList<agent_markup::Run> &runs);

private:
    ProviderContainer &m_container;
    AgentMessage m_message;
    SendText m_sendText;
    OnAction m_onAction;
};
