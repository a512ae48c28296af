/*
 * Callable objects that stand between a caller and PdfGeneratorRepository, three for register
 * books and one for a list of ready texts. Each shares ownership of the repository and returns a
 * future of its result. The book ones pass on the data and the style alone, while the list one
 * first converts its parameters.
 */
#pragma once

#include "features/printouts/domain/pdf_generator_repository.h"

#include <memory>
#include <optional>

// The books' use cases take the parish's logo and signature for later layouts; the books
// print neither today.
struct BookRequest {
    // If left out, this is a default PdfStyle: type modern, but with zero font sizes and margins
    // and empty colours.
    PdfStyle style;
    std::optional<QString> logoPath = std::nullopt;
    std::optional<QString> signaturePath = std::nullopt;
};

class GenerateBaptismsBookUseCase {
public:
    explicit GenerateBaptismsBookUseCase(std::shared_ptr<PdfGeneratorRepository> repository) : m_repository(std::move(repository)) {}
    // Nothing is caught here, so an exception thrown by the repository call itself reaches the
    // caller. The repository must not be null.
    QFuture<Result<QByteArray>> operator()(const BaptismsListData &data, const BookRequest &request) const
    {
        return m_repository->generateBaptismsBook(data, request.style);
    }

private:
    std::shared_ptr<PdfGeneratorRepository> m_repository;
};

class GenerateMarriagesBookUseCase {
public:
    explicit GenerateMarriagesBookUseCase(std::shared_ptr<PdfGeneratorRepository> repository) : m_repository(std::move(repository)) {}
    QFuture<Result<QByteArray>> operator()(const MarriagesListData &data, const BookRequest &request) const
    {
        return m_repository->generateMarriagesBook(data, request.style);
    }

private:
    std::shared_ptr<PdfGeneratorRepository> m_repository;
};

class GenerateFuneralsBookUseCase {
public:
    explicit GenerateFuneralsBookUseCase(std::shared_ptr<PdfGeneratorRepository> repository) : m_repository(std::move(repository)) {}
    QFuture<Result<QByteArray>> operator()(const FuneralsListData &data, const BookRequest &request) const
    {
        return m_repository->generateFuneralsBook(data, request.style);
    }

private:
    std::shared_ptr<PdfGeneratorRepository> m_repository;
};

// A parish name or address left out becomes an empty string in listData(); the signature path
// stays optional.
struct GenerateSacramentListParams {
    QString title;
    QString subtitle;
    QList<QStringList> rows;
    QStringList headers;
    std::optional<QString> parishName;
    std::optional<QString> parishAddress;
    std::optional<QString> signaturePath;

    bool operator==(const GenerateSacramentListParams &) const = default;
};

class GenerateSacramentListUseCase {
public:
    explicit GenerateSacramentListUseCase(std::shared_ptr<PdfGeneratorRepository> repository) : m_repository(std::move(repository)) {}
    QFuture<Result<QByteArray>> operator()(const GenerateSacramentListParams &params) const;

    // Static, so the mapping can be checked without a repository.
    static SacramentListData listData(const GenerateSacramentListParams &params);

private:
    std::shared_ptr<PdfGeneratorRepository> m_repository;
};
