/*
 * Supplies the list PDF generator, here one that only holds requests.
 */
#include "features/sacraments/common/presentation/register_print_ports.h"

const Provider<ListPdfGenerator> listPdfGeneratorProvider{
    "listPdfGeneratorProvider", [](ProviderContainer &) { return std::make_shared<HeldListPdfRequest>(); }};
