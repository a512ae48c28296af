#pragma once

#include "features/printouts/presentation/print/record_print_flow.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

// The marriage register's documents behind its print menu.
std::shared_ptr<RecordPrintActions<marriages::Marriage>>
makeMarriagePrintActions(QList<SacramentPrintDefinition<marriages::Marriage>> definitions,
                         PrintFlowHooks hooks = PrintFlowHooks::program());
