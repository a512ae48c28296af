#include "features/settings/presentation/providers/logo_notifier.h"

const Provider<LogoNotifier> logoNotifierProvider{
    "logoNotifierProvider", [](ProviderContainer &c) { return std::make_shared<LogoNotifier>(&c); }};
