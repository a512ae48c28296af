#pragma once

#include "core/domain/sacrament_type.h"
#include "core/providers/provider_container.h"

#include <QFuture>
#include <QString>

// The act number offered for a new entry of a register; the empty text in tests and
// without a current parish. Kept per register until the current parish changes.
extern const ProviderFamily<QFuture<QString>, SacramentType> suggestNextSacramentNumberProvider;
