#pragma once

#include <QString>
#include <functional>
#include <optional>

// Reads one configuration key; the start-up wires the environment file's values to it.
using EnvLookup = std::function<std::optional<QString>(const QString &key)>;

EnvLookup processEnvironmentLookup();
// The environment file loaded at start (Environment).
EnvLookup environmentFileLookup();
EnvLookup noEnvironmentLookup();

// The environment file's value when present and not blank, else the process environment's
// under the same rule; trimmed. Nothing when neither has one.
std::optional<QString> resolveSetting(const EnvLookup &envFile, const EnvLookup &processEnv, const QString &key);
