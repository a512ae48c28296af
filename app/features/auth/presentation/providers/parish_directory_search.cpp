#include "features/auth/presentation/providers/parish_directory_search.h"

const Provider<ParishDirectorySearch> parishDirectorySearchProvider{
    "parishDirectorySearchProvider", [](ProviderContainer &) { return std::make_shared<ParishDirectorySearch>(); }};
