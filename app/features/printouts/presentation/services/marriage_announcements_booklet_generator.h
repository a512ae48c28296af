#pragma once

#include "core/pdf/pdf_document.h"
#include "core/domain/parish_configuration.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QFuture>

// The banns booklet: one card per engaged couple with the wedding date and the dates of the
// three announcements as stored, over as many A4 pages as the cards need.
class MarriageAnnouncementsBookletGenerator {
public:
    static QFuture<QByteArray> generate(const QList<marriages::Marriage> &marriages, const ParishConfiguration &configuration,
                                        const QString &periodLabel);

    static pdf::Document document(const QList<marriages::Marriage> &marriages, const ParishConfiguration &configuration,
                                  const QString &periodLabel, const PdfFont &regular, const PdfFont &bold, const PdfFont &italic);
    // The n-th announcement (0-based) as stored, or "—".
    static QString announcement(const marriages::Marriage &marriage, int index);
};
