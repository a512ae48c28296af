#include "patch_key_map.h"

#include <QHash>
#include <QSet>

namespace {
QString snakeCase(const QString &camel)
{
    QString out;
    for (QChar c : camel) {
        if (c.isUpper()) {
            out.append('_');
            out.append(c.toLower());
        } else {
            out.append(c);
        }
    }
    return out;
}

const QSet<QString> &ignoredKeys()
{
    static const QSet<QString> keys{"id",        "parish_id",  "parishId",  "is_synced",  "isSynced",
                                    "is_deleted", "isDeleted", "created_at", "createdAt", "updated_at",
                                    "updatedAt", "is_mother_address_same_as_father", "isMotherAddressSameAsFather"};
    return keys;
}

// camelCase keys of the flat registers and the columns they write.
const QHash<QString, QHash<QString, QString>> &flatMaps()
{
    static const QHash<QString, QHash<QString, QString>> maps = [] {
        QHash<QString, QHash<QString, QString>> m;
        QHash<QString, QString> marriages{{"marriageDate", "date_of_marriage"},
                                          {"marriagePlace", "place_of_marriage"},
                                          {"priestPerforming", "given_by"}};
        for (const char *side : {"husband", "wife"})
            for (const char *field : {"FirstName", "LastName", "Religion", "BirthDate", "BirthPlace"}) {
                const QString key = QLatin1String(side) + QLatin1String(field);
                marriages.insert(key, snakeCase(key));
            }
        for (const char *key : {"husbandWitnessName", "wifeWitnessName", "notes", "certificateNumber"})
            marriages.insert(QLatin1String(key), snakeCase(QLatin1String(key)));
        m.insert("marriages", marriages);

        QHash<QString, QString> confirmations{{"confirmationDate", "date_of_confirmation"},
                                              {"confirmationPlace", "place_of_confirmation"}};
        for (const char *key : {"firstName", "lastName", "confirmationName", "birthDate", "birthPlace",
                                "bishopPerforming", "witnessName", "witnessOriginParish", "bookNumber", "pageNumber",
                                "entryNumberInBook", "notes", "certificateNumber"})
            confirmations.insert(QLatin1String(key), snakeCase(QLatin1String(key)));
        m.insert("confirmations", confirmations);

        QHash<QString, QString> funerals;
        for (const char *key : {"funeralActNumber", "deceasedFirstName", "deceasedLastName", "birthDate", "birthPlace",
                                "deathDate", "deathPlace", "causeOfDeath", "diocese", "priestTitle", "funeralDate",
                                "burialPlace", "cemeteryName", "cemeteryPlot", "rosaryDateTime",
                                "churchCeremonyDateTime", "allowOnlineIntentions", "isPublishedOnWeb",
                                "priestPerforming", "notes"})
            funerals.insert(QLatin1String(key), snakeCase(QLatin1String(key)));
        m.insert("funerals", funerals);
        return m;
    }();
    return maps;
}

std::expected<QList<std::pair<QString, QJsonValue>>, QString> baptismColumns(const QJsonObject &patch)
{
    static const QSet<QString> direct{"baptism_number", "baptism_date", "birth_date", "birth_place",
                                      "birth_certificate_number", "baptized_first_name", "baptized_last_name",
                                      "parents_connection_other", "priest_entries", "notes"};
    static const QSet<QString> parentFields{"first_name", "last_name", "maiden_name", "age", "religion", "address"};
    static const QSet<QString> godparentFields{"first_name", "last_name", "age", "religion", "address"};
    static const QSet<QString> priestFields{"title", "first_name", "last_name"};
    QList<std::pair<QString, QJsonValue>> columns;
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        const QString &key = it.key();
        if (ignoredKeys().contains(key))
            continue;
        if (direct.contains(key)) {
            columns.append({key, *it});
        } else if (key == QLatin1String("parents_connection")) {
            columns.append({"parents_connection_type", *it});
        } else if (key == QLatin1String("priest") || key == QLatin1String("father") || key == QLatin1String("mother")
                   || key == QLatin1String("godfather") || key == QLatin1String("godmother")) {
            if (it->isNull())
                continue;
            if (!it->isObject())
                return std::unexpected(key);
            const QSet<QString> &allowed = key == QLatin1String("priest") ? priestFields
                : key == QLatin1String("father") || key == QLatin1String("mother") ? parentFields
                                                                                   : godparentFields;
            const QJsonObject nested = it->toObject();
            for (auto n = nested.begin(); n != nested.end(); ++n) {
                if (!allowed.contains(n.key()))
                    return std::unexpected(key + '.' + n.key());
                if (key == QLatin1String("father") && n.key() == QLatin1String("maiden_name"))
                    continue; // a father has none
                columns.append({key + '_' + n.key(), *n});
            }
        } else {
            return std::unexpected(key);
        }
    }
    return columns;
}
} // namespace

namespace patch_key_map {

bool isPatchTable(const QString &table)
{
    static const QSet<QString> tables{"baptisms", "marriages", "confirmations", "funerals", "first_communions"};
    return tables.contains(table);
}

std::expected<QList<std::pair<QString, QJsonValue>>, QString> columnsOf(const QString &table, const QJsonObject &patch)
{
    if (table == QLatin1String("baptisms"))
        return baptismColumns(patch);
    const QHash<QString, QString> map = flatMaps().value(table);
    QList<std::pair<QString, QJsonValue>> columns;
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        if (ignoredKeys().contains(it.key()))
            continue;
        auto column = map.constFind(it.key());
        if (column == map.cend())
            return std::unexpected(it.key());
        columns.append({*column, *it});
    }
    return columns;
}

} // namespace patch_key_map
