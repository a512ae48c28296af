/*
 * Reads the SORVIA_TEST_MODE environment variable when the provider builds its value; only the
 * exact text "1" gives true, so "true" or an unset variable gives false.
 */
#include "base/config/test_mode.h"

const Provider<bool> testModeProvider{"testModeProvider", [](ProviderContainer &) {
                                          return std::make_shared<bool>(qEnvironmentVariable("SORVIA_TEST_MODE") ==
                                                                        QLatin1String("1"));
                                      }};
