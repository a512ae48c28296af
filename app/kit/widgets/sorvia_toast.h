#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QVariantAnimation;

enum class SorviaToastType { info, success, error, warning, undo };

// One floating message at the bottom of a window.
class SorviaToastBar : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString message;
        SorviaToastType type = SorviaToastType::info;
        std::chrono::milliseconds duration{3000};
        QString actionLabel; // empty: no action
        QString customIcon;  // empty: the kind's icon
        std::function<void()> onAction;
        // The page the toast speaks of: a toast with an action leaves once that page is left.
        QPointer<QWidget> page = {};
    };

    SorviaToastBar(const Content &content, int width, QWidget *window);

    const Content &content() const { return m_content; }
    // The width of the bar itself (the widget adds room for the shadow).
    int barWidth() const { return m_width; }
    // The message as shown: at most three lines, the last cut with an ellipsis.
    QString shownMessage() const;
    QPushButton *actionButton() const { return m_action; }
    // A toast with an action also leaves when its page is left; every toast after its time.
    bool belongsToPage() const { return m_action != nullptr && m_content.page; }
    QString iconName() const { return m_iconName; }

    // Hides the toast at once and releases it.
    void removeNow();
    // Fades out (when animations play), then removes it.
    void close();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    Content m_content;
    QString m_iconName;
    QLabel *m_message;
    QPushButton *m_action = nullptr;
    QTimer *m_timer = nullptr;
    int m_width;
    int m_dragStartX = -1;
    int m_dragOffset = 0;
    bool m_closing = false;
};

// The system's one transient message. Showing a toast replaces any toast of the window at
// once; a context that is gone or hidden shows nothing.
class SorviaToast {
public:
    static constexpr int bottomMargin = 16;

    static void show(QWidget *context, const QString &message, SorviaToastType type, std::chrono::milliseconds duration,
                     const QString &actionLabel = {}, const QString &customIcon = {},
                     std::function<void()> onAction = {});

    static void success(QWidget *context, const QString &message,
                        std::chrono::milliseconds duration = std::chrono::seconds(3));
    static void info(QWidget *context, const QString &message,
                     std::chrono::milliseconds duration = std::chrono::seconds(3));
    static void error(QWidget *context, const QString &message);
    static void warning(QWidget *context, const QString &message);
    // "Cofnij" closes it, then runs the callback; it goes after its time or when the page is left.
    static void undo(QWidget *context, const QString &message, std::function<void()> onUndo);

    static int responsiveWidth(QWidget *context);
    static int responsiveWidth(int screenWidth);

    static QColor accentColor(SorviaToastType type);
    static QString iconName(SorviaToastType type);

    // The toast shown over the context's window, or none.
    static SorviaToastBar *current(QWidget *context);
};
