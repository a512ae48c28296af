#pragma once

// Counters of one import: records created, updated and failed.
struct ImportStats {
    int created = 0;
    int updated = 0;
    int failed = 0;

    ImportStats operator+(const ImportStats &o) const
    {
        return {created + o.created, updated + o.updated, failed + o.failed};
    }
    bool operator==(const ImportStats &) const = default;
};
