#pragma once

#include <QString>
#include <string>
#include <vector>

// Where the application module and its assets live and what it is started with. The data
// folder is relative and is resolved against the program's own folder, beside which the
// deliverable places it.
//
// No ICU data path: Qt needs no "icudtl.dat" (it brings its own Unicode data).
class EngineProject {
public:
    explicit EngineProject(const QString &dataFolder);

    const QString &assetsPath() const { return m_assetsPath; }
    const QString &modulePath() const { return m_modulePath; }
    // Empty: the module's one entry, sorvia_app_main.
    const std::string &entryPointName() const { return m_entryPointName; }
    const std::vector<std::string> &entryPointArguments() const { return m_entryPointArguments; }
    // Takes the list over, replacing any earlier one.
    void setEntryPointArguments(std::vector<std::string> arguments) { m_entryPointArguments = std::move(arguments); }

private:
    QString m_assetsPath;
    QString m_modulePath;
    std::string m_entryPointName;
    std::vector<std::string> m_entryPointArguments;
};
