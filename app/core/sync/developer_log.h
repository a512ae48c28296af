#pragma once

#include <QString>

#include <functional>

// The developer log: named diagnostic entries with an optional error and stack text. They go
// to the Qt log under the name as category (debug level); tests capture them with a sink.
struct DeveloperLogEntry {
    QString name;
    QString message;
    QString error;
    QString stackTrace;
};

void developerLog(const QString &name, const QString &message, const QString &error = {},
                  const QString &stackTrace = {});

using DeveloperLogSink = std::function<void(const DeveloperLogEntry &)>;
void setDeveloperLogSink(DeveloperLogSink sink);
