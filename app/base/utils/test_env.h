#pragma once

#include <functional>

// True while the process runs under the test runner (SORVIA_TEST_MODE present, whatever its value).
bool isTestEnvImpl();

// Runs the task on the event loop after the current work, without waiting for it or seeing its errors.
void backgroundRun(std::function<void()> task);
