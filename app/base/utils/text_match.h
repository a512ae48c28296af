#pragma once

#include <QString>

#include <initializer_list>

// Whether the text holds any of the (ASCII or UTF-8) words.
inline bool containsAnyOf(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (text.contains(QString::fromUtf8(w)))
            return true;
    return false;
}
