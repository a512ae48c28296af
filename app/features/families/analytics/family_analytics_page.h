#pragma once

#include "features/families/analytics/family_analytics.h"

#include <QPointer>
#include <QWidget>

class ProviderContainer;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace families {

// The statistics of the parish card file: four summary cards and three charts (age groups,
// growth over twelve months, functions in the family).
class FamilyAnalyticsPage : public QWidget {
    Q_OBJECT
public:
    explicit FamilyAnalyticsPage(ProviderContainer &container, QWidget *parent = nullptr);

    // "loading", "error" or "data".
    QString stateKey() const;
    QString errorText() const;
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow();
    void render();
    void showData(const FamilyAnalyticsData &data);

    ProviderContainer &m_container;
    QPointer<FamilyAnalyticsValue> m_value;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_dataHost = nullptr;
    QVBoxLayout *m_dataLayout = nullptr;
    QWidget *m_view = nullptr;
    std::optional<FamilyAnalyticsData> m_shown;
    bool m_narrow = false;
};

} // namespace families
