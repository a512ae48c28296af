#pragma once

#include "features/dashboard/domain/models/data_quality_models.h"

#include <QColor>
#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class DataQualityNotifier;
class LiquidHoverExpandButton;
class ProviderContainer;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// The screen on which the user works through the data-quality report: score, filters, one
// card per finding and the repairs. Its view state lives only while it is open.
class DataQualityRepairDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int compactBelowWidth = 700;

    // Opens over the context's window; the future ends when the dialog closes.
    static QFuture<void> open(QWidget *context, ProviderContainer &container);

    explicit DataQualityRepairDialog(ProviderContainer &container, QWidget *parent = nullptr);

    // Size and margins of the dialog for a window of this size.
    struct Geometry {
        QSize size;
        QMargins margins;
        bool compact = false;
    };
    static Geometry geometryFor(QSize window);

    // Green at 95 and above, amber at 80 and above, the error colour below.
    static QColor scoreColor(double score, const QColor &errorColor);
    static QString registerLabel(DataQualityTargetType type);
    static QString categoryLabel(DataQualityIssueCategory category);
    static QString hintFor(const QString &columnKey);
    static QStringList quickPicksFor(const QString &columnKey);

    // The issues the list shows now, in report order.
    QList<DataQualityIssue> visibleIssues() const;
    std::optional<DataQualityIssueCategory> selectedCategory() const { return m_selectedCategory; }
    bool autoFixOnly() const { return m_autoFixOnly; }
    const QSet<QString> &resolvedIds() const { return m_resolvedIds; }
    const QSet<QString> &justFixedIds() const { return m_justFixedIds; }

    // The steps the cards and bars start (also for tests).
    void selectAll();
    void toggleAutoFixOnly();
    void toggleCategory(DataQualityIssueCategory category);
    void fixSingle(const DataQualityIssue &issue);
    // Opens the manual-entry dialog over this one.
    void openManualEntry(const DataQualityIssue &issue);
    void saveManual(const DataQualityIssue &issue, const QString &text);
    void fixAll();
    void rescan(bool useAssistant);

Q_SIGNALS:
    void closeRequested();

private:
    void rebuild();
    QWidget *buildHeader();
    QWidget *buildLoading();
    QWidget *buildError(const QString &error);
    QWidget *buildClean(const DataQualityReport &report);
    QWidget *buildSummary(const DataQualityReport &report, int visible);
    QWidget *buildFilters(const DataQualityReport &report);
    QWidget *buildCard(const DataQualityIssue &issue);
    QWidget *buildBottomBar(const QList<DataQualityIssue> &visible);
    void fillList();
    void markFixed(const QString &issueId, std::function<void()> after = {});
    void showSnack(const QString &text, bool error, int ms = 4000, bool success = false);
    void clearMarks();

    ProviderContainer &m_container;
    QPointer<DataQualityNotifier> m_notifier;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_bodyContent = nullptr;
    QVBoxLayout *m_list = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<DataQualityIssue> m_listIssues;
    int m_listShown = 0;

    std::optional<DataQualityIssueCategory> m_selectedCategory;
    bool m_autoFixOnly = false;
    bool m_isBatchFixing = false;
    QSet<QString> m_savingIds;
    QSet<QString> m_justFixedIds;
    QSet<QString> m_collapsingIds;
    QSet<QString> m_resolvedIds;
};

// The small form over the repair dialog for a value the user types.
class DataQualityManualEntryDialog : public QWidget {
    Q_OBJECT
public:
    DataQualityManualEntryDialog(const DataQualityIssue &issue, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    QString errorText() const;
    // Checks and, when the value is not blank, emits saved with the trimmed text.
    void trySave();

Q_SIGNALS:
    void saved(const QString &text);
    void cancelled();

private:
    QLineEdit *m_field;
    class QLabel *m_error;
};
