#pragma once

#include "kit/feedback/page_feedback.h"
#include "base/providers/provider_container.h"
#include "features/analytics/domain/analytics_models.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// The parish office's statistics: filter bar, headline figures, insights and the tabs.
class AnalyticsDashboardPage : public QWidget {
    Q_OBJECT
public:
    explicit AnalyticsDashboardPage(ProviderContainer &container, QWidget *parent = nullptr);

    // The menu's "copy_summary": the summary on the clipboard and the toast.
    void copySummary();
    void refresh();
    // Opens the selection of comparison years; returns the dialog's content.
    QWidget *openComparisonDialog();
    QString feedbackText() const { return m_feedback.text(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *buildHeader(const ComprehensiveAnalyticsData &data);
    QWidget *buildTopBar(const ComprehensiveAnalyticsData &data);
    QWidget *buildQuickStats(const ComprehensiveAnalyticsData &data);
    QWidget *buildInsights(const QList<AiInsightItem> &insights);
    QWidget *buildTabBar(AnalyticsTab active);
    QWidget *buildTab(const ComprehensiveAnalyticsData &data);
    QWidget *buildOverview(const ComprehensiveAnalyticsData &data);
    QWidget *buildMultiYear(const ComprehensiveAnalyticsData &data);
    QWidget *sacramentsChart(const ComprehensiveAnalyticsData &data);
    QWidget *offeringsChart(const ComprehensiveAnalyticsData &data);
    void fillMultiYearTable(const ComparativeAnalyticsData &data);
    QList<int> selectorYears() const;

    ProviderContainer &m_container;
    PageFeedback m_feedback;
    QVBoxLayout *m_content = nullptr;
    QPointer<QWidget> m_body;
    // View state of the views shown, reset when the filter changes.
    std::optional<AnalyticsFilter> m_shownFilter;
    bool m_wide = true;
    AnalyticsChartVisualType m_sacramentsChart = AnalyticsChartVisualType::bar;
    AnalyticsChartVisualType m_offeringsChart = AnalyticsChartVisualType::pie;
    bool m_insightsExpanded = false;
    QString m_sortKey = QStringLiteral("default");
    QString m_search;
    QPointer<QTableWidget> m_multiYearTable;
};
