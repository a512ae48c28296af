/*
 * Composes four sacrament registers as landscape A4 tables and returns them as PDF bytes. The
 * baptisms, marriages and funerals books pass column widths, titles and a function that turns one
 * record into cells to composeWorkerBook, which fills a BookLayout; the confirmations book fills
 * its own, with its own cells and footer. Both ways end in compose, which adds the page header and
 * renders. Rows are made on request from records held by reference, so the data must stay alive
 * until compose returns. The layout observer is the one piece of state kept here between books.
 */
#include "features/printouts/data/generators/register_book_generators.h"

#include "core/domain/parish_place.h"
#include "core/pdf/pdf_document.h"
#include "base/utils/product_info.h"

#include <QDate>

namespace {

using namespace pdf;

const QColor grey61(0x61, 0x61, 0x61);
const QColor grey75(0x75, 0x75, 0x75);
const QColor headerFill(0xEE, 0xEE, 0xEE);

// A static inside a function is built on first use, so it depends on no order among the program's
// other statics. Returning a reference lets setRegisterBookLayoutObserver assign to it; while it
// is empty, compose skips the observing step.
std::function<void(const DisplayList &)> &layoutObserver()
{
    static std::function<void(const DisplayList &)> observer;
    return observer;
}

struct Fonts {
    PdfFont regular;
    PdfFont bold;
};

// Builds both faces from bytes handed in, so the books that use it need not fetch fonts where they
// are composed.
Fonts fontsFrom(const QByteArray &regular, const QByteArray &bold)
{
    return {SafePdfFontHelper::fontFromData(regular, false), SafePdfFontHelper::fontFromData(bold, true)};
}

QString dateOf(const db::DateTime &d) { return printout_rules::formatDate(d); }
// A date that was not given prints as nothing; the confirmations book, which shows a dash instead,
// has its own dateText.
QString dateOf(const std::optional<db::DateTime> &d) { return d ? printout_rules::formatDate(*d) : QString(); }
QString textOf(const std::optional<QString> &s) { return s.value_or(QString()); }

// The first column of a book: "Nr bieżący" on two lines and an act number such as
// "200/2024" on one, each word whole at its size.
constexpr qreal actNumberWidth = 46;

// Column titles and data cells of the baptisms, marriages and funerals books.
struct WorkerCells {
    // Held by value, so the copy captured by a row function carries its own fonts.
    Fonts fonts;
    TableCell header(const QString &title) const
    {
        TableCell c = cell(title, TextStyle{fonts.bold, 8, Qt::black}, Qt::AlignHCenter | Qt::AlignVCenter);
        c.padding = Insets::all(5);
        return c;
    }
    // Top alignment keeps the first lines of a row level, since some cells hold one line and
    // others two or three.
    TableCell data(const QString &value, bool bold = false) const
    {
        TableCell c = cell(value, TextStyle{bold ? fonts.bold : fonts.regular, 7, Qt::black}, Qt::AlignLeft | Qt::AlignTop);
        c.padding = Insets::all(5);
        return c;
    }
};

// Holds what differs from book to book, while compose supplies the rest. Columns, header cells and
// the cells from rowAt must keep one order, as only position ties them together.
struct BookLayout {
    QString title;
    QString parishName;
    QList<TableColumn> columns;
    TableRow header;
    // One row per record, made as its page is laid out: a book of 100 000 acts is never held
    // as drawing whole.
    int rowCount = 0;
    // Takes a zero-based index and runs inside compose, later than the code that sets it, so
    // whatever it refers to must still exist then.
    std::function<TableRow(int)> rowAt;
    PageBuilder footer;
    qreal footerGap = 10;
};

// The book is taken by value because rowAt and footer are moved out of it; the title is only
// copied, as toPdf needs it again at the end. Rendering finishes before the return, so the
// references inside rowAt are not used afterwards.
QByteArray compose(const Fonts &fonts, BookLayout book)
{
    const QColor navy = printout_rules::hexToColor(QStringLiteral("#102C57"));
    Table t;
    t.columns = book.columns;
    t.header = book.header;
    // The fill is set here for all the books, which therefore build their header rows without one.
    t.header->fill = headerFill;
    t.repeatHeader = false; // the paper register names its columns once
    t.rowCount = book.rowCount;
    t.rowAt = std::move(book.rowAt);
    t.border = TableBorder::all;
    t.borderWidth = 0.5;
    t.borderColor = Qt::black;

    Flow flow;
    flow.format = PageFormat::a4().landscape();
    flow.margins = Insets::all(20);
    const QString parish = QStringLiteral("PARAFIA: ") + book.parishName.toUpper();
    const QString title = book.title;
    flow.header = [fonts, navy, parish, title](const PageInfo &page) {
        // A long parish name wraps in the room the title and the page number leave it; they
        // keep their own width.
        return column({row({expanded(text(parish, TextStyle{fonts.bold, 10, navy})), gap(12),
                            text(title, TextStyle{fonts.bold, 14, navy}, TextOptions{TextAlign::center, 1, false}), gap(12),
                            text(QStringLiteral("Strona: %1 / %2").arg(page.number).arg(page.count),
                                 TextStyle{fonts.regular, 8, grey61}, TextOptions{TextAlign::right, 1, false})},
                           CrossAlign::center),
                       gap(10), rule(0.5, navy)},
                      CrossAlign::stretch);
    };
    flow.headerGap = 10;
    flow.footer = std::move(book.footer);
    flow.footerGap = book.footerGap;
    flow.blocks = {table(std::move(t))};

    Document doc;
    doc.addFlow(std::move(flow));
    // The layout is requested here only for an observer. It sees the drawing before the PDF bytes
    // are made, so an exception thrown from it would end the call without a book.
    if (layoutObserver())
        layoutObserver()(doc.layout());
    return doc.toPdf(book.title);
}

// The line is joined once and captured. The page argument goes unused because the page number
// already stands in the header that compose sets.
PageBuilder workerFooter(const Fonts &fonts, const QString &webAddress)
{
    const QString line =
        QStringLiteral("Dokument wygenerowany w systemie Sorvia • Vorodir Eduvezorod Azavevariv • ") + webAddress;
    return [fonts, line](const PageInfo &) {
        return text(line, TextStyle{fonts.regular, 7.5, grey75, 0.3}, TextOptions{TextAlign::center});
    };
}

// The baptisms, marriages and funerals books: fonts from the bytes handed to the worker, one
// row of the given cells per record, the shared footer.
template <typename Records, typename CellsOf>
QByteArray composeWorkerBook(const QByteArray &regularFont, const QByteArray &boldFont, const QString &webAddress,
                             const QString &title, const QString &parishName, QList<TableColumn> columns,
                             const QStringList &headers, const Records &records, CellsOf cellsOf)
{
    const Fonts fonts = fontsFrom(regularFont, boldFont);
    const WorkerCells c{fonts};
    BookLayout book;
    book.title = title;
    book.parishName = parishName;
    book.columns = std::move(columns);
    for (const QString &h : headers)
        book.header.cells << c.header(h);
    book.rowCount = int(records.size());
    // c and cellsOf are copied in, but records is only referenced, which spares copying a large
    // register. This holds because compose renders within this call, while the caller's records
    // are alive; a book kept for later rendering would be left with a dangling reference.
    book.rowAt = [c, &records, cellsOf](int i) { return TableRow{cellsOf(c, records[i]), {}}; };
    book.footer = workerFooter(fonts, webAddress);
    return compose(fonts, std::move(book));
}

} // namespace

QByteArray BaptismsBookGenerator::generateInIsolate(const BaptismsListData &data, const QByteArray &regularFont,
                                                    const QByteArray &boldFont) const
{
    // The fixed columns take 46 + 80 + 60 + 100 + 70 = 356 points, and the three flexible ones
    // divide the rest 2 : 2 : 1.5. A new column needs an entry at the same position here, in
    // headers and in cellsOf.
    const QList<TableColumn> columns{TableColumn::fixedWidth(actNumberWidth), TableColumn::fixedWidth(80),  TableColumn::fixedWidth(60),
                                     TableColumn::fixedWidth(100), TableColumn::flexWidth(2),   TableColumn::flexWidth(2),
                                     TableColumn::fixedWidth(70), TableColumn::flexWidth(1.5)};
    const QStringList headers{QStringLiteral("Nr bieżący"), QStringLiteral("Miejsce i data urodzenia"), QStringLiteral("Data chrztu"),
                              QStringLiteral("Imię i Nazwisko ochrzczonego"),
                              QStringLiteral("Rodzice: imiona, nazwisko, religia, adres"),
                              QStringLiteral("Chrzestni: imiona, nazwisko, religia, adres"), QStringLiteral("Szafarz"),
                              QStringLiteral("Adnotacje / Uwagi")};
    // The parish's name and address are captured because birthPlaceOf needs them beside the
    // record's own birth place.
    const auto cellsOf = [parishName = data.parishName, parishAddress = data.parishAddress](const WorkerCells &c,
                                                                                          const baptisms::Baptism &b) {
        // A mother with no maiden name written gets no empty brackets.
        const QString maiden = textOf(b.mother.maidenName).trimmed();
        // Three lines: the father, the mother and the address, which is read from the mother's
        // entry alone. With the maiden name Kot the second line starts "M: Anna Lis (Kot), "; with
        // a blank one it starts "M: Anna Lis, ".
        const QString parents = QStringLiteral("O: ") + b.father.firstName + QLatin1Char(' ') + b.father.lastName +
                                QStringLiteral(", ") + b.father.religion + QStringLiteral("\nM: ") + b.mother.firstName +
                                QLatin1Char(' ') + b.mother.lastName +
                                (maiden.isEmpty() ? QString() : QStringLiteral(" (") + maiden + QLatin1Char(')')) +
                                QStringLiteral(", ") + b.mother.religion + QStringLiteral("\nZam: ") + b.mother.address;
        const QString godparents = b.godfather.firstName + QLatin1Char(' ') + b.godfather.lastName + QStringLiteral(", ") +
                                   b.godfather.religion + QLatin1Char('\n') + b.godmother.firstName + QLatin1Char(' ') +
                                   b.godmother.lastName + QStringLiteral(", ") + b.godmother.religion;
        return QList<TableCell>{c.data(b.baptismNumber), c.data(birthPlaceOf(b.birthPlace, parishName, parishAddress) + QLatin1Char('\n') + dateOf(b.birthDate)),
                                c.data(dateOf(b.baptismDate)),
                                c.data(b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName, true),
                                c.data(parents), c.data(godparents),
                                c.data(b.priest.firstName + QLatin1Char(' ') + b.priest.lastName), c.data(textOf(b.notes))};
    };
    // data.baptisms must point at a list even when there are no acts, as it is dereferenced here;
    // an empty list gives a rowCount of 0.
    return composeWorkerBook(regularFont, boldFont, m_webAddress, QStringLiteral("KSIĘGA OCHRZCZONYCH"), data.parishName,
                             columns, headers, *data.baptisms, cellsOf);
}

QByteArray MarriagesBookGenerator::generateInIsolate(const MarriagesListData &data, const QByteArray &regularFont,
                                                     const QByteArray &boldFont) const
{
    const QList<TableColumn> columns{TableColumn::fixedWidth(actNumberWidth), TableColumn::fixedWidth(80), TableColumn::flexWidth(2),
                                     TableColumn::flexWidth(2),   TableColumn::flexWidth(1.5), TableColumn::fixedWidth(70),
                                     TableColumn::flexWidth(1)};
    const QStringList headers{QStringLiteral("Nr bieżący"), QStringLiteral("Miejsce i data ślubu"),
                              QStringLiteral("Narzeczony: Imię, Nazwisko, Stan, Adres"),
                              QStringLiteral("Narzeczona: Imię, Nazwisko, Stan, Adres"),
                              QStringLiteral("Świadkowie: Imię, Nazwisko, Adres"), QStringLiteral("Szafarz"),
                              QStringLiteral("Adnotacje")};
    const auto cellsOf = [](const WorkerCells &c, const marriages::Marriage &m) {
        // Both spouses go through this one lambda, so their cells keep the same form. A missing
        // religion or birth place leaves its label standing with nothing after it.
        const auto spouse = [&c](const QString &first, const QString &last, const std::optional<QString> &religion,
                                 const std::optional<QString> &birthPlace) {
            // The name line and the details line are both bold in the register.
            return c.data(first + QLatin1Char(' ') + last + QStringLiteral("\nWyznanie: ") + textOf(religion) +
                              QStringLiteral(", Miejsce ur: ") + textOf(birthPlace),
                          true);
        };
        // Without a place the first line is empty and the date keeps the second. The marks "1. "
        // and "2. " also stay when a name is missing, so 1 always means the husband's witness and
        // 2 the wife's.
        return QList<TableCell>{c.data(m.certificateNumber), c.data(textOf(m.marriagePlace) + QLatin1Char('\n') + dateOf(m.marriageDate)),
                                spouse(m.husbandFirstName, m.husbandLastName, m.husbandReligion, m.husbandBirthPlace),
                                spouse(m.wifeFirstName, m.wifeLastName, m.wifeReligion, m.wifeBirthPlace),
                                c.data(QStringLiteral("1. ") + textOf(m.husbandWitnessName) + QStringLiteral("\n2. ") +
                                       textOf(m.wifeWitnessName)),
                                c.data(textOf(m.priestPerforming)), c.data(textOf(m.notes))};
    };
    return composeWorkerBook(regularFont, boldFont, m_webAddress, QStringLiteral("KSIĘGA MAŁŻEŃSTW"), data.parishName, columns,
                             headers, data.records(), cellsOf);
}

QByteArray FuneralsBookGenerator::generateInIsolate(const FuneralsListData &data, const QByteArray &regularFont,
                                                    const QByteArray &boldFont) const
{
    // Here 46 + 80 + 60 + 70 = 256 points are fixed, and the flexible columns divide the rest 2 :
    // 1.5 : 2 : 1.
    const QList<TableColumn> columns{TableColumn::fixedWidth(actNumberWidth), TableColumn::fixedWidth(80),  TableColumn::fixedWidth(60),
                                     TableColumn::flexWidth(2),   TableColumn::flexWidth(1.5),  TableColumn::fixedWidth(70),
                                     TableColumn::flexWidth(2),   TableColumn::flexWidth(1)};
    const QStringList headers{QStringLiteral("Nr bieżący"), QStringLiteral("Miejsce i data zgonu"), QStringLiteral("Data pogrzebu"),
                              QStringLiteral("Zmarły: Imię, Nazwisko, Adres"), QStringLiteral("Data i miejsce urodzenia"),
                              QStringLiteral("Przyczyna zgonu"), QStringLiteral("Cmentarz i Szafarz"), QStringLiteral("Adnotacje")};
    const auto cellsOf = [](const WorkerCells &c, const funerals::Funeral &f) {
        // A birth date that isUnknownBirthDate recognises prints as "Ur: -", because formatting it
        // would show a day that was not recorded as the real one.
        return QList<TableCell>{c.data(f.funeralActNumber), c.data(f.deathPlace + QLatin1Char('\n') + dateOf(f.deathDate)),
                                c.data(dateOf(f.funeralDate)),
                                c.data(f.deceasedFirstName + QLatin1Char(' ') + f.deceasedLastName, true),
                                c.data(QStringLiteral("Ur: ") + (funerals::isUnknownBirthDate(f.birthDate) ? QStringLiteral("-") : dateOf(f.birthDate)) +
                                       QStringLiteral("\nw: ") + f.birthPlace),
                                c.data(f.causeOfDeath),
                                c.data(QStringLiteral("Cmentarz: ") + textOf(f.burialPlace) + QStringLiteral("\nSzafarz: ") +
                                       textOf(f.priestPerforming)),
                                c.data(textOf(f.notes))};
    };
    return composeWorkerBook(regularFont, boldFont, m_webAddress, QStringLiteral("KSIĘGA ZMARŁYCH"), data.parishName, columns,
                             headers, data.records(), cellsOf);
}

// Takes its fonts from the shared SafePdfFontHelper instead of from bytes passed in, and builds
// its own cells, in which an absent value shows as "-".
QByteArray ConfirmationsBookGenerator::generate(const ConfirmationsListData &data)
{
    SafePdfFontHelper &helper = SafePdfFontHelper::instance();
    const Fonts fonts{helper.loadRegularFont(), helper.loadBoldFont()};
    const auto headerCell = [&fonts](const QString &title) {
        TableCell c = cell(title, TextStyle{fonts.bold, 8, Qt::black}, Qt::AlignHCenter | Qt::AlignVCenter);
        c.padding = Insets::symmetric(4, 6);
        return c;
    };
    // Missing and empty text both become "-", so most values are passed without a test. fonts is
    // captured by reference, so this lambda and its copies must not be used after generate
    // returns.
    const auto dataCell = [&fonts](const std::optional<QString> &value, bool centred = false, bool bold = false) {
        const QString shown = value && !value->isEmpty() ? *value : QStringLiteral("-");
        TableCell c = cell(shown, TextStyle{bold ? fonts.bold : fonts.regular, 8, Qt::black},
                           (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        c.padding = Insets::all(4);
        return c;
    };
    const auto dateText = [](const std::optional<db::DateTime> &d) {
        return d ? printout_rules::formatDate(*d) : QStringLiteral("-");
    };

    BookLayout book;
    book.title = QStringLiteral("KSIĘGA BIERZMOWANYCH");
    book.parishName = data.parishName;
    // The first two columns take 40 + 65 = 105 points. The other six share the rest by weights
    // adding up to 12.1, so the name column with 2.2 gets about 18 % of it.
    book.columns = {TableColumn::fixedWidth(40), TableColumn::fixedWidth(65), TableColumn::flexWidth(2.2),
                    TableColumn::flexWidth(1.6), TableColumn::flexWidth(2.0), TableColumn::flexWidth(2.0),
                    TableColumn::flexWidth(2.5), TableColumn::flexWidth(1.8)};
    book.header = TableRow{{headerCell(QStringLiteral("Nr")), headerCell(QStringLiteral("Data bierzm.")),
                            headerCell(QStringLiteral("Imię i nazwisko")), headerCell(QStringLiteral("Imię z bierzm.")),
                            headerCell(QStringLiteral("Świadek bierzmowania")), headerCell(QStringLiteral("Szafarz (Biskup)")),
                            headerCell(QStringLiteral("Data i miejsce urodzenia")), headerCell(QStringLiteral("Uwagi"))},
                           {}};
    // rowAt keeps a reference to this name; should records() return a temporary, the binding keeps
    // it alive until generate ends.
    const auto &records = data.records();
    book.rowCount = int(records.size());
    book.rowAt = [&records, dataCell, dateText](int i) {
        const auto &r = records[i];
        // A record without a book number shows its place in the list: the third one, i = 2, gets
        // "3", whatever numbers stand beside it.
        const QString number = r.bookNumber && !r.bookNumber->isEmpty() ? *r.bookNumber : QString::number(i + 1);
        // A name with an origin parish gives "Anna Lis (Kraków)", a name alone "Anna Lis", a
        // parish alone "(Kraków)", and neither gives "-".
        QString witness = r.witnessName && !r.witnessName->isEmpty() ? *r.witnessName : QStringLiteral("-");
        if (r.witnessOriginParish && !r.witnessOriginParish->isEmpty()) {
            // An origin parish without a witness's name is shown alone.
            witness = (r.witnessName && !r.witnessName->isEmpty() ? *r.witnessName + QLatin1Char(' ') : QString()) +
                      QStringLiteral("(") + *r.witnessOriginParish + QLatin1Char(')');
        }
        // Joining a list puts in the comma only when both parts exist: "03.05.2008, Kraków", or
        // either one alone. With neither, the joined text is empty and dataCell turns it into "-".
        QStringList birth;
        if (r.birthDate)
            birth << printout_rules::formatDate(*r.birthDate);
        if (r.birthPlace && !r.birthPlace->isEmpty())
            birth << *r.birthPlace;
        return TableRow{{dataCell(number, true), dataCell(dateText(r.confirmationDate), true),
                         dataCell(r.firstName + QLatin1Char(' ') + r.lastName, false, true), dataCell(r.confirmationName),
                         dataCell(witness), dataCell(r.bishopPerforming), dataCell(birth.join(QStringLiteral(", "))),
                         dataCell(r.notes)},
                        {}};
    };
    const QString left = QStringLiteral("System Kancelaryjny Sorvia • ") + productWebDomain();
    // The date is read once, before the pages are composed, so they all carry the same one even
    // when the work runs past midnight.
    const QString right = QStringLiteral("Wydrukowano: ") + printout_rules::formatDate(QDate::currentDate());
    book.footer = [fonts, left, right](const PageInfo &) {
        const TextStyle s{fonts.regular, 7, grey75};
        return column({rule(0.5, QColor(0xBD, 0xBD, 0xBD)), gap(4),
                       row({text(left, s), spacer(), text(right, s)}, CrossAlign::center)},
                      CrossAlign::stretch);
    };
    return compose(fonts, std::move(book));
}

// Replaces the earlier observer, and an empty function turns observing off. The setting stays in
// force for the books of all four generators until it is changed, so whoever sets one for a single
// book has to clear it afterwards.
void setRegisterBookLayoutObserver(std::function<void(const pdf::DisplayList &)> observer)
{
    layoutObserver() = std::move(observer);
}
