#include "features/marketing/domain/entities/subscriber_list.h"

#include "core/utils/csv_sanitizer.h"

namespace marketing {

QList<qsizetype> filterSubscribers(const QList<QVariantMap> &subscribers, const QString &query, const QString &group)
{
    // Case-insensitive matching folds Polish capitals too, without a lower-cased copy per row.
    const bool everyGroup = group == QLatin1String("Wszystkie");
    const QString nameKey = QStringLiteral("name");
    const QString emailKey = QStringLiteral("email");
    const QString groupKey = QStringLiteral("group");
    QList<qsizetype> out;
    out.reserve(subscribers.size());
    for (qsizetype i = 0; i < subscribers.size(); ++i) {
        const QVariantMap &s = subscribers[i];
        const QString groupText = s.value(groupKey).toString();
        const bool text = query.isEmpty() || s.value(nameKey).toString().contains(query, Qt::CaseInsensitive)
            || s.value(emailKey).toString().contains(query, Qt::CaseInsensitive)
            || groupText.contains(query, Qt::CaseInsensitive);
        if (text && (everyGroup || groupText.contains(group, Qt::CaseInsensitive)))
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
