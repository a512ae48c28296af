#pragma once

#include <QStringList>
#include <memory>

class HostWindow;
class PlatformFacilities;
class SecureStore;

struct FacilityContext {
    HostWindow *window = nullptr;
    std::shared_ptr<SecureStore> secureStore; // none: secure storage keeps nothing
    QStringList arguments = {};               // the program's, for the link it was started with
};

// The step of error monitoring: the registrar is taken and nothing is registered, as the
// module reports through its own client.
inline constexpr const char *errorMonitoringStep = "error_monitoring";

// Registers the platform facilities in their fixed order; facilities with no implementation
// here get their stand-ins. Returns the steps taken, by name.
QStringList registerPlatformFacilities(PlatformFacilities &registrar, const FacilityContext &context);
