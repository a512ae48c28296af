#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>

class IconView;
class QLabel;

// A message floating at the bottom of its page: green for success, red for errors, with an
// optional bold title; it hides itself after its duration (not in test mode).
class AuthMessageBar : public QWidget {
    Q_OBJECT
public:
    enum class Kind { success, error };

    AuthMessageBar(bool autoHide, QWidget *page);

    void showMessage(Kind kind, const QString &title, const QString &text, std::chrono::milliseconds duration);
    Kind kind() const { return m_kind; }
    QString title() const;
    QString text() const;
    std::chrono::milliseconds duration() const { return m_duration; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    bool m_autoHide;
    Kind m_kind = Kind::success;
    std::chrono::milliseconds m_duration{0};
    IconView *m_icon;
    QLabel *m_title;
    QLabel *m_text;
    QTimer m_timer;
};
