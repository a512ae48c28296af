#pragma once

#include "features/ocr/data/models/ocr_models.h"

#include <QList>
#include <QString>

#include <optional>

// The files a scan sends, chosen through the platform's file dialogs.
namespace scan_files {

// "application/pdf", "image/png", "image/webp", else "image/jpeg", by the text after the
// name's last point (case-insensitive).
QString mimeTypeForName(const QString &fileName);

// One page for a form: pdf, jpg, jpeg, png or webp, read whole. Nothing when cancelled;
// throws when the file cannot be read.
std::optional<OcrRequest> pickSingleScanFile();

// One picture of a page, scaled to fit within 4096 × 4096 and sent as JPEG of quality 95.
// The file name is the part of its path after the last backslash.
std::optional<OcrRequest> pickScanImage();

// Many pages for a batch, read whole; empty files are skipped and names cleaned of path and
// reserved characters. Empty when cancelled.
QList<OcrRequest> pickMultipleScanFiles();

// Every / \ : * ? " < > | and NUL becomes "_"; "skan_strony.jpg" when nothing is left.
QString cleanFileName(const QString &name);

} // namespace scan_files
