#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QJsonValue>
#include <QList>

#include <functional>
#include <optional>

// One entry of the realtime test panel's log.
struct SyncEvent {
    QDateTime timestamp;
    QString message;
    QString type;
    QString status; // "success", "error", "info" or another text
    std::optional<QJsonValue> data;
    QString device;

    // {"timestamp","message","type","status","data","device"}
    QJsonObject toJson() const;
};

// The panel's log, newest first, at most 50 entries.
class SyncEventsModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int limit = 50;
    enum Role { StatusRole = Qt::UserRole + 1, HasDataRole, DataJsonRole, AgeRole };

    explicit SyncEventsModel(QObject *parent = nullptr);

    void add(SyncEvent event);
    void clear();
    const QList<SyncEvent> &events() const { return m_events; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // "2d", "3h", "45s" or "1m": whole days, else hours, else seconds under a minute, else minutes.
    static QString formatDuration(qint64 seconds);
    // The age of an event and its device: "1m temu • device_1".
    QString subtitle(const SyncEvent &event) const;
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    QList<SyncEvent> m_events;
    std::function<QDateTime()> m_clock;
};
