/*
 * Creates the platform facilities, registers each under its interface and records its name in the
 * returned list. The window and secure store come from the context, and the registry shares
 * ownership of what is created here.
 */
#include "facility_registration.h"

#include "base/platform/deep_links.h"
#include "base/platform/local_authentication.h"
#include "base/platform/platform_facilities.h"
#include "base/platform/secure_storage.h"
#include "base/platform/speech_recognition.h"
#include "base/utils/file_save_dialog.h"
#include "facilities/desktop_screen_info.h"
#include "facilities/desktop_url_launcher.h"
#include "facilities/dialog_file_save_dialog.h"
#include "facilities/dialog_file_selector.h"
#include "facilities/host_window_manager.h"
#include "facilities/mail_sharing.h"
#include "facilities/network_connectivity.h"
#include "facilities/single_instance_deep_links.h"
#include "facilities/system_printing.h"
#include "facilities/system_sqlite_library.h"

QStringList registerPlatformFacilities(PlatformFacilities &registrar, const FacilityContext &context)
{
    QStringList steps;
    // Facility is deduced from the pointer's type, so each call below converts to the interface
    // first; passing the concrete pointer would register it under the concrete class.
    const auto add = [&]<typename Facility>(std::shared_ptr<Facility> facility) {
        registrar.registerFacility<Facility>(std::move(facility));
        steps << QString::fromLatin1(Facility::facilityName);
    };

    // No server name is given, so it listens under the default one that main() forwards to.
    add(std::shared_ptr<DeepLinks>(std::make_shared<SingleInstanceDeepLinks>(context.arguments)));
    add(std::shared_ptr<Connectivity>(std::make_shared<NetworkConnectivity>()));
    add(std::shared_ptr<FileSelector>(std::make_shared<DialogFileSelector>()));
    add(std::shared_ptr<FileSaveDialog>(std::make_shared<DialogFileSaveDialog>()));
    add(std::shared_ptr<SecureStorage>(std::make_shared<ForwardingSecureStorage>(context.secureStore)));
    add(std::shared_ptr<LocalAuthentication>(std::make_shared<UnavailableLocalAuthentication>()));
    add(std::shared_ptr<Printing>(std::make_shared<SystemPrinting>()));
    add(std::shared_ptr<ScreenInfo>(std::make_shared<DesktopScreenInfo>()));
    // Adds a name only, as the ninth step: the list ends with 14 names for 13 facilities.
    steps << QString::fromLatin1(errorMonitoringStep);
    add(std::shared_ptr<SpeechRecognition>(std::make_shared<UnavailableSpeechRecognition>()));
    add(std::shared_ptr<SqliteLibrary>(std::make_shared<SystemSqliteLibrary>()));
    add(std::shared_ptr<UrlLauncher>(std::make_shared<DesktopUrlLauncher>()));
    add(std::shared_ptr<Sharing>(std::make_shared<MailSharing>()));
    // Receives the window as a plain pointer; HostWindow clears the registry in its own
    // destructor.
    add(std::shared_ptr<WindowManager>(std::make_shared<HostWindowManager>(context.window)));
    return steps;
}
