#pragma once

#include <QPointer>
#include <QWidget>

class ProviderContainer;
class QLabel;
class QProgressBar;

// Wraps the signed-in shell's pages: keeps the first synchronisation check alive while the
// shell is shown and shows its child; while a pull runs, a slim strip under it tells how far
// the pull has come.
class SyncOverlay : public QWidget {
    Q_OBJECT
public:
    SyncOverlay(ProviderContainer &container, QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    // The strip's text while a pull runs; empty when none does.
    QString progressText() const;

private:
    void statusChanged();
    void pullProgress(const QString &table, int rows);

    QPointer<ProviderContainer> m_container;
    QWidget *m_child;
    QWidget *m_strip;
    QProgressBar *m_bar;
    QLabel *m_label;
};
