#pragma once

#include "base/providers/provider_container.h"
#include "features/assistant/presentation/agent_notifier.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The question field: Enter sends, Shift+Enter makes a new line; it grows to five lines.
class AgentInputField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit AgentInputField(QWidget *parent = nullptr);
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitHeight();
};

// The assistant's side panel over the shell: the conversation, prompt templates, quick
// questions, the assistant's error and the input bar with dictation.
class AgentSheet : public QWidget {
    Q_OBJECT
public:
    explicit AgentSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~AgentSheet() override;

    static int panelWidth(int windowWidth);
    static QString statusText(AgentStatus status, int messageCount);
    static QString templateIcon(const QString &key);
    static const QStringList &quickSuggestions();

    AgentInputField *input() const { return m_input; }
    bool isListening() const { return m_listening; }
    void sendText(const QString &text);
    void handleSend();
    void toggleDictation();
    void close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void renderBody();
    void updateInputBar();
    void scrollToBottom();
    void fitWidth();

    ProviderContainer &m_container;
    AgentNotifier &m_notifier;
    QPointer<QWidget> m_window;
    QLabel *m_status = nullptr;
    QLabel *m_avatarDot = nullptr;
    QToolButton *m_clear = nullptr;
    QWidget *m_categories = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_suggestions = nullptr;
    QLabel *m_error = nullptr;
    AgentInputField *m_input = nullptr;
    QToolButton *m_mic = nullptr;
    QToolButton *m_send = nullptr;
    QWidget *m_inputBar = nullptr;
    bool m_listening = false;
    bool m_started = false;
    qsizetype m_shownMessages = -1;
    QString m_renderedKey;
};

// Opens the panel over the context's window (once: a second request while it is open does
// nothing); completes when it closes.
QFuture<void> showAgentSheet(ProviderContainer &container, QWidget *context);
