#pragma once

#include <QSet>
#include <QString>

// The instruction both language models receive before the dictated text.
QString dictationSystemInstruction();

// The keys the instruction asks for in an answer about `documentType` (all the instruction's
// keys for a type it does not name); a model's other keys are dropped, however many it sends.
const QSet<QString> &dictationAnswerKeys(const QString &documentType);
