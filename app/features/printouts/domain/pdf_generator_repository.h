#pragma once

#include "base/error/failures.h"
#include "features/printouts/domain/pdf_style.h"
#include "features/printouts/domain/printout_input_records.h"

#include <QByteArray>
#include <QFuture>
#include <QVariantMap>

// The register books, the family card and the generic sacrament list as PDF bytes. Every
// operation answers a PdfGenerationFailure or the bytes; none throws.
class PdfGeneratorRepository {
public:
    virtual ~PdfGeneratorRepository() = default;
    virtual QFuture<Result<QByteArray>> generateBaptismsBook(const BaptismsListData &data, const PdfStyle &style) = 0;
    virtual QFuture<Result<QByteArray>> generateMarriagesBook(const MarriagesListData &data, const PdfStyle &style) = 0;
    virtual QFuture<Result<QByteArray>> generateFuneralsBook(const FuneralsListData &data, const PdfStyle &style) = 0;
    virtual QFuture<Result<QByteArray>> generateFamilyCard(const QVariantMap &family, const PdfStyle &style) = 0;
    virtual QFuture<Result<QByteArray>> generateSacramentListPdf(const SacramentListData &data) = 0;
};
