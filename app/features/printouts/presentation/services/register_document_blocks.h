#pragma once

#include "features/printouts/presentation/services/certificate_skeleton.h"

// Blocks the register documents share beyond the common look.
namespace register_document_blocks {

// A tinted box of running text (declarations, attestations): 9.5 pt, line height 1.35, justified.
pdf::NodePtr declarationBox(const certificate_skeleton::Context &c, const std::optional<QString> &heading,
                            const QString &text, bool boldText = false);

// "-" for a missing value, the value as stored otherwise (an empty text stays empty).
QString orHyphen(const std::optional<QString> &value);
// "—" for a value that is empty after trimming.
QString orEmDash(const QString &value);
// "Brak uwag w księdze" for notes empty after trimming.
QString notesOr(const std::optional<QString> &notes);

// The notes field: Polish label, English sub-label, up to four lines.
pdf::NodePtr notesField(const certificate_skeleton::Context &c, const std::optional<QString> &notes);

} // namespace register_document_blocks
