/*
 * Derives the asset and module paths from one data folder.
 */
#include "engine_project.h"

EngineProject::EngineProject(const QString &dataFolder)
    : m_assetsPath(dataFolder + QStringLiteral("/assets"))
    , m_modulePath(dataFolder + QStringLiteral("/app.so"))
{
}
