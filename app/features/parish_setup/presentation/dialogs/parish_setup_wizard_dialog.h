#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"
#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;
class LiquidHoverExpandButton;
class ParishDetailsStep;
namespace intentions {
class MassSchedulesWatch;
}

// The seven-step setup of a parish: welcome, parish details, logo, signature, Mass hours,
// priests and summary, with the header, progress, step chips, error line and navigation
// buttons around them. The steps edit the setup state; "Zapisz" and "Zapisz i zakończ" save it.
// A parish without a usable name cannot simply be left: closing asks first.
class ParishSetupWizardDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int stepCount = 7;

    explicit ParishSetupWizardDialog(ProviderContainer &container, QWidget *parent = nullptr);
    ~ParishSetupWizardDialog() override;

    // Shows the wizard over the context's window (a tap outside does not close it); completes
    // when it closed.
    static QFuture<void> open(ProviderContainer &container, QWidget *context);

    // The dialog's size for a window of that size: 90 % of the width but at most 720, 90 % of
    // the height.
    static QSize sizeFor(QSize window);
    static QString chipLabel(int step);
    static QString headerTitle(int step);
    // Done, for its chip: details with name, city and postal code; logo and signature with a
    // path; Masses with any Mass hour; priests with any priest; the other steps always.
    // Without a configuration, all.
    static bool isStepDone(int step, const std::optional<ParishConfiguration> &configuration, const QList<Priest> &priests,
                           bool hasMasses);

    int currentStep() const;
    bool configured() const;
    QWidget *currentStepWidget() const { return m_stepWidget; }
    ParishDetailsStep *detailsStep() const;

    // The buttons that exist now, by their label ("Dalej", "Wstecz", "Zapisz", …).
    QStringList buttonLabels() const;
    LiquidHoverExpandButton *buttonLabelled(const QString &label) const;
    QList<QPushButton *> chips() const { return m_chips; }
    QLabel *errorLine() const { return m_error; }
    QLabel *stepBadge() const { return m_badge; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *closeIcon() const;
    QProgressBar *progress() const { return m_progress; }

    void next();
    QFuture<void> saveAndClose();
    QFuture<void> finish();
    // Escape, the system back action: a configured parish closes; else the warning asks first.
    QFuture<void> requestClose();
    void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void rebuildChips();
    void rebuildButtons();
    void showStep(int step);
    std::optional<ParishConfiguration> shownConfiguration() const;
    bool stateAcceptsClose() const;
    void skipWelcomeWhenConfigured();
    void countMasses();

    ProviderContainer &m_container;
    QLabel *m_title;
    QLabel *m_badge;
    QWidget *m_close;
    QProgressBar *m_progress;
    QList<QPushButton *> m_chips;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_stepWidget = nullptr;
    int m_shownStep = -1;
    QPointer<ParishDetailsStep> m_details;
    QLabel *m_error;
    QHBoxLayout *m_buttons;
    QList<LiquidHoverExpandButton *> m_buttonList;
    bool m_closed = false;
    bool m_firstShow = true;
    intentions::MassSchedulesWatch *m_masses;
    bool m_hasMasses = false;
};
