#pragma once

#include "kit/router/shell_frame.h"

#include <QPointer>

class FloatingAIFab;
class RealtimeActivator;
class SyncOverlay;

// The signed-in frame as the program shows it: the shell's own frame with the per-parish
// realtime holder beside it, both inside the sync overlay. While it lives, the session
// keep-alive, the realtime start-up with its watchdog and the background synchronisation run;
// they stop when it goes (sign-out, or the program closing).
class SignedInFrame : public ShellFrame {
    Q_OBJECT
public:
    SignedInFrame(ProviderContainer &container, ShellFrame *frame, QWidget *parent = nullptr);
    ~SignedInFrame() override;

    // The decorator of the program's wiring.
    static ShellFrame *wrap(ProviderContainer &container, ShellFrame *frame);

    ShellFrame *frame() const { return m_frame; }
    SyncOverlay *overlay() const { return m_overlay; }
    RealtimeActivator *activator() const { return m_activator; }
    FloatingAIFab *assistantButton() const { return m_fab; }

    void showPage(QWidget *page) override;
    void releasePage(QWidget *page) override;
    void setCurrentLocation(const QString &location) override;

private:
    // The engine's collaborators announce the session recoveries and the setup's changes.
    void relayCollaboratorSignals();

    QPointer<ProviderContainer> m_container;
    ShellFrame *m_frame;
    RealtimeActivator *m_activator;
    SyncOverlay *m_overlay;
    FloatingAIFab *m_fab = nullptr;
    Qt::ApplicationState m_lastState;
};
