#pragma once

#include "core/pdf/pdf_layout.h"

#include <optional>

namespace pdf {

// Pictographs and emoji the shipped faces lack: the system's Symbola face (Debian's
// fonts-symbola) when it is installed, else none. Looked up once per process.
std::optional<PdfFont> symbolFont();

// The text in the style's face, with the signs that face cannot draw set in `symbols` where
// that face can; a variation selector stays with its sign. Without a symbol face the text is
// one span, drawn as the shipped face draws it.
QList<Span> withSymbolFallback(const QString &text, const TextStyle &style,
                               const std::optional<PdfFont> &symbols = symbolFont());

} // namespace pdf
