/*
 * Declares the providers through which the application obtains the printouts' data source, its
 * repository and the use cases for the register books and the sacrament list. The first two are
 * handed out as shared_ptr, so their users share ownership; the use cases are held by value.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/printouts/data/pdf_generator_data_source.h"
#include "features/printouts/domain/pdf_generator_repository.h"
#include "features/printouts/domain/usecases/register_book_use_cases.h"

#include <memory>

// The printouts' data layer: one of each for the application.
extern const Provider<std::shared_ptr<PdfGeneratorDataSourceImpl>> pdfGeneratorDataSourceProvider;
extern const Provider<std::shared_ptr<PdfGeneratorRepository>> pdfGeneratorRepositoryProvider;
extern const Provider<GenerateBaptismsBookUseCase> generateBaptismsBookUseCaseProvider;
extern const Provider<GenerateMarriagesBookUseCase> generateMarriagesBookUseCaseProvider;
extern const Provider<GenerateFuneralsBookUseCase> generateFuneralsBookUseCaseProvider;
extern const Provider<GenerateSacramentListUseCase> generateSacramentListUseCaseProvider;
