#pragma once

#include <QKeyCombination>
#include <QList>
#include <QPointer>

#include <functional>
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
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The binding of a window-wide key pressed in `watched`, or none.
    const std::function<void()> *windowWideAction(QObject *watched, QEvent *event) const;

    ProviderContainer &m_container;
    // The palette and the assistant open whatever has the focus: a text field that takes
    // the key for itself (Ctrl+K deletes to the line's end) must not swallow it.
    QList<std::pair<QKeyCombination, std::function<void()>>> m_windowWide;
    bool m_dark = false;
    bool m_themed = false;
};
