#pragma once

#include <QWidget>

// The start-up steps that nothing else can do without.
enum class StartupError {
    encryption,    // the encryption service did not start
    configuration, // no backend address or public client key
    backend,       // the backend client did not start
};

// The stand-alone page shown instead of the application when start-up stops: white, with a
// centred icon, bold title and message, and no action.
class StartupErrorScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartupErrorScreen(StartupError kind, const QString &error = {}, QWidget *parent = nullptr);

    StartupError kind() const { return m_kind; }

    static QString titleFor(StartupError kind);
    static QString messageFor(StartupError kind, const QString &error);

private:
    StartupError m_kind;
};
