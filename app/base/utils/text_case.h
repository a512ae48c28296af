#pragma once

#include <QString>

// The text in small letters, exactly as QString::toLower gives it, mapping one code unit at a
// time: several times cheaper for the texts a list search lowers for every act.
QString lowerCase(const QString &text);
// lowerCase(parts.join(separator)) without the joined copy; the separator must be its own
// small form.
QString lowerCaseJoined(const QStringList &parts, QChar separator);
