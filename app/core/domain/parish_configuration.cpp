/*
 * Copies, prints and hashes the parish record field by field. The fields are listed by hand here,
 * while equality is defaulted in the header, so a new field is compared at once but must be added
 * separately to Patch, copyWith, toString and qHash. Left out of qHash it only costs collisions;
 * left out of copyWith, its patch value is silently ignored.
 */
#include "core/domain/parish_configuration.h"

#include "core/domain/record_patch.h"
#include "core/domain/record_text.h"

db::ModulesEnabledMap allModulesEnabled()
{
    db::ModulesEnabledMap modules;
    for (const QString &name : allParishModules)
        modules.insert(name, true);
    return modules;
}

// For an optional field, apply() tests the outer optional and assigns the inner one. With
// shortName "A", an unset member leaves "A", while cleared() is set but holds nothing, so the
// field ends as nullopt.
ParishConfiguration ParishConfiguration::copyWith(const Patch &p) const
{
    using record_patch::apply;
    ParishConfiguration c = *this;
    apply(c.id, p.id);
    apply(c.userId, p.userId);
    apply(c.name, p.name);
    apply(c.shortName, p.shortName);
    apply(c.parishCode, p.parishCode);
    apply(c.diocese, p.diocese);
    apply(c.deanery, p.deanery);
    apply(c.addressStreet, p.addressStreet);
    apply(c.addressCity, p.addressCity);
    apply(c.addressPostalCode, p.addressPostalCode);
    apply(c.addressCountry, p.addressCountry);
    apply(c.phoneNumber, p.phoneNumber);
    apply(c.email, p.email);
    apply(c.website, p.website);
    apply(c.accountNumber, p.accountNumber);
    apply(c.pdfStylePreference, p.pdfStylePreference);
    apply(c.modulesEnabled, p.modulesEnabled);
    apply(c.logoPath, p.logoPath);
    apply(c.signaturePath, p.signaturePath);
    apply(c.stripePublishableKey, p.stripePublishableKey);
    apply(c.stripeSecretKey, p.stripeSecretKey);
    apply(c.stripeWebhookSecret, p.stripeWebhookSecret);
    apply(c.createdAt, p.createdAt);
    // The update time and the sync flag don't follow from other changes: a caller that wants them
    // altered must set them in the patch.
    apply(c.updatedAt, p.updatedAt);
    apply(c.isSynced, p.isSynced);
    apply(c.isDeleted, p.isDeleted);
    apply(c.financeAccessLevel, p.financeAccessLevel);
    return c;
}

QString ParishConfiguration::toString() const
{
    using namespace record_text;
    // An unset secret prints as null, so the text tells whether a secret is set without giving its
    // value or length. A set but empty one is masked too.
    auto secret = [](const std::optional<QString> &v) { return v ? maskedSecretText : QStringLiteral("null"); };
    Fields f(QStringLiteral("ParishConfiguration"));
    f.add("id", text(id));
    f.add("userId", text(userId));
    f.add("name", text(name));
    f.add("shortName", text(shortName));
    f.add("parishCode", text(parishCode));
    f.add("diocese", text(diocese));
    f.add("deanery", text(deanery));
    f.add("addressStreet", text(addressStreet));
    f.add("addressCity", text(addressCity));
    f.add("addressPostalCode", text(addressPostalCode));
    f.add("addressCountry", text(addressCountry));
    f.add("phoneNumber", text(phoneNumber));
    f.add("email", text(email));
    f.add("website", text(website));
    f.add("accountNumber", text(accountNumber));
    f.add("pdfStylePreference", text(pdfStylePreference));
    f.add("modulesEnabled", modulesEnabled ? modulesEnabled->toString() : QStringLiteral("null"));
    f.add("logoPath", text(logoPath));
    f.add("signaturePath", text(signaturePath));
    f.add("stripePublishableKey", text(stripePublishableKey));
    f.add("stripeSecretKey", secret(stripeSecretKey));
    f.add("stripeWebhookSecret", secret(stripeWebhookSecret));
    f.add("createdAt", createdAt.toString());
    f.add("updatedAt", updatedAt.toString());
    f.add("isSynced", flag(isSynced));
    f.add("isDeleted", flag(isDeleted));
    f.add("financeAccessLevel", text(financeAccessLevel));
    return f.result();
}

size_t qHash(const ParishConfiguration &c, size_t seed)
{
    // The type's name first, so that equal field values of another record type hash apart.
    seed = qHashMulti(seed, QStringLiteral("ParishConfiguration"), c.id, c.userId, c.name, c.shortName, c.parishCode,
                      c.diocese, c.deanery, c.addressStreet, c.addressCity, c.addressPostalCode, c.addressCountry);
    // Each call's result seeds the next, so all three groups of fields count. The has_value() flag
    // keeps an absent map apart from one whose own hash happens to equal the fallback number.
    // Equal maps must hash equal whatever their entry order, or equal records would land in
    // different hash buckets.
    seed = qHashMulti(seed, c.phoneNumber, c.email, c.website, c.accountNumber, c.pdfStylePreference,
                      c.modulesEnabled ? db::qHash(*c.modulesEnabled) : size_t(0x5eed), c.modulesEnabled.has_value(),
                      c.logoPath, c.signaturePath);
    return qHashMulti(seed, c.stripePublishableKey, c.stripeSecretKey, c.stripeWebhookSecret, c.createdAt, c.updatedAt,
                      c.isSynced, c.isDeleted, c.financeAccessLevel);
}
