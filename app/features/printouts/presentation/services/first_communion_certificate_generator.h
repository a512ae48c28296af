#pragma once

#include "features/parish_setup/domain/entities/parish_configuration.h"
#include "features/printouts/domain/first_communion_data.h"

#include <QByteArray>
#include <QFuture>

// The keepsake of a first Holy Communion: one A4 page in the gold frame.
class FirstCommunionCertificateGenerator {
public:
    static QFuture<QByteArray> generate(const FirstCommunionData &data, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
    // "3 maja 2025": day, the month's Polish name as written after a day, year.
    static QString communionDay(const QDate &date);
};
