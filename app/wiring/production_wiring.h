#pragma once

class ProviderContainer;

// The program's wiring: which real service fills each hook of the shared places, which
// providers the program replaces, what the signed-in frame starts, and which areas register
// their steps of the sign-out reset. The program installs it once, before the root view reads
// any provider; tests build exactly this to check it.
void installProductionWiring(ProviderContainer &container);
