/*
 * Asks QPrinterInfo on each call and keeps nothing; one listed printer is enough for printing to
 * count as possible.
 */
#include "system_printing.h"

#include <QPrinterInfo>

bool SystemPrinting::canPrint()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QStringList SystemPrinting::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinting::defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}
