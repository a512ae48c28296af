/*
 * Reads, writes and deletes the identifier and the password of biometric sign-in as one pair in
 * the secure store. The identifier decides whether the pair counts: without it read() returns
 * nothing, and both enabled checks go through read() and look at the identifier alone.
 */
#include "features/auth/data/repositories/biometric_credentials.h"

#include "base/storage/secure_store.h"

BiometricCredentials::Stored BiometricCredentials::read()
{
    Stored stored;
    auto identifier = m_store.tryRead(identifierKey);
    if (!identifier)
        return stored;
    stored.identifier = *identifier;
    if (auto password = m_store.tryRead(passwordKey))
        stored.password = *password;
    return stored;
}

Result<Unit> BiometricCredentials::save(const QString &identifier, const QString &password)
{
    if (!m_store.write(identifierKey, identifier) || !m_store.write(passwordKey, password))
        return fail(LocalFailure(QStringLiteral("Nie udało się zapisać danych logowania biometrycznego.")));
    return Unit{};
}

Result<Unit> BiometricCredentials::clear()
{
    // Both removals run before either result is tested, so a refused deletion of the identifier
    // does not keep the password from being deleted.
    const bool identifierGone = m_store.remove(identifierKey);
    const bool passwordGone = m_store.remove(passwordKey);
    if (!identifierGone || !passwordGone)
        return fail(LocalFailure(QStringLiteral("Nie udało się usunąć danych logowania biometrycznego.")));
    return Unit{};
}

bool BiometricCredentials::isEnabled()
{
    const Stored stored = read();
    return stored.identifier && !stored.identifier->trimmed().isEmpty();
}

bool BiometricCredentials::isEnabledFor(const QString &identifier)
{
    const Stored stored = read();
    return !identifier.trimmed().isEmpty() && stored.identifier && *stored.identifier == identifier;
}
