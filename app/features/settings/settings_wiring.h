#pragma once

class ProviderContainer;

// What the settings feature puts into the program's shared hooks: the full synchronisation
// readies the logo and signature files for printing after its run.
void installSettingsWiring(ProviderContainer &container);
