#pragma once

#include "features/printouts/domain/printout_input_records.h"

#include <QList>

// Every book and list of a whole register follows the register lists' act-number order.
namespace register_act_order {

QList<baptisms::Baptism> sorted(const QList<baptisms::Baptism> &records);
QList<confirmations::Confirmation> sorted(const QList<confirmations::Confirmation> &records);
QList<marriages::Marriage> sorted(const QList<marriages::Marriage> &records);
QList<funerals::Funeral> sorted(const QList<funerals::Funeral> &records);

} // namespace register_act_order
