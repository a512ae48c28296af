/*
 * Answers the sign-up form's directory queries by passing them to ParishPolishDirectory behind the
 * ParishDirectorySearch interface.
 */
#include "features/auth/presentation/providers/parish_directory_search.h"

#include "core/data/parish_polish_directory_data.h"

namespace {
// The sign-up form's view of the built-in directory.
class BuiltInParishDirectorySearch : public ParishDirectorySearch {
public:
    QList<Entry> search(const QString &query) const override { return ParishPolishDirectory::search(query); }
    std::optional<QString> guessCityByPostalCode(const QString &code) const override
    {
        return ParishPolishDirectory::guessCityByPostalCode(code);
    }
};
} // namespace

// Users of the provider see only the base class. The container argument is unused because the
// adapter keeps no state.
const Provider<ParishDirectorySearch> parishDirectorySearchProvider{
    "parishDirectorySearchProvider",
    [](ProviderContainer &) -> std::shared_ptr<ParishDirectorySearch> {
        return std::make_shared<BuiltInParishDirectorySearch>();
    }};
