#pragma once

#include "core/data/parish_polish_directory_data.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class ProviderContainer;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class WrapRow;

namespace parish_directory {

class ExploreParishesNotifier;

// The pause after the last keystroke before the explorer searches; tests drive their own.
class SearchDelay {
public:
    virtual ~SearchDelay() = default;
    // Replaces any pending run.
    virtual void restart(std::function<void()> run) = 0;
    virtual void cancel() = 0;
};

class TimerSearchDelay : public SearchDelay {
public:
    explicit TimerSearchDelay(int ms = 300);
    void restart(std::function<void()> run) override;
    void cancel() override { m_timer.stop(); }

private:
    QTimer m_timer;
    std::function<void()> m_run;
};

// The explorer of the national parish directory, with a home parish that the user may switch
// for this visit.
class ExploreParishesPage : public QWidget {
    Q_OBJECT
public:
    static const QStringList &dioceses();

    ExploreParishesPage(ProviderContainer &container, std::unique_ptr<SearchDelay> delay = {},
                        QWidget *parent = nullptr);
    ~ExploreParishesPage() override;

    const PolishParishDirectoryEntry &homeParish() const { return m_home; }
    QLineEdit *searchField() const { return m_search; }
    void switchActiveParish(const PolishParishDirectoryEntry &entry);
    void clearFilters();

private:
    void render();
    QWidget *homeCard();
    QWidget *resultCard(const PolishParishDirectoryEntry &entry);
    void orderIntention();
    void renderChips();

    ProviderContainer &m_container;
    ExploreParishesNotifier &m_notifier;
    std::unique_ptr<SearchDelay> m_delay;
    PolishParishDirectoryEntry m_home;
    QLineEdit *m_search;
    QVBoxLayout *m_homeSlot;
    WrapRow *m_chips;
    QVBoxLayout *m_results;
    bool m_pending = false;
};

} // namespace parish_directory
