#pragma once

#include "base/providers/provider_container.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// The assistant's round button in the lower right corner of every signed-in page, with the
// unread count, a mark while the assistant thinks and a welcome bubble until dismissed.
class FloatingAIFab : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *dismissedKey = "sorvia_agent_bubble_dismissed";

    // `open` opens the chat panel over the given context.
    FloatingAIFab(ProviderContainer &container, std::function<void(QWidget *)> open, QWidget *parent = nullptr);

    static QString badgeText(int unread);
    bool isBubbleShown() const { return m_showBubble; }
    QWidget *bubble() const { return m_bubble; }
    QToolButton *button() const { return m_button; }
    QLabel *badge() const { return m_badge; }
    QWidget *thinkingDot() const { return m_dot; }
    void dismissBubble();
    void openPanel();
    // Keeps the button in the lower right corner of its parent.
    void place();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    // Lets the pointer through everywhere but the card and the button, where they lie now.
    void updateMask();

    ProviderContainer &m_container;
    std::function<void(QWidget *)> m_open;
    bool m_showBubble = true;
    QWidget *m_bubble = nullptr;
    QToolButton *m_button = nullptr;
    QLabel *m_badge = nullptr;
    QWidget *m_dot = nullptr;
};
