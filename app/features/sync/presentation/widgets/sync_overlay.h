#pragma once

#include <QWidget>

class ProviderContainer;

// Wraps the signed-in shell's pages: keeps the first synchronisation check alive while the
// shell is shown and shows its child unchanged.
class SyncOverlay : public QWidget {
    Q_OBJECT
public:
    SyncOverlay(ProviderContainer &container, QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

private:
    QWidget *m_child;
};
