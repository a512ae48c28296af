#pragma once

#include <QDateTime>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>

class LiquidHoverExpandButton;
class LiquidSearchField;
class ProviderContainer;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;
class SavedViewsFilterBar;
struct ParishRecordDto;

namespace intentions {

// The running local time, "HH:mm:ss", in a small tinted box.
class LiveClock : public QWidget {
    Q_OBJECT
public:
    explicit LiveClock(bool compact, QWidget *parent = nullptr);
    QString text() const;

private:
    void tick();
    QLabel *m_time;
    QTimer *m_timer;
};

// The calendar page's header: month navigation, clock, undo and redo, search, paid filter and
// the page's actions. Wide and narrow forms; the narrow one below 600 px.
class IntentionsCalendarHeader : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> previous;
        std::function<void()> next;
        std::function<void()> today;
        std::function<void()> add;
    };

    IntentionsCalendarHeader(ProviderContainer &container, Callbacks callbacks, QWidget *parent = nullptr);

    void setFocusedDay(const QDateTime &day);
    QString monthLabel() const;
    bool isNarrow() const;
    // The page switches the form with the window's width class.
    void setNarrow(bool narrow);
    // The least width the wide form shows in without cutting its tools.
    int wideMinimumWidth() const;

    QFuture<void> exportIntentionsToCsv();
    void downloadIntentionTemplateCsv();
    QFuture<void> importIntentionsFromCsv();
    QFuture<void> scanIntentionsOcr();
    void openReminders();
    // Runs an entry of the narrow menu by its value.
    void chooseMenuEntry(const QString &value);
    QMenu *buildNarrowMenu();
    QMenu *buildPaidFilterMenu();
    QMenu *buildPrintMenu();

    SavedViewsFilterBar *presetBar(bool narrow) const { return narrow ? m_narrowPresets : m_widePresets; }
    LiquidHoverExpandButton *filterButton() const { return m_filterButton; }
    LiquidSearchField *searchField(bool narrow) const { return narrow ? m_narrowSearch : m_wideSearch; }
    QToolButton *previousButton(bool narrow) const { return narrow ? m_narrowPrev : m_widePrev; }
    QToolButton *nextButton(bool narrow) const { return narrow ? m_narrowNext : m_wideNext; }

private:
    friend QFuture<void> storeScannedIntentions(ProviderContainer &, QPointer<IntentionsCalendarHeader>, QString,
                                                QList<ParishRecordDto>);
    QWidget *buildWide();
    QWidget *buildNarrow();
    void refreshFilter();
    void afterUndoRedo();
    void showMessage(const QString &message, bool success);

    ProviderContainer &m_container;
    Callbacks m_callbacks;
    QDateTime m_focusedDay;
    QStackedWidget *m_forms;
    QLabel *m_wideMonth = nullptr;
    QLabel *m_narrowMonth = nullptr;
    QToolButton *m_widePrev = nullptr;
    QToolButton *m_wideNext = nullptr;
    QToolButton *m_narrowPrev = nullptr;
    QToolButton *m_narrowNext = nullptr;
    LiquidHoverExpandButton *m_filterButton = nullptr;
    LiquidSearchField *m_wideSearch = nullptr;
    LiquidSearchField *m_narrowSearch = nullptr;
    SavedViewsFilterBar *m_widePresets = nullptr;
    SavedViewsFilterBar *m_narrowPresets = nullptr;
};

} // namespace intentions
