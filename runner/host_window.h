#pragma once

#include "application_module.h"
#include "engine_project.h"

#include <QImage>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class PlatformFacilities;
class QAbstractNativeEventFilter;

// The program's main window: it opens at once on a launch screen, then loads the application
// module, registers the platform facilities in the module's registry and lets the module
// build its view inside.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int moduleStartFallbackMs = 1000;

    explicit HostWindow(EngineProject project, ModuleLoader loader = loadApplicationModule,
                        QWidget *parent = nullptr);
    ~HostWindow() override;

    // Places the window (origin and size scaled by the monitor's dpi over 96) and shows it on
    // the launch screen; the module is loaded on a worker meanwhile and, once the launch screen
    // is on screen (at the latest after moduleStartFallbackMs), started in it. moduleFailed()
    // is emitted when it cannot be loaded or started.
    bool create(const QString &title, QPoint origin, QSize size);
    // Closing the window then ends the message loop with 0.
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

    // Whether the module's view had its first frame.
    bool isFirstFrameReady() const { return m_firstFrameReady; }
    // Runs the callback after the module's first frame (at once when it is already done).
    void whenFirstFrameReady(std::function<void()> callback);

    // The module's registry once create() reached it, and the registration steps taken.
    PlatformFacilities *facilities() const { return m_facilities; }
    const QStringList &registrationSteps() const { return m_registrationSteps; }

Q_SIGNALS:
    // The module could not be loaded or did not start; the window is hidden.
    void moduleFailed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString modulePath() const;
    void startModule();
    bool loadAndStartModule();
    void finishFirstFrame();

    EngineProject m_project;
    ModuleLoader m_loader;
    PlatformFacilities *m_facilities = nullptr;
    QStringList m_registrationSteps;
    std::vector<const char *> m_argv; // points into m_project; the module may keep it
    bool m_quitOnClose = false;
    bool m_moduleStarting = false;
    bool m_firstFrameReady = false;
    std::vector<std::function<void()>> m_firstFrameCallbacks;
    // Loads the module while the window opens and the launch screen is drawn; joined when the
    // module starts, or before the window goes.
    std::thread m_moduleLoad;
    std::optional<std::expected<ApplicationModule, QString>> m_loadedModule;
    std::unique_ptr<QAbstractNativeEventFilter> m_systemMessages;
    // Reads the system's font list and the program's icon while the module loads; joined after
    // the module's first frame, or before the window goes, so that it never outlives the application's font database.
    std::thread m_warmUp;
    QImage m_icon;
};
