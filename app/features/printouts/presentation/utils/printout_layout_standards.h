#pragma once

#include "core/pdf/pdf_layout.h"
#include "core/domain/parish_configuration.h"

#include <QDate>
#include <QImage>

#include <functional>
#include <optional>

// The shared look of the parish's official printouts: frame, header, fields, signature with
// the "L.S." stamp, footer. Where a block takes two fonts the first is the bold face.

namespace printout_colors {
inline const QColor ink{0x1E, 0x29, 0x3B};
inline const QColor mainText{0x21, 0x21, 0x21};
inline const QColor secondary{0x61, 0x61, 0x61};
inline const QColor caption{0x75, 0x75, 0x75};
inline const QColor stamp{0x9E, 0x9E, 0x9E};
inline const QColor outline{0xBD, 0xBD, 0xBD};
inline const QColor goldOuter{0xFF, 0x8F, 0x00};
inline const QColor goldInner{0xFF, 0xB3, 0x00};
} // namespace printout_colors

class PrintoutFormatter {
public:
    // "street, code city" of the parts that are set; empty when none is.
    static QString formatParishAddress(const ParishConfiguration &configuration);
    // "Tel: …", "Email: …", "www: …" of those set, joined by " • ".
    static QString formatParishContacts(const ParishConfiguration &configuration);
    // The date of printing; replaceable so that tests see a fixed day.
    static std::function<QDate()> today;
};

class PrintoutHeaderStyles {
public:
    static pdf::NodePtr buildDocumentHeader(const PdfFont &bold, const PdfFont &regular, const std::optional<QImage> &logo,
                                            const ParishConfiguration &configuration, const QString &language,
                                            const QString &latinTitle, const QString &polishTitle,
                                            const std::optional<QString> &documentNumber = std::nullopt,
                                            qreal logoSize = 58);
    static pdf::NodePtr buildEmblemOrLogo(const PdfFont &bold, const std::optional<QImage> &logo, qreal size);
    // The parish's name in capitals, its address and its contacts, centred: the middle of the
    // document header, and the head of the printouts that carry no logo.
    static pdf::NodePtr buildParishLines(const PdfFont &bold, const PdfFont &regular,
                                         const ParishConfiguration &configuration);
};

class PrintoutFieldStyles {
public:
    static pdf::NodePtr buildField(const PdfFont &bold, const PdfFont &regular, const QString &label,
                                   const QString &secondLabel, const QString &value, int maxLines = 1);
};

class PrintoutStampStyles {
public:
    static pdf::NodePtr lsStamp(const PdfFont &font, qreal fontSize = 10);
};

class PrintoutSignatureStyles {
public:
    static pdf::NodePtr buildSignatureSection(const PdfFont &font, const ParishConfiguration &configuration,
                                              const std::optional<QImage> &signature,
                                              const std::optional<QString> &priestRole = std::nullopt);
};

class PrintoutFrameStyles {
public:
    static pdf::NodePtr buildCertificateFrame(pdf::NodePtr content,
                                              const pdf::Insets &contentPadding = pdf::Insets::only(22, 18, 22, 16));
    static pdf::NodePtr buildGoldCommunionFrame(pdf::NodePtr content);
};

class PrintoutFooterStyles {
public:
    static pdf::NodePtr buildOfficialSorviaFooter(const PdfFont &bold, const PdfFont &regular,
                                                  const ParishConfiguration &configuration);
    // The product line closing the official footer, ending with the product's web address.
    static QString productLine();
};

// A text style of a printout face.
pdf::TextStyle printoutStyle(const PdfFont &font, qreal size, QColor color, qreal letterSpacing = 0);
