/*
 * Searches the parish directory a page at a time, first in the backend table and, if that gives
 * nothing usable, in a list built into the program. A missing client, a failed request and an
 * empty answer all lead searchParishes to searchLocalFallback with the same arguments. The
 * provider at the end supplies the client through a function, so it is looked up for each search.
 */
#include "features/parish_directory/data/parish_directory_datasource.h"

#include "base/error/error_guard.h"
#include "base/utils/future_coroutine.h"
#include "data/remote/supabase_client.h"

#include <QJsonArray>
#include <QJsonObject>

#include <iostream>

namespace parish_directory {

const QList<PolishParishDirectoryEntry> &ParishDirectoryRemoteDatasource::builtInList()
{
    // Built once on first use and shared afterwards; callers get a reference to the same list.
    static const QList<PolishParishDirectoryEntry> list = [] {
        QList<PolishParishDirectoryEntry> entries = ParishPolishDirectory::builtInEntries();
        // The explorer names these three by their churches' usual short names.
        const QHash<QString, QString> shortNames{
            {QStringLiteral("pl-wro-02"), QStringLiteral("Kościół Garnizonowy we Wrocławiu")},
            {QStringLiteral("pl-gda-01"), QStringLiteral("Katedra Oliwska")},
            {QStringLiteral("pl-kat-01"), QStringLiteral("Katedra w Katowicach")},
        };
        // Matched by id; entries not in the table above keep the short name they came with.
        for (PolishParishDirectoryEntry &e : entries)
            if (shortNames.contains(e.id))
                e.shortName = shortNames.value(e.id);
        return entries;
    }();
    return list;
}

// Filters the whole list first and cuts the page afterwards, so offset counts matches and not
// entries. With 45 matches, offset 40 gives the last 5 and offset 60 gives an empty list.
QList<PolishParishDirectoryEntry> ParishDirectoryRemoteDatasource::searchLocalFallback(const std::optional<QString> &diocese,
                                                                                       int offset, const QString &query)
{
    QList<PolishParishDirectoryEntry> kept;
    const QString q = query.trimmed().toLower();
    for (const PolishParishDirectoryEntry &e : builtInList()) {
        // An absent or empty diocese means all of them; otherwise the name must be equal,
        // including case.
        if (diocese && !diocese->isEmpty() && e.diocese != *diocese)
            continue;
        // The query is already in lower case, so each field is lowered before comparing. One
        // matching field is enough, and an empty query matches every entry.
        if (!q.isEmpty() && !e.name.toLower().contains(q) && !e.shortName.toLower().contains(q) &&
            !e.city.toLower().contains(q) && !e.diocese.toLower().contains(q) && !e.address.toLower().contains(q) &&
            !e.postalCode.contains(q))
            continue;
        kept << e;
    }
    if (offset >= kept.size())
        return {};
    return kept.mid(offset, pageSize);
}

// The arguments are taken by value because the coroutine still needs them for the fallback after
// its wait, when the caller's own strings may be gone.
QFuture<QList<PolishParishDirectoryEntry>> ParishDirectoryRemoteDatasource::searchParishes(std::optional<QString> diocese,
                                                                                          int offset, QString query)
{
    try {
        SupabaseClient *client = m_client ? m_client() : nullptr;
        // Thrown only to reach the handler below, so a missing client takes the same path as a
        // failed request.
        if (!client)
            throw std::runtime_error("brak klienta");
        PostgrestFilterBuilder request = client->from(QStringLiteral("parishes_directory")).select(QStringLiteral("*"));
        if (diocese && !diocese->isEmpty())
            request.eq(QStringLiteral("diocese"), *diocese);
        const QString q = query.trimmed();
        if (!q.isEmpty()) {
            // Escaped and quoted: the text can neither add conditions nor act as a wildcard.
            const QString pattern = QStringLiteral("*") + postgrest::escapeLikePattern(q) + QStringLiteral("*");
            // A match in one of these columns is enough, while the diocese condition above must
            // hold as well. The built-in search looks at the diocese too, so the two sources can
            // differ for the same text.
            QList<PostgrestCondition> any;
            for (const char *column : {"name", "short_name", "city", "street", "postal_code"})
                any << PostgrestCondition::ilike(QString::fromLatin1(column), pattern);
            request.orFilter(any);
        }
        // Both ends of the range are included, hence the minus one: offset 20 asks for rows 20 to
        // 39, which is 20 rows. Pages only fit together with a fixed order, here by name.
        request.order(QStringLiteral("name")).range(offset, offset + pageSize - 1);
        QFuture<PostgrestResult> asking = request.execute();
        const PostgrestResult result = co_await asking;
        // A refused request comes back as a result and not as an exception; throwing turns it into
        // one for the handler.
        if (!result)
            throw std::runtime_error(result.error().message.toStdString());
        QList<PolishParishDirectoryEntry> entries;
        for (const QJsonValue &row : result->data.toArray())
            entries << PolishParishDirectoryEntry::fromJson(row.toObject());
        // An empty answer does not return here but goes on to the built-in list, without the log
        // line.
        if (!entries.isEmpty())
            co_return entries;
    } catch (...) {
        std::cout << "[ParishDirectory] Baza w chmurze niedostępna ("
                  << describeException(std::current_exception()).toStdString()
                  << ") – przełączenie na katalog lokalny." << std::endl;
    }
    co_return searchLocalFallback(diocese, offset, query);
}

const Provider<ParishDirectoryRemoteDatasource> parishDirectoryRemoteDatasourceProvider{
    "parishDirectoryRemoteDatasourceProvider", [](ProviderContainer &c) {
        ProviderContainer *container = &c;
        // The container is held by pointer and used at every search, so it must outlive the
        // datasource. If obtaining the client throws, the search gets null and uses the built-in
        // list.
        return std::make_shared<ParishDirectoryRemoteDatasource>([container]() -> SupabaseClient * {
            try {
                return &supabaseProvider(*container);
            } catch (...) {
                return nullptr;
            }
        });
    }};

} // namespace parish_directory
