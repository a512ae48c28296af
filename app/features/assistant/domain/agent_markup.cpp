/*
 * Turns an answer's text into styled lines. parse() splits the content at newlines, picks a kind
 * for each line from its opening characters, and hands the text of paragraphs, list items and
 * table cells to parseSpans(), which cuts it into bold, italic and plain runs. Headings and
 * quotations skip that step, so stars in them stay visible. Both functions keep no state between
 * calls apart from constant patterns.
 */
#include "features/assistant/domain/agent_markup.h"

#include <QRegularExpression>

namespace agent_markup {

// Splitting at the double stars puts bold text at the odd indexes: "a **b** c" gives "a ", "b", "
// c", and piece 1 is bold. boldOverride makes all runs bold, as table headers need.
QList<Run> parseSpans(const QString &text, bool boldOverride)
{
    if (!text.contains(QLatin1Char('*')))
        return {Run{text, boldOverride, false}};
    QList<Run> runs;
    const QStringList pieces = text.split(QStringLiteral("**"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        // Text that opens with bold yields an empty piece 0. It is skipped without a run, but
        // still counts, so the odd-even rule holds.
        if (piece.isEmpty())
            continue;
        const bool bold = boldOverride || i % 2 == 1;
        if (piece.startsWith(QLatin1Char('*')) && piece.endsWith(QLatin1Char('*'))) {
            QString inner = piece;
            inner.remove(QLatin1Char('*'));
            runs << Run{inner, bold, true};
            continue;
        }
        // Emphasis inside a run ("zgodnie z *§ 2* statutu") is italic, not shown with its stars.
        static const QRegularExpression emphasis(QStringLiteral("(?<![\\w*])\\*(?=\\S)([^*]+?)(?<=\\S)\\*(?![\\w*])"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
        // End of the text already emitted. In "a *b* c" the match spans 2 to 5, giving "a ",
        // italic "b", then " c" from 5 on. Stars touching a word character, as in 2*3*4, don't
        // match and remain as text.
        qsizetype at = 0;
        for (auto it = emphasis.globalMatch(piece); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedStart() > at)
                runs << Run{piece.mid(at, m.capturedStart() - at), bold, false};
            runs << Run{m.captured(1), bold, true};
            at = m.capturedEnd();
        }
        if (at < piece.size())
            runs << Run{piece.mid(at), bold, false};
    }
    return runs;
}

QList<Line> parse(const QString &content)
{
    // Empty content becomes a "..." paragraph, so the result has at least one line.
    if (content.isEmpty())
        return {Line{LineKind::Paragraph, {Run{QStringLiteral("...")}}, {}, false, {}}};
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)\\.\\s"));
    static const QRegularExpression tableNoise(QStringLiteral("[:|\\-\\s]"));
    QList<Line> lines;
    for (const QString &raw : content.split(QLatin1Char('\n'))) {
        // Trimming drops indentation, so nested items come out flat, and a lone "- " becomes "-",
        // a paragraph.
        const QString line = raw.trimmed();
        Line out;
        if (line.startsWith(QStringLiteral("### "))) {
            out.kind = LineKind::Heading3;
            out.runs = {Run{line.mid(4), true, false}};
        } else if (line.startsWith(QStringLiteral("## "))) {
            out.kind = LineKind::Heading2;
            out.runs = {Run{line.mid(3), true, false}};
        } else if (line.startsWith(QStringLiteral("> "))) {
            out.kind = LineKind::Quote;
            out.runs = {Run{line.mid(2), false, true}};
        } else if (line.startsWith(QLatin1Char('|'))) {
            QString rest = line;
            // A separator such as "|---|:--|" has nothing left once the noise is removed; a row
            // with any other character does.
            rest.remove(tableNoise);
            if (rest.isEmpty()) {
                out.kind = LineKind::TableGap;
            } else {
                out.kind = LineKind::TableRow;
                // A header is known by its words, not by its position in the table.
                out.header = line.contains(QStringLiteral("Lp.")) || line.contains(QStringLiteral("Termin"))
                             || line.contains(QStringLiteral("Status"));
                for (const QString &cell : line.split(QLatin1Char('|'))) {
                    const QString trimmed = cell.trimmed();
                    // The outer bars of "| a | b |" produce empty pieces, which must not become
                    // cells.
                    if (!trimmed.isEmpty())
                        out.cells << parseSpans(trimmed, out.header);
                }
            }
        } else if (const auto m = numbered.match(line); m.hasMatch()) {
            out.kind = LineKind::Numbered;
            out.badge = m.captured(1);
            // Skips the digits and the dot: for "12. Text" the badge is "12" and mid(3) leaves "
            // Text" to trim.
            out.runs = parseSpans(line.mid(m.captured(1).size() + 1).trimmed());
        } else if (line.startsWith(QStringLiteral("- ")) || line.startsWith(QStringLiteral("* "))) {
            out.kind = LineKind::Bullet;
            out.runs = parseSpans(line.mid(2));
        } else if (line.isEmpty()) {
            out.kind = LineKind::Gap;
        } else {
            out.runs = parseSpans(line);
        }
        lines << out;
    }
    return lines;
}

} // namespace agent_markup
