#include "base/utils/test_env.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtGlobal>

bool isTestEnvImpl()
{
    return qEnvironmentVariableIsSet("SORVIA_TEST_MODE");
}

void backgroundRun(std::function<void()> task)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [task = std::move(task)] {
        try {
            task();
        } catch (...) {
            // A follow-up task's failure is not the caller's concern.
        }
    });
}
