/*
 * Holds the log's events in a list and serves them to an item view. add() puts an event in front
 * and drops what exceeds the limit, and every change is wrapped in the begin and end calls that
 * attached views rely on. data() builds the text, status colour, JSON and age on demand and reads
 * the time through now(), so an age is as fresh as the last time a view asked for it.
 */
#include "features/data_sync/presentation/models/sync_events_model.h"

#include <QBrush>
#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// JSON indented by two spaces (the document writer indents by four).
QString indentedJson(const QJsonValue &value)
{
    // A JSON document can hold only an object or a list at its top, so a plain value is shown
    // inside a one-element list.
    const QJsonDocument doc = value.isObject() ? QJsonDocument(value.toObject())
                              : value.isArray() ? QJsonDocument(value.toArray())
                                                : QJsonDocument(QJsonArray{value});
    QStringList lines = QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        qsizetype spaces = 0;
        while (spaces < line.size() && line.at(spaces) == QLatin1Char(' '))
            ++spaces;
        // Halving the leading spaces works line by line because line breaks inside JSON strings
        // are escaped: 8 spaces at depth two become 4.
        line = QString(spaces / 2, QLatin1Char(' ')) + line.mid(spaces);
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}

} // namespace

QJsonObject SyncEvent::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("timestamp"), timestamp.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("message"), message);
    o.insert(QStringLiteral("type"), type);
    o.insert(QStringLiteral("status"), status);
    // Missing data is written as null, so the key is present in every entry.
    o.insert(QStringLiteral("data"), data.value_or(QJsonValue()));
    o.insert(QStringLiteral("device"), device);
    return o;
}

SyncEventsModel::SyncEventsModel(QObject *parent) : QAbstractListModel(parent) {}

void SyncEventsModel::add(SyncEvent event)
{
    beginInsertRows({}, 0, 0);
    m_events.prepend(std::move(event));
    endInsertRows();
    // With 50 entries stored, the insertion makes 51 for a moment; the second notification then
    // removes row 50, the oldest.
    if (m_events.size() > limit) {
        beginRemoveRows({}, limit, int(m_events.size()) - 1);
        m_events.resize(limit);
        endRemoveRows();
    }
}

void SyncEventsModel::clear()
{
    beginResetModel();
    m_events.clear();
    endResetModel();
}

int SyncEventsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_events.size()); }

QVariant SyncEventsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_events.size())
        return {};
    const SyncEvent &e = m_events[index.row()];
    switch (role) {
    case Qt::DisplayRole: return e.message + QLatin1Char('\n') + subtitle(e);
    case Qt::DecorationRole: {
        if (e.status == QLatin1String("success"))
            return QColor(0x10, 0xB9, 0x81);
        if (e.status == QLatin1String("error"))
            return QColor(0xEF, 0x44, 0x44);
        if (e.status == QLatin1String("info"))
            return QColor(0x1E, 0x3E, 0x6D);
        return QColor(Qt::gray);
    }
    case StatusRole: return e.status;
    case HasDataRole: return e.data.has_value();
    case DataJsonRole: return e.data ? QVariant(indentedJson(*e.data)) : QVariant();
    case AgeRole: return formatDuration(e.timestamp.secsTo(now()));
    default: return {};
    }
}

// Division drops the remainder: 7199 seconds give "1h" and 119 give "1m".
QString SyncEventsModel::formatDuration(qint64 seconds)
{
    if (seconds >= 86400)
        return QStringLiteral("%1d").arg(seconds / 86400);
    if (seconds >= 3600)
        return QStringLiteral("%1h").arg(seconds / 3600);
    if (seconds < 60)
        return QStringLiteral("%1s").arg(seconds);
    return QStringLiteral("%1m").arg(seconds / 60);
}

QString SyncEventsModel::subtitle(const SyncEvent &e) const
{
    return formatDuration(e.timestamp.secsTo(now())) + QStringLiteral(" temu • ") + e.device;
}
