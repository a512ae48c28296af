#pragma once

#include "features/intentions/domain/entities/gregorian_day_entry.h"
#include "core/domain/parish_configuration.h"

#include <QByteArray>
#include <QFuture>

#include <optional>

// The plan of a Gregorian series on one A4 page in the certificate frame: the deceased, the
// orderer, the period and the thirty days in two tables, Polish or Latin ("la").
class GregorianSchedulePdfGenerator {
public:
    static QFuture<QByteArray> generate(const QString &deceasedName, const QString &orderedBy,
                                        const ParishConfiguration &parish, const std::optional<QString> &celebrant,
                                        const QList<intentions::GregorianDayEntry> &days, const QString &seriesId,
                                        const QString &documentLanguage = QStringLiteral("pl"));
};
