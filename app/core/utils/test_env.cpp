/*
 * Detects test mode by a variable's mere presence, and queues tasks on the calling thread's event
 * loop, discarding their exceptions.
 */
#include "core/utils/test_env.h"

#include <QTimer>
#include <QtGlobal>

bool isTestEnvImpl() { return qEnvironmentVariableIsSet("SORVIA_TEST_MODE"); }

void backgroundRun(std::function<void()> task)
{
    QTimer::singleShot(0, [task = std::move(task)] {
        try {
            task();
        } catch (...) {
        }
    });
}
