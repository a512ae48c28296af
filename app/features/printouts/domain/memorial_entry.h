#pragma once

#include <QString>

// One remembrance of the memorials booklet: whom to pray for, who asks, and its heading.
struct MemorialEntry {
    QString deceasedNames;
    QString offerers; // "Parafianie" when the caller knows nobody
    QString groupLabel;

    bool operator==(const MemorialEntry &) const = default;
};
