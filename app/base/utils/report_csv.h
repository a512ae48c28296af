#pragma once

#include <QString>
#include <QStringList>

// Report-style exports: heading lines, then rows whose fields are joined by ";" without
// quoting, every line ended by a line feed. Such a file has no way to escape a separator, so
// a data cell gives up its ";" and line breaks to keep one field per column and one row per line.
namespace report_csv {

// A data cell: ";" becomes ",", line breaks become spaces, then the formula guard.
QString cell(const QString &text);
// The fields joined by ";" and a line feed; the caller passes cells already made.
QString line(const QStringList &fields);

} // namespace report_csv
