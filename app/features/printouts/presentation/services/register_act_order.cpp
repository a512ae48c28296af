/*
 * Puts the records of a whole register into act-number order. Each overload hands its list and the
 * descriptor of its register to the shared inActNumberOrder(), so the ordering rule itself lives
 * there; the caller's list stays unchanged and a new one is returned.
 */
#include "features/printouts/presentation/services/register_act_order.h"

#include "features/baptisms/data/baptism_descriptor.h"
#include "features/confirmations/data/confirmation_descriptor.h"
#include "features/funerals/data/funeral_descriptor.h"
#include "features/sacraments/common/register_providers.h"
#include "features/sacraments/marriages/data/marriage_descriptor.h"

namespace register_act_order {

// The record type selects the overload, and with it the matching descriptor.
QList<baptisms::Baptism> sorted(const QList<baptisms::Baptism> &records)
{
    return register_providers::inActNumberOrder(records, baptisms::baptismDescriptor());
}

QList<confirmations::Confirmation> sorted(const QList<confirmations::Confirmation> &records)
{
    return register_providers::inActNumberOrder(records, confirmations::confirmationDescriptor());
}

QList<marriages::Marriage> sorted(const QList<marriages::Marriage> &records)
{
    return register_providers::inActNumberOrder(records, marriages::marriageDescriptor());
}

QList<funerals::Funeral> sorted(const QList<funerals::Funeral> &records)
{
    return register_providers::inActNumberOrder(records, funerals::funeralDescriptor());
}

} // namespace register_act_order
