#pragma once

#include "core/pdf/pdf_document.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"

#include <QImage>

// The faces of the holder's lists: the application's two, read anew for every build.
struct PdfGeneratorNotifier::ListTheme {
    PdfFont regular;
    PdfFont bold;
    // No italic face ships: captions use the standard oblique face.
    static PdfFont oblique() { return PdfFont{QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Oblique"), false, false, true}; }
};

// Pure blocks of values, safe to call on the worker that lays a list out.
struct PdfGeneratorNotifier::ListBuilders {
    using Theme = PdfGeneratorNotifier::ListTheme;

    // The parish block: logo (or its placeholder) and the parish's data; "PARAFIA" without one.
    static pdf::NodePtr buildHeader(const Theme &theme, const std::optional<ParishConfiguration> &configuration,
                                    const std::optional<QImage> &logo);
    // "KANCELARIA PARAFIALNA" slanted and faint. In a column it takes the room of one unturned
    // line; `layered` takes no room and draws at `offset` over what follows.
    static pdf::NodePtr buildWatermark(const Theme &theme, bool layered = false, QPointF offset = {100, 200});
    static pdf::NodePtr buildSignature(const Theme &theme, const QImage &signature);
    static pdf::NodePtr buildSimpleFooter(const Theme &theme, int pageNumber, const QDateTime &at);
    static pdf::NodePtr buildDataTable(const Theme &theme, const QStringList &headers, const QList<QStringList> &rows);
    static pdf::TableCell buildTableCell(const Theme &theme, const QString &text,
                                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool isHeader = false);

    // The generic list: every page's header (with the style's header), body and footer.
    static pdf::Document genericList(const Theme &theme, const PdfStyle &style,
                                     const std::optional<ParishConfiguration> &configuration,
                                     const std::optional<QImage> &logo, const std::optional<QImage> &signature,
                                     const QStringList &headers, const QList<QStringList> &rows, const QString &title,
                                     const std::optional<QString> &subtitle, const QDateTime &at);

    // The baptisms list.
    static QStringList baptismsHeader();
    static QList<QStringList> baptismsRows(const BaptismsListData &data);
    static QString shortenedNotes(const std::optional<QString> &notes);
    static pdf::NodePtr buildDocumentTitle(const Theme &theme);
    static pdf::NodePtr buildPeriodInfo(const Theme &theme);
    static pdf::NodePtr buildBaptismsTable(const Theme &theme, const QStringList &header, const QList<QStringList> &rows);
    static pdf::NodePtr buildFooter(const Theme &theme, const std::optional<QImage> &signature, const QDateTime &at);
    static pdf::Document baptismsList(const Theme &theme, const PdfStyle &style,
                                      const std::optional<ParishConfiguration> &configuration,
                                      const std::optional<QImage> &logo, const std::optional<QImage> &signature,
                                      const QStringList &header, const QList<QStringList> &rows, const QDateTime &at);
};
