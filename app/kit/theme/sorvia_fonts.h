#pragma once

// Loads the fonts that ship in the assets and maps the themes' family name to them.
// Safe to call more than once; true when the shipped fonts were found.
bool loadBrandFonts();

// Starts reading the shipped fonts on a worker thread (the first read also loads the system's
// font list), so that it runs while the program sets itself up; loadBrandFonts() waits for it.
void startLoadingBrandFonts();

// Makes the shipped font the program's: loads it and sets the application's default family to
// the themes' one. What the program does before its first view; the window walk does the same.
void useProgramFont();
