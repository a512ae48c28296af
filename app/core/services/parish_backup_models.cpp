/*
 * Writes and reads the manifest of a backup, and builds and parses the names its archives are
 * stored under. toJson() and fromJson() mirror each other, so a key changed in one has to change
 * in the other; reading stops at the first bad field. The naming functions lead from parish and
 * time to file name to object path, and parseCreatedAt() recovers the time from such a name.
 */
#include "core/services/parish_backup_models.h"

#include "data/local/ordered_json.h"

#include <QRegularExpression>
#include <QStringDecoder>

using db::JsonArray;
using db::JsonObject;
using db::JsonValue;

bool isStrictUtf8(QByteArrayView bytes)
{
    // Stateless makes a multi-byte sequence cut off at the end count as an error; otherwise the
    // decoder would hold it back and wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion to QString does the work, and hasError() would have nothing
    // to report without it.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

namespace {

// Writes an explicit null for a missing value, so the key is present in the manifest either way.
JsonValue optionalText(const std::optional<QString> &v) { return v ? JsonValue(*v) : JsonValue(nullptr); }

Failure manifestError(const QString &what)
{
    return LocalFailure(QStringLiteral("Nieprawidłowy manifest kopii zapasowej: %1").arg(what));
}

Failure fieldError(const QString &key)
{
    return manifestError(QStringLiteral("brak pola \"%1\" lub ma ono niewłaściwy typ.").arg(key));
}

// Text or null; an absent key counts as null.
bool readOptionalText(const JsonObject &o, const QString &key, std::optional<QString> &out)
{
    // On an absent key or null, out is left untouched, which in a fresh manifest means empty. Only
    // a value of another type is an error.
    if (!o.contains(key))
        return true;
    const JsonValue v = o.value(key);
    if (v.isNull())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

} // namespace

QByteArray ParishBackupManifest::toJson() const
{
    JsonArray moduleList;
    for (const ParishBackupModule &m : modules)
        moduleList.append(JsonObject{{QStringLiteral("key"), m.key}, {QStringLiteral("count"), m.count}});
    const JsonObject assetPaths{{QStringLiteral("logo_path"), optionalText(assets.logoPath)},
                                {QStringLiteral("signature_path"), optionalText(assets.signaturePath)}};
    const JsonObject manifest{{QStringLiteral("backupVersion"), backupVersion},
                              {QStringLiteral("createdAt"), parish_backup_naming::isoUtc(createdAt)},
                              {QStringLiteral("parishId"), parishId},
                              {QStringLiteral("createdByUserId"), optionalText(createdByUserId)},
                              {QStringLiteral("modules"), moduleList},
                              {QStringLiteral("assets"), assetPaths}};
    return manifest.toJson();
}

Result<ParishBackupManifest> ParishBackupManifest::fromJson(const QByteArray &bytes)
{
    // Checked before parsing, so badly encoded bytes get a message of their own and not a JSON
    // error.
    if (!isStrictUtf8(bytes))
        return fail(manifestError(QStringLiteral("to nie jest tekst UTF-8.")));
    QString parseError;
    const auto parsed = JsonValue::parse(bytes, &parseError);
    if (!parsed)
        return fail(manifestError(QStringLiteral("to nie jest poprawny JSON (%1).").arg(parseError)));
    if (!parsed->isObject())
        return fail(manifestError(QStringLiteral("oczekiwano obiektu JSON.")));
    const JsonObject o = parsed->toObject();

    ParishBackupManifest m;
    const JsonValue version = o.value(QStringLiteral("backupVersion"));
    if (!version.isInteger())
        return fail(fieldError(QStringLiteral("backupVersion")));
    m.backupVersion = static_cast<int>(version.toInteger());

    const JsonValue created = o.value(QStringLiteral("createdAt"));
    if (!created.isString())
        return fail(fieldError(QStringLiteral("createdAt")));
    // A time with an offset is accepted and brought to UTC below: "2025-03-01T15:05:09+01:00"
    // becomes 14:05:09 UTC. A text without an offset or "Z" is taken as local time by Qt.
    m.createdAt = QDateTime::fromString(created.toString(), Qt::ISODateWithMs);
    if (!m.createdAt.isValid())
        return fail(fieldError(QStringLiteral("createdAt")));
    m.createdAt = m.createdAt.toUTC();

    const JsonValue parish = o.value(QStringLiteral("parishId"));
    if (!parish.isString())
        return fail(fieldError(QStringLiteral("parishId")));
    m.parishId = parish.toString();

    if (!readOptionalText(o, QStringLiteral("createdByUserId"), m.createdByUserId))
        return fail(fieldError(QStringLiteral("createdByUserId")));

    const JsonValue modules = o.value(QStringLiteral("modules"));
    if (!modules.isArray())
        return fail(fieldError(QStringLiteral("modules")));
    // One malformed entry fails the whole manifest; entries are not skipped. An empty list is
    // accepted.
    for (const JsonValue &entry : modules.toArray()) {
        const JsonObject mo = entry.toObject();
        const JsonValue key = mo.value(QStringLiteral("key"));
        const JsonValue count = mo.value(QStringLiteral("count"));
        if (!entry.isObject() || !key.isString() || !count.isInteger())
            return fail(fieldError(QStringLiteral("modules")));
        m.modules.append({key.toString(), count.toInteger()});
    }

    // The object itself is required even when both paths are null, and toJson() writes it in that
    // case too.
    const JsonValue assets = o.value(QStringLiteral("assets"));
    if (!assets.isObject())
        return fail(fieldError(QStringLiteral("assets")));
    const JsonObject ao = assets.toObject();
    if (!readOptionalText(ao, QStringLiteral("logo_path"), m.assets.logoPath))
        return fail(fieldError(QStringLiteral("assets.logo_path")));
    if (!readOptionalText(ao, QStringLiteral("signature_path"), m.assets.signaturePath))
        return fail(fieldError(QStringLiteral("assets.signature_path")));
    return m;
}

namespace parish_backup_naming {

QString buildFileName(const QString &parishId, const QDateTime &createdAt)
{
    // Parish "p1" at 15:05:09+01:00 on 1 March 2025 gives "sorvia_backup_p1_20250301T140509Z.zip".
    // The quoted T and Z are literal text. Times are cut to whole seconds, so two backups of one
    // parish within the same second share a name. Both values go in through a single arg() call,
    // which keeps a "%2" inside the parish id from being filled in.
    return QStringLiteral("sorvia_backup_%1_%2.zip")
        .arg(parishId, createdAt.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
}

QString folder(const QString &parishId) { return QStringLiteral("parishes/%1/backups").arg(parishId); }

QString buildStoragePath(const QString &parishId, const QString &fileName)
{
    return folder(parishId) + QLatin1Char('/') + fileName;
}

std::optional<QDateTime> parseCreatedAt(const QString &name)
{
    // Anchored at the end, so underscores or digits in the parish id do not matter.
    static const QRegularExpression pattern(QStringLiteral("_(\\d{8}T\\d{6}Z)\\.zip$"));
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QString g = match.captured(1);
    // In "20250301T140509Z" the date parts start at 0, 4 and 6; position 8 is the T, and the time
    // parts start at 9, 11 and 13.
    const QDate date(g.mid(0, 4).toInt(), g.mid(4, 2).toInt(), g.mid(6, 2).toInt());
    const QTime time(g.mid(9, 2).toInt(), g.mid(11, 2).toInt(), g.mid(13, 2).toInt());
    // The pattern checks digits only: "20251341T000000Z" matches but has no month 13, so it gives
    // nothing.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString isoUtc(const QDateTime &time) { return time.toUTC().toString(Qt::ISODateWithMs); }

} // namespace parish_backup_naming
