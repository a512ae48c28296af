#include "core/data/mixins/parish_mirror_mixin.h"

#include "base/logging/secure_logger.h"
#include "data/local/app_database.h"

#include <sqlite3.h>

using namespace db;

namespace {

// A configuration text, or "-" where it is missing or empty (the mirror's columns are required).
QString orDash(const QVariant &value)
{
    const QString text = value.toString();
    return value.isNull() || text.isEmpty() ? QStringLiteral("-") : text;
}

std::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

} // namespace

void ParishMirrorMixin::ensureParishExists(Connection &c, const QString &parishId)
{
    static const ParishesTable parishes;
    if (c.queryValue(QStringLiteral("SELECT 1 FROM parishes WHERE id = ?"), {parishId}).isValid())
        return;
    const auto configurations = c.query(QStringLiteral("SELECT name, address_city, address_postal_code, phone_number, "
                                                       "email, website FROM parish_configurations WHERE id = ?"),
                                        {parishId});
    ParishesCompanion row;
    QString note;
    if (configurations.isEmpty()) {
        row = ParishesCompanion::insert(QStringLiteral("Parafia"), QStringLiteral("-"), QStringLiteral("-"));
        note = QStringLiteral("local_mirror_fallback");
    } else {
        const QVariantMap &config = configurations.first();
        row = ParishesCompanion::insert(config.value(QStringLiteral("name")).toString(),
                                        orDash(config.value(QStringLiteral("address_city"))),
                                        orDash(config.value(QStringLiteral("address_postal_code"))));
        row.phoneNumber = optionalText(config.value(QStringLiteral("phone_number")));
        row.email = optionalText(config.value(QStringLiteral("email")));
        row.website = optionalText(config.value(QStringLiteral("website")));
        note = QStringLiteral("local_mirror");
    }
    row.id = parishId;
    // The backend makes its own parish row (with the account or the configuration): this copy
    // is never pushed, so it is not left waiting as unsent.
    row.isSynced = true;
    // Another connection may have mirrored the parish since the read: its row is as good.
    c.insert(parishes, row, InsertMode::InsertOrIgnore);
    if (sqlite3_changes64(c.handle()) > 0)
        SecureLoggerImpl::write(QString::fromUtf8(JsonObject{{note, QStringLiteral("parishes")}, {QStringLiteral("id"), parishId}}.toJson()));
}

QFuture<void> ParishMirrorMixin::ensureParishExists(const QString &parishId)
{
    return database().submit([parishId](Connection &c) { ensureParishExists(c, parishId); });
}
