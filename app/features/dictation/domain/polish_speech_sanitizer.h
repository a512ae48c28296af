#pragma once

#include <QString>

// Rewrites dictated Polish into the written style of the registers: hesitation sounds and
// spoken instructions to the clerk go, words become the registers' abbreviations, and spoken
// years and day numbers become digits.
class PolishSpeechSanitizer {
public:
    // A text of blanks only comes back unchanged; any other text with single spaces, trimmed.
    static QString clean(const QString &text);

private:
    static QString convertSpokenNumbers(const QString &text);
};
