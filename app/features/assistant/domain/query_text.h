#pragma once

#include "base/utils/text_match.h"

#include <QString>

#include <initializer_list>

// Substring tests of the local answers on a question already trimmed and in lower case.
namespace query_text {

inline bool has(const QString &text, const char *fragment) { return text.contains(QString::fromUtf8(fragment)); }

inline bool hasAny(const QString &text, std::initializer_list<const char *> fragments) { return containsAnyOf(text, fragments); }

inline bool startsAny(const QString &text, std::initializer_list<const char *> prefixes)
{
    for (const char *p : prefixes)
        if (text.startsWith(QString::fromUtf8(p)))
            return true;
    return false;
}

} // namespace query_text
