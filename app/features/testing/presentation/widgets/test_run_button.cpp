/*
 * A push button with two looks, idle and running, which setRunning switches as a whole: enabled
 * state, spinner, icon and text change together. The constructor ends by calling it, so the idle
 * look is set up in one place.
 */
#include "features/testing/presentation/widgets/test_run_button.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/busy_indicator.h"

#include <QHBoxLayout>

TestRunButton::TestRunButton(const QString &iconName, const QString &label, const QColor &background, QWidget *parent)
    : QPushButton(parent), m_iconName(iconName), m_label(label), m_spinner(new BusyIndicator(16, 2, Qt::white, true, this))
{
    setObjectName(QStringLiteral("runTestButton"));
    setMinimumHeight(40);
    // The disabled colour is the same background at alpha 150 of 255, about 59 %, so a running
    // button looks faded but keeps its hue.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                                 "padding: 8px 16px; font-weight: 600; }"
                                 "QPushButton:disabled { background: %2; color: white; }")
                      .arg(background.name(), cssColor(QColor(background.red(), background.green(), background.blue(), 150))));
    // The layout holds only the spinner, pinned to the left by the stretch; the button paints its
    // icon and text itself.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 0, 0);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    row->addStretch();
    setRunning(false);
}

void TestRunButton::setRunning(bool running)
{
    m_running = running;
    setEnabled(!running);
    m_spinner->setVisible(running);
    setIcon(running ? QIcon() : QIcon(sorviaIcon(m_iconName, Qt::white, 18, devicePixelRatioF())));
    setText(running ? QStringLiteral("Testowanie...") : m_label);
}
