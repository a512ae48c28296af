/*
 * Builds address lines from parts that may be missing or blank. Each level passes its pieces
 * through joined, which drops the blank ones, so a separator appears only between two pieces that
 * are there. street settles the "ul." prefix first, streetLine adds the numbers, and full puts the
 * town after them.
 */
#include "base/utils/polish_address.h"

#include <QRegularExpression>
#include <QStringList>

namespace polish_address {

namespace {

QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(separator);
}

// Stored text "ul.Piotrkowska", "ulica Piotrkowska" or "UL. Piotrkowska" is the same street.
const QRegularExpression &ownKind()
{
    // The abbreviations need their dot, and the full words must end there: "Park Miejski" names
    // its own kind, while "Parkowa" does not and gets "ul. ".
    static const QRegularExpression re(
        QStringLiteral("^(?:(?:ul|al|pl|os|skw|bulw|rondo)\\.|ulica|aleja|aleje|plac|osiedle|rynek|skwer|bulwar|rondo|"
                       "wybrzeże|park|droga|trakt|ogrody)(?=\\s|$|\\.)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

} // namespace

QString street(const QString &text)
{
    QString s = text.simplified();
    if (s.isEmpty())
        return {};
    // Without a dot, "ul" and "ulica" count only before white space, so the name "Ulanowa" is not
    // cut short. "ulica Piotrkowska" loses its first word and comes back as "ul. Piotrkowska".
    static const QRegularExpression ul(QStringLiteral("^(?:ul\\.|ulica(?=\\s)|ul(?=\\s))\\s*"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = ul.match(s);
    if (m.hasMatch())
        return QStringLiteral("ul. ") + s.mid(m.capturedLength());
    if (ownKind().match(s).hasMatch())
        return s;
    // A house number alone (a village with no streets) is no street.
    if (s.front().isDigit())
        return s;
    return QStringLiteral("ul. ") + s;
}

QString streetLine(const QString &streetText, const QString &house, const QString &apartment)
{
    // A flat without its house number says nothing of where it is.
    const QString number = house.trimmed().isEmpty() ? QString() : joined({house, apartment}, QStringLiteral("/"));
    // "Piotrkowska", "5" and "3" give "ul. Piotrkowska 5/3"; with no street, the number stands
    // alone.
    return joined({street(streetText), number}, QStringLiteral(" "));
}

QString townLine(const QString &postalCode, const QString &city)
{
    return joined({postalCode, city}, QStringLiteral(" "));
}

QString full(const QString &streetText, const QString &house, const QString &apartment, const QString &postalCode,
             const QString &city)
{
    return joined({streetLine(streetText, house, apartment), townLine(postalCode, city)}, QStringLiteral(", "));
}

QString full(const std::optional<QString> &streetText, const std::optional<QString> &house,
             const std::optional<QString> &apartment, const std::optional<QString> &postalCode,
             const std::optional<QString> &city)
{
    // An absent value becomes an empty string, which the overload above treats like any blank
    // part.
    const auto v = [](const std::optional<QString> &o) { return o.value_or(QString()); };
    return full(v(streetText), v(house), v(apartment), v(postalCode), v(city));
}

QString deaneryName(const QString &text)
{
    // White space or the end must follow the word, so a longer word that begins with it is kept.
    // The word alone leaves an empty name.
    static const QRegularExpression word(QStringLiteral("^dekanat(?:\\s+|$)"), QRegularExpression::CaseInsensitiveOption);
    return text.simplified().remove(word);
}

QString deanery(const QString &text)
{
    // Taking the word off before adding it keeps it from doubling and makes its case uniform:
    // "Dekanat Łódź" becomes "dekanat Łódź".
    const QString name = deaneryName(text);
    return name.isEmpty() ? QString() : QStringLiteral("dekanat ") + name;
}

} // namespace polish_address
