#pragma once

#include "features/first_communions/domain/entities/first_communion.h"
#include "features/sacraments/common/presentation/register_print_ports.h"

#include <QByteArray>
#include <QFuture>

namespace first_communions {

// What the keepsake certificate of one entry shows.
struct FirstCommunionData {
    QString fullName;
    db::DateTime communionDate;
    QString parishName;
    std::optional<QString> celebrantName;
    std::optional<QString> baptismParish;
    std::optional<db::DateTime> baptismDate;
    bool operator==(const FirstCommunionData &) const = default;
};

// Makes the keepsake certificate as PDF bytes (the document layer installs the real one).
class FirstCommunionKeepsakeGenerator {
public:
    virtual ~FirstCommunionKeepsakeGenerator() = default;
    virtual QFuture<QByteArray> generate(const FirstCommunionData &data) = 0;
};
extern const Provider<FirstCommunionKeepsakeGenerator> firstCommunionKeepsakeGeneratorProvider;

// The register's two documents: the register list (which the list page makes from the
// entries it shows) and the keepsake certificate (of one entry: made here and offered in the
// save dialog; without an entry: the document catalogue's own flow).
class FirstCommunionPrintActions : public RecordPrintActions<FirstCommunion> {
public:
    static inline const QString listId = QStringLiteral("first_communions_list_pdf");
    static inline const QString certificateId = QStringLiteral("first_communion_certificate");

    QList<SacramentPrintDefinition<FirstCommunion>> definitions() const override;
    QFuture<void> generate(const QString &definitionId, const PrintContext &context,
                           const std::optional<FirstCommunion> &record) override;

    // "pamiatka_komunii_" + last name + "_" + first name, lower case, blanks as "_", ".pdf".
    static QString keepsakeFileName(const FirstCommunion &record);
    // The same for typed-in data: "pamiatka_komunii_" + the name, lower case, blanks as "_".
    static QString keepsakeFileName(const FirstCommunionData &data);
    // The rows of the register list, numbered from 1.
    static QStringList listHeaders();
    static QList<QStringList> listRows(const QList<FirstCommunion> &records);

private:
    QFuture<void> printKeepsake(const PrintContext &context, const FirstCommunion &record);
    QFuture<void> printKeepsake(const PrintContext &context, const FirstCommunionData &data, const QString &name);
};

extern const Provider<RecordPrintActions<FirstCommunion>> firstCommunionPrintActionsProvider;

} // namespace first_communions
