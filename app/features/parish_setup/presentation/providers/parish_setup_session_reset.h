#pragma once

// Registers with the sign-out reset what the parish setup holds of the signed-in account: the
// configuration being set up and the parish's priests.
void registerParishSetupSessionReset();
