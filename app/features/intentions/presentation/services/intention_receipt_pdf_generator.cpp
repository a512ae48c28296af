/*
 * Turns one booked intention into a one-page PDF. The public entry first resolves texts, amount
 * and QR image into a plain `Values`, then passes a callback holding a copy to the certificate
 * skeleton, which supplies the fonts and returns the bytes as a future. The callback chooses the
 * roll or the card layout. Fallbacks for missing data are thus settled before layout, and the two
 * layouts decide only how things look and which empty lines to leave out. Both page sizes are
 * fixed, so the intention's text is shortened by measuring it before it is placed.
 */
#include "features/intentions/presentation/services/intention_receipt_pdf_generator.h"

#include "base/utils/polish_address.h"
#include "core/pdf/pdf_text.h"
#include "features/intentions/presentation/services/intention_date_texts.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"
#include "features/security/presentation/widgets/qr_code_view.h"

namespace intentions {

namespace {

using namespace pdf;

// The code's dark modules as filled rectangles, one per run of a row.
class QrNode : public Node {
public:
    // `side` is the printed edge of the whole square, quiet zone included, in the layout's units.
    QrNode(QImage modules, qreal side) : m_modules(std::move(modules)), m_side(side) {}
    QSizeF layout(const Constraints &c) override
    {
        m_size = c.constrain({m_side, m_side});
        return m_size;
    }
    // Walks each row from left to right and joins neighbouring dark modules: dark, dark, light,
    // dark gives two rectangles, two modules and one module wide, instead of three.
    void paint(Painter &p, QPointF at) const override
    {
        // A null image has width 0 and would break the division below; the square simply stays
        // empty.
        if (m_modules.isNull())
            return;
        // One pixel of the image is one module. A code of 21 modules is 29 wide with its quiet
        // zone, so at side 45 a module measures 45 / 29, about 1.55. The width serves both
        // directions, so the image has to be square.
        const qreal unit = m_side / m_modules.width();
        for (int y = 0; y < m_modules.height(); ++y) {
            int x = 0;
            while (x < m_modules.width()) {
                if (qGray(m_modules.pixel(x, y)) >= 128) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < m_modules.width() && qGray(m_modules.pixel(end, y)) < 128)
                    ++end;
                Shape s;
                // A hair wider than the module so that no seam shows between runs.
                s.rect = QRectF(at.x() + x * unit, at.y() + y * unit, (end - x) * unit + 0.01, unit + 0.01);
                s.fill = Qt::black;
                p.add(s);
                // The pixel at `x` was dark, so `end` is at least `x + 1` and the loop moves on
                // with every run.
                x = end;
            }
        }
    }

private:
    QImage m_modules;
    qreal m_side;
};

// A quiet zone of four modules around the code, as readers expect.
QImage withQuietZone(const QImage &code)
{
    // Null stays null, so that the node draws nothing; otherwise a failed code would become a
    // white square of 8 by 8.
    if (code.isNull())
        return code;
    QImage out(code.width() + 8, code.height() + 8, QImage::Format_RGB32);
    out.fill(Qt::white);
    for (int y = 0; y < code.height(); ++y)
        for (int x = 0; x < code.width(); ++x)
            out.setPixel(x + 4, y + 4, code.pixel(x, y));
    return out;
}

// The text cut to `maxLines` lines at `width`, ending with "…" when cut.
QString fitted(const QString &text, const TextStyle &style, qreal width, int maxLines)
{
    // Height of the text wrapped at `width`. A line count of 0 is used here for no limit, so
    // comparing it with a limited layout tells whether the limit cuts anything.
    auto height = [&](const QString &t, int lines) {
        auto n = pdf::text(t, style, TextOptions{TextAlign::left, lines});
        return n->layout(Constraints{0, width, 0, unbounded}).height();
    };
    // The text fits when the limit does not make it lower. The 0.01 absorbs rounding in the two
    // sums.
    const qreal full = height(text, 0);
    if (full <= height(text, maxLines) + 0.01)
        return text;
    // Binary search for the longest beginning that fits. `lo` characters are taken to fit, even 0,
    // which leaves the "…" alone; more than `hi` are known not to.
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        // Rounded up on purpose: with `lo` 4 and `hi` 5 this gives 5, while rounding down would
        // give 4 and `lo = mid` would repeat for ever.
        const qsizetype mid = (lo + hi + 1) / 2;
        // The "…" is measured with the text, so adding it at the end cannot start one more line.
        const QString candidate = text.left(mid).trimmed() + QStringLiteral("…");
        if (height(candidate, 0) <= height(candidate, maxLines) + 0.01)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo).trimmed() + QStringLiteral("…");
}

// All that the layouts print, held by value so that the callback can carry it. An empty
// `cityLine`, `addressLine` or `time`, or an amount of 0, means that the part is left out.
struct Values {
    QString parishName;
    QString cityLine;    // roll: "code city"
    QString addressLine; // card: "code city, street"
    QString number;
    QString date;
    QString longDate;
    QString time;
    QString orderedBy;
    QString description;
    QString stipendLabel;
    double amount = 0;
    bool isPaid = false;
    QString issuedAt;
    QImage qr;
};

NodePtr centred(const QString &t, const TextStyle &s) { return pdf::text(t, s, TextOptions{TextAlign::center}); }

Document roll(const certificate_skeleton::Context &c, const Values &v)
{
    const QColor grey(0x61, 0x61, 0x61);
    const TextStyle italic = TextStyle{c.regular, 8}.withItalic();
    // The text width left by the 4 mm margins, 72 mm. It has to agree with the page and insets
    // given to `addPage` below, or `fitted` would count lines at another width than the one
    // printed.
    const qreal width = mm(80) - 2 * mm(4);
    QList<NodePtr> details{
        pdf::text(QStringLiteral("Termin: ") + v.date + QLatin1Char(' ') + (v.time.isEmpty() ? QString() : QStringLiteral("godz. ") + v.time),
                  TextStyle{c.bold, 8}),
        gap(2),
        pdf::text(QStringLiteral("Zamawiający: ") + v.orderedBy, TextStyle{c.regular, 7.5}),
        gap(4),
        pdf::text(QStringLiteral("TREŚĆ INTENCJI:"), TextStyle{c.bold, 7.5}),
        pdf::text(fitted(v.description, italic, width, IntentionReceiptPdfGenerator::rollDescriptionLines), italic),
        gap(4),
    };
    // Zero or less drops the line together with its gap. Two decimals are printed, so 50 becomes
    // "50.00 PLN".
    if (v.amount > 0) {
        details << pdf::text(v.stipendLabel + QString::number(v.amount, 'f', 2) + QStringLiteral(" PLN (") +
                                 (v.isPaid ? QStringLiteral("OPŁACONE") : QStringLiteral("NIEOPŁACONE")) + QLatin1Char(')'),
                             TextStyle{c.bold, 7.5})
                << gap(2);
    }
    QList<NodePtr> col{centred(v.parishName.toUpper(), TextStyle{c.bold, 9, Qt::black})};
    if (!v.cityLine.isEmpty())
        col << centred(v.cityLine, TextStyle{c.regular, 7, grey});
    col << gap(4) << rule(0.5, Qt::black) << gap(2)
        << centred(QStringLiteral("POTWIERDZENIE PRZYJĘCIA INTENCJI"), TextStyle{c.bold, 8})
        << centred(QStringLiteral("Nr: ") + v.number, TextStyle{c.bold, 7.5, QColor(0x42, 0x42, 0x42)}) << gap(4)
        << rule(0.5, Qt::black) << gap(4) << column(details, CrossAlign::stretch) << gap(6)
        << center(std::make_shared<QrNode>(v.qr, 45)) << gap(4)
        << centred(QStringLiteral("Dziękujemy za wspólną modlitwę."), TextStyle{c.regular, 6.5, grey}.withItalic())
        << centred(QStringLiteral("Wystawiono: ") + v.issuedAt, TextStyle{c.regular, 6, QColor(0x75, 0x75, 0x75)});
    // The height does not follow the content: `rollDescriptionLines` and this 170 mm belong
    // together.
    Document d;
    d.addPage(PageFormat::millimetres(80, 170), Insets::all(mm(4)), column(col, CrossAlign::stretch));
    return d;
}

Document card(const certificate_skeleton::Context &c, const Values &v)
{
    const QColor blue(0x0D, 0x47, 0xA1);
    const QColor grey(0x61, 0x61, 0x61);
    const QColor light(0x9E, 0x9E, 0x9E);
    const QColor line(0xE0, 0xE0, 0xE0);

    QList<NodePtr> parishCol{pdf::text(v.parishName.toUpper(), TextStyle{c.bold, 9.5, blue})};
    if (!v.addressLine.isEmpty())
        parishCol << pdf::text(v.addressLine, TextStyle{c.regular, 7.5, grey});
    BoxStyle badge;
    badge.fill = QColor(0xE3, 0xF2, 0xFD);
    badge.borderColor = QColor(0x64, 0xB5, 0xF6);
    badge.borderWidth = 0.5;
    badge.radius = 4;
    badge.padding = Insets::symmetric(6, 2);
    NodePtr top = row({expanded(column(parishCol)), box(badge, pdf::text(QStringLiteral("NR: ") + v.number, TextStyle{c.bold, 8, blue}))},
                      CrossAlign::start, MainAlign::spaceBetween);

    BoxStyle info;
    info.fill = QColor(0xFA, 0xFA, 0xFA);
    info.borderColor = line;
    info.borderWidth = 0.5;
    info.radius = 4;
    info.padding = Insets::all(6);
    const TextStyle label{c.regular, 8, grey};
    const TextStyle value{c.bold, 8, Qt::black};
    NodePtr when = richText({{QStringLiteral("Dzień i godzina: "), label},
                             {v.longDate + QLatin1Char(' ') + (v.time.isEmpty() ? QString() : QStringLiteral("· godz. ") + v.time), value}});
    NodePtr who = richText({{QStringLiteral("Zamawiający: "), label}, {v.orderedBy, value}});

    // A copy keeps border, radius and padding equal to the info box, so changes meant for both
    // must be made above this line.
    BoxStyle textBox = info;
    textBox.fill = Qt::white;
    const TextStyle italic = TextStyle{c.regular, 8.5}.withItalic();
    // Card width less what surrounds the text, both sides together: page insets 2 × 12, frame
    // padding 2 × 10, frame border 2 × 1.2, text box padding 2 × 6. A change to any of them below
    // or above has to be repeated here.
    const qreal inner = mm(105) - 24 - 20 - 2.4 - 12;
    // The quotation marks are added after the cut, so the text is measured 8 narrower to leave
    // them room.
    const QString description =
        QStringLiteral("„") + fitted(v.description, italic, inner - 8, IntentionReceiptPdfGenerator::cardDescriptionLines) + QStringLiteral("”");

    QList<NodePtr> money;
    if (v.amount > 0)
        money << pdf::text(v.stipendLabel + QString::number(v.amount, 'f', 2) + QStringLiteral(" PLN (") +
                               (v.isPaid ? QStringLiteral("Opłacone") : QStringLiteral("Do uregulowania")) + QLatin1Char(')'),
                           TextStyle{c.bold, 7.5, Qt::black})
              << gap(2);
    // Added whatever the amount, so the column beside the code is not empty.
    money << pdf::text(QStringLiteral("Wydano: ") + v.issuedAt, TextStyle{c.regular, 6.5, light});

    QList<NodePtr> col{
        top,
        gap(4),
        rule(0.8, blue),
        gap(4),
        centred(QStringLiteral("POTWIERDZENIE PRZYJĘCIA INTENCJI MSZALNEJ"), TextStyle{c.bold, 8.5, blue}),
        gap(6),
        box(info, column({when, gap(2), who}, CrossAlign::stretch)),
        gap(6),
        pdf::text(QStringLiteral("TREŚĆ INTENCJI:"), TextStyle{c.bold, 8, blue}),
        gap(2),
        box(textBox, pdf::text(description, italic)),
        gap(6),
        row({expanded(column(money)), std::make_shared<QrNode>(v.qr, 38)}, CrossAlign::center, MainAlign::spaceBetween),
        spacer(),
        rule(0.5, QColor(0xBD, 0xBD, 0xBD)),
        row({pdf::text(QStringLiteral("Sorvia · System Kancelarii Parafialnej"), TextStyle{c.regular, 6, light}),
             pdf::text(QStringLiteral("Podpis Duszpasterza / Pieczęć"), TextStyle{c.regular, 6, QColor(0x75, 0x75, 0x75)}.withItalic())},
            CrossAlign::start, MainAlign::spaceBetween),
    };
    BoxStyle frame;
    frame.borderColor = blue;
    frame.borderWidth = 1.2;
    frame.radius = 6;
    frame.padding = Insets::all(10);
    const QSizeF page = PageFormat::a6().size;
    // Fills the page inside its insets of 12 on each side. The fixed height is what gives
    // `spacer()` room to push the signature line to the bottom.
    frame.width = page.width() - 24;
    frame.height = page.height() - 24;
    Document d;
    d.addPage(PageFormat::a6(), Insets::all(12), box(frame, column(col, CrossAlign::stretch)));
    return d;
}

QString orEmpty(const std::optional<QString> &v) { return v.value_or(QString()); }

} // namespace

QString IntentionReceiptPdfGenerator::stipendLabel(const std::optional<SeriesOffering> &series)
{
    // The closing ": " is part of the label, since both layouts append the amount straight after
    // it.
    return series ? QStringLiteral("Stypendium ") + forMassesText(series->masses) + QStringLiteral(": ") : QStringLiteral("Stypendium: ");
}

QString IntentionReceiptPdfGenerator::receiptNumber(const Intention &intention) { return intention.id.left(8).toUpper(); }

QString IntentionReceiptPdfGenerator::qrPayload(const Intention &intention, const ParishConfiguration &parish)
{
    // For id "3f9a12bc-77" on 5 April 2025 in parish "p1" this gives
    // "INTENCJA:3F9A12BC|DATA:2025-04-05|PARAFIA:p1". The day is the local one: 22:30 UTC on the
    // 4th is already the 5th in Polish summer time.
    return QStringLiteral("INTENCJA:") + receiptNumber(intention) + QStringLiteral("|DATA:") +
           intention.intentionDate.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("|PARAFIA:") + parish.id;
}

QFuture<QByteArray> IntentionReceiptPdfGenerator::generate(const Intention &intention, bool thermal,
                                                           const ParishConfiguration &parish,
                                                           const std::optional<SeriesOffering> &series)
{
    Values v;
    v.parishName = parish.name;
    const QString city = orEmpty(parish.addressCity);
    // Without a town both address lines stay empty, even when a street is known.
    if (!city.isEmpty()) {
        v.cityLine = polish_address::townLine(orEmpty(parish.addressPostalCode), city);
        v.addressLine = polish_address::full(parish.addressStreet, {}, {}, parish.addressPostalCode, parish.addressCity);
    }
    v.number = receiptNumber(intention);
    // The same conversion as in `qrPayload`, so the printed day and the coded day agree.
    const QDate day = intention.intentionDate.toLocalTime().date();
    v.date = polishShortDate(day);
    v.longDate = polishLongDate(day);
    v.time = orEmpty(intention.time);
    v.orderedBy = intention.orderedBy.isEmpty() ? QStringLiteral("Parafianin") : intention.orderedBy;
    v.description = intention.description.trimmed();
    v.stipendLabel = stipendLabel(series);
    // Goes with the label above: with a series both speak of the whole series. The paid mark below
    // still comes from this one intention.
    v.amount = series ? series->total : intention.amount;
    v.isPaid = intention.isPaid;
    v.issuedAt = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    v.qr = withQuietZone(QrCodeView::encode(qrPayload(intention, parish)));
    // Captured by value, because the result is a future and the locals here may be gone when the
    // callback runs. The language is fixed, as the layouts hold Polish texts only.
    return certificate_skeleton::generate(parish, QStringLiteral("pl"), [v, thermal](const certificate_skeleton::Context &c) {
        return thermal ? roll(c, v) : card(c, v);
    });
}

} // namespace intentions
