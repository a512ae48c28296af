#pragma once

#include "core/domain/sacrament_type.h"
#include "base/providers/provider_container.h"

#include <QFuture>
#include <QString>

// The act number offered for a new entry of a register; the empty text in tests and
// without a current parish. Kept per register until the current parish changes.
extern const ProviderFamily<QFuture<QString>, SacramentType> suggestNextSacramentNumberProvider;

// The number to offer a form opening now: the kept value is dropped first, so every act on
// this computer counts, the ones added or imported since and the ones not yet synced.
QFuture<QString> suggestNextSacramentNumber(ProviderContainer &container, SacramentType type);
