#pragma once

#include "features/intentions/domain/entities/intention.h"
#include "features/intentions/domain/entities/mass.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>

class ProviderContainer;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace intentions {

class IntentionCard;
class IntentionMonthCalendar;
class IntentionsCalendarHeader;

// One day of the calendar: its Masses with the intentions booked for each, the intentions that
// match no Mass and the hours of the weekly schedule. `listTab` is the narrow window's list.
class IntentionDayView : public QWidget {
    Q_OBJECT
public:
    IntentionDayView(ProviderContainer &container, bool listTab, QWidget *parent = nullptr);

    void showDay(const QDate &day, const QList<Intention> &filtered, const QList<Mass> &masses);
    QDate day() const { return m_day; }
    // Drops the day's widgets; the next showDay makes them anew.
    void release();
    // The cards made so far: those of the part in view and above it, and a little below.
    QList<IntentionCard *> cards() const;
    // The texts shown now, top to bottom (headings, slot rows, empty notes, chips), for tests.
    QStringList texts() const;

    // The intentions of the day grouped by trimmed time, and those matching no Mass.
    static QHash<QString, QList<Intention>> byTime(const QList<Intention> &dayIntentions);
    static QList<Intention> unmatched(const QList<Intention> &dayIntentions, const QList<Mass> &dayMasses);

Q_SIGNALS:
    void addRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void rebuildHours();
    // A Mass's slot with its header; the cards booked for it go into m_slot after it.
    QWidget *massSlot(const Mass &mass, bool none, QWidget *parent);
    QWidget *emptyState();
    // Makes the next `count` cards of the day (with the headings between them).
    void buildCards(int count);
    // The height of what is made of the day, at the view's width.
    int madeHeight();
    // Makes cards until what is made reaches `bottom` pixels.
    void buildCardsDownTo(int bottom);
    void fillView();
    void fillViewSoon();

    ProviderContainer &m_container;
    bool m_listTab;
    QDate m_day;
    QList<Intention> m_intentions;
    QList<Mass> m_masses;
    bool m_shown = false;
    QLabel *m_title = nullptr;
    QScrollArea *m_scroll;
    QWidget *m_hours;
    QWidget *m_emptyHours = nullptr;
    QPointer<QObject> m_hoursSource;
    // The hours under the day now (none when they are loading, failed or empty).
    std::optional<QStringList> m_hoursShown;
    QVBoxLayout *m_content = nullptr;
    QVBoxLayout *m_slot = nullptr;
    // What is still to be made of the day, in order; a step tells whether it made a card.
    std::deque<std::function<bool()>> m_pending;
    bool m_fillQueued = false;
    // The heights of the day's first items, which no later card changes: measured once each.
    const QVBoxLayout *m_measuredOf = nullptr;
    int m_measuredWidth = -1;
    int m_measuredItems = 0;
    int m_measuredHeight = 0;
};

// The intentions calendar: the month with its badges beside the selected day (two tabs on a
// narrow window), under the header with its actions.
class IntentionsCalendarPage : public QWidget {
    Q_OBJECT
public:
    explicit IntentionsCalendarPage(ProviderContainer &container, QWidget *parent = nullptr);

    IntentionsCalendarHeader *header() const { return m_header; }
    IntentionMonthCalendar *calendar() const;
    IntentionDayView *dayView() const;
    // Made when the page first shows narrow; null before.
    QTabWidget *mobileTabs() const { return m_tabs; }
    bool isNarrowLayout() const;
    // "error", "loading", "wide" or "narrow".
    QString shownBody() const;
    QLabel *errorLabel() const { return m_error; }
    QLabel *testMessageLabel() const { return m_testMessage; }
    void openAddDialog();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void onSaved();
    // The tabs of a narrow window, made the first time the page is narrow.
    void buildNarrow();
    void prepareWhileLoading(bool narrow);
    void connectCalendar(IntentionMonthCalendar *calendar);

    ProviderContainer &m_container;
    IntentionsCalendarHeader *m_header;
    QStackedWidget *m_body;
    QLabel *m_error;
    IntentionMonthCalendar *m_wideCalendar;
    IntentionDayView *m_wideDay;
    QTabWidget *m_tabs = nullptr;
    IntentionMonthCalendar *m_mobileCalendar = nullptr;
    QLabel *m_mobileTitle = nullptr;
    IntentionDayView *m_mobileDay = nullptr;
    IntentionDayView *m_mobileList = nullptr;
    QLabel *m_testMessage;
    bool m_wasNarrow = false;
};

} // namespace intentions
