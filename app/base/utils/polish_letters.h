#pragma once

#include <QString>

// The text with each Polish letter replaced by its base letter (ą → a, Ł → L …), so that names
// compare, match and make file names without their diacritics. Other letters are kept.
QString withoutPolishDiacritics(const QString &text);
