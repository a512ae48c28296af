#pragma once

#include "features/assistant/domain/agent_task.h"

#include <QStringList>

#include <utility>

// A dictated or typed note of things to do into pastoral tasks, by keywords alone.
class AgentTaskParser {
public:
    static QList<AgentTask> parseTasks(const QString &text, const QDateTime &now = QDateTime::currentDateTime());

    static QStringList splitIntoTaskSegments(const QString &text);
    static QString cleanupTitle(const QString &segment);
    static AgentTaskCategory detectCategory(const QString &segment);
    static AgentTaskPriority detectPriority(const QString &segment);
    static std::optional<QDateTime> detectDueDate(const QString &segment, const QDateTime &now);
    // The label and route of the register the segment concerns.
    static std::optional<std::pair<QString, QString>> detectActionTarget(const QString &segment);
};
