/*
 * Composes the shortcut cheat sheet as a single A4 page and sends it to printing.
 * printShortcutsSheet() calls generatePdf(), which stacks a header band, one framed table for each
 * entry of sections(), a tip box and a footer. sheetSection() turns one entry into its title and
 * table. The shortcuts are plain text held in a list that is built once and then shared, so
 * editing them changes what is described and not what a key does.
 */
#include "features/settings/presentation/documents/shortcuts_pdf_generator.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_symbols.h"
#include "base/async/future_utils.h"
#include "kit/printing/print_service.h"
#include "base/utils/product_info.h"

namespace {

// The table colours: navy for titles and keys, pale for every other row, lineGrey for frames and
// rules. They are private to this source file and separate from the same names in the privacy
// clause.
const QColor navy(0x10, 0x2C, 0x57);
const QColor green(0x05, 0x96, 0x69);
const QColor darkGrey(0x33, 0x33, 0x33);
const QColor pale(0xF8, 0xFA, 0xFC);
const QColor lineGrey(0xE2, 0xE8, 0xF0);

// The two base styles, passed together so that sheetSection() need not load the faces again for
// each table.
struct Fonts {
    pdf::TextStyle regular;
    pdf::TextStyle bold;
};

// Returns the title above a framed table with one line per shortcut. Without rows the frame is
// still drawn, with nothing in it.
pdf::NodePtr sheetSection(const ShortcutsPdfGenerator::Section &section, const Fonts &f)
{
    QList<pdf::NodePtr> rows;
    for (int i = 0; i < section.rows.size(); ++i) {
        // The last row is treated apart because the frame already draws the line beneath it.
        const bool last = i == section.rows.size() - 1;
        pdf::BoxStyle keyCell;
        keyCell.fill = QColor(0xEE, 0xEE, 0xEE);
        keyCell.radius = 3;
        keyCell.padding = pdf::Insets::symmetric(6, 1.5);
        // A fixed width, the same in each row, makes all descriptions start at the same distance
        // from the left, however short the keys are.
        keyCell.width = 145;
        pdf::BoxStyle line;
        // Counting from 0, even rows are pale and odd ones white: a table of five has rows 0, 2
        // and 4 tinted.
        line.fill = i % 2 == 0 ? pale : QColor(Qt::white);
        line.padding = pdf::Insets::symmetric(8, 4.5);
        line.sides = pdf::bottom;
        line.borderColor = lineGrey;
        // Rows draw their bottom side only, so two neighbours share one line instead of doubling
        // it.
        line.borderWidth = last ? 0 : 0.5;
        rows << pdf::box(line, pdf::row({pdf::box(keyCell, pdf::text(section.rows[i].first, f.bold.withSize(8.5).withColor(navy))),
                                         pdf::gap(10),
                                         pdf::expanded(pdf::text(section.rows[i].second,
                                                                 f.regular.withSize(8.5).withColor(darkGrey)))},
                                        pdf::CrossAlign::center));
    }
    // The outer border, drawn once around all rows.
    pdf::BoxStyle frame;
    frame.borderColor = lineGrey;
    frame.borderWidth = 1;
    frame.radius = 5;
    // Section titles carry a pictograph the shipped face lacks.
    return pdf::column({pdf::richText(pdf::withSymbolFallback(section.title, f.bold.withSize(10).withColor(navy))), pdf::gap(4),
                        pdf::box(frame, pdf::column(rows, pdf::CrossAlign::stretch))},
                       pdf::CrossAlign::stretch);
}

} // namespace

// The list is created at the first call and returned by reference, so later calls cost nothing and
// callers must not expect a copy of their own.
const QList<ShortcutsPdfGenerator::Section> &ShortcutsPdfGenerator::sections()
{
    // Titles carry their number as text, so moving a section means renumbering. Only titles pass
    // through withSymbolFallback(); rows are set as plain text, so a new pictograph belongs in a
    // title. All rows share one fixed page, and additions must still fit on it.
    static const QList<Section> all{
        {QStringLiteral("1. 🖨️ PODGLĄD WYDRUKU I DOKUMENTÓW PDF"),
         {{QStringLiteral("⌘+P / Ctrl+P"), QStringLiteral("Drukuj dokument bezpośrednio z podglądu")},
          {QStringLiteral("⌘+S / Ctrl+S"), QStringLiteral("Pobierz i zapisz plik PDF na dysku")},
          {QStringLiteral("Udostępnij (Share)"), QStringLiteral("Natywny arkusz udostępniania (WhatsApp, Gmail, AirDrop, Dysk)")},
          {QStringLiteral("ESC"), QStringLiteral("Zamknij podgląd i wróć do listy dokumentów")}}},
        {QStringLiteral("2. ⌨️ NAWIGACJA I PALETA KOMEND"),
         {{QStringLiteral("⌘+K / Ctrl+K"), QStringLiteral("Otwórz Paletę Komend z dowolnego miejsca w aplikacji")},
          {QStringLiteral("ESC"), QStringLiteral("Zamknij aktywne okno dialogowe lub paletę komend")},
          {QStringLiteral("Strzałki ↓ / ↑"), QStringLiteral("Nawigacja po pozycjach i wynikach wyszukiwania")},
          {QStringLiteral("Enter"), QStringLiteral("Wybierz podświetloną opcję lub akcję")}}},
        {QStringLiteral("3. 📝 FORMULARZE AKTÓW (Chrzty, Śluby, Pogrzeby)"),
         {{QStringLiteral("Tab / Shift+Tab"), QStringLiteral("Przejdź do następnego / poprzedniego pola formularza")},
          {QStringLiteral("⌘+S / Ctrl+S"), QStringLiteral("Szybki zapis aktywnego aktu w księdze")},
          {QStringLiteral("⌘+Z / Ctrl+Z"), QStringLiteral("Cofnij ostatnią zmianę w formularzu (Undo)")},
          {QStringLiteral("⌘+Shift+Z / Ctrl+Y"), QStringLiteral("Ponów cofniętą zmianę w formularzu (Redo)")},
          {QStringLiteral("Enter"), QStringLiteral("Zatwierdź i utwórz wpis po wypełnieniu formularza")}}},
        {QStringLiteral("4. 📷 CYFRYZACJA I EKSPORT KSIĄG"),
         {{QStringLiteral("⌘+O / Ctrl+O"), QStringLiteral("Otwórz skaner ksiąg metrykalnych")},
          {QStringLiteral("⌘+E / Ctrl+E"), QStringLiteral("Eksportuj aktywną księgę do pliku Excel / CSV")},
          {QStringLiteral("⌘+F / Ctrl+F"), QStringLiteral("Wyszukaj w aktywnej księdze lub kartotece")}}},
        {QStringLiteral("5. 🕊️ INTENCJE MSZALNE I EKRAN ZAKRYSTII"),
         {{QStringLiteral("Przesunięcie w prawo (Swipe →)"), QStringLiteral("Szybkie oznaczenie stypendium jako opłacone / nieopłacone")},
          {QStringLiteral("Przesunięcie w lewo (Swipe ←)"), QStringLiteral("Szybkie usunięcie intencji z natychmiastowym cofaniem (Undo)")},
          {QStringLiteral("⌘+I / Ctrl+I (w Palecie)"), QStringLiteral("Wpisz nową intencję mszalną do księgi")},
          {QStringLiteral("⌘+G / Ctrl+G (w Palecie)"), QStringLiteral("Harmonogram 30 mszy gregoriańskich")},
          {QStringLiteral("⌘+Shift+K / Ctrl+Shift+K"), QStringLiteral("Włącz Ekran Zakrystii (Pełnoekranowy Tryb Kiosku z zegarem)")}}},
    };
    return all;
}

QString ShortcutsPdfGenerator::formatDate(const QDateTime &at)
{
    // Case matters in this pattern: MM is the month and mm the minutes, while HH counts 24 hours.
    // Seven minutes past nine in the evening shows as 21:07.
    return at.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Takes the moment as an argument and prints it in the footer, so a fixed moment gives a
// repeatable text.
QByteArray ShortcutsPdfGenerator::generatePdf(const QString &parishName, const QDateTime &generatedAt)
{
    SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
    Fonts f;
    f.regular.font = fonts.loadRegularFont();
    f.bold.font = fonts.loadBoldFont();
    const QColor white(Qt::white);

    pdf::BoxStyle band;
    band.fill = navy;
    band.radius = 8;
    band.padding = pdf::Insets::all(14);
    // The titles are expanded and take the width that the parish name leaves, which pushes the
    // name to the right edge of the band.
    pdf::NodePtr header = pdf::box(
        band, pdf::row({pdf::expanded(pdf::column(
                            {pdf::text(QStringLiteral("SORVIA — EKSPRESOWA KANCELARIA PARAFIALNA"), f.bold.withSize(13).withColor(white)),
                             pdf::gap(3),
                             pdf::text(QStringLiteral("Ściągawka Skrótów Klawiszowych dla Księży i Pracowników Kancelarii"),
                                       f.regular.withSize(9.5).withColor(white))})),
                        pdf::gap(10),
                        pdf::text(parishName.isEmpty() ? QStringLiteral("Parafia") : parishName,
                                  f.bold.withSize(10.5).withColor(QColor(0xFF, 0xEC, 0xB3)))},
                       pdf::CrossAlign::center));

    QList<pdf::NodePtr> blocks{header, pdf::gap(14)};
    for (int i = 0; i < sections().size(); ++i) {
        // The gap goes between tables only: five sections get four gaps, 48 in total. The distance
        // to the header and to the tip comes from the separate gaps of 14.
        if (i > 0)
            blocks << pdf::gap(12);
        blocks << sheetSection(sections()[i], f);
    }

    pdf::BoxStyle tip;
    tip.fill = QColor(0xEC, 0xFD, 0xF5);
    tip.borderColor = green;
    tip.borderWidth = 1;
    tip.radius = 6;
    tip.padding = pdf::Insets::all(10);
    // The light bulb is a node of its own because it needs the symbol fallback, while the advice
    // beside it is ordinary text that wraps in the remaining width.
    blocks << pdf::gap(14)
           << pdf::box(tip, pdf::row({pdf::richText(pdf::withSymbolFallback(QStringLiteral("💡 "), f.regular.withSize(13))),
                                      pdf::expanded(pdf::text(
                                          QStringLiteral("Wskazówka: Domyślny wybór parafii – przy tworzeniu nowego aktu chrztu, ślubu, "
                                                         "pogrzebu lub bierzmowania system automatycznie zaznacza Twoją bieżącą parafię. "
                                                         "Powieszenie tej ściągawki obok komputera w kancelarii przyspiesza wprowadzanie "
                                                         "aktów i obsługę wydruków nawet o 60%!"),
                                          f.bold.withSize(8.5).withColor(QColor(0x06, 0x5F, 0x46))))},
                                     pdf::CrossAlign::center));

    const pdf::TextStyle footer = f.regular.withSize(8).withColor(QColor(0x75, 0x75, 0x75));
    // The spacer takes the free height, so the rule and the footer sit at the bottom of the page
    // even if sections get shorter.
    blocks << pdf::spacer() << pdf::rule(0.5, lineGrey) << pdf::gap(3)
           << pdf::row({pdf::expanded(pdf::text(QStringLiteral("Dokument wygenerowany w systemie Sorvia • Vorodir Eduvezorod Azavevariv • ")
                                                    + productWebAddress(),
                                                footer)),
                        pdf::gap(8), pdf::text(QStringLiteral("Wydrukowano: ") + formatDate(generatedAt), footer)});

    pdf::Document document;
    pdf::FixedPage page;
    page.format = pdf::PageFormat::a4();
    // Margins of 32 leave about 531 by 778 points of the A4 page.
    page.margins = pdf::Insets::all(32);
    // The list is captured by value, so it must be complete here; later additions to it would not
    // reach the page.
    page.content = [blocks](const pdf::PageInfo &) { return pdf::column(blocks, pdf::CrossAlign::stretch); };
    document.addPage(std::move(page));
    return document.toPdf(documentName);
}

QFuture<void> ShortcutsPdfGenerator::printShortcutsSheet(ProviderContainer &container, QWidget *context,
                                                         const QString &parishName)
{
    QByteArray bytes;
    try {
        // Leaving out the second argument stamps the sheet with the time of this call.
        bytes = generatePdf(parishName);
    } catch (...) {
        // Errors in composing come back as a failed future instead of being thrown at the caller.
        // Nothing has been passed to printing at that point.
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    return printOrOfferSave(container, context, bytes, documentName);
}
