/*
 * Declares the repository that answers with a Result where its data source answers with bytes or
 * an exception; it keeps no state of its own besides that source.
 */
#pragma once

#include "features/printouts/data/pdf_generator_data_source.h"
#include "features/printouts/domain/pdf_generator_repository.h"

#include <memory>

class PdfGeneratorRepositoryImpl : public PdfGeneratorRepository {
public:
    explicit PdfGeneratorRepositoryImpl(std::shared_ptr<PdfGeneratorDataSource> dataSource) : m_dataSource(std::move(dataSource)) {}

    QFuture<Result<QByteArray>> generateBaptismsBook(const BaptismsListData &data, const PdfStyle &style) override;
    QFuture<Result<QByteArray>> generateMarriagesBook(const MarriagesListData &data, const PdfStyle &style) override;
    QFuture<Result<QByteArray>> generateFuneralsBook(const FuneralsListData &data, const PdfStyle &style) override;
    QFuture<Result<QByteArray>> generateFamilyCard(const QVariantMap &family, const PdfStyle &style) override;
    QFuture<Result<QByteArray>> generateSacramentListPdf(const SacramentListData &data) override;

private:
    /* Must not be null, as it is used without a check. Shared ownership keeps the source alive as
       long as this repository. */
    std::shared_ptr<PdfGeneratorDataSource> m_dataSource;
};
