#pragma once

#include "kit/capture/scan_ports.h"
#include "base/providers/provider_container.h"

#include <QFuture>
#include <QList>

#include <optional>

class QWidget;

// What the batch scan's review asks of the correction dialogs: retyping one entry by hand
// ("Edytuj wpis") and common values for the selected entries ("Hurtowe formuły").
class ScanReviewCorrections {
public:
    virtual ~ScanReviewCorrections() = default;
    // The corrected entry, or nothing when the dialog was closed without saving.
    virtual QFuture<std::optional<ParishRecordDto>> editRecord(QWidget *context, const ParishRecordDto &entry) = 0;
    // The selected entries with the formulas applied, in the same order, or nothing when the
    // dialog was closed without applying.
    virtual QFuture<std::optional<QList<ParishRecordDto>>> applyBulkFormulas(QWidget *context,
                                                                             const QList<ParishRecordDto> &selected,
                                                                             const QString &sacramentType) = 0;
};

// The program's correction dialogs, handed in by the program's composition; tests may replace them.
extern const Provider<ScanReviewCorrections> scanReviewCorrectionsProvider;
