/*
 * Rewrites what was typed for an intention into one of a few fixed Polish formulas, picked by a
 * kind string. Blank input gives a complete template with N.N. where the name goes. Other input
 * gets an opening, and mostly an ending, unless it already begins like the formula. Nothing is
 * stored between calls, and text of a kind not listed here comes back with only its first letter
 * raised.
 */
#include "features/intentions/domain/services/liturgical_formula.h"

namespace intentions {

const QList<QPair<QString, QString>> &LiturgicalFormula::kinds()
{
    static const QList<QPair<QString, QString>> list{
        {forDeceased, QStringLiteral("Za zmarłych (Za śp. ... z prośbą o łaskę nieba)")},
        {thanksgiving, QStringLiteral("Dziękczynno-błagalna (Podziękowanie za łaski)")},
        {health, QStringLiteral("O zdrowie i opiekę Matki Bożej")},
        {jubilee, QStringLiteral("Jubileuszowa / Małżeńska")}};
    return list;
}

QString LiturgicalFormula::generate(const QString &input, const QString &kind)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        if (kind == forDeceased)
            return QStringLiteral("Za śp. N.N. z prośbą o łaskę nieba i życie wieczne");
        if (kind == thanksgiving)
            return QStringLiteral("W intencji N.N. z podziękowaniem za otrzymane łaski i z prośbą o dalsze Boże błogosławieństwo");
        if (kind == health)
            return QStringLiteral("O zdrowie, Boże błogosławieństwo i opiekę Matki Bożej dla N.N.");
        if (kind == jubilee)
            return QStringLiteral("W intencji N.N. z okazji Jubileuszu z podziękowaniem za wspólnie przeżyte lata");
        return QStringLiteral("W intencji Bogu wiadomej");
    }
    // Only the first letter is raised, the rest keeps its case. The prefix tests lower the whole
    // string first, so "ZA ŚP. Jan" is recognised as well.
    QString s = text.left(1).toUpper() + text.mid(1);
    auto startsWith = [&](const char *prefix) { return s.toLower().startsWith(QString::fromUtf8(prefix)); };
    if (kind == forDeceased) {
        // The prefix typed without its accent is six characters long, so mid(6) keeps the space
        // before the name: "za sp. Jan" becomes "Za śp. Jan", then gets the ending.
        if (startsWith("za sp."))
            s = QStringLiteral("Za śp.") + s.mid(6);
        else if (!startsWith("za śp."))
            s = QStringLiteral("Za śp. ") + s;
        // Text that already carries a request keeps its own ending instead of getting a second
        // one.
        if (s.contains(QStringLiteral("o łaskę")) || s.contains(QStringLiteral("o życie")) || s.contains(QStringLiteral("wieczny")))
            return s;
        return s + QStringLiteral(" z prośbą o łaskę nieba i życie wieczne");
    }
    if (kind == thanksgiving) {
        if (!startsWith("w intencji") && !startsWith("dziękczynna"))
            return QStringLiteral("W intencji ") + s
                   + QStringLiteral(" z podziękowaniem za otrzymane łaski i prośbą o dalsze Boże błogosławieństwo");
        return s;
    }
    if (kind == health)
        return startsWith("o zdrowie") ? s : QStringLiteral("O zdrowie, Boże błogosławieństwo i opiekę Matki Bożej dla ") + s;
    if (kind == jubilee)
        return startsWith("w intencji")
                   ? s
                   : QStringLiteral("W intencji ") + s + QStringLiteral(" z okazji Jubileuszu z prośbą o dar zdrowia i opieki Bożej");
    return s;
}

} // namespace intentions
