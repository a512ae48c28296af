#pragma once

#include <QPushButton>

class BusyIndicator;

// The start button of a diagnostic panel: its icon and label when idle; while a test runs a
// small spinner and "Testowanie...", and no presses.
class TestRunButton : public QPushButton {
    Q_OBJECT
public:
    TestRunButton(const QString &iconName, const QString &label, const QColor &background, QWidget *parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const { return m_running; }

private:
    QString m_iconName;
    QString m_label;
    BusyIndicator *m_spinner;
    bool m_running = false;
};
