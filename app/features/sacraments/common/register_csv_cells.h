#pragma once

#include "core/utils/csv_cell_reader.h"

// The cells of a register's CSV, freed of the formula guard an export put in front of them.
class RegisterCsvCells : public CsvCellReader {
public:
    explicit RegisterCsvCells(const QStringList &headers) : CsvCellReader(headers, true) {}
};
