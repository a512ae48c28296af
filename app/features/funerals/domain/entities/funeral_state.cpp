/*
 * Maps each funeral list status to a fixed text; the error case breaks out to the final return,
 * which also serves any value outside the named ones.
 */
#include "features/funerals/domain/entities/funeral_state.h"

namespace funerals {

QString funeralStatusText(FuneralStatus status)
{
    switch (status) {
    case FuneralStatus::initial:
        return QStringLiteral("FuneralStatus.initial");
    case FuneralStatus::loading:
        return QStringLiteral("FuneralStatus.loading");
    case FuneralStatus::loaded:
        return QStringLiteral("FuneralStatus.loaded");
    case FuneralStatus::error:
        break;
    }
    return QStringLiteral("FuneralStatus.error");
}

} // namespace funerals
