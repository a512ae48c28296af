#pragma once

#include "features/sync/presentation/providers/app_health_provider.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

enum class HealthLevel;

class DataQualityNotifier;
class ProviderContainer;
class QVBoxLayout;

// The home page's panel on the health of the parish's data: score, counts, a summary and
// the ways to repair and rescan.
class DatabaseHealthCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int compactBelowWidth = 600;

    DatabaseHealthCard(ProviderContainer &container, QWidget *parent = nullptr);

    struct Band {
        QColor color;
        QColor background;
    };
    // Good from 95, fair from 80, poor below.
    static Band bandFor(double score);
    bool isCompact() const { return m_compact; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QString text(const char16_t *pl, const char16_t *it, const char16_t *en) const;

    ProviderContainer &m_container;
    QPointer<DataQualityNotifier> m_notifier;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    bool m_compact = false;
};

// The state of the local database, the outbox and the replication, with a forced run.
class AppHealthStatusDialog : public QWidget {
    Q_OBJECT
public:
    explicit AppHealthStatusDialog(ProviderContainer &container, QWidget *parent = nullptr);
    // 580 wide from a 720 wide window, else 95 % of it; at most 92 % of its height.
    static QSize sizeFor(QSize window, int contentHeight);
    // The text of a record area's chip.
    static QString chipText(HealthLevel level, bool offline);
    void forceSync();

Q_SIGNALS:
    void closeRequested();

private:
    void rebuild();

    ProviderContainer &m_container;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    // What the content was built from: a sync's progress steps that change none of it keep it.
    struct Shown {
        AppHealth health;
        bool syncing = false;
        bool offline = false;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
};

// Opens the app health dialog over the context's window and returns at once.
void showAppHealthStatusDialog(QWidget *context, ProviderContainer &container);
