#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class ParishDetailsStep;

// "Ustawienia parafii": the parish details, Mass hours and priests steps of the wizard as
// three tabs, and one button that saves the parish configuration.
class ParishSetupStepperPage : public QWidget {
    Q_OBJECT
public:
    explicit ParishSetupStepperPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~ParishSetupStepperPage() override;

    QFuture<void> save();

    QTabBar *tabs() const { return m_tabs; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *banner() const { return m_banner; }
    ParishDetailsStep *detailsStep() const;
    // "loading", "error" or "tabs".
    QString shownView() const;

private:
    void refresh();

    ProviderContainer &m_container;
    QTabBar *m_tabs;
    QStackedWidget *m_views;
    QStackedWidget *m_tabPages;
    QLabel *m_stateError;
    QLabel *m_banner;
    QPushButton *m_save;
    QPointer<ParishDetailsStep> m_details;
};
