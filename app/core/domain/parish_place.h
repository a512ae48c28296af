#pragma once

#include "core/domain/parish_configuration.h"

#include <QString>

#include <optional>

// The parish as a place written into a record: "name, ul. street, postal code city", the parts
// that are set, trimmed.
QString parishPlaceText(const std::optional<QString> &name, const std::optional<QString> &street,
                        const std::optional<QString> &postalCode, const std::optional<QString> &city);
QString parishPlaceText(const ParishConfiguration &configuration);

// A baptism's place of birth as the office entered it. The baptism form keeps its place of
// baptism in the same stored field, so a value that is the parish itself (its name, its
// address, or the name followed by an address as the form writes it) names the church, not a
// birth place: none.
class BirthPlaceReader {
public:
    BirthPlaceReader() = default;
    BirthPlaceReader(const QString &parishName, const QString &parishAddress);
    explicit BirthPlaceReader(const std::optional<ParishConfiguration> &parish);

    QString operator()(const QString &stored) const;
    // The stored value names the parish (and so no birth place).
    bool isParish(const QString &stored) const;

private:
    QString m_name;
    QString m_address;
    QString m_typedAddress;
};

QString birthPlaceOf(const QString &stored, const QString &parishName, const QString &parishAddress = {});
QString birthPlaceOf(const QString &stored, const std::optional<ParishConfiguration> &parish);
