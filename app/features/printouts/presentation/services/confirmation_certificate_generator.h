#pragma once

#include "features/confirmations/domain/entities/confirmation.h"
#include "core/domain/parish_configuration.h"

#include <QByteArray>
#include <QFuture>

// The confirmation certificate: the baptism certificate's twin (labels stay Polish with
// English sub-labels; "la" puts the Latin title first).
class ConfirmationCertificateGenerator {
public:
    static QFuture<QByteArray> generate(const confirmations::Confirmation &confirmation,
                                        const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"), bool includeNotes = true);
};

// The certificate for the confirmation witness (canon 893); its labels switch with the language.
class ConfirmationWitnessCertificateGenerator {
public:
    static QFuture<QByteArray> generate(const confirmations::Confirmation &confirmation,
                                        const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
};
