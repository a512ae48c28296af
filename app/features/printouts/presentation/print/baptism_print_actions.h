#pragma once

#include "features/baptisms/domain/entities/baptism.h"
#include "features/printouts/presentation/print/record_print_flow.h"

// The baptism register's documents behind its print menu.
std::shared_ptr<RecordPrintActions<baptisms::Baptism>>
makeBaptismPrintActions(QList<SacramentPrintDefinition<baptisms::Baptism>> definitions,
                        PrintFlowHooks hooks = PrintFlowHooks::program());
