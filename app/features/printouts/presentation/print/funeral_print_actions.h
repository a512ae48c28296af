#pragma once

#include "features/funerals/domain/entities/funeral.h"
#include "features/printouts/presentation/print/record_print_flow.h"

// The funeral register's documents behind its print menu.
std::shared_ptr<RecordPrintActions<funerals::Funeral>>
makeFuneralPrintActions(QList<SacramentPrintDefinition<funerals::Funeral>> definitions,
                        PrintFlowHooks hooks = PrintFlowHooks::program());
