#pragma once

// Makes fonts installed or removed while the program runs available to it, and redraws
// the widgets with them. False when no system font file was found to do it with.
bool reloadSystemFonts();
