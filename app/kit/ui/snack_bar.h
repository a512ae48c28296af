#pragma once

#include "base/providers/provider_container.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The one snack bar of the application: at most one message at a time, replaced by the
// next and hidden after its duration (never by a timer in test mode).
class SnackBarMessenger : public QObject {
    Q_OBJECT
public:
    // Plain takes the theme's look; the others their fixed colour (green, red, orange).
    enum class Kind { Plain, Success, Failure, Warning };
    struct Message {
        QString text;
        std::chrono::milliseconds duration{4000};
        Kind kind = Kind::Plain;
        // Another colour than the kind's (an invalid colour keeps the kind's).
        QColor background = {};
        // A small progress circle before the text (work still running).
        bool busy = false;
        // A button at the end; a message with one stays until it is used or replaced.
        QString actionLabel = {};
        bool operator==(const Message &) const = default;
    };
    static QColor colourOf(Kind kind);

    explicit SnackBarMessenger(bool autoHide = true, QObject *parent = nullptr);

    const std::optional<Message> &current() const { return m_current; }
    void show(const QString &text, std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
    void show(Message message);
    // The action runs when the message's button is used (then the message goes).
    void show(Message message, std::function<void()> onAction);
    void triggerAction();
    void showSuccess(const QString &text, std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
    void showFailure(const QString &text, std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
    void hideCurrent();

Q_SIGNALS:
    void changed();

private:
    std::optional<Message> m_current;
    std::function<void()> m_onAction;
    QTimer m_timer;
    bool m_autoHide;
};

extern const Provider<SnackBarMessenger> snackBarMessengerProvider;

// Shows the messenger's message floating at the bottom of its parent, 420 wide, above any
// dialog open over that window.
class SnackBarOverlay : public QWidget {
    Q_OBJECT
public:
    SnackBarOverlay(SnackBarMessenger &messenger, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void place();

    void follow(QWidget *parent);

    QPointer<SnackBarMessenger> m_messenger;
    QLabel *m_message;
    QWidget *m_busy;
    QPushButton *m_action;
    QPointer<QWidget> m_home; // the window it belongs to; an open dialog over it lends its own
};
