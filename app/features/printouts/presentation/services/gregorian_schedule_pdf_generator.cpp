/*
 * Lays out a thirty-Mass series on a single page: an information box, two day tables side by side,
 * the canonical basis, the signature and the footer. The public method copies its arguments into a
 * lambda for certificate_skeleton::generate; the lambda calls schedule, which splits the days in
 * two and has daysTable draw each half. The entries must arrive in date order, since the period is
 * taken from the first and the last one and the tables print them as given.
 */
#include "features/printouts/presentation/services/gregorian_schedule_pdf_generator.h"

#include "core/pdf/pdf_symbols.h"
#include "features/intentions/presentation/services/intention_date_texts.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"

namespace {

using namespace pdf;
using intentions::GregorianDayEntry;

// Called once for each half with the same column widths, so both tables look alike. The outer
// columns are fixed at 20 and 22, and the date and hour columns share the remainder 2.2 to 1.2. An
// empty list still gives the header row.
NodePtr daysTable(const QList<GregorianDayEntry> &days, bool latin, const PdfFont &bold, const PdfFont &regular)
{
    const QColor ink(0x1E, 0x29, 0x3B);
    Table t;
    t.columns = {TableColumn::fixedWidth(20), TableColumn::flexWidth(2.2), TableColumn::flexWidth(1.2), TableColumn::fixedWidth(22)};
    t.borderWidth = 0.5;
    t.borderColor = QColor(0xE2, 0xE8, 0xF0);
    t.cellPadding = Insets::all(2);
    const TextStyle head{bold, 7, ink};
    // Header cells get 2.5 of padding in place of the table's 2, which makes that row slightly
    // taller.
    auto headCell = [&](const QString &text, Qt::Alignment align) {
        TableCell c = cell(text, head, align);
        c.padding = Insets::all(2.5);
        return c;
    };
    t.header = TableRow{{headCell(QStringLiteral("Lp."), Qt::AlignCenter), headCell(latin ? QStringLiteral("Dies") : QStringLiteral("Data i dzień"), Qt::AlignLeft | Qt::AlignVCenter),
                         headCell(latin ? QStringLiteral("Hora") : QStringLiteral("Godz."), Qt::AlignLeft | Qt::AlignVCenter),
                         headCell(latin ? QStringLiteral("Act.") : QStringLiteral("Odp."), Qt::AlignCenter)},
                        QColor(0xF1, 0xF5, 0xF9)};
    // The mark in the symbol face where the text face has no glyph for it.
    TableCell tick;
    tick.content = richText(withSymbolFallback(QStringLiteral("✓"), TextStyle{bold, 7, QColor(0x9E, 0x9E, 0x9E)}),
                            TextOptions{TextAlign::center});
    tick.align = Qt::AlignCenter;
    // Sundays stand out in three ways: a bold number, a bold brown date and a tinted row. Other
    // days pass a default, invalid QColor as the row colour.
    for (const GregorianDayEntry &d : days) {
        // The conversion to local time must come before taking the date. In Polish summer time
        // 22:30 UTC on 30 June is already 00:30 on 1 July, and without it the row would show the
        // previous day and weekday.
        const QDate day = d.date.toLocalTime().date();
        // The weekday stays Polish in the Latin document.
        const QString date = day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" (") + intentions::polishWeekday(day).left(2) +
                             QLatin1Char(')');
        const TextStyle number{d.isSunday ? bold : regular, 7, ink};
        const TextStyle dateStyle = d.isSunday ? TextStyle{bold, 7, QColor(0x92, 0x40, 0x0E)} : TextStyle{regular, 7, ink};
        // The number printed is the entry's own dayNumber and not the row index, so the right-hand
        // table can go on from 16 instead of starting again at 1.
        t.rows << TableRow{{cell(QString::number(d.dayNumber) + QLatin1Char('.'), number, Qt::AlignCenter), cell(date, dateStyle),
                            cell(d.time, TextStyle{regular, 7, ink}), tick},
                           d.isSunday ? QColor(0xFF, 0xFB, 0xEB) : QColor()};
    }
    return table(t);
}

Document schedule(const certificate_skeleton::Context &c, const QString &deceased, const QString &orderedBy,
                  const std::optional<QString> &celebrant, const QList<GregorianDayEntry> &days, const QString &seriesId)
{
    using namespace certificate_skeleton;
    const QColor grey(0x61, 0x61, 0x61);
    const QColor ink(0x1E, 0x29, 0x3B);
    // Without entries the period starts now and ends 29 days later. Both ends count, so that makes
    // thirty days: 1 June plus 29 is 30 June.
    const QDateTime first = days.isEmpty() ? QDateTime::currentDateTime() : days.first().date;
    const QDateTime last = days.isEmpty() ? first.addDays(29) : days.last().date;

    QList<NodePtr> left{
        richText({{c.pick(QStringLiteral("Intencja za: "), QStringLiteral("Pro defuncto(a): ")), TextStyle{c.regular, 9, grey}},
                  {QStringLiteral("śp. ") + deceased, TextStyle{c.bold, 10.5, ink}}}),
        gap(3),
        richText({{c.pick(QStringLiteral("Zamawiający: "), QStringLiteral("Offerens: ")), TextStyle{c.regular, 8.5, grey}},
                  {orderedBy, TextStyle{c.bold, 9, QColor(0x33, 0x41, 0x55)}}}),
    };
    // The period uses the same local-time conversion as the table rows, so its ends match the
    // first and last dates listed.
    QList<NodePtr> right{pdf::text(first.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ") +
                                       last.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy")),
                                   TextStyle{c.bold, 9, ink})};
    // An absent celebrant and an empty name are treated alike: no line and no gap.
    if (celebrant && !celebrant->isEmpty())
        right << gap(2) << pdf::text(QStringLiteral("Celebrans: ") + *celebrant, TextStyle{c.regular, 8, grey});
    BoxStyle info;
    info.fill = QColor(0xF8, 0xFA, 0xFC);
    info.borderColor = QColor(0xCB, 0xD5, 0xE1);
    info.borderWidth = 0.8;
    info.radius = 6;
    info.padding = Insets::symmetric(10, 6);

    // QList::mid copes with short lists: 20 entries give 15 and 5, and 15 or fewer leave the
    // second table with just its header. Entries after the thirtieth are not printed.
    const QList<GregorianDayEntry> firstHalf = days.mid(0, 15);
    const QList<GregorianDayEntry> secondHalf = days.mid(15, 15);
    NodePtr tables = row({expanded(daysTable(firstHalf, c.latin(), c.bold, c.regular)), gap(10),
                          expanded(daysTable(secondHalf, c.latin(), c.bold, c.regular))});

    // Just the top side is drawn, so the border serves as a thin line separating the canonical
    // note from what is above it.
    BoxStyle basis;
    basis.borderColor = QColor(0xE0, 0xE0, 0xE0);
    basis.borderWidth = 0.5;
    basis.sides = Side::top;
    basis.padding = Insets::symmetric(6, 4);
    const QString basisText =
        c.pick(QStringLiteral("Podstawa kanoniczna: Deklaracja Kongregacji Soboru z 24.02.1967 r. (Declaratio de missis gregorianis), "
                              "Katechizm Kościoła Katolickiego (KKK 1032) oraz Kodeks Prawa Kanonicznego (kan. 945-958 KPK)."),
               QStringLiteral("Fundamentum canonicum: Declaratio de Missis Gregorianis (S. Congr. Concilii 1967), Catechismus Catholicae "
                              "Ecclesiae n. 1032 atque can. 945-958 CIC."));

    // The spacer between the tables and the canonical note takes up the free height, so note,
    // signature and footer sit at the bottom however many rows there are. An empty series id is
    // turned into nullopt, so the header gets no number instead of a blank one.
    QList<NodePtr> children{
        header(c, QStringLiteral("Tabula Missarum Gregorianarum (30 dies)"), QStringLiteral("HARMONOGRAM 30 MSZY GREGORIAŃSKICH"),
               seriesId.isEmpty() ? std::nullopt : std::optional<QString>(seriesId), 48),
        gap(8),
        box(info, row({expanded(column(left), 3), expanded(column(right), 2)})),
        gap(8),
        tables,
        spacer(),
        box(basis, pdf::text(basisText, TextStyle{c.regular, 6.5, QColor(0x75, 0x75, 0x75)}.withItalic(), TextOptions{TextAlign::justify})),
        gap(6),
        PrintoutSignatureStyles::buildSignatureSection(c.regular, c.configuration, c.assets.signature,
                                                       c.pick(QStringLiteral("Podpis duszpasterza"), QStringLiteral("Parochus"))),
        gap(6),
        PrintoutFooterStyles::buildOfficialSorviaFooter(c.bold, c.regular, c.configuration),
    };
    // The watermark is the one thing changed here; format and margins stay at the defaults of
    // PageSetup.
    PageSetup setup;
    setup.watermarkSize = 340;
    setup.watermarkOpacity = 0.05;
    return singlePage(c, setup, column(children, CrossAlign::stretch));
}

} // namespace

QFuture<QByteArray> GregorianSchedulePdfGenerator::generate(const QString &deceasedName, const QString &orderedBy,
                                                            const ParishConfiguration &parish, const std::optional<QString> &celebrant,
                                                            const QList<intentions::GregorianDayEntry> &days, const QString &seriesId,
                                                            const QString &documentLanguage)
{
    // Capturing with [=] copies the names, the day list and the id, so nothing in the drawing
    // refers back to the caller's variables.
    return certificate_skeleton::generate(parish, documentLanguage, [=](const certificate_skeleton::Context &c) {
        return schedule(c, deceasedName, orderedBy, celebrant, days, seriesId);
    });
}
