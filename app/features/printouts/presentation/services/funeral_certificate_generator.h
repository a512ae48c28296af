#pragma once

#include "features/funerals/domain/entities/funeral.h"
#include "core/domain/parish_configuration.h"

#include <QByteArray>
#include <QFuture>

// The funeral certificate: "la" changes only the order of the header's titles.
class FuneralCertificateGenerator {
public:
    static QFuture<QByteArray> generate(const funerals::Funeral &funeral, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
};

// Consent to a funeral outside the parish (canon 1177 § 2); "la" switches every text.
class FuneralConsentGenerator {
public:
    static QFuture<QByteArray> generate(const funerals::Funeral &funeral, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
};
