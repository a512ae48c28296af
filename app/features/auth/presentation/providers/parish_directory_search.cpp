#include "features/auth/presentation/providers/parish_directory_search.h"

#include "core/data/parish_polish_directory_data.h"

namespace {
// The sign-up form's view of the built-in directory.
class BuiltInParishDirectorySearch : public ParishDirectorySearch {
public:
    QList<Entry> search(const QString &query) const override
    {
        QList<Entry> out;
        for (const auto &e : ParishPolishDirectory::search(query))
            out << Entry{e.id,      e.name,  e.shortName, e.diocese, e.deanery, e.city, e.postalCode,
                         e.address, e.phone, e.email,     e.website, e.isSorviaActive};
        return out;
    }
    std::optional<QString> guessCityByPostalCode(const QString &code) const override
    {
        return ParishPolishDirectory::guessCityByPostalCode(code);
    }
};
} // namespace

const Provider<ParishDirectorySearch> parishDirectorySearchProvider{
    "parishDirectorySearchProvider",
    [](ProviderContainer &) -> std::shared_ptr<ParishDirectorySearch> {
        return std::make_shared<BuiltInParishDirectorySearch>();
    }};
