#pragma once

#include "kit/feedback/page_feedback.h"
#include "features/families/parishioners/registered_parishioners.h"

#include <QWidget>

#include <functional>

class FigureRow;
class ProviderContainer;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class Router;

namespace families {

class ParishionerCardDelegate;
class ParishionerListModel;

// The households of the card file as the parish's registered parishioners: figures, a search,
// a filter by whether the record reached the backend, and a report copied to the clipboard.
// It reads only.
class RegisteredParishionersPage : public QWidget {
    Q_OBJECT
public:
    // `now` gives the report's time; the clock by default.
    RegisteredParishionersPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr,
                               std::function<QDateTime()> now = {});

    const QList<RegisteredParishionerModel> &rows() const { return m_rows; }
    const QList<RegisteredParishionerModel> &shownRows() const { return m_shown; }
    const QString &searchQuery() const { return m_query; }
    const QString &statusFilter() const { return m_filter; }
    // "rows", "hydrating", "no_match" or "empty".
    const QString &bodyKey() const { return m_bodyKey; }
    QString feedbackText() const { return m_feedback.text(); }
    FigureRow *figures() const { return m_figures; }
    ParishionerListModel *listModel() const { return m_model; }

    void setSearchText(const QString &text);
    void setStatusFilter(const QString &filter);
    void exportCsv();
    void verify(const QString &id);

private:
    void buildUi();
    void rebuild();
    void fitList();
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ProviderContainer &m_container;
    Router *m_router;
    std::function<QDateTime()> m_now;
    PageFeedback m_feedback;
    QList<RegisteredParishionerModel> m_rows;
    QList<RegisteredParishionerModel> m_shown;
    QString m_query;
    QString m_filter = QStringLiteral("all");
    QString m_bodyKey;

    FigureRow *m_figures = nullptr;
    QBoxLayout *m_filterLayout = nullptr;
    QLineEdit *m_search = nullptr;
    QList<QPushButton *> m_chips;
    QLabel *m_heading = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    ParishionerListModel *m_model = nullptr;
    ParishionerCardDelegate *m_delegate = nullptr;
};

} // namespace families
