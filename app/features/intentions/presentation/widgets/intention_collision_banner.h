#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>

class ProviderContainer;
class QLabel;
class QVBoxLayout;
class QPushButton;

namespace intentions {

class AsyncCollisionCheck;

// Under the intention form's time field: whether the chosen time is free, already taken by an
// intention of the day, or outside the day's Mass times, with the day's free times as chips.
class IntentionCollisionBanner : public QWidget {
    Q_OBJECT
public:
    enum class Panel { None, Free, Collision, OutsideSchedule };

    IntentionCollisionBanner(ProviderContainer &container, const QDate &date, const QString &time,
                             std::function<void(const QString &)> onTimeSelected, QWidget *parent = nullptr);

    void setDateAndTime(const QDate &date, const QString &time);
    Panel panel() const { return m_panel; }
    QString title() const;
    QString text() const;
    // The free-time chips shown now, in order.
    QList<QPushButton *> chips() const { return m_chips; }
    // The check of the chosen time is still under way (the banner is hidden until it ends).
    bool isChecking() const;

Q_SIGNALS:
    // The banner shows the finished check of the chosen time (its height may have changed).
    void settled();

private:
    void watch();
    void render();

    ProviderContainer &m_container;
    QDate m_date;
    QString m_time;
    QString m_editedId;
    std::function<void(const QString &)> m_onTimeSelected;
    QPointer<QObject> m_check;
    QMetaObject::Connection m_connection;
    Panel m_panel = Panel::None;
    QWidget *m_frame;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_text;
    QLabel *m_chipsLabel;
    QWidget *m_chipRow;
    QList<QPushButton *> m_chips;
};

} // namespace intentions
