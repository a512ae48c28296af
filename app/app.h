#pragma once

#include <QPointer>
#include <QWidget>

class ProviderContainer;
class QShortcut;
class Router;

// The root view: the router's pages inside the chosen theme and language, the global
// keyboard shortcuts and the snack bar over everything.
class SorviaApp : public QWidget {
    Q_OBJECT
public:
    explicit SorviaApp(ProviderContainer &container, QWidget *parent = nullptr);
    ~SorviaApp() override;

    ProviderContainer &container() const { return m_container; }
    Router &router() const;
    // Whether the dark theme is installed.
    bool isDark() const { return m_dark; }

private:
    void applyTheme(bool animated);
    void applyLocale();
    void addShortcut(const QKeySequence &keys, std::function<void()> action);
    void showWindowOnce();

    ProviderContainer &m_container;
    bool m_dark = false;
    bool m_themed = false;
};
