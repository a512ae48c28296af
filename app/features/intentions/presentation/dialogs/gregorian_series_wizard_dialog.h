#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/gregorian_day_entry.h"

#include <QDateTime>
#include <QFuture>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace intentions {

// "Kreator Mszy Gregoriańskich": the data of the series, the thirty planned days with their
// collisions (each day's time can be changed), the save and the schedule card.
class GregorianSeriesWizardDialog : public QWidget {
    Q_OBJECT
public:
    // Without a start date the series starts 24 hours from now.
    explicit GregorianSeriesWizardDialog(ProviderContainer &container, std::optional<QDateTime> startDate = std::nullopt,
                                         QWidget *parent = nullptr);

    int step() const { return m_step; }
    bool isSaved() const { return m_saved; }
    bool isBusy() const { return m_busy; }
    const QString &seriesId() const { return m_seriesId; }
    const QDateTime &startDate() const { return m_start; }
    const QList<GregorianDayEntry> &schedule() const { return m_schedule; }
    // The parish's schedule hours are still being read for the time fields.
    bool isReadingScheduleTimes() const { return m_timesRuns > 0; }
    // The last message shown (green or red), for the screen and its tests.
    const QString &lastMessage() const { return m_lastMessage; }

    void setStartDate(const QDate &date);
    // The step actions; each completes when its work is done.
    QFuture<void> generate();
    QFuture<void> save();
    QFuture<void> print();
    void back();
    // The day's time as the edit dialog returns it: a blank text changes nothing.
    void changeDayTime(int index, const QString &time);

    QLineEdit *deceasedField() const { return m_deceased; }
    QLineEdit *orderedByField() const { return m_orderedBy; }
    QLineEdit *offeringField() const { return m_offering; }
    QLineEdit *weekdayTimeField() const { return m_weekdayTime; }
    QLineEdit *sundayTimeField() const { return m_sundayTime; }
    QComboBox *priestChoice() const { return m_priest; }
    QCheckBox *paidBox() const { return m_paid; }
    QLabel *deceasedError() const { return m_deceasedError; }
    QLabel *orderedByError() const { return m_orderedByError; }
    QLabel *endDateLabel() const { return m_endLabel; }
    QLabel *collisionSummary() const { return m_collisions; }
    QPushButton *actionButton() const { return m_action; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *closeButton() const { return m_cancel; }

Q_SIGNALS:
    void finished(bool saved);
    void seriesSaved();

private:
    void buildForm(QWidget *page);
    void loadPriests();
    void loadScheduleTimes();
    void showStep();
    void rebuildSchedule();
    void editDay(int index);
    void setBusy(bool on);
    void message(const QString &text, bool error);
    void closeWizard();

    ProviderContainer &m_c;
    int m_step = 0;
    QDateTime m_start;
    QString m_seriesId;
    std::optional<QString> m_priestId;
    std::optional<QString> m_priestName;
    QList<GregorianDayEntry> m_schedule;
    bool m_busy = false;
    bool m_saved = false;
    bool m_timesTyped = false;
    int m_timesRuns = 0;
    QString m_lastMessage;

    QList<QLabel *> m_stepLabels;
    QStackedWidget *m_pages;
    QLineEdit *m_deceased;
    QLineEdit *m_orderedBy;
    QLineEdit *m_offering;
    QLineEdit *m_weekdayTime;
    QLineEdit *m_sundayTime;
    QComboBox *m_priest;
    QProgressBar *m_priestLoading;
    QCheckBox *m_paid;
    QLabel *m_deceasedError;
    QLabel *m_orderedByError;
    QLabel *m_startLabel;
    QLabel *m_endLabel;
    QLabel *m_scheduleTitle;
    QLabel *m_collisions;
    QVBoxLayout *m_dayRows;
    QLabel *m_summaryName;
    QLabel *m_summaryPeriod;
    QLabel *m_summaryId;
    QLabel *m_message;
    QPushButton *m_back;
    QPushButton *m_cancel;
    QPushButton *m_action;
};

// Opens the wizard; the future yields whether a series was saved while it was open.
QFuture<bool> showGregorianSeriesWizard(QWidget *parent, ProviderContainer &container,
                                        std::optional<QDateTime> startDate = std::nullopt);

} // namespace intentions
