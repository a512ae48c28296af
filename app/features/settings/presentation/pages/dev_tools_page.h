#pragma once

#include <QWidget>

// "/settings/dev-tools": the developer tools are not part of this build; the page says so.
class DevToolsPage : public QWidget {
    Q_OBJECT
public:
    explicit DevToolsPage(QWidget *parent = nullptr);

    static QString message() { return QStringLiteral("Narzędzia deweloperskie są dostępne tylko w trybie debug."); }
};
