/*
 * Copies, converts, prints and hashes the priest record. A database row enters through fromModel
 * and leaves for JSON through toJson, while copyWith gives a changed copy and leaves its source as
 * it was. Each method lists the fields by hand, so a new field has to be added to each of them as
 * well as to the struct and its Patch.
 */
#include "features/parish_setup/domain/entities/priest.h"

#include "data/local/tables/priests.h"
#include "core/domain/record_patch.h"
#include "core/domain/record_text.h"

Priest Priest::copyWith(const Patch &p) const
{
    using record_patch::apply;
    Priest c = *this;
    apply(c.id, p.id);
    apply(c.parishId, p.parishId);
    apply(c.firstName, p.firstName);
    apply(c.lastName, p.lastName);
    apply(c.title, p.title);
    // Title and authUserId are doubly optional in the patch: an empty outer value means no change,
    // while an outer value holding nullopt clears the field.
    apply(c.authUserId, p.authUserId);
    apply(c.createdAt, p.createdAt);
    apply(c.updatedAt, p.updatedAt);
    apply(c.isSynced, p.isSynced);
    apply(c.isDeleted, p.isDeleted);
    apply(c.isMain, p.isMain);
    return c;
}

db::JsonObject Priest::toJson() const
{
    // The local isSynced flag is left out of the JSON.
    db::JsonObject json;
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("parish_id"), parishId);
    json.insert(QStringLiteral("first_name"), firstName);
    json.insert(QStringLiteral("last_name"), lastName);
    // An absent title is written as an explicit null, unlike authUserId below, whose key is left
    // out.
    json.insert(QStringLiteral("title"), title ? db::JsonValue(*title) : db::JsonValue());
    if (authUserId)
        json.insert(QStringLiteral("auth_user_id"), *authUserId);
    json.insert(QStringLiteral("created_at"), createdAt.toIso8601());
    json.insert(QStringLiteral("updated_at"), updatedAt.toIso8601());
    json.insert(QStringLiteral("is_deleted"), isDeleted);
    json.insert(QStringLiteral("is_main"), isMain);
    return json;
}

Priest Priest::fromModel(const db::PriestRow &row)
{
    Priest p;
    p.id = row.id;
    p.parishId = row.parishId;
    p.firstName = row.firstName;
    p.lastName = row.lastName;
    p.title = row.title;
    p.authUserId = row.authUserId;
    p.createdAt = row.createdAt;
    p.updatedAt = row.updatedAt;
    p.isSynced = row.isSynced;
    p.isDeleted = row.isDeleted;
    p.isMain = row.isMain;
    return p;
}

QString Priest::toString() const
{
    using namespace record_text;
    Fields f(QStringLiteral("Priest"));
    f.add("id", text(id));
    f.add("parishId", text(parishId));
    f.add("firstName", text(firstName));
    f.add("lastName", text(lastName));
    f.add("title", text(title));
    f.add("authUserId", text(authUserId));
    f.add("createdAt", createdAt.toString());
    f.add("updatedAt", updatedAt.toString());
    f.add("isSynced", flag(isSynced));
    f.add("isDeleted", flag(isDeleted));
    f.add("isMain", flag(isMain));
    return f.result();
}

size_t qHash(const Priest &p, size_t seed)
{
    // Covers the same fields as the defaulted operator==, so equal priests get equal hashes; a
    // field compared there may be left out here, but not the reverse.
    return qHashMulti(seed, QStringLiteral("Priest"), p.id, p.parishId, p.firstName, p.lastName, p.title, p.authUserId,
                      p.createdAt, p.updatedAt, p.isSynced, p.isDeleted, p.isMain);
}
