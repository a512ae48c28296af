#pragma once

#include "core/domain/parish_configuration.h"
#include "features/first_communions/presentation/printouts/first_communion_printouts.h"

#include <QByteArray>
#include <QFuture>

class ProviderContainer;

// The keepsake of a first Holy Communion: one A4 page in the gold frame.
class FirstCommunionCertificateGenerator {
public:
    static QFuture<QByteArray> generate(const first_communions::FirstCommunionData &data, const ParishConfiguration &configuration,
                                        const QString &documentLanguage = QStringLiteral("pl"));
    // "3 maja 2025": day, the month's Polish name as written after a day, year.
    static QString communionDay(const QDate &date);
};

// The first communion register's keepsake, made with the current parish's configuration.
class MementoKeepsakeGenerator : public first_communions::FirstCommunionKeepsakeGenerator {
public:
    explicit MementoKeepsakeGenerator(ProviderContainer &container) : m_container(container) {}
    QFuture<QByteArray> generate(const first_communions::FirstCommunionData &data) override;

private:
    ProviderContainer &m_container;
};
