/*
 * Lets patterns and replacement texts written for ECMAScript run on QRegularExpression. translate
 * rewrites a pattern in one pass, tracking whether it is inside a character class; compile adds
 * the options and swaps an invalid result for one that never matches. replace and firstGroup then
 * work with any compiled expression, so callers need no validity check after compile.
 */
#include "base/utils/ecma_regex.h"

#include <QDebug>

namespace EcmaRegex {
namespace {

const QString anyButLineTerminator = QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

// Escapes are consumed as pairs, so an escaped bracket such as "\[" never changes inClass. A lone
// backslash at the very end is copied through, which leaves the pattern invalid for compile to
// handle.
QString translate(const QString &p)
{
    QString out;
    out.reserve(p.size() + 16);
    bool inClass = false;
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('\\') && i + 1 < n) {
            const QChar e = p.at(i + 1);
            ++i;
            if (e == QLatin1Char('d')) {
                // Inside a class only the range is written, since the brackets are already there:
                // "[\d-]" becomes "[0-9-]". Leaving \d alone would let Unicode properties widen it
                // to other scripts' digits.
                out += inClass ? QStringLiteral("0-9") : QStringLiteral("[0-9]");
            } else if (e == QLatin1Char('D') && !inClass) {
                out += QStringLiteral("[^0-9]");
            } else if (e == QLatin1Char('u') && i + 1 < n && p.at(i + 1) == QLatin1Char('{')) {
                const qsizetype close = p.indexOf(QLatin1Char('}'), i + 2);
                if (close < 0) {
                    out += QStringLiteral("u");
                    continue;
                }
                out += QStringLiteral("\\x{") + p.mid(i + 2, close - i - 2) + QLatin1Char('}');
                // Stops on the brace; the loop's own step moves past it.
                i = close;
            } else if (e == QLatin1Char('u') && i + 4 < n && isHex(p.at(i + 1)) && isHex(p.at(i + 2))
                       && isHex(p.at(i + 3)) && isHex(p.at(i + 4))) {
                out += QStringLiteral("\\x{") + p.mid(i + 1, 4) + QLatin1Char('}');
                i += 4;
            } else if (e == QLatin1Char('/')) {
                out += QLatin1Char('/');
            } else if (e == QLatin1Char('b') && inClass) {
                out += QStringLiteral("\\x{8}"); // inside a class \b is a backspace
            } else if (e == QLatin1Char('0') && !(i + 1 < n && p.at(i + 1).isDigit())) {
                out += QStringLiteral("\\x{0}");
            } else {
                // Other escapes, such as \w, \s, \] or \1, keep their backslash and pass through
                // unchanged.
                out += QLatin1Char('\\');
                out += e;
            }
            continue;
        }
        if (inClass) {
            if (c == QLatin1Char(']'))
                inClass = false;
            else if (c == QLatin1Char('['))
                out += QLatin1Char('\\'); // literal in ECMAScript; PCRE would read "[:" as a POSIX class
            out += c;
            continue;
        }
        if (c == QLatin1Char('[')) {
            // Both empty forms must be caught before inClass is set. PCRE takes a "]" right after
            // "[" or "[^" as a member of the class and would read on through the rest of the
            // pattern.
            if (p.mid(i, 3) == QStringLiteral("[^]")) {
                out += QStringLiteral("[\\s\\S]");
                i += 2;
                continue;
            }
            if (p.mid(i, 2) == QStringLiteral("[]")) {
                out += QStringLiteral("(?!)");
                i += 1;
                continue;
            }
            inClass = true;
            out += c;
            continue;
        }
        if (c == QLatin1Char('.')) {
            out += anyButLineTerminator;
            continue;
        }
        if (c == QLatin1Char('$')) {
            // PCRE's "$" would also match before a final line break.
            out += QStringLiteral("\\z");
            continue;
        }
        out += c;
    }
    return out;
}

QRegularExpression compile(const QString &ecmaPattern, Case letterCase)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (letterCase == Case::Insensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(translate(ecmaPattern), options);
    if (!re.isValid()) {
        qWarning().noquote() << "[EcmaRegex] invalid pattern:" << ecmaPattern << "-" << re.errorString()
                             << "at" << re.patternErrorOffset();
        // An empty negative lookahead always fails, so the expression is valid yet matches
        // nowhere: replace returns its subject unchanged and firstGroup a null string.
        re = QRegularExpression(QStringLiteral("(?!)"));
    }
    return re;
}

// Matches are found in the original subject, so inserted text is never searched again. last marks
// the end of the previous match, and the text between matches is copied as it stands.
QString replace(const QString &subject, const QRegularExpression &re, const QString &replacement)
{
    QString out;
    qsizetype last = 0;
    bool matched = false;
    auto it = re.globalMatch(subject);
    while (it.hasNext()) {
        matched = true;
        const QRegularExpressionMatch m = it.next();
        out += QStringView(subject).mid(last, m.capturedStart() - last);
        const qsizetype rn = replacement.size();
        for (qsizetype i = 0; i < rn; ++i) {
            const QChar c = replacement.at(i);
            if (c != QLatin1Char('$') || i + 1 >= rn) {
                out += c;
                continue;
            }
            const QChar nx = replacement.at(i + 1);
            if (nx == QLatin1Char('$')) {
                out += QLatin1Char('$');
                ++i;
            } else if (nx == QLatin1Char('&')) {
                out += m.captured(0);
                ++i;
            } else if (nx == QLatin1Char('`')) {
                out += QStringView(subject).left(m.capturedStart());
                ++i;
            } else if (nx == QLatin1Char('\'')) {
                out += QStringView(subject).mid(m.capturedEnd());
                ++i;
            } else if (nx.isDigit()) {
                int group = nx.digitValue();
                qsizetype used = 1;
                if (i + 2 < rn && replacement.at(i + 2).isDigit()) {
                    const int two = group * 10 + replacement.at(i + 2).digitValue();
                    // Two digits are preferred when such a group exists. With 3 groups "$12" is
                    // group 1 followed by a literal 2; with 12 groups it is group 12. "$01" gives
                    // 1 and uses both digits.
                    if (two >= 1 && two <= re.captureCount()) {
                        group = two;
                        used = 2;
                    }
                }
                if (group >= 1 && group <= re.captureCount()) {
                    out += m.captured(group);
                    i += used;
                } else {
                    out += c; // not a group of this pattern: literal, as ECMAScript does
                }
            } else {
                out += c;
            }
        }
        last = m.capturedEnd();
    }
    if (!matched)
        return subject;
    out += QStringView(subject).mid(last);
    return out;
}

QString firstGroup(const QString &subject, const QRegularExpression &re, int group)
{
    const QRegularExpressionMatch m = re.match(subject);
    // A start of -1 marks a group that took no part, which tells it apart from a group that
    // matched empty text.
    if (!m.hasMatch() || m.capturedStart(group) < 0)
        return {};
    return m.captured(group);
}

} // namespace EcmaRegex
