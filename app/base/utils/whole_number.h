#pragma once

#include <QString>

#include <optional>

// A whole number as people type it: surrounding blanks, a sign and leading zeros are
// fine; anything else, or a value beyond 64 bits, is no number.
std::optional<qint64> parseWholeNumber(const QString &text);
