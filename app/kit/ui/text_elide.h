#pragma once

#include <QFont>
#include <QString>

// The text as it fits in `lines` lines of `width` pixels, the last one ending in an ellipsis
// when something was cut.
QString elideToLines(const QString &text, const QFont &font, int width, int lines);
