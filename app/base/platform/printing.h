#pragma once

#include <QString>
#include <QStringList>

// What the system offers for printing; the documents themselves go through QPrinter.
class Printing {
public:
    static constexpr const char *facilityName = "printing";

    virtual ~Printing() = default;
    virtual bool canPrint() = 0;
    virtual QStringList printerNames() = 0;
    virtual QString defaultPrinterName() = 0;
};
