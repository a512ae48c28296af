#pragma once

#include "core/data/parish_polish_directory_data.h"
#include "base/providers/provider_container.h"

#include <QList>
#include <QString>

#include <optional>

// The built-in directory of Polish parishes as the sign-up form uses it. The local
// database core owns the directory and plugs it in here; until then nothing is found.
class ParishDirectorySearch {
public:
    using Entry = PolishParishDirectoryEntry;

    virtual ~ParishDirectorySearch() = default;
    // At most 8 entries, best first.
    virtual QList<Entry> search(const QString &query) const { Q_UNUSED(query); return {}; }
    virtual std::optional<QString> guessCityByPostalCode(const QString &code) const
    {
        Q_UNUSED(code);
        return std::nullopt;
    }
};

extern const Provider<ParishDirectorySearch> parishDirectorySearchProvider;
