#include "features/marketing/domain/entities/subscriber_list.h"

#include "base/utils/csv_sanitizer.h"

#include <algorithm>

namespace marketing {

namespace {

// Letters of any script (an address may be written in Polish), digits, and the few signs an
// address's parts are made of.
bool inLocalPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('+')
        || c == QLatin1Char('-');
}
bool inDomainLabel(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-'); }

// What stands between a note's words and an address: white space, brackets, quotes and the
// separators of a list. Any other sign next to an address belongs to the word it is in.
bool separatesWords(QChar c)
{
    static const QStringView signs = u",;:()<>[]{}\"'`\u00AB\u00BB\u201E\u201D\u201C\u2018\u2019";
    return c.isSpace() || signs.contains(c);
}

bool isLabel(QStringView label)
{
    if (label.isEmpty() || label.front() == QLatin1Char('-') || label.back() == QLatin1Char('-'))
        return false;
    return std::all_of(label.begin(), label.end(), inDomainLabel);
}

// A field's text, read in place when it is stored as text; other kinds are converted into `scratch`.
QStringView fieldText(const QVariantMap &s, const QString &key, QString &scratch)
{
    const auto it = s.constFind(key);
    if (it == s.cend())
        return {};
    if (it->typeId() == QMetaType::QString)
        return *static_cast<const QString *>(it->constData());
    scratch = it->toString();
    return scratch;
}

} // namespace

bool isMailAddress(QStringView address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || address.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    const QStringView local = address.first(at);
    if (!std::all_of(local.begin(), local.end(), inLocalPart) || local.front() == QLatin1Char('.')
        || local.back() == QLatin1Char('.') || local.contains(u".."))
        return false;
    // A name and a dot and a top-level part of two signs at least: "a@b" is no address.
    const QList<QStringView> labels = address.sliced(at + 1).split(QLatin1Char('.'));
    if (labels.size() < 2 || labels.last().size() < 2)
        return false;
    return std::all_of(labels.begin(), labels.end(), isLabel);
}

void collectAddresses(QStringView text, QStringList &out)
{
    // Each word that holds an "@" is a candidate, taken whole or not at all: a part of it is
    // someone else's address ("żółw@x.pl" is not "w@x.pl").
    const qsizetype n = text.size();
    qsizetype from = 0;
    while (from < n) {
        const qsizetype at = text.indexOf(QLatin1Char('@'), from);
        if (at < 0)
            return;
        qsizetype start = at;
        while (start > 0 && !separatesWords(text[start - 1]))
            --start;
        qsizetype end = at + 1;
        while (end < n && !separatesWords(text[end]))
            ++end;
        from = end;
        QStringView word = text.sliced(start, end - start);
        // The full stop or mark that ends a sentence after an address is not part of it.
        while (!word.isEmpty() && (word.back() == QLatin1Char('.') || word.back() == QLatin1Char('!')
                                   || word.back() == QLatin1Char('?')))
            word.chop(1);
        if (isMailAddress(word))
            out << word.toString().toLower();
    }
}

QList<qsizetype> filterSubscribers(const QList<QVariantMap> &subscribers, const QString &query, const QString &group)
{
    // Case-insensitive matching folds Polish capitals too, without a lower-cased copy per row;
    // the fields are read in place, a search runs over the whole base on every key stroke.
    const bool everyGroup = group == QLatin1String("Wszystkie");
    const QString nameKey = QStringLiteral("name");
    const QString emailKey = QStringLiteral("email");
    const QString groupKey = QStringLiteral("group");
    QString groupScratch, nameScratch, emailScratch;
    QList<qsizetype> out;
    out.reserve(subscribers.size());
    for (qsizetype i = 0; i < subscribers.size(); ++i) {
        const QVariantMap &s = subscribers[i];
        const QStringView groupText = fieldText(s, groupKey, groupScratch);
        if (!everyGroup && !groupText.contains(group, Qt::CaseInsensitive))
            continue;
        if (query.isEmpty() || fieldText(s, nameKey, nameScratch).contains(query, Qt::CaseInsensitive)
            || fieldText(s, emailKey, emailScratch).contains(query, Qt::CaseInsensitive)
            || groupText.contains(query, Qt::CaseInsensitive))
            out << i;
    }
    return out;
}

QString subscribersCsv(const QList<QVariantMap> &subscribers)
{
    auto cell = [](const QVariantMap &s, const char *key) {
        QString v = CsvSanitizer::sanitizeText(s.value(QLatin1String(key)).toString());
        v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + v + QLatin1Char('"');
    };
    QString out = QStringLiteral("Imie_i_nazwisko,Email,Grupa,Zrodlo,Data_zapisu,Status_RODO\n");
    for (const QVariantMap &s : subscribers)
        out += cell(s, "name") + QLatin1Char(',') + cell(s, "email") + QLatin1Char(',') + cell(s, "group")
            + QLatin1Char(',') + cell(s, "source") + QLatin1Char(',') + cell(s, "date") + QStringLiteral(",\"OK\"\n");
    return out;
}

QString subscriberTitle(const QVariantMap &subscriber)
{
    const QString name = subscriber.value(QStringLiteral("name")).toString();
    if (!name.isEmpty())
        return name;
    return subscriber.value(QStringLiteral("email")).toString().section(QLatin1Char('@'), 0, 0);
}

} // namespace marketing
