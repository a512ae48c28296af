#pragma once

#include "core/pdf/pdf_document.h"
#include "features/printouts/domain/sacrament_list_data.h"

#include <QByteArray>

// A one-page, black and white A4 list of any register's rows under the caller's column
// titles, closed by the date of printing and a place for the parish priest's signature.
// Rows that do not fit are counted in a closing line instead of being dropped unseen.
class SacramentListGenerator {
public:
    static pdf::Document document(const SacramentListData &data, const PdfFont &regular, const PdfFont &bold);
    static QByteArray generate(const SacramentListData &data, const PdfFont &regular, const PdfFont &bold);

    static QString omittedLine(qsizetype omitted);
};
