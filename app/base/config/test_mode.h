#pragma once

#include "base/providers/provider_container.h"

// True while the program runs under the test runner (SORVIA_TEST_MODE=1): no timers, realtime,
// dialogs or remote calls. Tests may also override it.
extern const Provider<bool> testModeProvider;
