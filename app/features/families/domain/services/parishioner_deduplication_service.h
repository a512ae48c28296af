#pragma once

#include <QString>

namespace families {

// Keys under which Polish surnames that sound alike fall together, for the duplicate-person
// scan of the card file.
class ParishionerDeduplicationService {
public:
    ParishionerDeduplicationService() = delete;

    // Trimmed, lower-cased, soft syllables and diacritics folded to plain letters, runs of one
    // letter collapsed. Empty for an empty or blank name, which the scan never pairs.
    static QString polishPhoneticEncode(const QString &name);
};

} // namespace families
