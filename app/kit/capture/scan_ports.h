#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// One register entry recognised on a scanned page.
struct ParishRecordDto {
    QString sacramentType = QStringLiteral("chrzest"); // register word: "chrzest", "bierzmowanie", …
    std::optional<QString> actNumber{};
    std::optional<QString> dateOfSacrament{};
    std::optional<QString> dateOfBirth{};
    std::optional<QString> firstName{};
    std::optional<QString> lastName{};
    std::optional<QString> fatherName{};
    std::optional<QString> motherName{};
    QStringList godparentsOrWitnesses{};
    std::optional<QString> placeOrParish{};
    std::optional<QString> notes{};
    double confidence = 0.9;
    QStringList validationWarnings{};

    bool operator==(const ParishRecordDto &) const = default;
};

// Reads one scanned act for a form: the user picks a file, the recognition runs with its
// progress and errors shown over `context`, and the first entry reaches `onRecord` (nothing
// when none was recognised). Completes when the run is over.
class SingleScanCapture {
public:
    virtual ~SingleScanCapture() = default;
    virtual QFuture<void> pickAndProcessSingleRecordOcr(QWidget *context,
                                                        std::function<void(const ParishRecordDto &)> onRecord,
                                                        const QString &sacramentType) = 0;
};

// Reads many scanned pages for a register list and lets the user review the entries. The
// chosen ones go to `onSave`; its completion closes the review, its failure is shown there
// and the review stays open.
class BatchScanCapture {
public:
    using OnSave = std::function<QFuture<void>(const QList<ParishRecordDto> &)>;
    virtual ~BatchScanCapture() = default;
    virtual QFuture<void> pickAndProcessBatchOcr(QWidget *context, OnSave onSave, const QString &sacramentType) = 0;
};

// Until the recognition service is installed, both tell the user that scanning is not
// available and recognise nothing.
extern const Provider<SingleScanCapture> singleScanCaptureProvider;
extern const Provider<BatchScanCapture> batchScanCaptureProvider;

inline const QString scanUnavailableMessage = QStringLiteral("Odczyt skanów (OCR) nie jest jeszcze dostępny w tej wersji.");
