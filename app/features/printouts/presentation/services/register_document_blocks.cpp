#include "features/printouts/presentation/services/register_document_blocks.h"

using namespace pdf;
using namespace certificate_skeleton;

namespace register_document_blocks {

NodePtr declarationBox(const Context &c, const std::optional<QString> &heading, const QString &t, bool boldText)
{
    const QColor ink(0x1E, 0x29, 0x3B);
    TextStyle body = printoutStyle(boldText ? c.bold : c.regular, 9.5, ink);
    body.lineHeight = 1.35;
    // The heading and its gap are added together, so a box without a heading starts directly with
    // the text.
    QList<NodePtr> lines;
    if (heading)
        lines << pdf::text(*heading, printoutStyle(c.bold, 10, ink, 0.5)) << gap(6);
    lines << pdf::text(t, body, {.align = TextAlign::justify});
    return noteBox(column(lines, CrossAlign::stretch), 0.8, 6, Insets::all(12));
}

// Only a missing value gives the hyphen; blanks are returned untrimmed, unlike in orEmDash().
QString orHyphen(const std::optional<QString> &value) { return value ? *value : QStringLiteral("-"); }

QString orEmDash(const QString &value) { return value.trimmed().isEmpty() ? QStringLiteral("—") : value.trimmed(); }

QString notesOr(const std::optional<QString> &notes)
{
    // Missing and blank notes take the same path to the placeholder.
    const QString t = notes.value_or(QString()).trimmed();
    return t.isEmpty() ? QStringLiteral("Brak uwag w księdze") : t;
}

NodePtr notesField(const Context &c, const std::optional<QString> &notes)
{
    return field(c, QStringLiteral("Uwagi z księgi parafialnej"), QStringLiteral("Notes from the parish register"),
                 notesOr(notes), 4);
}

} // namespace register_document_blocks
