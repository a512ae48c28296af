#pragma once

#include <QWidget>

#include <functional>

// The page of a location that no route matches: "Page Not Found", the error as selectable
// text, and "Home".
class NotFoundPage : public QWidget {
    Q_OBJECT
public:
    NotFoundPage(const QString &error, std::function<void()> goHome, QWidget *parent = nullptr);

    QString errorText() const { return m_error; }

private:
    QString m_error;
};
