#include "base/utils/text_case.h"

#include <QStringList>

namespace {

// Lowers n code units into `to`; false where one needs Qt's conversion of the whole text: a
// pair of code units, or the one letter whose small form is two characters (İ).
bool lowerInto(const QChar *from, qsizetype n, QChar *to)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = from[i].unicode();
        if (c < 0x80) {
            to[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
            continue;
        }
        if (QChar::isSurrogate(c) || c == 0x130)
            return false;
        to[i] = QChar(char16_t(QChar::toLower(char32_t(c))));
    }
    return true;
}

} // namespace

QString lowerCase(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    if (!lowerInto(text.constData(), text.size(), out.data()))
        return text.toLower();
    return out;
}

QString lowerCaseJoined(const QStringList &parts, QChar separator)
{
    qsizetype size = parts.isEmpty() ? 0 : parts.size() - 1;
    for (const QString &part : parts)
        size += part.size();
    QString out(size, Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            *to++ = separator;
        const QString &part = parts.at(i);
        if (!lowerInto(part.constData(), part.size(), to))
            return parts.join(separator).toLower();
        to += part.size();
    }
    return out;
}
