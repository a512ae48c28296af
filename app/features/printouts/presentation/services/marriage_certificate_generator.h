#pragma once

#include "core/domain/parish_configuration.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QByteArray>
#include <QFuture>

// The marriage certificate: "la" changes only the order of the header's titles.
class MarriageCertificateGenerator {
public:
    static QFuture<QByteArray> generate(const marriages::Marriage &marriage, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"), bool includeNotes = true);
};

// The notification of a contracted marriage (canon 1122) with its return coupon; "la" switches
// every text.
class MarriageNotificationGenerator {
public:
    static QFuture<QByteArray> generate(const marriages::Marriage &marriage, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
};
