/*
 * Turns a library path into the entry and registry pointers the program needs, giving up with the
 * loader's error text at the first step that fails.
 */
#include "application_module.h"

#include "base/platform/platform_facilities.h"

#include <QLibrary>

std::expected<ApplicationModule, QString> loadApplicationModule(const QString &modulePath)
{
    // Destroying a QLibrary does not unload it, so the pointers stay valid after this local goes.
    QLibrary library(modulePath);
    if (!library.load())
        return std::unexpected(library.errorString());
    auto entry = reinterpret_cast<ModuleEntry>(library.resolve("sorvia_app_main"));
    if (!entry)
        return std::unexpected(library.errorString());
    using RegistryAccessor = PlatformFacilities *(*)();
    auto registry = reinterpret_cast<RegistryAccessor>(library.resolve(platformFacilitiesSymbol));
    if (!registry)
        return std::unexpected(library.errorString());
    return ApplicationModule{entry, registry()};
}
