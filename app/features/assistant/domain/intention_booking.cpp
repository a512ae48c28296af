/*
 * A Polish request to book Mass intentions becomes a table the user can confirm. read() finds
 * dates, hours, amounts and intentions in the text, records() pairs them up by position into JSON
 * records, review() moves records onto free Masses, and draft() renders the table and, when
 * nothing is missing, the save button. Each step after read() relies on the keys that records()
 * writes. Nothing is stored here; the button's params carry the records onward.
 */
#include "features/assistant/domain/intention_booking.h"

#include "features/assistant/domain/local_assistant_engine.h"
#include "features/assistant/domain/query_text.h"
#include "features/intentions/domain/services/series_offering.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace intention_booking {

namespace {

using query_text::hasAny;

const auto ci = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

QString money(double amount) { return QString::number(amount, 'f', 2); }

std::optional<double> amountIn(const QString &text)
{
    static const QRegularExpression stated(QStringLiteral("(\\d+(?:[.,]\\d{1,2})?)\\s*(?:zł|pln)"), ci);
    const QRegularExpressionMatch m = stated.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The text with every parenthesis' content blanked, positions kept.
QString outsideParentheses(const QString &text)
{
    // The brackets themselves stay, and the length does not change, because the spans found in
    // this copy are later applied to the original query. A stray closing bracket leaves the depth
    // at 0; an unclosed opening one blanks the rest.
    QString out = text;
    int depth = 0;
    for (QChar &ch : out) {
        if (ch == QLatin1Char('('))
            ++depth;
        else if (ch == QLatin1Char(')'))
            depth = std::max(0, depth - 1);
        else if (depth > 0)
            ch = QLatin1Char(' ');
    }
    return out;
}

struct Span {
    qsizetype start;
    qsizetype end;
};

// dates and times each follow the order of the text and are paired only later, by index, in
// records(). spans holds all kinds mixed and unsorted.
struct Found {
    QList<QDate> dates;
    QStringList times;
    QList<Span> spans; // where dates and hours stand in the text
};

// A date or an hour with the word that leads it ("o 18:00", "dnia 2.01", "w dniu …", "na …"):
// the word is no part of an intention's text either.
Span widened(const QString &text, qsizetype start, qsizetype end)
{
    // The pattern is anchored to the end of the text before start, so only the word directly in
    // front is taken: for “dnia 2.01” the span begins at “dnia”.
    static const QRegularExpression lead(
        QStringLiteral("(?:^|(?<=[\\s:;,.(]))(?:o|godz\\.?|dnia|w\\s+dniu|na)\\s+$"), ci);
    const QRegularExpressionMatch m = lead.match(text.left(start));
    return {m.hasMatch() ? m.capturedStart() : start, end};
}

Found datesAndTimes(const QString &text, const QDate &today)
{
    Found f;
    // The checks around the digits keep amounts out: “10.50 zł” is not read as a date, nor is a
    // number that goes on with more digits or a comma.
    static const QRegularExpression dotted(
        QStringLiteral("(?<![\\d.,])(\\d{1,2})\\.(\\d{1,2})(?:\\.(\\d{4}))?\\.?(?![\\d,]|\\s*(?:zł|pln))"), ci);
    static const QRegularExpression iso(QStringLiteral("(?<!\\d)(\\d{4})-(\\d{2})-(\\d{2})(?!\\d)"));
    QList<std::pair<qsizetype, QDate>> dates;
    for (auto it = dotted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int day = m.captured(1).toInt(), month = m.captured(2).toInt();
        QDate d;
        if (!m.captured(3).isEmpty()) {
            d = QDate(m.captured(3).toInt(), month, day);
        } else {
            // A date without a year means its next occurrence: with today on 20.12.2025, “2.01” is
            // first 2.01.2025, which is past, and so becomes 2.01.2026. A date with a written year
            // is kept even if past.
            d = QDate(today.year(), month, day);
            if (d.isValid() && d < today)
                d = QDate(today.year() + 1, month, day);
        }
        // QDate rejects an impossible day or month, so “18.30” (month 30) is dropped here and
        // leaves no span.
        if (!d.isValid())
            continue;
        dates.append({m.capturedStart(), d});
        f.spans.append(widened(text, m.capturedStart(), m.capturedEnd()));
    }
    for (auto it = iso.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!d.isValid())
            continue;
        dates.append({m.capturedStart(), d});
        f.spans.append(widened(text, m.capturedStart(), m.capturedEnd()));
    }
    // Dotted and ISO dates were gathered in two passes; sorting by position restores the order in
    // which the user wrote them, which decides which intention gets which date.
    std::sort(dates.begin(), dates.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[at, d] : dates)
        f.dates << d;

    static const QRegularExpression clock(QStringLiteral("(?<![\\d.:])(\\d{1,2}):(\\d{2})(?!\\d|:\\d)"));
    static const QRegularExpression hourWord(QStringLiteral("godz(?:\\.|ina|inie|iny)?\\s*(\\d{1,2})(?:[.:](\\d{2}))?(?!\\d|[.:]\\d)"), ci);
    QList<std::pair<qsizetype, QString>> times;
    auto add = [&](const QRegularExpressionMatch &m) {
        // A missing minute part counts as 0, and the result is padded, so “godz. 7” is stored as
        // 07:00; review() compares hours as text and needs this one form.
        const int h = m.captured(1).toInt();
        const int min = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        if (h > 23 || min > 59)
            return;
        // “godz. 18:00” matches both patterns. The clock pass has already recorded the 18, so the
        // second match is dropped; otherwise the next intention would get the same hour again as
        // its own.
        for (const auto &[at, t] : times)
            if (m.capturedStart(1) <= at && at < m.capturedEnd())
                return;
        times.append({m.capturedStart(1), QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0'))});
        f.spans.append(widened(text, m.capturedStart(), m.capturedEnd()));
    };
    for (auto it = clock.globalMatch(text); it.hasNext();)
        add(it.next());
    for (auto it = hourWord.globalMatch(text); it.hasNext();)
        add(it.next());
    std::sort(times.begin(), times.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[at, t] : times)
        f.times << t;
    return f;
}

// Words that begin an intention's text.
const QRegularExpression &opener()
{
    // “o” opens an intention only before a letter: “o zdrowie” does, “o 18:00” does not. The
    // lookbehind demands a separator in front, so “za” at the end of a longer word does not count.
    static const QRegularExpression re(
        QStringLiteral("(?:^|(?<=[\\s:;,.(]))(?:za\\s|w\\s+intencji|o\\s+(?=\\p{L})|dziękczynn|błagaln|ku\\s+czci|"
                       "w\\s+podziękowaniu|w\\s+\\d+\\.?\\s+rocznic|msza\\s)"),
        ci);
    return re;
}

// Where the words of the request that are not the intention begin.
const QRegularExpression &stopper()
{
    static const QRegularExpression re(
        QStringLiteral("(?:,\\s*)?(?:zamawia|ofiarodawca|terminy|termin\\s+pasuje|ofiara|kwota|stypendium|\\(|"
                       "(?:(?<!\\p{L})(?:każd[aey]\\s+)?po\\s+)?\\d+(?:[.,]\\d{1,2})?\\s*(?:zł|pln))"),
        ci);
    return re;
}

QString tidy(QString text)
{
    static const QRegularExpression lead(QStringLiteral("^[\\s,;:.\\-–]*(?:(?:i|oraz|a\\s+także|a)\\s+)?"), ci);
    static const QRegularExpression trail(QStringLiteral("[\\s,;:.\\-–]+$"));
    static const QRegularExpression loose(QStringLiteral("\\s+(?:o|na|dnia|w\\s+dniu|i|oraz|godz\\.?)$"), ci);
    text.remove(lead);
    // Removing a loose word can bare another one or more punctuation: “za Jana oraz na” loses “na”
    // in the first pass and “oraz” in the second.
    for (int i = 0; i < 3; ++i) {
        text.remove(trail);
        text.remove(loose);
    }
    return text.simplified();
}

// The text without the dates and hours written in it.
QString withoutSpans(const QString &text, qsizetype offset, const QList<Span> &spans)
{
    QString out = text;
    for (const Span &s : spans) {
        // Spans count from the start of the query, the text from offset, so they are shifted and
        // clipped; a span outside the piece gives an empty range. Blanks rather than removal keep
        // the remaining positions valid for the next span.
        const qsizetype a = std::max<qsizetype>(s.start - offset, 0);
        const qsizetype b = std::min<qsizetype>(s.end - offset, out.size());
        for (qsizetype i = a; i < b; ++i)
            out[i] = QLatin1Char(' ');
    }
    return out;
}

QString descriptionIn(const QString &piece);

// The intentions of a run of text: "oraz" before an opening word ("… oraz w intencji …")
// begins the next one.
QStringList intentionTexts(const QString &text)
{
    static const QRegularExpression joint(QStringLiteral("\\s+oraz\\s+"), ci);
    QStringList pieces;
    qsizetype from = 0;
    for (auto it = joint.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The match is tried in the full text from the end of “oraz”, and has to begin exactly
        // there. “za Annę oraz Jana” therefore stays one intention, while “za Annę oraz w intencji
        // Jana” becomes two.
        const QRegularExpressionMatch next = opener().match(text, m.capturedEnd());
        if (!next.hasMatch() || next.capturedStart() != m.capturedEnd())
            continue;
        pieces << text.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
    }
    pieces << text.mid(from);
    QStringList out;
    for (const QString &piece : std::as_const(pieces)) {
        if (!opener().match(piece).hasMatch())
            continue;
        const QString description = descriptionIn(piece);
        if (description.size() > 2)
            out << description;
    }
    return out;
}

// One intention's text: from its first opening word (or the start) to the first word that is
// not the intention's.
QString descriptionIn(const QString &piece)
{
    QString text = piece;
    const QRegularExpressionMatch open = opener().match(text);
    if (open.hasMatch())
        text = text.mid(open.capturedStart());
    const QRegularExpressionMatch stop = stopper().match(text);
    if (stop.hasMatch() && stop.capturedStart() > 0)
        text = text.left(stop.capturedStart());
    return tidy(text);
}

std::optional<QString> ordererIn(const QString &text)
{
    // The name is matched as short as possible, up to the first delimiter: “zamawia: Ewa Kowal,
    // 100 zł” gives Ewa Kowal.
    static const QRegularExpression named(
        QStringLiteral("(?:zamawia(?:jąc[ya])?|ofiarodawca)\\s*:?\\s*([\\p{L}][\\p{L}\\s\\-']*?)\\s*(?:,|\\.|;|\\n|\\(|terminy|$)"),
        ci);
    const QRegularExpressionMatch m = named.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString name = m.captured(1).simplified();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

// "(Ewa Kowal, 100 zł)": the orderer and the offering of the intention before it.
void readParenthesis(const QString &inside, Item &item, bool &paid)
{
    static const QRegularExpression prefix(QStringLiteral("^(?:zamawia(?:jąc[ya])?|ofiarodawca|od)\\s*:?\\s*"), ci);
    // Each part between commas or semicolons is tried as an amount, then as a word about payment,
    // then as the orderer. “Ewa Kowal, 100 zł” sets orderedBy from the first part and amount to
    // 100 from the second.
    for (QString part : inside.split(QRegularExpression(QStringLiteral("[,;]")))) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        if (const auto a = amountIn(part)) {
            item.amount = a;
            continue;
        }
        const QString lower = part.toLower();
        if (hasAny(lower, {"opłacon", "zapłacon", "wpłacon"})) {
            paid = true;
            continue;
        }
        if (hasAny(lower, {"nieopłacon", "do zapłaty"}))
            continue;
        part.remove(prefix);
        if (item.orderedBy.isEmpty() && !part.isEmpty() && part.at(0).isLetter())
            item.orderedBy = part.simplified();
    }
}

QList<Item> parenthesisItems(const QString &query, const QString &outside, const QList<Span> &spans)
{
    QList<Item> items;
    static const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)"));
    QList<QRegularExpressionMatch> groups;
    for (auto it = group.globalMatch(query); it.hasNext();)
        groups << it.next();
    if (groups.isEmpty())
        return items;
    // The intentions begin after the dates and hours written before the first one, or after a
    // colon before it.
    qsizetype start = 0;
    // In “2.01 o 18:00 za śp. Jana (Ewa Kowal, 100 zł)” the reading starts after 18:00, the last
    // span that ends before the bracket.
    for (const Span &s : spans)
        if (s.end <= groups.first().capturedStart())
            start = std::max(start, s.end);
    if (start == 0) {
        const qsizetype colon = outside.lastIndexOf(QLatin1Char(':'), groups.first().capturedStart());
        if (colon >= 0)
            start = colon + 1;
    }
    bool ignored = false;
    for (const QRegularExpressionMatch &g : groups) {
        const QString piece = withoutSpans(query.mid(start, g.capturedStart() - start), start, spans);
        Item item;
        QString text = piece;
        // Without an opening word the whole piece is kept, since the bracket after it already
        // marks it as an intention.
        if (const QRegularExpressionMatch open = opener().match(text); open.hasMatch())
            text = text.mid(open.capturedStart());
        item.description = tidy(text);
        readParenthesis(g.captured(1), item, ignored);
        start = g.capturedEnd();
        if (item.description.size() > 2)
            items << item;
    }
    // An intention written after the last parenthesis, with none of its own, is one as well.
    const QString rest = withoutSpans(outside.mid(start), start, spans);
    if (opener().match(rest).hasMatch())
        for (const QString &text : intentionTexts(rest))
            items << Item{text, {}, {}};
    return items;
}

QList<Item> numberedItems(const QString &query, const QList<Span> &spans)
{
    QList<Item> items;
    // "1. Za śp. …": a number with a full stop that is not part of a date.
    static const QRegularExpression numbering(QStringLiteral("(?:^|(?<=[\\s:;,]))\\d{1,2}\\.(?!\\d)\\s*"));
    QList<QRegularExpressionMatch> marks;
    for (auto it = numbering.globalMatch(query); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool inDate = false;
        for (const Span &s : spans)
            inDate = inDate || (m.capturedStart() >= s.start && m.capturedStart() < s.end);
        if (!inDate)
            marks << m;
    }
    // Two numbers make a list. A single one is accepted only if the query also holds a comma or a
    // line break; otherwise the empty result sends read() on to its next attempt.
    if (marks.size() < 2 && !(marks.size() == 1 && (query.contains(QLatin1Char(',')) || query.contains(QLatin1Char('\n')))))
        return items;
    // The words before "1." ask for the booking; they are no intention.
    for (int i = 0; i < marks.size(); ++i) {
        const qsizetype from = marks[i].capturedEnd();
        const qsizetype to = i + 1 < marks.size() ? marks[i + 1].capturedStart() : query.size();
        const QString piece = withoutSpans(query.mid(from, to - from), from, spans);
        Item item;
        QString text = piece;
        // The opening bracket counts as a stop, so the description ends before it, and its content
        // is read from the uncut piece below.
        const QRegularExpressionMatch stop = stopper().match(text);
        if (stop.hasMatch())
            text = text.left(stop.capturedStart());
        item.description = tidy(text);
        bool paid = false;
        static const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)"));
        if (const QRegularExpressionMatch g = group.match(piece); g.hasMatch())
            readParenthesis(g.captured(1), item, paid);
        if (item.description.size() > 2)
            items << item;
    }
    return items;
}

QString dayText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

int minutesOf(const QString &time)
{
    const QTime t = QTime::fromString(time.trimmed(), QStringLiteral("HH:mm"));
    return t.isValid() ? t.hour() * 60 + t.minute() : -1;
}

// The day's free Mass nearest to the hour (the earlier on a tie).
std::optional<QString> nearestFree(const MassDay &day, const QSet<QString> &taken, const QString &time)
{
    std::optional<QString> best;
    int distance = 0;
    const int wanted = minutesOf(time);
    for (const QString &m : day.masses) {
        if (taken.contains(m))
            continue;
        // An unreadable wish makes every distance 0, so the first free Mass is taken. Otherwise,
        // with Masses at 17:00 and 19:00 and a wish for 18:00, both are 60 minutes away and the
        // strict comparison keeps 17:00.
        const int d = wanted < 0 ? 0 : std::abs(minutesOf(m) - wanted);
        if (!best || d < distance) {
            best = m;
            distance = d;
        }
    }
    return best;
}

} // namespace

bool isAcceptance(const QString &t)
{
    return hasAny(t, {"pasują", "pasuje", "potwierdzam", "zatwierdzam", "zgadza się", "zgoda"});
}

Request read(const QString &query, const QDate &today)
{
    Request r;
    const QString lower = query.toLower();
    const QString outside = outsideParentheses(query);
    const Found found = datesAndTimes(outside, today);
    r.dates = found.dates;
    r.times = found.times;
    r.accepted = isAcceptance(lower);
    r.paid = hasAny(outsideParentheses(lower), {"opłacon", "zapłacon", "wpłacon"});

    static const QRegularExpression each(QStringLiteral("(?:po|każda po|kada po)\\s*(\\d+(?:[.,]\\d{1,2})?)"), ci);
    // An amount with a currency goes first; “po 50” without one is the fallback. With “po” the
    // figure is meant for each Mass, otherwise amountIsEach is false and records() may divide it.
    if (const auto a = amountIn(outside)) {
        r.sharedAmount = a;
        static const QRegularExpression eachStated(QStringLiteral("(?:po|każda po|kada po)\\s*\\d"), ci);
        r.amountIsEach = eachStated.match(outside).hasMatch();
    } else if (const QRegularExpressionMatch m = each.match(outside); m.hasMatch()) {
        r.sharedAmount = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        r.amountIsEach = true;
    }

    // The forms are tried from the most explicit to the loosest, and a later one only if the
    // earlier gave nothing: brackets, numbered list, then free text.
    r.items = parenthesisItems(query, outside, found.spans);
    if (r.items.isEmpty())
        r.items = numberedItems(query, found.spans);
    if (r.items.isEmpty()) {
        const QString text = withoutSpans(outside, 0, found.spans);
        static const QRegularExpression all(QStringLiteral("wszystkie\\s+(\\d+)\\s+(?:intencje|msze|intencji)\\s*:?"), ci);
        const QRegularExpressionMatch m = all.match(text);
        if (m.hasMatch()) {
            const int n = m.captured(1).toInt();
            const QString shared = descriptionIn(text.mid(m.capturedEnd()));
            // “wszystkie 3 intencje: za śp. Jana” gives three items, “za śp. Jana (1/3)” to “za
            // śp. Jana (3/3)”; a shared text of two characters or fewer gives none.
            for (int i = 0; shared.size() > 2 && i < n; ++i)
                r.items << Item{QStringLiteral("%1 (%2/%3)").arg(shared).arg(i + 1).arg(n), {}, {}};
        } else if (opener().match(text).hasMatch()) {
            for (const QString &single : intentionTexts(text))
                r.items << Item{single, {}, {}};
        }
    }
    // An orderer named outside the brackets applies to the whole request, but does not replace one
    // given with a single intention.
    if (const auto orderer = ordererIn(outside))
        for (Item &item : r.items)
            if (item.orderedBy.isEmpty())
                item.orderedBy = *orderer;
    return r;
}

QJsonArray records(const Request &request, const QDateTime &now, bool gregorian)
{
    QJsonArray out;
    const int n = int(request.items.size());
    // One offering taken for a whole series is shared out over its Masses.
    QList<double> shares;
    // Only a gregorian series with a total is divided; with “po” each Mass already has its full
    // amount. The list must have a share for each item, as it is indexed by i below.
    if (gregorian && request.sharedAmount && !request.amountIsEach && n > 0)
        shares = intentions::splitSeriesOffering(*request.sharedAmount, n);
    for (int i = 0; i < n; ++i) {
        const Item &item = request.items[i];
        QDate day;
        bool dateProposed = false;
        if (i < request.dates.size()) {
            day = request.dates[i];
        } else if (!request.dates.isEmpty()) {
            // One date for several intentions means the same day for all, unless the series is
            // gregorian. In the other cases the days run on from the last date: with 2.01 and 5.01
            // given, the third item (i = 2) gets 5.01 plus 2 - 2 + 1 = 1 day, 6.01, marked as
            // proposed.
            day = request.dates.size() == 1 && !gregorian && n > 1 ? request.dates.first()
                                                                   : request.dates.last().addDays(i - request.dates.size() + 1);
            dateProposed = request.dates.size() > 1 || gregorian;
        } else {
            day = now.date().addDays(i + 1);
            dateProposed = true;
        }
        QString time = QStringLiteral("18:00");
        bool timeProposed = request.times.isEmpty();
        // Each item takes the hour at its own index, and the last hour serves the rest; an hour
        // taken over this way is not marked as proposed.
        if (!request.times.isEmpty())
            time = request.times.value(i, request.times.last());
        double amount = 0;
        if (!shares.isEmpty())
            amount = shares[i];
        else if (item.amount)
            amount = *item.amount;
        else if (request.sharedAmount)
            amount = *request.sharedAmount;
        QJsonObject o{{"description", item.description}, {"date", day.toString(Qt::ISODate)}, {"time", time},
                      {"amount", amount}, {"ordered_by", item.orderedBy}, {"is_paid", request.paid},
                      {"is_recorded", true}};
        if (dateProposed)
            o.insert("date_proposed", true);
        if (timeProposed)
            o.insert("time_proposed", true);
        out.append(o);
    }
    return out;
}

QStringList missing(const QJsonArray &list)
{
    QStringList out;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value("ordered_by").toString().trimmed().isEmpty())
            out << QStringLiteral("zamawiający intencji %1").arg(i + 1);
    return out;
}

// "1 intencję", "2 intencje", "5 intencji": the count as the button says it.
static QString intentionsCount(int n)
{
    // 2, 3 and 4 take “intencje” and so does 22, but 12 to 14 take “intencji”, hence the look at
    // the last two digits; 21 also takes “intencji”.
    const int ones = n % 10;
    const int tens = n % 100;
    const QString word = n == 1 ? QStringLiteral("intencję")
                         : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? QStringLiteral("intencje")
                                                                              : QStringLiteral("intencji");
    return QString::number(n) + QLatin1Char(' ') + word;
}

AgentResponse draft(const QJsonArray &list, const QStringList &notes, const QDateTime &now, bool confirmable)
{
    QStringList rows;
    double total = 0;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject o = list.at(i).toObject();
        const QDate day = QDate::fromString(o.value("date").toString(), Qt::ISODate);
        const double amount = o.value("amount").toDouble();
        total += amount;
        const QString orderer = o.value("ordered_by").toString();
        // The texts go into one arg() call so that a “%1” typed in a description is not taken for
        // a place to fill.
        rows << QStringLiteral("| %1 | %2%3, %4%5 | *%6* | %7 | %8 |")
                    .arg(i + 1)
                    .arg(dayText(day), o.value("date_proposed").toBool() ? QStringLiteral(" (propozycja)") : QString(),
                         o.value("time").toString(),
                         o.value("time_proposed").toBool() ? QStringLiteral(" (propozycja)") : QString(),
                         o.value("description").toString(),
                         amount > 0 ? money(amount) + QStringLiteral(" zł") : QStringLiteral("—"),
                         orderer.isEmpty() ? QStringLiteral("**brak**") : orderer);
    }
    QString content = QStringLiteral("### 🗓️ Intencje do potwierdzenia (%1)\n\n").arg(list.size())
                      + QStringLiteral("Przygotowałem zapis w **Księdze Intencji Mszalnych**; nic nie zostało jeszcze "
                                       "zapisane.\n\n| Lp. | Termin Mszy św. | Treść intencji | Ofiara | Zamawiający |\n"
                                       "|:---:|:---|:---|:---:|:---|\n")
                      + rows.join(QLatin1Char('\n'));
    if (total > 0)
        content += QStringLiteral("\n\nŁączna suma ofiar: **%1 zł**").arg(money(total));
    if (!notes.isEmpty())
        content += QStringLiteral("\n\n**Zgodność z porządkiem Mszy:**\n- ") + notes.join(QStringLiteral("\n- "));
    const QStringList lacking = missing(list);
    QList<AgentAction> actions;
    // At most one closing text is added, and only the last branch makes a save button: a missing
    // orderer comes first, then an unresolved date. An empty list gets only the navigation button.
    if (!lacking.isEmpty()) {
        content += QStringLiteral("\n\n*Proszę podać brakujące dane (") + lacking.join(QStringLiteral(", "))
                   + QStringLiteral("), np. „za śp. Jana Kowalskiego (Anna Kowalska, 100 zł)”.*\n");
    } else if (!confirmable) {
        content += QStringLiteral("\n\n*Proszę podać inny termin; tych intencji nie da się jeszcze zapisać.*\n");
    } else if (!list.isEmpty()) {
        content += QStringLiteral("\n\n*Czy powyższe terminy i godziny pasują? Intencje zapiszę dopiero po potwierdzeniu: "
                                  "przyciskiem poniżej albo odpowiedzią „terminy pasują”.*\n");
        AgentAction save;
        save.id = confirmPrefix() + QString::number(now.toMSecsSinceEpoch());
        save.label = QStringLiteral("Terminy pasują – zapisz ") + intentionsCount(int(list.size()));
        save.type = QStringLiteral("create_intentions");
        save.params = QJsonObject{{"intentions", list}};
        save.icon = QStringLiteral("calendar");
        actions << save;
    }
    actions << agent_actions::navigate(QStringLiteral("nav_intentions"), QStringLiteral("Zobacz grafik mszy"),
                                       QStringLiteral("/intentions"), QStringLiteral("calendar"));
    AgentResponse r;
    r.content = content;
    r.actions = actions;
    r.usage.inputTokens = 25;
    r.usage.outputTokens = 240;
    r.usage.totalLatencyMs = 40;
    return r;
}

AgentResponse draft(const Review &reviewed, const QDateTime &now)
{
    return draft(reviewed.records, reviewed.notes, now, !reviewed.unresolved);
}

std::pair<QDate, QDate> reviewSpan(const QJsonArray &list)
{
    QDate first, last;
    for (const QJsonValue &v : list) {
        const QDate d = QDate::fromString(v.toObject().value("date").toString(), Qt::ISODate);
        if (!d.isValid())
            continue;
        if (!first.isValid() || d < first)
            first = d;
        if (!last.isValid() || d > last)
            last = d;
    }
    // The 7 days match the look-ahead in review(): with intentions on 2.01 and 5.01 the span runs
    // to 12.01. A longer search there needs a longer span here, as a day absent from the map has
    // no Masses. Without a valid date both ends are null.
    return {first, last.isValid() ? last.addDays(7) : last};
}

Review review(const QJsonArray &list, const QMap<QDate, MassDay> &days)
{
    Review r;
    r.records = list;
    // With no Mass on any day of the map there is nothing to check against, so the records go back
    // unchanged instead of all being marked unresolved.
    const bool anyMass = std::any_of(days.cbegin(), days.cend(), [](const MassDay &d) { return !d.masses.isEmpty(); });
    if (!anyMass)
        return r;
    QMap<QDate, QSet<QString>> booked; // this request's own Masses count as held too
    for (int i = 0; i < r.records.size(); ++i) {
        QJsonObject o = r.records.at(i).toObject();
        const QDate asked = QDate::fromString(o.value("date").toString(), Qt::ISODate);
        const QString time = o.value("time").toString().trimmed();
        if (!asked.isValid())
            continue;
        // Reads booked at the time of each call, so a Mass given to an earlier record is no longer
        // free for a later one.
        auto held = [&](const QDate &d) { return days.value(d).taken + booked.value(d); };
        const MassDay day = days.value(asked);
        if (day.masses.contains(time) && !held(asked).contains(time)) {
            booked[asked].insert(time);
            continue;
        }
        const QString why = day.masses.contains(time) ? QStringLiteral("o godz. %1 jest już intencja").arg(time)
                            : day.masses.isEmpty()     ? QStringLiteral("w tym dniu nie ma Mszy")
                                                       : QStringLiteral("o godz. %1 nie ma Mszy").arg(time);
        std::optional<std::pair<QDate, QString>> found;
        // The asked day is tried first, so another hour on that day beats the wanted hour on the
        // next. On each day the free Mass nearest to the original time is taken.
        for (int ahead = 0; ahead <= 7 && !found; ++ahead) {
            const QDate d = asked.addDays(ahead);
            if (const auto m = nearestFree(days.value(d), held(d), time))
                found = std::pair{d, *m};
        }
        r.changed = true;
        if (!found) {
            // The record keeps its date and time, but the flag makes draft() leave out the save
            // button for the whole list; the remaining records are still checked.
            r.unresolved = true;
            r.notes << QStringLiteral("%1: %2, a w najbliższym tygodniu nie ma wolnej Mszy — proszę wybrać termin.")
                           .arg(dayText(asked), why);
            continue;
        }
        if (found->first == asked)
            r.notes << QStringLiteral("%1: %2 — proponuję godz. %3.").arg(dayText(asked), why, found->second);
        else
            r.notes << QStringLiteral("%1: %2 — proponuję %3, godz. %4.")
                           .arg(dayText(asked), why, dayText(found->first), found->second);
        if (found->first != asked) {
            o.insert("date", found->first.toString(Qt::ISODate));
            o.insert("date_proposed", true);
        }
        o.insert("time", found->second);
        o.insert("time_proposed", true);
        booked[found->first].insert(found->second);
        r.records[i] = o;
    }
    return r;
}

} // namespace intention_booking
