#pragma once

#include "base/sorvia_export.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

// What the program registers at start (file dialogs, secure store, speech, biometrics,
// window manager, URL launcher …). The application reaches platform services only here,
// so tests and platforms without a service get stand-ins.
//
// A facility interface names itself with `static constexpr const char *facilityName`.
// Interfaces stay header-only and free of QObject: the program implements them in its own
// binary and hands the objects over, without linking against the module.
class PlatformFacilities {
public:
    static PlatformFacilities &instance();

    template <typename T>
    void registerFacility(std::shared_ptr<T> facility)
    {
        const QString name = QString::fromLatin1(T::facilityName);
        m_facilities[name] = std::static_pointer_cast<void>(std::move(facility));
        m_order.removeAll(name);
        m_order << name;
    }

    template <typename T>
    std::shared_ptr<T> get() const
    {
        auto it = m_facilities.find(QString::fromLatin1(T::facilityName));
        return it == m_facilities.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    // Names in the order they were registered.
    QStringList registrationOrder() const { return m_order; }
    void clear()
    {
        m_facilities.clear();
        m_order.clear();
    }

private:
    std::map<QString, std::shared_ptr<void>> m_facilities;
    QStringList m_order;
};

// The module's registry, looked up by name by the program after it loaded "app.so", so
// that the program fills the very registry the module reads.
inline constexpr const char *platformFacilitiesSymbol = "sorvia_platform_facilities";
extern "C" SORVIA_APP_EXPORT PlatformFacilities *sorvia_platform_facilities();
