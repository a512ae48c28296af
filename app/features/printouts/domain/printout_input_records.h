#pragma once

#include "data/local/date_time.h"
#include "features/printouts/domain/baptisms_list_data.h"
#include "features/printouts/domain/printout_value_rules.h"
#include "features/printouts/domain/sacrament_list_data.h"
#include "features/baptisms/domain/entities/baptism.h"
#include "features/confirmations/domain/entities/confirmation.h"
#include "features/funerals/domain/entities/funeral.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The inputs of the register books and lists. Like BaptismsListData, a list record holds its
// records behind a shared pointer: copies into a worker share one list, and two values are
// equal only when they hold the very same list.

template <typename Record>
using RecordList = std::shared_ptr<const QList<Record>>;

template <typename Record>
RecordList<Record> makeRecordList(QList<Record> records)
{
    return std::make_shared<const QList<Record>>(std::move(records));
}

struct ConfirmationsListData : RegisterListHeader {
    RecordList<confirmations::Confirmation> confirmations = makeRecordList<confirmations::Confirmation>({});
    std::optional<QString> diocese;

    const QList<confirmations::Confirmation> &records() const { return *confirmations; }
    bool operator==(const ConfirmationsListData &) const = default;
    QString toString() const;
};

struct MarriagesListData : RegisterListHeader {
    RecordList<marriages::Marriage> marriages = makeRecordList<marriages::Marriage>({});
    std::optional<QString> diocese;

    const QList<marriages::Marriage> &records() const { return *marriages; }
    bool operator==(const MarriagesListData &) const = default;
    QString toString() const;
};

struct FuneralsListData : RegisterListHeader {
    RecordList<funerals::Funeral> funerals = makeRecordList<funerals::Funeral>({});

    const QList<funerals::Funeral> &records() const { return *funerals; }
    bool operator==(const FuneralsListData &) const = default;
    QString toString() const;
};

size_t qHash(const ConfirmationsListData &d, size_t seed = 0);
size_t qHash(const MarriagesListData &d, size_t seed = 0);
size_t qHash(const FuneralsListData &d, size_t seed = 0);

namespace printout_rules {

// A register date as dd.MM.yyyy in the value's own zone, without conversion.
QString formatDate(const db::DateTime &date);

} // namespace printout_rules
