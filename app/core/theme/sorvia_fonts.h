#pragma once

// Loads the fonts that ship in the assets and maps the themes' family name to them.
// Safe to call more than once; true when the shipped fonts were found.
bool loadBrandFonts();
