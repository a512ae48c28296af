#pragma once

#include "application_module.h"
#include "engine_project.h"

#include <QImage>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class PlatformFacilities;
class QAbstractNativeEventFilter;

// The program's main window: it loads the application module, registers the platform
// facilities in the module's registry, lets the module build its view inside, and shows
// itself only once that view is ready to be drawn.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(EngineProject project, ModuleLoader loader = loadApplicationModule,
                        QWidget *parent = nullptr);
    ~HostWindow() override;

    // Places the hidden window (origin and size scaled by the monitor's dpi over 96), then
    // starts the module in it. False when the module cannot be loaded or started.
    bool create(const QString &title, QPoint origin, QSize size);
    // Closing the window then ends the message loop with 0.
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

    bool isFirstFrameReady() const { return m_firstFrameReady; }
    // Runs the callback after the first frame (at once when it is already done).
    void whenFirstFrameReady(std::function<void()> callback);

    // The module's registry once create() reached it, and the registration steps taken.
    PlatformFacilities *facilities() const { return m_facilities; }
    const QStringList &registrationSteps() const { return m_registrationSteps; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool startModule();
    void finishFirstFrame();

    EngineProject m_project;
    ModuleLoader m_loader;
    PlatformFacilities *m_facilities = nullptr;
    QStringList m_registrationSteps;
    std::vector<const char *> m_argv; // points into m_project; the module may keep it
    bool m_quitOnClose = false;
    bool m_firstFrameReady = false;
    std::vector<std::function<void()>> m_firstFrameCallbacks;
    std::unique_ptr<QAbstractNativeEventFilter> m_systemMessages;
    // Reads the system's font list and the program's icon while the module loads; joined once
    // the window shows, or before it goes, so that it never outlives the application's font database.
    std::thread m_warmUp;
    QImage m_icon;
};
