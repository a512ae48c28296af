#pragma once

#include <QString>

// The text in small letters, exactly as QString::toLower gives it, mapping one code unit at a
// time: several times cheaper for the texts a list search lowers for every act.
QString lowerCase(const QString &text);
