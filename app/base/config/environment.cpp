#include "base/config/environment.h"

#include "base/config/asset_store.h"
#include "base/config/dot_env.h"
#include "base/logging/secure_logger.h"

#include <QReadWriteLock>

namespace {

struct State {
    QReadWriteLock lock;
    DotEnv::Values values;
    bool loaded = false;
    BuiltInDefaults defaults;
};

State &state()
{
    static State s;
    return s;
}

bool isBlank(const QString &s) { return s.trimmed().isEmpty(); }

// The first of the keys that the file defines, an empty value included.
std::optional<QString> firstPresent(std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (auto v = Environment::fromDotEnv(QString::fromLatin1(key)))
            return v;
    }
    return std::nullopt;
}

} // namespace

const QStringList &Environment::candidates()
{
    static const QStringList names{QStringLiteral("assets/env_production"), QStringLiteral("assets/.env"),
                                   QStringLiteral(".env.production"), QStringLiteral(".env")};
    return names;
}

void Environment::load(EnvironmentLoad pass)
{
    const bool diagnostics = pass == EnvironmentLoad::withDiagnostics;
    DotEnv::Values values;
    bool loaded = false;
    for (const QString &candidate : candidates()) {
        auto read = DotEnv::readFile(AssetStore::path(candidate));
        if (!read) {
            values.clear();
            loaded = false;
            if (diagnostics)
                logDebug(QStringLiteral("Level 1 candidate ") + candidate + QStringLiteral(" failed"));
            continue;
        }
        values = std::move(*read);
        loaded = true;
        if (!isBlank(values.value(QStringLiteral("SUPABASE_URL")))) {
            if (diagnostics)
                logDebug(QStringLiteral("✅ Level 1 loaded %1 keys from %2").arg(values.size()).arg(candidate));
            break;
        }
    }
    {
        QWriteLocker lock(&state().lock);
        state().values = values;
        state().loaded = loaded;
    }
    if (diagnostics)
        logDebug(QStringLiteral("Environment sources: file %1 keys, build-time constants %2")
                     .arg(values.size())
                     .arg(BuildConstants::compiled().nonEmptyCount()));
}

bool Environment::isLoaded()
{
    QReadLocker lock(&state().lock);
    return state().loaded;
}

void Environment::clear()
{
    QWriteLocker lock(&state().lock);
    state().values.clear();
    state().loaded = false;
}

std::optional<QString> Environment::fromDotEnv(const QString &key)
{
    QReadLocker lock(&state().lock);
    if (!state().loaded)
        return std::nullopt;
    auto it = state().values.constFind(key);
    if (it == state().values.constEnd())
        return std::nullopt;
    return *it;
}

namespace {
// A setting's trimmed value, or the built-in one when it is missing or blank.
QString setOr(const QString &key, const QString &fallback)
{
    const auto v = Environment::fromDotEnv(key);
    return v && !isBlank(*v) ? v->trimmed() : fallback;
}
} // namespace

int Environment::keyCount()
{
    QReadLocker lock(&state().lock);
    return int(state().values.size());
}

QString Environment::envName()
{
    return fromDotEnv(QStringLiteral("APP_ENV")).value_or(QStringLiteral("development"));
}

QString Environment::appUrl()
{
    return setOr(QStringLiteral("APP_URL"), builtInDefaults().appUrl);
}

QString Environment::sentryDsn() { return firstPresent({"GLITCHTIP_DSN", "SENTRY_DSN"}).value_or(QString()); }

QString Environment::geminiApiKey()
{
    if (auto v = firstPresent({"GEMINI_API_KEY", "SUPABASE_AI_KEY"}))
        return *v;
    return builtInDefaults().geminiApiKey;
}

QString Environment::geminiModel()
{
    return fromDotEnv(QStringLiteral("GEMINI_MODEL")).value_or(QStringLiteral("gemini-flash-latest"));
}

QString Environment::openRouterApiKey()
{
    return firstPresent({"OPENROUTER_API_KEY", "OCR_OPENROUTER_API_KEY"}).value_or(QString());
}

QString Environment::openRouterModel()
{
    return fromDotEnv(QStringLiteral("OPENROUTER_MODEL")).value_or(QStringLiteral("nvidia/nemotron-3.5-lightning:free"));
}

QString Environment::geminiHost()
{
    return setOr(QStringLiteral("GEMINI_HOST"), builtInDefaults().geminiHost);
}

QString Environment::openRouterHost()
{
    return setOr(QStringLiteral("OPENROUTER_HOST"), builtInDefaults().openRouterHost);
}

QString Environment::productWebAddress()
{
    return setOr(QStringLiteral("PRODUCT_WEB_ADDRESS"), builtInDefaults().productWebAddress);
}

QString Environment::fundraisingWidgetHost()
{
    return setOr(QStringLiteral("FUNDRAISING_WIDGET_HOST"), builtInDefaults().fundraisingWidgetHost);
}

std::optional<QString> Environment::resolve(const QString &key, const BuildConstants &constants)
{
    // A non-blank file value decides, even when it cleans to nothing.
    const auto fromFile = fromDotEnv(key);
    if (fromFile && !isBlank(*fromFile))
        return cleanEnv(fromFile);
    const QString fromBuild = constants.value(key);
    if (!isBlank(fromBuild))
        return cleanEnv(fromBuild);
    return std::nullopt;
}

std::optional<QString> Environment::cleanEnv(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    QString v = value->trimmed();
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
        v = v.mid(1, v.size() - 2);
    if (v.isEmpty())
        return std::nullopt;
    return v;
}

BuiltInDefaults Environment::builtInDefaults()
{
    QReadLocker lock(&state().lock);
    return state().defaults;
}

void Environment::setBuiltInDefaults(const BuiltInDefaults &defaults)
{
    QWriteLocker lock(&state().lock);
    state().defaults = defaults;
}
