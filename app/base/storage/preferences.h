/*
 * Keeps user settings as variants under string keys behind one abstract interface. The typed
 * setters all funnel into the virtual setValue, and contains goes through value, so an
 * implementation supplies just the four pure virtual operations. A missing key is an empty
 * optional instead of a default, which leaves the choice of a fallback to the caller.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// The key-value store of user settings.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<QVariant> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual QStringList keys() const = 0;

    bool contains(const QString &key) const { return value(key).has_value(); }
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<int> getInt(const QString &key) const;
    void setString(const QString &key, const QString &v) { setValue(key, v); }
    void setBool(const QString &key, bool v) { setValue(key, v); }
    void setInt(const QString &key, int v) { setValue(key, v); }
};

class InMemoryPreferences : public Preferences {
public:
    std::optional<QVariant> value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override { m_values.insert(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }
    // QHash keeps no order, so sort the result wherever a stable sequence matters.
    QStringList keys() const override { return m_values.keys(); }

private:
    QHash<QString, QVariant> m_values;
};

// QSettings under the user's configuration folder.
class SettingsPreferences : public Preferences {
public:
    explicit SettingsPreferences(const QString &filePath = {});
    ~SettingsPreferences() override;
    std::optional<QVariant> value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    QStringList keys() const override;

private:
    // Only declared here, which is why the destructor is declared too: unique_ptr can delete Impl
    // only where the type is complete.
    struct Impl;
    std::unique_ptr<Impl> d;
};
