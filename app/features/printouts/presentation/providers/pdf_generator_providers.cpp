/*
 * Wires up PDF book and list generation as a chain of providers: a data source reading from the
 * assets root, a repository built on it, and four use cases that all take that repository. Each
 * builder obtains its dependency through the container, so replacing the repository there reaches
 * every use case.
 */
#include "features/printouts/presentation/providers/pdf_generator_providers.h"

#include "base/utils/asset_paths.h"
#include "features/printouts/data/pdf_generator_repository_impl.h"

// The value type is itself a shared pointer, hence the double wrapping: the outer one is what a
// builder returns, the inner one is what dependants copy to share the data source.
const Provider<std::shared_ptr<PdfGeneratorDataSourceImpl>> pdfGeneratorDataSourceProvider{
    "pdfGeneratorDataSourceProvider", [](ProviderContainer &) {
        return std::make_shared<std::shared_ptr<PdfGeneratorDataSourceImpl>>(
            std::make_shared<PdfGeneratorDataSourceImpl>(assetsRoot()));
    }};

// Declared by the repository interface, so the use cases do not depend on the implementation class
// named here.
const Provider<std::shared_ptr<PdfGeneratorRepository>> pdfGeneratorRepositoryProvider{
    "pdfGeneratorRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<PdfGeneratorRepository>>(
            std::make_shared<PdfGeneratorRepositoryImpl>(c.watch(pdfGeneratorDataSourceProvider)));
    }};

const Provider<GenerateBaptismsBookUseCase> generateBaptismsBookUseCaseProvider{
    "generateBaptismsBookUseCaseProvider",
    [](ProviderContainer &c) { return std::make_shared<GenerateBaptismsBookUseCase>(c.watch(pdfGeneratorRepositoryProvider)); }};

const Provider<GenerateMarriagesBookUseCase> generateMarriagesBookUseCaseProvider{
    "generateMarriagesBookUseCaseProvider",
    [](ProviderContainer &c) { return std::make_shared<GenerateMarriagesBookUseCase>(c.watch(pdfGeneratorRepositoryProvider)); }};

const Provider<GenerateFuneralsBookUseCase> generateFuneralsBookUseCaseProvider{
    "generateFuneralsBookUseCaseProvider",
    [](ProviderContainer &c) { return std::make_shared<GenerateFuneralsBookUseCase>(c.watch(pdfGeneratorRepositoryProvider)); }};

const Provider<GenerateSacramentListUseCase> generateSacramentListUseCaseProvider{
    "generateSacramentListUseCaseProvider",
    [](ProviderContainer &c) { return std::make_shared<GenerateSacramentListUseCase>(c.watch(pdfGeneratorRepositoryProvider)); }};
