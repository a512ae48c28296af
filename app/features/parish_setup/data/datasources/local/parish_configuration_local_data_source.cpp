/*
 * Stores the parish configuration in the local database and queues each save for the push to the
 * backend. The public methods copy what they need into a Context and hand it to free coroutines,
 * which submit their queries to the database. Image changes first go through ensureExists(), which
 * takes the local record, else the backend's, else a new one. The static mappers translate between
 * the local row, the backend's JSON and the queued payload, so a new field has to be added to each
 * of them.
 */
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"

#include "base/error/exceptions.h"
#include "core/services/parish_service.h"
#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "data/local/app_database.h"
#include "data/remote/supabase/supabase_client.h"
#include "data/local/outbox_writer.h"
#include "features/parish_setup/data/datasources/parish_configuration_columns.h"
#include "features/parish_setup/domain/entities/error_text.h"
#include "features/parish_setup/domain/entities/image_reference.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <stdexcept>

namespace {

// Also used by the lambdas that the database runs; C++ initialises a local static once even when
// several threads reach it together.
const db::ParishConfigurationsTable &table()
{
    static const db::ParishConfigurationsTable t;
    return t;
}

// Going through QJsonDocument escapes quotes and line breaks in the message, so each note stays
// one compact JSON line.
void note(const QString &kind, const QString &message, bool withStack = true)
{
    QJsonObject o{{QStringLiteral("parish_config"), kind}, {QStringLiteral("message"), message}};
    if (withStack)
        o.insert(QStringLiteral("stack"), QString());
    SecureLoggerImpl::write(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

// What the coroutines need, copied so that none of them touches the store object after it
// has waited: a new database scope may have replaced the store by then.
struct Context {
    // Both pointers turn null when their object is destroyed, which can happen during any wait;
    // that is why they are tested at each use.
    QPointer<db::AppDatabase> database;
    QPointer<SupabaseClient> client;
    std::function<QString()> uuid;

    // Without a client, or with a placeholder one, there is no user: read() then applies no user
    // filter and ensureExists() leaves the backend alone.
    std::optional<AuthUser> user() const
    {
        if (!client || client->isPlaceholder())
            return std::nullopt;
        return client->auth().currentUser();
    }
    // Throws when the database has gone. Call it again for each query instead of keeping the
    // reference across a co_await.
    db::AppDatabase &db() const
    {
        if (!database)
            throw CacheException(QStringLiteral("Baza danych jest zamknięta"));
        return *database;
    }
};

// A failure is logged and then looks the same to the caller as a missing record: both give
// nullopt. Of several matching rows the one updated last wins.
QFuture<std::optional<ParishConfiguration>> read(Context ctx)
{
    try {
        const auto user = ctx.user();
        std::optional<QString> userId = user ? std::optional<QString>(user->id) : std::nullopt;
        // Captures the id by value, since the query runs later and outside this coroutine's own
        // steps.
        auto query = [userId](db::Connection &c) {
            db::Where where{QStringLiteral("is_deleted = 0"), {}};
            if (userId) {
                where.sql += QStringLiteral(" AND user_id = ?");
                where.args << *userId;
            }
            return c.selectOne(table(), where, QStringLiteral("updated_at DESC"));
        };
        auto row = co_await ctx.db().submit(query);
        if (!row)
            co_return std::nullopt;
        co_return ParishConfigurationLocalDataSourceImpl::mapRowToConfig(*row);
    } catch (const std::exception &e) {
        note(QStringLiteral("read_error"), errorText(e));
    }
    co_return std::nullopt;
}

// Takes the configuration by value on purpose: a coroutine keeps a reference parameter as a
// reference, and the caller's object may be gone after the first wait.
QFuture<void> save(Context ctx, ParishConfiguration configuration)
{
    try {
        // The row and the payload are both made before the submit and from the same object, so the
        // table and the queue can't disagree.
        const auto companion = ParishConfigurationLocalDataSourceImpl::companionFor(configuration);
        const db::JsonObject payload = ParishConfigurationLocalDataSourceImpl::outboxPayload(configuration);
        const QString id = configuration.id;
        auto write = [companion, payload, id](db::Connection &c) {
            // One transaction: the saved configuration is never left without its pending push.
            c.transaction([&] {
                c.upsert(table(), companion);
                OutboxWriter::enqueueOutbox(c, payload, id, QStringLiteral("parish_configurations"));
            });
        };
        co_await ctx.db().submit(write);
    } catch (const std::exception &e) {
        // Unlike read(), a failed save is passed on, so a coroutine waiting for it stops there
        // instead of going on as if the data were stored.
        throw CacheException(QStringLiteral("Błąd zapisu konfiguracji do bazy danych: ") + errorTextForm(e));
    }
}

// Tries the local row, then the signed-in user's newest row in the backend, and at last creates a
// record. Problems with the backend are logged and lead on to the creation; only a failure to save
// the new record reaches the caller.
QFuture<ParishConfiguration> ensureExists(Context ctx)
{
    if (auto existing = co_await read(ctx))
        co_return *existing;
    // Asked after the wait above, so it reflects who is signed in now and not when read() began.
    const auto user = ctx.user();
    if (user) {
        try {
            auto query = ctx.client->from(QStringLiteral("parish_configurations")).select();
            query.eq(QStringLiteral("is_deleted"), false).eq(QStringLiteral("user_id"), user->id);
            query.order(QStringLiteral("updated_at"), {false, std::nullopt}).limit(1);
            PostgrestResult result = co_await query.execute();
            // A failed result is no exception by itself; throwing one sends it down the same path
            // as an unreadable row.
            if (!result)
                throw ServerException(result.error().toString());
            const QJsonArray rows = result->data.toArray();
            if (!rows.isEmpty()) {
                ParishConfiguration remote =
                    ParishConfigurationLocalDataSourceImpl::mapRemoteRowToConfig(rows.first().toObject());
                remote.isSynced = true;
                // Stored locally at once, so that the next read() finds it without asking the
                // backend.
                co_await save(ctx, remote);
                co_return remote;
            }
        } catch (const std::exception &e) {
            note(QStringLiteral("ensure_fetch_error"), errorText(e));
        }
    }
    ParishConfiguration created;
    // With a user the id is derived from the user's id; otherwise it comes from the injected
    // generator or, without one, from a random UUID.
    created.id = user ? ParishUtils::generateParishId(user->id)
                      : (ctx.uuid ? ctx.uuid() : QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (user)
        created.userId = user->id;
    created.addressCountry = QStringLiteral("Polska");
    created.modulesEnabled = db::ModulesEnabledMap{};
    created.createdAt = db::DateTime::nowUtc();
    // Copied instead of reading the clock again, so a new record has equal times.
    created.updatedAt = created.createdAt;
    co_await save(ctx, created);
    co_return created;
}

using Image = std::optional<QString> ParishConfiguration::*;

// The pointer to member lets one routine serve both the logo and the signature. The image type
// takes a second write, because companionFor() leaves the type column alone while an image is
// present.
QFuture<void> savePathIn(Context ctx, Image field, QString mimeColumn, QString path)
{
    ParishConfiguration configuration = co_await ensureExists(ctx);
    const db::DateTime now = db::DateTime::nowUtc();
    const QString stored = image_reference::storedPath(path);
    const QString mime = image_reference::mimeTypeOf(stored);
    configuration.*field = stored;
    configuration.updatedAt = now;
    configuration.isSynced = false;
    co_await save(ctx, configuration);
    // Separate from the save above, so a failure to write the type doesn't report the stored image
    // as lost.
    try {
        const QString id = configuration.id;
        auto update = [id, mimeColumn, mime](db::Connection &c) {
            c.update(table(), QVariantMap{{mimeColumn, mime}}, {QStringLiteral("id = ?"), {id}});
        };
        co_await ctx.db().submit(update);
    } catch (const std::exception &) {
        // The previous type stays; the image itself is saved.
    }
}

// save() records and queues the removal; the update that follows sets the path and the type to
// NULL by column name. An error in that second step is dropped, as the removal has been saved by
// then.
QFuture<void> removePathIn(Context ctx, Image field, QString pathColumn, QString mimeColumn)
{
    ParishConfiguration configuration = co_await ensureExists(ctx);
    configuration.*field = std::nullopt;
    configuration.updatedAt = db::DateTime::nowUtc();
    configuration.isSynced = false;
    co_await save(ctx, configuration);
    try {
        const QString id = configuration.id;
        auto update = [id, pathColumn, mimeColumn](db::Connection &c) {
            c.update(table(), QVariantMap{{pathColumn, QVariant()}, {mimeColumn, QVariant()}}, {QStringLiteral("id = ?"), {id}});
        };
        co_await ctx.db().submit(update);
    } catch (const std::exception &) {
    }
}

// Unlike saving or removing an image, reading one never creates a record: no configuration and no
// image both give nullopt.
QFuture<std::optional<QString>> readPathIn(Context ctx, Image field, QString errorKind)
{
    try {
        const auto configuration = co_await read(ctx);
        co_return configuration ? (*configuration).*field : std::nullopt;
    } catch (const std::exception &e) {
        note(errorKind, errorText(e), false);
    }
    co_return std::nullopt;
}

// Text or nothing; any other JSON type fails the mapping.
std::optional<QString> optionalText(const QJsonObject &row, const char *key)
{
    // A missing key and a JSON null count as nothing, while an empty string is kept as text.
    const QJsonValue v = row.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw std::invalid_argument(std::string("not a text: ") + key);
    return v.toString();
}

// Takes either a JSON object or a string that contains one. An empty string, text that doesn't
// parse to an object and any other type give nullopt, which differs from a map without entries.
std::optional<db::ModulesEnabledMap> decodeModules(const QJsonValue &value)
{
    QJsonObject object;
    if (value.isObject()) {
        object = value.toObject();
    } else if (value.isString() && !value.toString().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8());
        if (!doc.isObject())
            return std::nullopt;
        object = doc.object();
    } else {
        return std::nullopt;
    }
    db::ModulesEnabledMap modules;
    // Only a JSON true switches a module on: {"a": true, "b": 1, "c": "true"} gives a on, b and c
    // off.
    for (auto it = object.begin(); it != object.end(); ++it)
        modules.insert(it.key(), it.value().isBool() && it.value().toBool());
    return modules;
}

// Text is read as ISO 8601 and turned into UTC. Text that doesn't parse, a missing value and other
// types fall back to the current time, so the caller always has a date.
db::DateTime parseDateTime(const QJsonValue &value)
{
    if (value.isString()) {
        if (auto parsed = db::DateTime::parseIso8601(value.toString()))
            return parsed->toUtc();
        return db::DateTime::nowUtc();
    }
    // Numbers are seconds since the epoch. The fraction is cut before the scaling: 1700000000.9
    // becomes 1700000000000 ms.
    if (value.isDouble())
        return db::DateTime::fromMSecs(qint64(value.toDouble()) * 1000, true);
    return db::DateTime::nowUtc();
}

// Inline data wins over a path. Data "AAAA" without a type becomes "data:image/png;base64,AAAA";
// the path is used only when the data is missing or empty.
std::optional<QString> imageFrom(const QJsonObject &row, const char *dataKey, const char *mimeKey, const char *pathKey)
{
    const auto data = optionalText(row, dataKey);
    if (data && !data->isEmpty()) {
        QString mime = optionalText(row, mimeKey).value_or(QString());
        if (mime.isEmpty())
            mime = QStringLiteral("image/png");
        return QStringLiteral("data:") + mime + QStringLiteral(";base64,") + *data;
    }
    return image_reference::storedPath(optionalText(row, pathKey));
}

} // namespace

// Neither object is owned, and the client may be null, in which case the store works with local
// data only.
ParishConfigurationLocalDataSourceImpl::ParishConfigurationLocalDataSourceImpl(db::AppDatabase &database,
                                                                               SupabaseClient *client,
                                                                               UuidGenerator uuidGenerator)
    : m_database(&database), m_client(client), m_uuid(std::move(uuidGenerator))
{
}

// Every call makes its own copy of the three members, which the coroutine then carries through its
// waits.
#define SORVIA_CONTEXT Context{m_database, m_client, m_uuid}

QFuture<std::optional<ParishConfiguration>> ParishConfigurationLocalDataSourceImpl::getParishConfiguration()
{
    return read(SORVIA_CONTEXT);
}

QFuture<void> ParishConfigurationLocalDataSourceImpl::saveParishConfiguration(const ParishConfiguration &configuration)
{
    return save(SORVIA_CONTEXT, configuration);
}

QFuture<std::optional<QString>> ParishConfigurationLocalDataSourceImpl::getLogoPath()
{
    return readPathIn(SORVIA_CONTEXT, &ParishConfiguration::logoPath, QStringLiteral("logo_read_error"));
}

QFuture<void> ParishConfigurationLocalDataSourceImpl::saveLogoPath(const QString &path)
{
    return savePathIn(SORVIA_CONTEXT, &ParishConfiguration::logoPath, QStringLiteral("logo_mime"), path);
}

QFuture<void> ParishConfigurationLocalDataSourceImpl::removeLogo()
{
    return removePathIn(SORVIA_CONTEXT, &ParishConfiguration::logoPath, QStringLiteral("logo_path"),
                        QStringLiteral("logo_mime"));
}

QFuture<std::optional<QString>> ParishConfigurationLocalDataSourceImpl::getSignaturePath()
{
    return readPathIn(SORVIA_CONTEXT, &ParishConfiguration::signaturePath, QStringLiteral("signature_read_error"));
}

QFuture<void> ParishConfigurationLocalDataSourceImpl::saveSignaturePath(const QString &path)
{
    return savePathIn(SORVIA_CONTEXT, &ParishConfiguration::signaturePath, QStringLiteral("signature_mime"), path);
}

QFuture<void> ParishConfigurationLocalDataSourceImpl::removeSignature()
{
    return removePathIn(SORVIA_CONTEXT, &ParishConfiguration::signaturePath, QStringLiteral("signature_path"),
                        QStringLiteral("signature_mime"));
}

#undef SORVIA_CONTEXT

// The type columns of the images are not carried over; outboxPayload() works the type out from the
// path again.
ParishConfiguration ParishConfigurationLocalDataSourceImpl::mapRowToConfig(const db::ParishConfigurationRow &row)
{
    ParishConfiguration c;
    c.id = row.id;
    c.userId = row.userId;
    c.name = row.name;
    c.shortName = row.shortName;
    c.parishCode = row.parishCode;
    c.diocese = row.diocese;
    c.deanery = row.deanery;
    c.addressStreet = row.addressStreet;
    c.addressCity = row.addressCity;
    c.addressPostalCode = row.addressPostalCode;
    c.addressCountry = row.addressCountry;
    c.phoneNumber = row.phoneNumber;
    c.email = row.email;
    c.website = row.website;
    c.accountNumber = row.accountNumber;
    c.pdfStylePreference = row.pdfStylePreference;
    c.modulesEnabled = row.modulesEnabledJson;
    c.logoPath = row.logoPath;
    c.signaturePath = row.signaturePath;
    c.createdAt = row.createdAt;
    c.updatedAt = row.updatedAt;
    c.isSynced = row.isSynced;
    c.isDeleted = row.isDeleted;
    return c;
}

// Only the id is required. A missing id, or an optional text of the wrong JSON type, throws;
// ensureExists() catches that and goes on to create a record.
ParishConfiguration ParishConfigurationLocalDataSourceImpl::mapRemoteRowToConfig(const QJsonObject &row)
{
    const QJsonValue id = row.value(QLatin1String("id"));
    if (!id.isString())
        throw std::invalid_argument("configuration row without an id");
    ParishConfiguration c;
    c.id = id.toString();
    c.userId = optionalText(row, "user_id");
    c.name = optionalText(row, "name").value_or(QString());
    c.shortName = optionalText(row, "short_name");
    c.parishCode = optionalText(row, "parish_code");
    // The same list of key and member pairs drives outboxPayload(), so a contact column added
    // there is both received and sent. The local mappers name their fields one by one and need the
    // addition by hand.
    for (const auto &[key, field] : parish_configuration_columns::contactColumns)
        c.*field = optionalText(row, key);
    c.addressCountry = c.addressCountry.value_or(QStringLiteral("Polska"));
    c.pdfStylePreference = optionalText(row, "pdf_style_preference");
    c.modulesEnabled = decodeModules(parish_configuration_columns::modulesValue(row));
    c.logoPath = imageFrom(row, "logo_data", "logo_mime", "logo_path");
    c.signaturePath = imageFrom(row, "signature_data", "signature_mime", "signature_path");
    c.createdAt = parseDateTime(row.value(QLatin1String("created_at")));
    c.updatedAt = parseDateTime(row.value(QLatin1String("updated_at")));
    c.isDeleted = row.value(QLatin1String("is_deleted")).toBool(false);
    // The row has just come from the backend, so it counts as synced whatever it says itself.
    c.isSynced = true;
    return c;
}

// Fills in the country when it is missing and normalises both image paths, so the row may differ
// slightly from the object passed in.
db::ParishConfigurationsCompanion ParishConfigurationLocalDataSourceImpl::companionFor(const ParishConfiguration &c)
{
    db::ParishConfigurationsCompanion row;
    row.id = c.id;
    row.userId = c.userId;
    row.name = c.name;
    row.shortName = c.shortName;
    row.parishCode = c.parishCode;
    row.diocese = c.diocese;
    row.deanery = c.deanery;
    row.addressStreet = c.addressStreet;
    row.addressCity = c.addressCity;
    row.addressPostalCode = c.addressPostalCode;
    row.addressCountry = c.addressCountry.value_or(QStringLiteral("Polska"));
    row.phoneNumber = c.phoneNumber;
    row.email = c.email;
    row.website = c.website;
    row.accountNumber = c.accountNumber;
    row.pdfStylePreference = c.pdfStylePreference;
    row.modulesEnabledJson = c.modulesEnabled;
    row.logoPath = image_reference::storedPath(c.logoPath);
    row.signaturePath = image_reference::storedPath(c.signaturePath);
    // Assigning an empty value clears the type column along with the image. With an image present
    // the member stays unassigned, and the type written by savePathIn() is kept.
    if (!c.logoPath)
        row.logoMime = std::optional<QString>();
    if (!c.signaturePath)
        row.signatureMime = std::optional<QString>();
    row.createdAt = c.createdAt;
    row.updatedAt = c.updatedAt.toUtc();
    row.isSynced = c.isSynced;
    row.isDeleted = c.isDeleted;
    return row;
}

db::JsonObject ParishConfigurationLocalDataSourceImpl::outboxPayload(const ParishConfiguration &c)
{
    // An absent value goes out as an explicit JSON null under its key, so a field that was emptied
    // here is not simply left out of the push.
    auto text = [](const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(); };
    auto inline_ = [](const std::optional<QString> &v) {
        return v && image_reference::isDataUri(*v) ? db::JsonValue(*v) : db::JsonValue();
    };
    // Without a module map an empty object is sent, not null.
    db::JsonObject modules;
    if (c.modulesEnabled)
        for (const auto &[name, on] : *c.modulesEnabled)
            modules.insert(name, on);
    // Normalised once, so that the path, data and type keys of an image all describe the same
    // value.
    const auto logo = image_reference::storedPath(c.logoPath);
    const auto signature = image_reference::storedPath(c.signaturePath);
    db::JsonObject p;
    p.insert(QStringLiteral("id"), c.id);
    p.insert(QStringLiteral("user_id"), text(c.userId));
    p.insert(QStringLiteral("name"), c.name);
    p.insert(QStringLiteral("short_name"), text(c.shortName));
    for (const auto &[key, field] : parish_configuration_columns::contactColumns)
        p.insert(QString::fromLatin1(key), text(c.*field));
    p.insert(QStringLiteral("modules_enabled_json"), modules);
    p.insert(QStringLiteral("pdf_style_preference"), text(c.pdfStylePreference));
    p.insert(QStringLiteral("parish_code"), text(c.parishCode));
    p.insert(QStringLiteral("logo_path"), text(logo));
    p.insert(QStringLiteral("signature_path"), text(signature));
    // For a data URI the path and data keys both carry the URI and the type key is null. For a
    // plain path the data key is null and the type key holds the type worked out from the path.
    // Without an image all three are null.
    p.insert(QStringLiteral("logo_data"), inline_(logo));
    p.insert(QStringLiteral("signature_data"), inline_(signature));
    // An inline image's type is set from its URI on the way out.
    auto mime = [](const std::optional<QString> &path) {
        return path && !image_reference::isDataUri(*path) ? db::JsonValue(image_reference::mimeTypeOf(*path))
                                                          : db::JsonValue();
    };
    p.insert(QStringLiteral("logo_mime"), mime(logo));
    p.insert(QStringLiteral("signature_mime"), mime(signature));
    // The backend takes instants in UTC with "Z" only.
    p.insert(QStringLiteral("created_at"), c.createdAt.toUtc().toIso8601());
    p.insert(QStringLiteral("updated_at"), c.updatedAt.toUtc().toIso8601());
    p.insert(QStringLiteral("is_deleted"), c.isDeleted);
    return p;
}
