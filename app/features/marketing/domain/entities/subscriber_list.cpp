#include "features/marketing/domain/entities/subscriber_list.h"

#include "core/utils/csv_sanitizer.h"

namespace marketing {

QList<qsizetype> filterSubscribers(const QList<QVariantMap> &subscribers, const QString &query, const QString &group)
{
    const QString q = query.toLower();
    const bool everyGroup = group == QLatin1String("Wszystkie");
    const QString g = group.toLower();
    QList<qsizetype> out;
    out.reserve(subscribers.size());
    for (qsizetype i = 0; i < subscribers.size(); ++i) {
        const QVariantMap &s = subscribers[i];
        const QString groupText = s.value(QStringLiteral("group")).toString().toLower();
        const bool text = q.isEmpty() || s.value(QStringLiteral("name")).toString().toLower().contains(q)
            || s.value(QStringLiteral("email")).toString().toLower().contains(q) || groupText.contains(q);
        if (text && (everyGroup || groupText.contains(g)))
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
