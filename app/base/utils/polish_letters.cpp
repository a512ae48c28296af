/*
 * Swaps letters by their position in two strings, which must stay equally long and in the same
 * order.
 */
#include "base/utils/polish_letters.h"

QString withoutPolishDiacritics(const QString &text)
{
    static const QString from = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    static const QString to = QStringLiteral("acelnoszzACELNOSZZ");
    QString out = text;
    for (QChar &c : out) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to.at(at);
    }
    return out;
}
