/*
 * Supplies the support contact details and puts together the text of a support message. The
 * snapshot is built from its arguments alone, the time included, and reaches
 * composeSupportMessage() as a finished string, where an empty one means that no report is
 * attached.
 */
#include "features/support/domain/support_contact.h"

#include "base/config/environment.h"
#include "features/sync/presentation/providers/app_health_provider.h"

namespace support {

SupportContact SupportContact::fromSettings()
{
    // A setting made only of spaces counts as missing. Each key falls back on its own, so a set
    // e-mail can go with the placeholder phone.
    auto setting = [](const char *key, const char *fallback) {
        const std::optional<QString> v = Environment::fromDotEnv(QString::fromLatin1(key));
        return v && !v->trimmed().isEmpty() ? v->trimmed() : QString::fromUtf8(fallback);
    };
    return {setting("SUPPORT_EMAIL", "wsparcie@sorvia.example"), setting("SUPPORT_PHONE", "+48 800 000 000")};
}

namespace {

QString levelName(HealthLevel level)
{
    // Without a default label the compiler can warn when a new level is not handled; ok leaves the
    // switch for the shared return.
    switch (level) {
    case HealthLevel::syncing:
        return QStringLiteral("SYNCING");
    case HealthLevel::warning:
        return QStringLiteral("WARNING");
    case HealthLevel::error:
        return QStringLiteral("ERROR");
    case HealthLevel::ok:
        break;
    }
    return QStringLiteral("OK");
}

// Only a missing value is replaced: a present but empty string stays empty in the report.
QString orFallback(const std::optional<QString> &v, const QString &fallback) { return v ? *v : fallback; }

} // namespace

QString buildSystemSnapshot(const QDateTime &now, const std::optional<User> &user,
                            const std::optional<ParishConfiguration> &parish, const AppHealth &health)
{
    const QString none = QStringLiteral("brak");
    // A user object can be present yet empty; it is then reported like no user at all.
    const bool hasUser = user && user->isNotEmpty();
    // An ISO date and time to the second has 19 characters, so left(19) cuts off any "Z" or offset
    // after it.
    QStringList lines{
        QStringLiteral("--- ZRZUT KONFIGURACJI SYSTEMU SORVIA ---"),
        QStringLiteral("Data: ") + now.toString(Qt::ISODate).left(19),
        QStringLiteral("Platforma: Desktop/Mobile"),
        QString(),
        QStringLiteral("[UŻYTKOWNIK]"),
        QStringLiteral("  ID: ") + (hasUser ? user->id : none),
        QStringLiteral("  Email: ") + (hasUser && !user->email.isEmpty() ? user->email : none),
        QString(),
        QStringLiteral("[KONFIGURACJA PARAFII]"),
        QStringLiteral("  ID parafii: ") + (parish ? parish->id : none),
        QStringLiteral("  Nazwa: ") + (parish ? parish->name : none),
        QStringLiteral("  Nazwa skrócona: ") +
            (parish ? orFallback(parish->shortName, QStringLiteral("nie ustawiono")) : QStringLiteral("nie ustawiono")),
        QStringLiteral("  Diecezja: ") + (parish ? orFallback(parish->diocese, none) : none),
        QString(),
        QStringLiteral("[STAN APLIKACJI]"),
        QStringLiteral("  Ogólny: ") + levelName(health.level),
        QStringLiteral("  Online: ") + (health.isOnline ? QStringLiteral("Tak") : QStringLiteral("Nie")),
        QStringLiteral("  Kolejka outbox: %1 oczekujących, %2 błędów").arg(health.outboxQueued).arg(health.outboxErrors),
        QString(),
        QStringLiteral("[STATUS KARTOTEK]"),
    };
    // The three strings go into one arg() call, so a "%1" inside a module's name or message is not
    // substituted again.
    for (const ModuleHealthStatus &m : health.modules)
        lines << QStringLiteral("  %1: %2 — %3").arg(m.name, levelName(m.level), m.message);
    lines << QString() << QStringLiteral("--- KONIEC ZRZUTU ---");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString composeSupportMessage(const QString &typed, const QString &snapshot)
{
    // "Hi " without a snapshot gives "Hi\n"; with the snapshot "S\n" it gives "Hi\n\nS\n\n", as
    // the snapshot brings its own line break.
    QString message = typed.trimmed() + QLatin1Char('\n');
    if (!snapshot.isEmpty())
        message += QLatin1Char('\n') + snapshot + QLatin1Char('\n');
    return message;
}

} // namespace support
