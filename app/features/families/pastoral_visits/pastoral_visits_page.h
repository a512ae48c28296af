#pragma once

#include "kit/feedback/page_feedback.h"
#include "features/families/pastoral_visits/pastoral_visit_route.h"

#include <QWidget>

class ProviderContainer;
class FigureRow;
class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class Router;

namespace families {

class KoledaRouteDelegate;
class KoledaRouteModel;

// One day of the pastoral visit along one street: the route in the chosen house-number order,
// the estimated time, the pulpit announcement, each visit's outcome and note, and the day's
// CSV. Outcomes and notes live only as long as the page is open.
class PastoralVisitsPage : public QWidget {
    Q_OBJECT
public:
    PastoralVisitsPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    const PastoralVisitsState &state() const { return m_state; }
    const PastoralVisitRoute &route() const { return m_route; }
    KoledaRouteModel *routeModel() const { return m_model; }
    FigureRow *figures() const { return m_figures; }
    QString feedbackText() const { return m_feedback.text(); }

    // What the controls do (tests call them too).
    void selectStreet(const QString &street);
    void setStrategy(KoledaStreetStrategy strategy);
    void setPriestText(const QString &text);
    void setVisitDate(const QDate &date);
    void setStartTime(const QTime &time);
    void setMinutesPerVisit(int minutes);
    void setSearchText(const QString &text);
    void setStatusFilter(std::optional<KoledaVisitStatus> status);
    void setStatus(const QString &familyId, KoledaVisitStatus status);
    void setNote(const QString &familyId, const QString &text);
    void copyAnnouncement();
    void exportCsv();

private:
    void buildUi();
    void rebuild();
    void render();
    void fitList();
    void pickDate();
    void pickTime();
    void editNote(const QString &familyId);
    void chooseStatus(const QString &familyId, const QPoint &globalPos);
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ProviderContainer &m_container;
    Router *m_router;
    KoledaRoutePlannerService m_planner;
    PastoralVisitsState m_state;
    PastoralVisitRoute m_route;
    PageFeedback m_feedback;
    bool m_testMode;

    QComboBox *m_street = nullptr;
    QComboBox *m_strategy = nullptr;
    QLineEdit *m_priest = nullptr;
    QPushButton *m_date = nullptr;
    QPushButton *m_time = nullptr;
    QComboBox *m_minutes = nullptr;
    FigureRow *m_figures = nullptr;
    QLabel *m_announcement = nullptr;
    QBoxLayout *m_filterLayout = nullptr;
    QLineEdit *m_search = nullptr;
    QList<QPushButton *> m_chips;
    QLabel *m_heading = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QListView *m_list = nullptr;
    KoledaRouteModel *m_model = nullptr;
    KoledaRouteDelegate *m_delegate = nullptr;
    bool m_narrowRows = false;
};

} // namespace families
