#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"

#include <QDate>
#include <QFuture>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class QStackedWidget;

namespace intentions {

// "Powiadomienia i Przypomnienia na Dzień": every intention of one day with its ready SMS
// reminder, to copy or send one after the other. Writes nothing.
class DailyRemindersBatchDialog : public QWidget {
    Q_OBJECT
public:
    DailyRemindersBatchDialog(ProviderContainer &container, const QDateTime &initialDay, QWidget *parent = nullptr);

    const QDate &selectedDay() const { return m_day; }
    // Changes the day and lists it again; completes when the list is shown.
    QFuture<void> selectDay(const QDate &day);
    QFuture<void> reload();
    const QList<Intention> &items() const { return m_items; }
    // What the list shows: the empty-day or missing-parish sentence, or one text per panel.
    QStringList shownTexts() const;
    QFuture<void> copyReminder(int index);
    QFuture<void> sendReminder(int index);
    QLabel *dayLabel() const { return m_dayLabel; }
    const QString &lastMessage() const { return m_lastMessage; }

private:
    void showList();
    void message(const QString &text);

    ProviderContainer &m_c;
    QDate m_day;
    quint64 m_run = 0;
    QList<Intention> m_items;
    QLabel *m_dayLabel;
    QStackedWidget *m_states;
    QLabel *m_empty;
    QVBoxLayout *m_panels;
    QString m_lastMessage;
};

void showDailyRemindersBatchDialog(QWidget *parent, ProviderContainer &container, const QDateTime &initialDay);

} // namespace intentions
