#pragma once

#include "data/local/tables/mass_schedules.h"

#include <QList>
#include <QObject>

#include <functional>

class ProviderContainer;

namespace db {
class Connection;
}

namespace intentions {

// A live read of the local Mass hours for a list: tableChanged() on every change of the table,
// and of the reads started by load() only the newest answer is handed over (an older one that
// finishes late is dropped; a failing read hands over nothing).
class MassSchedulesWatch : public QObject {
    Q_OBJECT
public:
    using Query = std::function<QList<db::MassSchedule>(db::Connection &)>;
    using Rows = std::function<void(const QList<db::MassSchedule> &)>;

    MassSchedulesWatch(ProviderContainer &container, QObject *parent);

    // Follows the table of the current database; until the next answer there is no result.
    void reattach();
    void load(Query query, Rows onRows);
    // Whether an answer came since the last reattach().
    bool hasResult() const { return m_hasResult; }

Q_SIGNALS:
    void tableChanged();

private:
    ProviderContainer &m_container;
    QMetaObject::Connection m_tableConnection;
    bool m_hasResult = false;
    quint64 m_generation = 0;
};

} // namespace intentions
