#include "core/providers/test_switch.h"

#include "base/utils/test_env.h"
#include "base/config/test_mode.h"

bool isTestModeOrEnv(ProviderContainer &c) { return isTestEnvImpl() || testModeProvider(c); }
