#include "main.h"

const Provider<bool> testModeProvider{"testModeProvider",
                                      [](ProviderContainer &) { return std::make_shared<bool>(false); }};
