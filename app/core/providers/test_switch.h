#pragma once

class ProviderContainer;

// True while a test has switched test mode on or the process runs under the test runner:
// no toasts, dialogs, timers or suggestions then.
bool isTestModeOrEnv(ProviderContainer &c);
