#pragma once

#include "data/local/ordered_json.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One parish of the directory of Polish parishes; also the form of the backend's
// "parishes_directory" rows.
struct PolishParishDirectoryEntry {
    QString id;
    QString name;
    QString shortName;
    QString diocese;
    QString deanery;
    QString city;
    QString postalCode;
    // The street line.
    QString address;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> website;
    // The parish already uses the program.
    bool isSorviaActive = false;
    std::optional<QString> registeredParishId;
    std::optional<QString> registeredUserEmail;

    // Reads snake_case keys (and the camelCase ones the directory has used); every value in its
    // text form. The short name falls back to the name.
    static PolishParishDirectoryEntry fromJson(const QJsonObject &json);
    // All fourteen keys in field order, absent values as null.
    db::JsonObject toJson() const;
    bool operator==(const PolishParishDirectoryEntry &) const = default;
};

// The directory of Polish parishes: loaded once per process from the asset (about ten thousand
// parishes), else a built-in list of twenty. Searches are tolerant of Polish letters, case and
// word endings, synchronous, and never fail.
class ParishPolishDirectory {
public:
    static inline const QString assetName = QStringLiteral("assets/data/parishes_directory_poland_10k.json");
    static constexpr int searchLimit = 8;
    static constexpr int advancedSearchLimit = 5;

    // Loads the asset once (on a worker) and completes with the list to use. While a load
    // runs, another call completes at once with the built-in list.
    static QFuture<QList<PolishParishDirectoryEntry>> load10kDatabase();
    // At most 8 entries, best first; an empty query gives the first 8 of the list.
    static QList<PolishParishDirectoryEntry> search(const QString &query);
    // As search(), also over phone numbers and e-mail addresses; at most 5 entries.
    static QList<PolishParishDirectoryEntry> searchAdvanced(const QString &query);
    // The city of a postal code's area, for the sixteen largest cities.
    static std::optional<QString> guessCityByPostalCode(const QString &postalCode);
    // Lower case, Polish letters folded, "święty" forms shortened to "sw" and "najświętszej"
    // to "nmp", punctuation to blanks, blanks collapsed.
    static QString normalize(const QString &text);

    // Whether a query token is found in a normalised text: exactly, or for longer tokens
    // without their last one or two characters; stop words always match.
    static bool matchesToken(const QString &token, const QString &text);
    static int calculateScore(const PolishParishDirectoryEntry &entry, const QStringList &tokens);

    static const QList<PolishParishDirectoryEntry> &builtInEntries();
    // The list searches use now: the loaded one, else the built-in one.
    static QList<PolishParishDirectoryEntry> currentEntries();
    // Forgets the loaded list (tests).
    static void resetForTesting();
};
