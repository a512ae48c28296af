#pragma once

#include "base/platform/printing.h"

// The printers the system knows, through Qt's print support.
class SystemPrinting : public Printing {
public:
    bool canPrint() override;
    QStringList printerNames() override;
    QString defaultPrinterName() override;
};
