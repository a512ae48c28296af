#pragma once

// Registers what the intentions hold of the signed-in account with the sign-out reset: the
// parish's realtime list and the calendar's state.
void registerIntentionsSessionReset();
