/*
 * Holds one journal record as stored and presents it for display. fromDb takes over the stored
 * fields with the old and new values still as raw text, and tryParseJson turns such a text into an
 * object, or into none when it cannot. The label methods translate table and action codes into
 * Polish and fall back to the code itself, while equality compares old and new values member by
 * member.
 */
#include "features/audit_logs/domain/audit_log_entry.h"

#include <QHash>

namespace audit {

namespace {

// Absent and empty are different here: none against {} is unequal, none against none is equal.
bool sameMembers(const std::optional<db::JsonObject> &a, const std::optional<db::JsonObject> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // With equal sizes, finding each key of a in b with the same value is enough; b cannot hold an
    // extra one.
    if (a->size() != b->size())
        return false;
    for (const auto &[key, value] : *a)
        if (!b->contains(key) || !(b->value(key) == value))
            return false;
    return true;
}

} // namespace

std::optional<db::JsonObject> AuditLogEntry::tryParseJson(const std::optional<QString> &text)
{
    // Blank text, broken JSON and JSON that is not an object, such as [1], give the same none, so
    // callers cannot tell them apart.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    try {
        const auto value = db::JsonValue::parse(text->toUtf8());
        if (!value || !value->isObject())
            return std::nullopt;
        return value->toObject();
    } catch (...) {
        return std::nullopt;
    }
}

// The raw texts are kept unparsed, so a broken one does not stop the entry from being built.
AuditLogEntry AuditLogEntry::fromDb(DbFields f)
{
    AuditLogEntry e;
    e.id = std::move(f.id);
    e.parishId = std::move(f.parishId);
    e.userId = std::move(f.userId);
    e.userEmail = std::move(f.userEmail);
    e.action = std::move(f.action);
    e.affectedTable = std::move(f.affectedTable);
    e.recordId = std::move(f.recordId);
    e.oldValuesRaw = std::move(f.oldValues);
    e.newValuesRaw = std::move(f.newValues);
    e.createdAt = f.createdAt;
    return e;
}

QString AuditLogEntry::tableLabel() const
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("baptisms"), QStringLiteral("Księga Chrztów")},
        {QStringLiteral("confirmations"), QStringLiteral("Księga Bierzmowanych")},
        {QStringLiteral("marriages"), QStringLiteral("Księga Ślubów")},
        {QStringLiteral("funerals"), QStringLiteral("Księga Zmarłych")},
        {QStringLiteral("intentions"), QStringLiteral("Księga Intencji Mszalnych")},
        {QStringLiteral("families"), QStringLiteral("Kartoteka Rodzin")},
        {QStringLiteral("family_members"), QStringLiteral("Członkowie Rodzin")},
        {QStringLiteral("masses"), QStringLiteral("Grafik Mszy")},
        {QStringLiteral("mass_schedules"), QStringLiteral("Szablony Mszy")},
        {QStringLiteral("priests"), QStringLiteral("Duszpasterze")},
        {QStringLiteral("offerings"), QStringLiteral("Ofiary / Finanse")},
        {QStringLiteral("first_communions"), QStringLiteral("Księga I Komunii")},
        {QStringLiteral("fundraising_campaigns"), QStringLiteral("Zbiórki")},
        {QStringLiteral("newsletter_subscribers"), QStringLiteral("Subskrybenci newslettera")},
        {QStringLiteral("parish_configurations"), QStringLiteral("Ustawienia Parafii")},
    };
    // Looked up in lower case, but an unknown name is returned as it was stored: "Baptisms" gives
    // "Księga Chrztów", while "Other_Table" stays "Other_Table".
    return labels.value(affectedTable.toLower(), affectedTable);
}

QString AuditLogEntry::actionLabel() const
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("create"), QStringLiteral("Utworzono")},
        {QStringLiteral("update"), QStringLiteral("Zmodyfikowano")},
        {QStringLiteral("delete"), QStringLiteral("Usunięto")},
        {QStringLiteral("bulk_delete"), QStringLiteral("Masowe usunięcie")},
        {QStringLiteral("rollback"), QStringLiteral("Przywrócono wersję (Cofnięto)")},
        {QStringLiteral("restore"), QStringLiteral("Przywrócono z kosza")},
        {QStringLiteral("import"), QStringLiteral("Zaimportowano")},
        {QStringLiteral("sync_insert"), QStringLiteral("Pobrano (Sync)")},
        {QStringLiteral("sync_update"), QStringLiteral("Zaktualizowano (Sync)")},
        {QStringLiteral("upsert"), QStringLiteral("Zapisano")},
        {QStringLiteral("duplicate"), QStringLiteral("Pominięto duplikat (import)")},
        {QStringLiteral("update_import"), QStringLiteral("Zaktualizowano (import)")},
    };
    // Same rule as in tableLabel: "BULK_DELETE" finds its label, and an unknown action is shown
    // unchanged.
    return labels.value(action.toLower(), action);
}

QString AuditLogEntry::userText() const
{
    // An empty email counts as none, so the text falls back to the user id.
    return userEmail && !userEmail->isEmpty() ? *userEmail : userId;
}

bool AuditLogEntry::operator==(const AuditLogEntry &o) const
{
    // The member comparisons stand late in the chain, so a differing id or action settles the
    // answer before they run.
    return id == o.id && parishId == o.parishId && userId == o.userId && userEmail == o.userEmail
        && action == o.action && affectedTable == o.affectedTable && recordId == o.recordId
        && sameMembers(oldValues(), o.oldValues()) && sameMembers(newValues(), o.newValues()) && createdAt == o.createdAt;
}

} // namespace audit
