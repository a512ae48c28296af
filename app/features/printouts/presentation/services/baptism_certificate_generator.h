#pragma once

#include "features/baptisms/domain/entities/baptism.h"
#include "core/domain/parish_configuration.h"

#include <QByteArray>
#include <QFuture>

// The baptism certificate: one A4 page. "la" puts the Latin title first; the labels stay
// Polish with English sub-labels in both languages.
class BaptismCertificateGenerator {
public:
    static QFuture<QByteArray> generate(const baptisms::Baptism &baptism, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"), bool includeNotes = true);
};

// The office card (A5 portrait) and the Ad Sacra extract (A5 landscape) of one baptism.
class BaptismOfficeCardGenerator {
public:
    static QFuture<QByteArray> generate(const baptisms::Baptism &baptism, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
};

class BaptismAdSacraGenerator {
public:
    static QFuture<QByteArray> generate(const baptisms::Baptism &baptism, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
};

// Two tear-off cards per A4 page: the godmother above the godfather.
class GodparentCertificateGenerator {
public:
    static QFuture<QByteArray> generate(const baptisms::Baptism &baptism, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
};

// Pre-baptismal catechesis: page 1 father and mother, page 2 godfather and godmother.
class BaptismPreparationCertificateGenerator {
public:
    static QFuture<QByteArray> generate(const baptisms::Baptism &baptism, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
};

// Consent to a baptism outside the home parish.
class BaptismConsentGenerator {
public:
    static QFuture<QByteArray> generate(const baptisms::Baptism &baptism, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
    // The father's address; both parents' when the mother lives elsewhere.
    static QString parentsAddress(const baptisms::Baptism &baptism);
};
