#include "core/providers/test_switch.h"

#include "core/utils/test_env.h"
#include "main.h"

bool isTestModeOrEnv(ProviderContainer &c) { return isTestEnvImpl() || testModeProvider(c); }
