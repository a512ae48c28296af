/*
 * Converts the process's UTF-16 arguments to UTF-8 one code point at a time: surrogate pairs are
 * joined first, then the result is written as one to four bytes. An argument that cannot be
 * converted stays in the list as empty text, so the later ones keep their positions.
 */
#include "command_line_arguments.h"

namespace {

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Expects a code point, not half a pair: U+0119 takes the second branch and gives C4 99.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string wideToUtf8(std::u16string_view text)
{
    std::string out;
    // One unit needs at most three bytes and a pair four, so the text never outgrows this.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (isLowSurrogate(c))
            return {};
        if (isHighSurrogate(c)) {
            if (i + 1 == text.size() || !isLowSurrogate(text[i + 1]))
                return {};
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string wideToUtf8(const char16_t *text)
{
    return text ? wideToUtf8(std::u16string_view(text)) : std::string();
}

std::vector<std::string> commandLineArguments(const QStringList &processArguments)
{
    std::vector<std::string> arguments;
    for (qsizetype i = 1; i < processArguments.size(); ++i) {
        const QString &argument = processArguments.at(i);
        arguments.push_back(wideToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(argument.constData()),
                                                           std::size_t(argument.size()))));
    }
    return arguments;
}
