#pragma once

#include "features/sacraments/common/presentation/register_print_ports.h"

#include <QFuture>
#include <QStringList>

#include <optional>

// Lets the user pick one record of a register by its line (name, date, act number), with a
// search box. The index of the chosen line, nothing when closed; nothing at once in test mode.
QFuture<std::optional<int>> chooseRecordLine(const PrintContext &context, const QString &title, const QStringList &lines);

template <typename T>
QFuture<std::optional<T>> chooseRecord(const PrintContext &context, const QString &title, const QList<T> &records,
                                       const std::function<QString(const T &)> &line)
{
    QStringList lines;
    for (const T &r : records)
        lines << line(r);
    return chooseRecordLine(context, title, lines).then([records](const std::optional<int> &index) -> std::optional<T> {
        if (!index || *index < 0 || *index >= records.size())
            return std::nullopt;
        return records[*index];
    });
}
