#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantMap>

namespace marketing {

// The rows of the subscribers list that the search text and the group chip let through, as
// indices into `subscribers`.
QList<qsizetype> filterSubscribers(const QList<QVariantMap> &subscribers, const QString &query, const QString &group);

// The whole base as CSV text: the header, then one quoted line per record, every line ending
// in a line feed. Quotes inside values are doubled and formulas defused.
QString subscribersCsv(const QList<QVariantMap> &subscribers);

// An address whole: a local part of letters (of any script), digits and "_", ".", "+", "-";
// one at sign; a domain of two labels at least ("a@b" is none).
bool isMailAddress(QStringView address);

// The e-mail addresses a family's note holds, left to right, appended to `out` lower-cased. A
// word of the note that holds an at sign is taken whole when it is an address (a full stop
// after it aside), otherwise not at all.
void collectAddresses(QStringView text, QStringList &out);

// What a row is titled: the name, else the address before its at sign.
QString subscriberTitle(const QVariantMap &subscriber);

} // namespace marketing
