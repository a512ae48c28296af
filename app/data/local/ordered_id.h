#pragma once

#include <QString>

namespace db {

// A new UUID whose text sorts after every one this process made before (version 7: the time in
// milliseconds, then a counter and random bits), in QUuid's text form. For the ids of rows that
// only ever grow in number, the journals and the outbox: each new one goes to the end of its
// table's id index instead of a random page, so a large import rewrites few of its pages.
QString newOrderedId();

} // namespace db
