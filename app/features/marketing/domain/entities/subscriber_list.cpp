#include "features/marketing/domain/entities/subscriber_list.h"

#include "core/utils/csv_sanitizer.h"

namespace marketing {

namespace {

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}
bool inLocalPart(QChar c)
{
    return isAsciiAlnum(c) || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-');
}
bool inDomainLabel(QChar c) { return isAsciiAlnum(c) || c == QLatin1Char('-'); }
bool inDomainTail(QChar c) { return inDomainLabel(c) || c == QLatin1Char('.'); }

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

void collectAddresses(QStringView text, QStringList &out)
{
    // A hand scan instead of the regular expression: an import reads every family's notes.
    // The pattern's classes hold no "@", so a match is the run of address characters right
    // before an "@", then a label, a dot and the rest of the domain.
    const qsizetype n = text.size();
    qsizetype from = 0;
    while (from < n) {
        const qsizetype at = text.indexOf(QLatin1Char('@'), from);
        if (at < 0)
            return;
        qsizetype start = at;
        while (start > from && inLocalPart(text[start - 1]))
            --start;
        qsizetype label = at + 1;
        while (label < n && inDomainLabel(text[label]))
            ++label;
        if (start == at || label == at + 1 || label + 1 >= n || text[label] != QLatin1Char('.')
            || !inDomainTail(text[label + 1])) {
            from = at + 1;
            continue;
        }
        qsizetype end = label + 1;
        while (end < n && inDomainTail(text[end]))
            ++end;
        out << text.sliced(start, end - start).toString().toLower();
        from = end;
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
