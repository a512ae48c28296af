/*
 * Composes a one-page A4 privacy clause from a parish's name, address and contact lines, and sends
 * it to printing. printDeclaration() is the full path: it calls generatePdf(), then passes the
 * bytes on under the name from documentName(). generatePdf() collects the page from top to bottom
 * in one flat list of nodes and lays that list out as a single stretched column. Nothing is kept
 * between calls except the compiled pattern for blanks, and a failure while composing reaches the
 * caller through the returned future.
 */
#include "features/settings/presentation/documents/rodo_kiodo_pdf_generator.h"

#include "core/pdf/pdf_document.h"
#include "base/async/future_utils.h"
#include "kit/printing/print_service.h"
#include "base/utils/product_info.h"

#include <QRegularExpression>

namespace {

// These constants are private to this source file. The shortcuts sheet uses some of the same
// names, and its green and darkGrey have other values, so a colour changed here does not change
// there.
const QColor navy(0x10, 0x2C, 0x57);
const QColor green(0x10, 0xB9, 0x81);
const QColor darkGrey(0x1F, 0x29, 0x37);
const QColor lightGrey(0xE5, 0xE7, 0xEB);
const QColor panel(0xF9, 0xFA, 0xFB);
const QColor listText(0x37, 0x41, 0x51);
const QColor footerGrey(0x61, 0x61, 0x61);

} // namespace

// "Parafia Wniebowzięcia NMP" gives "Deklaracja_RODO_KIODO_Parafia_Wniebowzięcia_NMP.pdf". Two
// blanks in a row give two underscores, and an empty name leaves "Deklaracja_RODO_KIODO_.pdf".
QString RodoKiodoPdfGenerator::documentName(const QString &parishName)
{
    static const QRegularExpression blank(QStringLiteral("\\s"));
    // replace() edits the string in place, so it works on a copy of the const argument.
    return QStringLiteral("Deklaracja_RODO_KIODO_") + QString(parishName).replace(blank, QStringLiteral("_")) +
           QStringLiteral(".pdf");
}

// The date is a parameter, so the text depends on the arguments and the product's own details, not
// on a clock read in here.
QByteArray RodoKiodoPdfGenerator::generatePdf(const QString &addressLine, const QString &contactLine,
                                              const QString &parishName, const QDate &today)
{
    // Each text below starts from one of these two styles and sets its own size. The wording is
    // Polish, so both faces must have letters such as ą, ł and ż.
    SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
    pdf::TextStyle regular;
    regular.font = fonts.loadRegularFont();
    pdf::TextStyle bold;
    bold.font = fonts.loadBoldFont();

    // The gap belongs to the line, so the last line of a list has one too: 4 here and the 16
    // before the next heading make 20.
    auto bullet = [&regular](const QString &line) {
        return pdf::column({pdf::text(line, regular.withSize(9.5).withColor(listText)), pdf::gap(4)},
                           pdf::CrossAlign::stretch);
    };
    auto heading = [&bold](const QString &text) { return pdf::text(text, bold.withSize(10).withColor(navy)); };

    pdf::BoxStyle band;
    band.fill = navy;
    band.radius = 8;
    band.padding = pdf::Insets::all(16);
    QList<pdf::NodePtr> blocks{
        pdf::box(band, pdf::column({pdf::text(QStringLiteral("KLAUZULA INFORMACYJNA RODO / KIODO"),
                                              bold.withSize(18).withColor(Qt::white)),
                                    pdf::gap(4),
                                    pdf::text(QStringLiteral("Informacja o przetwarzaniu danych osobowych w Kancelarii "
                                                             "Parafialnej Systemu Sorvia"),
                                              bold.withSize(11).withColor(green))},
                                   pdf::CrossAlign::stretch)),
        pdf::gap(20)};

    QList<pdf::NodePtr> administrator{
        pdf::text(QStringLiteral("ADMINISTRATOR DANYCH OSOBOWYCH:"), bold.withSize(11).withColor(navy)), pdf::gap(4),
        pdf::text(parishName.isEmpty() ? QStringLiteral("Parafia Rzymskokatolicka") : parishName, bold.withSize(12))};
    // An empty line is left out altogether, so the panel gets shorter instead of showing a blank
    // row.
    for (const QString &line : {addressLine, contactLine})
        if (!line.isEmpty())
            administrator << pdf::text(line, regular.withSize(10).withColor(darkGrey));
    pdf::BoxStyle box;
    box.fill = panel;
    box.borderColor = lightGrey;
    box.borderWidth = 1;
    box.radius = 6;
    box.padding = pdf::Insets::all(12);
    blocks << pdf::box(box, pdf::column(administrator, pdf::CrossAlign::stretch));

    blocks << pdf::gap(16) << heading(QStringLiteral("PODMIOT PRZETWARZAJĄCY / DOSTAWCA SYSTEMU:")) << pdf::gap(4)
           << pdf::text(QStringLiteral("Sorvia — Vorodir Eduvezorod Azavevariv (") + productSupportEmail() +
                            QStringLiteral(")"),
                        regular.withSize(10).withColor(darkGrey));

    blocks << pdf::gap(16) << heading(QStringLiteral("CELE I PODSTAWA PRAWNA PRZETWARZANIA:")) << pdf::gap(6);
    // The numbers are part of the text, so a line added or moved means renumbering by hand. The
    // literals are read as UTF-8 and must be stored that way.
    for (const char *line :
         {"1. Prowadzenie ksiąg metrykalnych oraz ewidencji parafian zgodnie z Dekretem KEP i Kodeksem Prawa Kanonicznego.",
          "2. Wystawianie świadectw sakramentalnych, zaświadczeń i dokumentów kancelaryjnych.",
          "3. Zapewnienie bezpieczeństwa bazy danych (szyfrowanie AES-256, kontrola dostępu, kopie zapasowe)."})
        blocks << bullet(QString::fromUtf8(line));

    blocks << pdf::gap(16) << heading(QStringLiteral("ZABEZPIECZENIA I STANDARDY BEZPIECZEŃSTWA SYSTEMU SORVIA:"))
           << pdf::gap(6);
    for (const char *line : {"• Szyfrowana transmisja danych protokołem TLS 1.3.",
                             "• Dwuetapowa weryfikacja tożsamości kapłanów (2FA/TOTP).",
                             "• Rejestr zdarzeń i operacji na danych (Audit Log) dla zapewnienia pełnej rozliczalności.",
                             "• Zgodność z zaleceniami Kościelnego Inspektora Ochrony Danych (KIODO)."})
        blocks << bullet(QString::fromUtf8(line));

    const pdf::TextStyle footer = regular.withSize(8).withColor(footerGrey);
    // Day and month have no leading zero: the fifth of March starts with "5.3.", not "05.03.".
    const QString date = QStringLiteral("%1.%2.%3 r.").arg(today.day()).arg(today.month()).arg(today.year());
    // The spacer takes the height left over and so pushes the footer to the foot of the page.
    // "Strona 1 z 1" is fixed text that holds because exactly one page is added below.
    blocks << pdf::spacer() << pdf::rule(0.5, lightGrey) << pdf::gap(6)
           << pdf::row({pdf::expanded(pdf::text(QStringLiteral("Dokument wygenerowany w systemie Sorvia • ") +
                                                    productWebAddress() + QStringLiteral(" | Stan na: ") + date,
                                                footer)),
                        pdf::gap(8), pdf::text(QStringLiteral("Strona 1 z 1"), footer)});

    pdf::Document document;
    pdf::FixedPage page;
    page.format = pdf::PageFormat::a4();
    // A4 is about 595 by 842 points, so margins of 36 leave some 523 by 770 for the column.
    page.margins = pdf::Insets::all(36);
    // The callback holds its own copy of the list; a block appended to it after this line would
    // not be printed.
    page.content = [blocks](const pdf::PageInfo &) { return pdf::column(blocks, pdf::CrossAlign::stretch); };
    document.addPage(std::move(page));
    return document.toPdf(documentName(parishName));
}

QFuture<void> RodoKiodoPdfGenerator::printDeclaration(ProviderContainer &container, QWidget *context,
                                                      const QString &addressLine, const QString &contactLine,
                                                      const QString &parishName)
{
    // Declared outside the try block because the bytes are needed after it.
    QByteArray bytes;
    try {
        bytes = generatePdf(addressLine, contactLine, parishName);
    } catch (...) {
        // Turns an exception from composing into a failed future, so the caller has one place to
        // look for errors. The printing call stays outside the try and reports through its own
        // future.
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    return printOrOfferSave(container, context, bytes, documentName(parishName));
}
