#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The answers' line-based subset of Markdown as lines of styled runs; the bubble only draws them.
namespace agent_markup {

struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    bool operator==(const Run &) const = default;
};

enum class LineKind { Heading3, Heading2, Quote, TableRow, TableGap, Numbered, Bullet, Gap, Paragraph };

struct Line {
    LineKind kind = LineKind::Paragraph;
    // Headings and quotations: one plain run. Table rows: cells (one run list each).
    QList<Run> runs;
    QList<QList<Run>> cells;
    bool header = false; // a table's header row
    QString badge;       // the number of a numbered item
    bool operator==(const Line &) const = default;
};

QList<Run> parseSpans(const QString &text, bool boldOverride = false);
QList<Line> parse(const QString &content);

} // namespace agent_markup
