#include "core/services/env_lookup.h"

#include "base/config/environment.h"

#include <QtGlobal>

EnvLookup processEnvironmentLookup()
{
    return [](const QString &key) -> std::optional<QString> {
        const QByteArray name = key.toLocal8Bit();
        if (!qEnvironmentVariableIsSet(name.constData()))
            return std::nullopt;
        return qEnvironmentVariable(name.constData());
    };
}

EnvLookup environmentFileLookup()
{
    return [](const QString &key) { return Environment::fromDotEnv(key); };
}

EnvLookup noEnvironmentLookup()
{
    return [](const QString &) -> std::optional<QString> { return std::nullopt; };
}

std::optional<QString> resolveSetting(const EnvLookup &envFile, const EnvLookup &processEnv, const QString &key)
{
    for (const EnvLookup *lookup : {&envFile, &processEnv}) {
        if (!*lookup)
            continue;
        std::optional<QString> v;
        try {
            v = (*lookup)(key);
        } catch (...) {
            v.reset(); // an unreadable source counts as absent
        }
        if (v && !v->trimmed().isEmpty())
            return v->trimmed();
    }
    return std::nullopt;
}
