#pragma once

#include <QScrollArea>
#include <functional>

// Stands in for a part of a screen that failed to build: the title, the error in red and
// the first lines of the stack trace.
class ErrorView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int maxStackLines = 10;

    ErrorView(const QString &error, const QString &stackTrace = {}, QWidget *parent = nullptr);

    // The stack trace as shown: at most maxStackLines lines, the last one ending in an
    // ellipsis when lines were cut.
    static QString shortenStackTrace(const QString &stackTrace);
};

// Builds a part of a screen. An error while building is reported as a toolkit error and
// gives an ErrorView in its place, so the rest of the window keeps working.
QWidget *buildOrErrorView(const std::function<QWidget *()> &build, QWidget *parent = nullptr);
