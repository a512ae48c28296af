#include "core/utils/text_case.h"

QString lowerCase(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *to = out.data();
    const QChar *from = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = from[i].unicode();
        if (c < 0x80) {
            to[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
            continue;
        }
        // A pair of code units, or the one letter whose small form is two characters (İ):
        // Qt's conversion of the whole text.
        if (QChar::isSurrogate(c) || c == 0x130)
            return text.toLower();
        to[i] = QChar(char16_t(QChar::toLower(char32_t(c))));
    }
    return out;
}
