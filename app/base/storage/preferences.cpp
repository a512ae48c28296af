/*
 * Gives typed access to preferences on top of value(), which the in-memory and the QSettings
 * classes each supply. A missing key and a value that does not convert both give an empty
 * optional, so the caller picks the default. SettingsPreferences syncs its INI file after each
 * change.
 */
#include "base/storage/preferences.h"

#include <QSettings>

std::optional<QString> Preferences::getString(const QString &key) const
{
    auto v = value(key);
    if (!v || !v->canConvert<QString>())
        return std::nullopt;
    return v->toString();
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    auto v = value(key);
    if (!v)
        return std::nullopt;
    // INI values come back as text, and QVariant::toBool() would turn "yes" into true. Here only
    // the exact words count, so "yes", "1" and "True" give no value.
    if (v->typeId() == QMetaType::QString) {
        const auto s = v->toString();
        if (s == QLatin1String("true")) return true;
        if (s == QLatin1String("false")) return false;
        return std::nullopt;
    }
    if (!v->canConvert<bool>())
        return std::nullopt;
    return v->toBool();
}

std::optional<int> Preferences::getInt(const QString &key) const
{
    auto v = value(key);
    if (!v)
        return std::nullopt;
    // Without ok, text such as "abc" would pass as 0; "12" gives 12.
    bool ok = false;
    int i = v->toInt(&ok);
    if (!ok)
        return std::nullopt;
    return i;
}

std::optional<QVariant> InMemoryPreferences::value(const QString &key) const
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

struct SettingsPreferences::Impl {
    std::unique_ptr<QSettings> settings;
};

SettingsPreferences::SettingsPreferences(const QString &filePath) : d(std::make_unique<Impl>())
{
    d->settings = filePath.isEmpty()
        ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("sorvia"),
                                      QStringLiteral("sorvia"))
        : std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

SettingsPreferences::~SettingsPreferences() = default;

std::optional<QVariant> SettingsPreferences::value(const QString &key) const
{
    // Separates an unset key from a stored value, since QSettings::value() returns an invalid
    // QVariant for the former.
    if (!d->settings->contains(key))
        return std::nullopt;
    return d->settings->value(key);
}

void SettingsPreferences::setValue(const QString &key, const QVariant &value)
{
    d->settings->setValue(key, value);
    d->settings->sync();
}

void SettingsPreferences::remove(const QString &key)
{
    // QSettings also removes the keys below this one: removing "a" drops "a/b", and an empty key
    // clears everything.
    d->settings->remove(key);
    d->settings->sync();
}

QStringList SettingsPreferences::keys() const { return d->settings->allKeys(); }
