#pragma once

#include <QPointer>
#include <QWidget>

class ProviderContainer;
class ParishRealtimeController;

// An invisible part of the signed-in shell: while it is shown it holds the per-parish
// realtime channel and the synchronisation runs it starts. Does nothing in test mode.
class RealtimeActivator : public QWidget {
    Q_OBJECT
public:
    explicit RealtimeActivator(ProviderContainer &container, QWidget *parent = nullptr);
    ~RealtimeActivator() override;

    ParishRealtimeController *controller() const { return m_controller; }
    QSize sizeHint() const override { return {0, 0}; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applicationStateChanged(Qt::ApplicationState state);

    ParishRealtimeController *m_controller = nullptr;
    Qt::ApplicationState m_lastState;
};
