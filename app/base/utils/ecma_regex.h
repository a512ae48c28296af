#pragma once

#include <QRegularExpression>
#include <QString>

// Text patterns written in ECMAScript syntax (as the dictation rules and the scan segmenter
// quote them), run by QRegularExpression with ECMAScript's meaning where the two engines
// differ:
// - Unicode properties on: Polish letters are word characters for \w and \b, like A to Z;
// - case-insensitive unless asked otherwise (classes listing capitals match small letters too);
// - \d is [0-9] only, \D its complement;
// - "." matches no line terminator (LF, CR, U+2028, U+2029);
// - "$" is the end of the text only (not before a final line break), "^" its start;
// - \uXXXX and \u{…} escapes, [^] (any character) and [] (nothing).
namespace EcmaRegex {

enum class Case { Insensitive, Sensitive };

// The pattern rewritten in the syntax QRegularExpression reads.
QString translate(const QString &ecmaPattern);

// The compiled pattern; an invalid one is logged (without the subject text) and matches nothing.
QRegularExpression compile(const QString &ecmaPattern, Case letterCase = Case::Insensitive);

// Replace-all with an ECMAScript replacement text: $1…$99, $& (the match), $` and $' (before
// and after it), $$ (a dollar); any other text is literal.
QString replace(const QString &subject, const QRegularExpression &re, const QString &replacement);

// Group n of the first match, or a null QString when there is no match or the group did not
// take part.
QString firstGroup(const QString &subject, const QRegularExpression &re, int group = 1);

} // namespace EcmaRegex
