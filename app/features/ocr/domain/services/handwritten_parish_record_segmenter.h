#pragma once

#include "kit/capture/scan_ports.h"

#include <QList>
#include <QString>

// Reads a page's raw recognised text on this machine when the service found no entries in
// it: cuts it into act blocks and reads each with the rules of its register.
class HandwrittenParishRecordSegmenter {
public:
    static QList<ParishRecordDto> segmentAndParse(const QString &rawText, const QString &sacramentType);

    // The act blocks of a text with "\n" line ends, in order.
    static QStringList splitIntoActBlocks(const QString &text);
};
