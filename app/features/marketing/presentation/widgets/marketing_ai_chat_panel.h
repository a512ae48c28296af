/*
 * Declares the hub's chat panel and the two lists of ready prompts that go with it. The panel is
 * handed a provider container and holds the hub's notifier beside it, while its getters hand out
 * the live child widgets and not copies of what they show.
 */
#pragma once

#include "base/providers/provider_container.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace marketing {

class MarketingHubNotifier;

struct PromptChip {
    QString icon;
    QString label;
    QString prompt;
};
// Both lists come back by reference, so they must outlive each caller that keeps one.
const QList<PromptChip> &topicChips();
const QList<PromptChip> &refinementChips();

// The assistant's conversation: the hub's chat, ready prompts and an input.
class MarketingAiChatPanel : public QFrame {
    Q_OBJECT
public:
    explicit MarketingAiChatPanel(ProviderContainer &container, QWidget *parent = nullptr);

    QPlainTextEdit *input() const { return m_input; }
    QPushButton *sendButton() const { return m_send; }
    QList<QPushButton *> chipButtons() const { return m_chips; }
    QWidget *thinkingRow() const { return m_thinking; }
    QScrollArea *messageList() const { return m_scroll; }
    // The bubbles' texts, in order.
    QList<QLabel *> bubbles() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void handleSubmit();
    QWidget *bubble(int index);

    // Both are held as references, not owned: they must outlive the panel.
    ProviderContainer &m_container;
    MarketingHubNotifier &m_hub;
    QPlainTextEdit *m_input;
    QPushButton *m_send;
    QList<QPushButton *> m_chips;
    QWidget *m_thinking;
    QScrollArea *m_scroll;
    QVBoxLayout *m_messages;
    QStringList m_shownIds;
};

} // namespace marketing
