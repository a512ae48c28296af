#pragma once

// What a row of a register list can ask for, in this order.
enum class RecordsRowMenuAction { edit, print, exportRecord, deleteRecord };

// What the register book menu can ask for, in this order (the menu shows another order).
enum class RecordsDataMenuAction { printList, exportCsv, importCsv, downloadTemplate, scanOcr, undoLastImport };
