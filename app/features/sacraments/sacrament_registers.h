#pragma once

class ProviderContainer;

// Puts the registers' repositories where shared screens look for them (the act-number
// suggestion) and registers their sign-out resets. Installed by the program's wiring before
// the providers are first read.
void installSacramentRegisters(ProviderContainer &container);
