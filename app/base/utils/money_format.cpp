/*
 * Writes amounts as Polish text and reads typed ones back. Formatting rounds through fixedDecimal
 * and then works on the digits as text, so no system locale takes part. Reading strips the
 * currency and the sign, decides which character marks the decimals and which groups thousands,
 * checks the grouping and counts the result in grosze. A refusal carries a Polish message quoting
 * the trimmed text, while blank text gives neither amount nor message.
 */
#include "base/utils/money_format.h"

#include "base/utils/fixed_decimal.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString formatGroupedDecimal(double amount, int decimals)
{
    const QChar nbsp(0x00A0);
    QString fixed = fixedDecimal(amount, decimals);
    QString sign;
    if (fixed.startsWith(QLatin1Char('-'))) {
        fixed.remove(0, 1);
        // "-0,00" is no negative amount.
        if (std::any_of(fixed.cbegin(), fixed.cend(), [](QChar ch) { return ch >= u'1' && ch <= u'9'; }))
            sign = QStringLiteral("-");
    }
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? fixed : fixed.left(dot);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A no-break space goes in wherever a multiple of three digits remains: in "12345" at i =
        // 2, since 5 - 2 = 3, which gives "12 345".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += nbsp;
        grouped += whole.at(i);
    }
    return dot < 0 ? sign + grouped : sign + grouped + QLatin1Char(',') + fixed.mid(dot + 1);
}

QString formatPln(double amount) { return formatGroupedDecimal(amount, 2) + QChar(0x00A0) + QStringLiteral("zł"); }

namespace {

QString notAmountText(const QString &text)
{
    return QStringLiteral("„%1” nie jest kwotą: wpisz np. 150,50 lub 1 234,50").arg(text);
}

bool isBlank(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == u'\t'; }

// Digits in groups of three after the first group of one to three: "1", "12", "1 234", "12,345".
bool isGrouped(const QStringList &groups)
{
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype n = groups.at(i).size();
        if (n == 0 || (i == 0 ? n > 3 : n != 3))
            return false;
    }
    return true;
}

} // namespace

AmountReading readAmount(const QString &text)
{
    // The middle group is lazy, so a closing "zł" and the blanks before it fall to the rest of the
    // pattern. A text that does not match captures nothing and is refused below as empty.
    static const QRegularExpression currency(QStringLiteral("^(?:PLN)?\\s*(.*?)\\s*(?:zł|zl|PLN)?\\.?$"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::UseUnicodePropertiesOption);
    const QString shown = text.trimmed();
    if (shown.isEmpty())
        return {};
    QString t = currency.match(shown).captured(1);
    AmountReading none{std::nullopt, notAmountText(shown)};
    bool negative = false;
    // The sign is looked for after the currency is gone, so "PLN -5" reads as -5, while "-PLN 5"
    // still holds letters and is refused.
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t.remove(0, 1);
    }
    const auto allowed = [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || isBlank(c); };
    if (t.isEmpty() || !std::all_of(t.cbegin(), t.cend(), allowed))
        return none;

    const qsizetype lastDot = t.lastIndexOf(u'.');
    const qsizetype lastComma = t.lastIndexOf(u',');
    const bool blanks = std::any_of(t.cbegin(), t.cend(), isBlank);
    // The decimal separator is the last of "." and ","; the other one, or blanks, group thousands.
    QChar decimal;
    QChar group = blanks ? QChar(u' ') : QChar();
    if (lastDot >= 0 && lastComma >= 0) {
        decimal = lastDot > lastComma ? QChar(u'.') : QChar(u',');
        if (blanks)
            return none;
        group = decimal == u'.' ? QChar(u',') : QChar(u'.');
    } else if (lastDot >= 0 || lastComma >= 0) {
        const QChar sep = lastDot >= 0 ? QChar(u'.') : QChar(u',');
        // A separator that occurs once marks decimals, so "1,234" gets the fraction "234" and is
        // refused further down for its three digits.
        if (t.count(sep) == 1)
            decimal = sep;
        else if (!blanks)
            group = sep; // "1.234.567"
        else
            return none;
    }
    QString whole = t;
    QString fraction;
    if (!decimal.isNull()) {
        const qsizetype at = t.lastIndexOf(decimal);
        whole = t.left(at);
        fraction = t.mid(at + 1);
        if (!std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return none;
    }
    if (!group.isNull()) {
        QString unified = whole;
        if (group == u' ')
            for (QChar &c : unified)
                if (isBlank(c))
                    c = u' ';
        // "1 234" splits into "1" and "234" and passes; "1 23" fails on its second group, and "12
        // ,50" on the empty group after the blank.
        if (!isGrouped(unified.split(group)))
            return none;
        unified.remove(group);
        whole = unified;
    }
    // One side may be empty: ",50" reads as 0.50 and "5," as 5, but a lone "," is no amount.
    if (whole.isEmpty() && fraction.isEmpty())
        return none;
    if (fraction.size() > 2)
        return {std::nullopt, QStringLiteral("„%1”: kwota ma najwyżej dwie cyfry po przecinku (grosze)").arg(shown)};
    // Leading zeros go first, so that the length test below measures the size of the number; one
    // digit is kept for zero itself.
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    const QString tooLarge = QStringLiteral("„%1”: kwota może wynosić najwyżej %2").arg(shown, formatPln(maxRecordableAmount));
    // Fifteen digits times 100 fit a qint64 with room to spare; a longer number could overflow it.
    if (whole.size() > 15)
        return {std::nullopt, tooLarge};
    // Counted in grosze, exactly; the number is made from them once.
    const qint64 grosze = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 + fraction.leftJustified(2, u'0').toLongLong();
    // "1 234,5" has its fraction padded to "50" and counts 123450 grosze, which gives 1234.5. The
    // limit in grosze, 7036874417766400, is below 2^53, so every count up to it is exact as a
    // double.
    if (double(grosze) > maxRecordableAmount * 100)
        return {std::nullopt, tooLarge};
    const double amount = double(grosze) / 100.0;
    return {negative ? -amount : amount, {}};
}

std::optional<double> parseDecimalAmount(const QString &text) { return readAmount(text).amount; }

// Tests the size only: an amount with a fraction of a grosz passes.
bool isRecordableAmount(double amount) { return std::isfinite(amount) && std::fabs(amount) <= maxRecordableAmount; }
