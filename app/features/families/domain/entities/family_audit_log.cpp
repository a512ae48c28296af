/*
 * Turns history actions and entity types into their stored text and their label, and stored text
 * back into values. Two constant tables hold both texts for each enum value; the of() overloads
 * search them by value, the FromString functions by stored text. Both directions read the same
 * rows, so a stored name reads back as the value it came from.
 */
#include "features/families/domain/entities/family_audit_log.h"

namespace families {

namespace {

struct ActionText {
    AuditAction action;
    const char *stored;
    const char *label;
};
struct TypeText {
    AuditEntityType type;
    const char *stored;
    const char *label;
};

// Row order matters: of() falls back to index 1, so update has to stay second. If a stored text is
// changed, entries kept under the old one read back as update.
constexpr ActionText actionTexts[] = {
    {AuditAction::create, "create", "Utworzenie"},   {AuditAction::update, "update", "Aktualizacja"},
    {AuditAction::delete_, "delete", "Usunięcie"},   {AuditAction::view, "view", "Przeglądanie"},
    {AuditAction::export_, "export", "Eksport"},     {AuditAction::print, "print", "Drukowanie"},
    {AuditAction::restore, "restore", "Przywracanie"},
};

constexpr TypeText typeTexts[] = {
    {AuditEntityType::family, "family", "Rodzina"},
    {AuditEntityType::familyMember, "family_member", "Członek rodziny"},
    {AuditEntityType::familyCard, "family_card", "Kartoteka rodzinna"},
    {AuditEntityType::familyCardVersion, "family_card_version", "Wersja kartoteki"},
    {AuditEntityType::familyCardPerson, "family_card_person", "Osoba w kartotece"},
    {AuditEntityType::familyCardCouple, "family_card_couple", "Małżeństwo w kartotece"},
    {AuditEntityType::familyCardChild, "family_card_child", "Dziecko w kartotece"},
    {AuditEntityType::familyCardOtherResident, "family_card_other_resident", "inny mieszkaniec w kartotece"},
    {AuditEntityType::familyCardReport, "family_card_report", "Raport kartoteki"},
};

const ActionText &of(AuditAction a)
{
    for (const auto &t : actionTexts)
        if (t.action == a)
            return t;
    return actionTexts[1];
}

// A value without a row gets the first one, so a new enum member needs its own row or it is stored
// and shown as family.
const TypeText &of(AuditEntityType e)
{
    for (const auto &t : typeTexts)
        if (t.type == e)
            return t;
    return typeTexts[0];
}

} // namespace

QString storedName(AuditAction action) { return QString::fromUtf8(of(action).stored); }
QString label(AuditAction action) { return QString::fromUtf8(of(action).label); }
QString storedName(AuditEntityType type) { return QString::fromUtf8(of(type).stored); }
QString label(AuditEntityType type) { return QString::fromUtf8(of(type).label); }

AuditAction auditActionFromString(const QString &text)
{
    // The match is case-sensitive: "delete" gives delete_, while "Delete" runs through to the
    // fallback.
    for (const auto &t : actionTexts)
        if (text == QLatin1String(t.stored))
            return t.action;
    return AuditAction::update;
}

AuditEntityType auditEntityTypeFromString(const QString &text)
{
    for (const auto &t : typeTexts)
        if (text == QLatin1String(t.stored))
            return t.type;
    return AuditEntityType::family;
}

} // namespace families
