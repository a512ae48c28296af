#include "features/families/domain/services/parishioner_deduplication_service.h"

namespace families {

namespace {

// The plain letter an accented one folds to, or the letter itself.
char16_t folded(char16_t c)
{
    switch (c) {
    case u'ó': return u'u';
    case u'é': return u'e';
    case u'ą': return u'a';
    case u'ę': return u'e';
    case u'ł': return u'l';
    case u'ś': return u's';
    case u'ć': return u'c';
    case u'ź': return u'z';
    case u'ż': return u'z';
    case u'ń': return u'n';
    default: return c;
    }
}

} // namespace

QString ParishionerDeduplicationService::polishPhoneticEncode(const QString &name)
{
    QString text = name.trimmed();
    if (text.isEmpty())
        return {};
    text = text.toLower();
    // One pass in place of the replacements "rz" → ż, "ch" → h, the soft syllables "si", "ci",
    // "zi", "ni" → ś, ć, ź, ń, and then every accented letter → its plain one: no replacement
    // makes a pair a later one reads, so taking the pairs from the left gives the same letters.
    // Runs of one letter become one.
    QString key;
    key.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        const char16_t next = i + 1 < n ? text.at(i + 1).unicode() : u'\0';
        char16_t out = folded(c);
        if ((c == u'r' && next == u'z') || (c == u'c' && next == u'h')) {
            out = c == u'r' ? u'z' : u'h';
            ++i;
        } else if (next == u'i' && (c == u's' || c == u'c' || c == u'z' || c == u'n')) {
            ++i;
        }
        if (key.isEmpty() || key.back().unicode() != out)
            key.append(QChar(out));
    }
    return key;
}

} // namespace families
