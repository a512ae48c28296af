/*
 * Breaks a text into lines with QTextLayout, cuts it at the line limit with an ellipsis, and
 * returns the lines joined by newlines.
 */
#include "kit/ui/text_elide.h"

#include <QFontMetrics>
#include <QTextLayout>

QString elideToLines(const QString &text, const QFont &font, int width, int lines)
{
    if (width <= 0 || lines <= 0)
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList out;
    int consumed = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (out.size() == lines - 1) {
            // The last allowed line takes everything still left, not just its own words, so the
            // ellipsis appears when text really is cut.
            const QString rest = text.mid(line.textStart()).trimmed();
            out << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            consumed = int(text.size());
            break;
        }
        out << text.mid(line.textStart(), line.textLength()).trimmed();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    Q_UNUSED(consumed);
    return out.join(u'\n');
}
