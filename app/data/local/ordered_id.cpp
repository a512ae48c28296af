#include "data/local/ordered_id.h"

#include <QDateTime>
#include <QMutex>
#include <QRandomGenerator>

namespace db {

QString newOrderedId()
{
    static QMutex mutex;
    static quint64 lastMs = 0;
    static quint32 counter = 0;
    quint64 ms = quint64(QDateTime::currentMSecsSinceEpoch());
    quint32 sequence = 0;
    {
        const QMutexLocker lock(&mutex);
        // A clock set back, or many ids in one millisecond, keep the order: the time stays and
        // the 12-bit counter moves on, into the next millisecond once it is spent.
        if (ms <= lastMs) {
            ms = lastMs;
            if (++counter > 0xfff) {
                counter = 0;
                ++ms;
            }
        } else {
            counter = QRandomGenerator::global()->bounded(0x800u);
        }
        lastMs = ms;
        sequence = counter;
    }
    const quint64 high = (ms << 16) | 0x7000u | sequence;
    const quint64 low = (QRandomGenerator::global()->generate64() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    const QString h = QString::number(high, 16).rightJustified(16, QLatin1Char('0'));
    const QString l = QString::number(low, 16).rightJustified(16, QLatin1Char('0'));
    return h.left(8) + QLatin1Char('-') + h.mid(8, 4) + QLatin1Char('-') + h.mid(12, 4) + QLatin1Char('-') + l.left(4)
           + QLatin1Char('-') + l.mid(4);
}

} // namespace db
