#pragma once

#include "features/confirmations/domain/entities/confirmation.h"
#include "features/printouts/presentation/print/record_print_flow.h"

// The confirmation register's documents behind its print menu.
std::shared_ptr<RecordPrintActions<confirmations::Confirmation>>
makeConfirmationPrintActions(QList<SacramentPrintDefinition<confirmations::Confirmation>> definitions,
                             PrintFlowHooks hooks = PrintFlowHooks::program());
