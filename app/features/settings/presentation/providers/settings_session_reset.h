#pragma once

// Registers with the sign-out reset what the settings hold of the signed-in account: the
// parish logo and signature states.
void registerSettingsSessionReset();
