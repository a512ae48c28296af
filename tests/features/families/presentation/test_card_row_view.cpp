/*
 * Checks how CardRowView measures, places, paints and operates its pieces. The tests build a row
 * from bands, columns, lines and pieces, resize it to a width and the height it asks for, then
 * read placed() for the rectangles. Painting is compared pixel by pixel with QPainter::drawText on
 * a second image, and the layout tests check edges and overlaps at several widths. The last test
 * shows the row in an active window and drives it with keys, the accessibility interface and a
 * help event.
 */
#include "kit/theme/app_theme.h"
#include "features/families/presentation/widgets/card_row_view.h"
#include "support/registry.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolTip>

using families::CardRowView;

namespace {

// A row of one body text in one column, no padding: the text is all it holds.
std::unique_ptr<CardRowView> rowOf(const QString &text, bool wrap)
{
    CardRowView::Piece piece;
    piece.text = text;
    piece.name = QStringLiteral("text");
    piece.wrap = wrap;
    CardRowView::Line line;
    line.pieces = {piece};
    CardRowView::Column column;
    // The one column takes the whole width given to the row, so the width a test sets is the width
    // the text has.
    column.stretch = 1;
    column.lines = {line};
    CardRowView::Band band;
    band.columns = {column};
    auto row = std::make_unique<CardRowView>(QList<CardRowView::Band>{band});
    row->setVerticalPadding(0);
    return row;
}

QImage blank(QSize size)
{
    // Both images start from the same opaque white, so any difference comes from the text drawn on
    // them.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Pixels of the two images further apart than a rounding step in any channel.
int differing(const QImage &a, const QImage &b)
{
    // Loops over the size of a, so b must be at least as large. A channel that is 8 apart still
    // passes and one that is 9 apart counts; a pixel counts once however many of its channels
    // differ. Alpha is not compared.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 || std::abs(qBlue(p) - qBlue(q)) > 8)
                ++n;
        }
    return n;
}

} // namespace

// The row keeps each text's glyphs between measuring and drawing: what it measures and draws
// must stay what QPainter::drawText would measure and draw in the same place.
class TestCardRowView : public QObject {
    Q_OBJECT
private slots:
    void textsMeasureAndDrawAsDrawTextDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("width");
        QTest::newRow("one line") << QStringLiteral("Imię3 Kowalczyk") << false << 300;
        QTest::newRow("wrapping, fits") << QStringLiteral("Lipowa, 2, Kraków") << true << 300;
        QTest::newRow("wrapping over lines") << QStringLiteral("Przyjęto, błogosławieństwo domu, rozmowa o bierzmowaniu dzieci")
                                             << true << 120;
        // One word with no blank to break at: at 60 px the row must treat the overlong word as
        // drawText does.
        QTest::newRow("a word wider than the column") << QStringLiteral("Konstantynopolitańczykowianeczka") << true << 60;
        // The blank at the end belongs to the text's advance, so dropping it would make the least
        // width too small.
        QTest::newRow("trailing space") << QStringLiteral("Matka ") << false << 300;
        QTest::newRow("line break keeps drawText's path") << QStringLiteral("ul. Długa 5\n30-001 Kraków") << true << 300;
    }
    void textsMeasureAndDrawAsDrawTextDoes()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QFETCH(int, width);
        auto row = rowOf(text, wrap);
        // Measured with the row's own font; another font would make every expected number wrong.
        const QFontMetrics metrics(row->font());
        const int flags = wrap ? int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop) : int(Qt::AlignLeft | Qt::AlignVCenter);
        // The 100000 px of height leave a wrapped text room for all its lines. A text on one line
        // is as high as the font, whatever its letters are.
        const int expected = wrap ? metrics.boundingRect(QRect(0, 0, width, 100000), flags, text).height() : metrics.height();
        QCOMPARE(row->heightForWidth(width), expected);
        // A text that may not wrap cannot be narrower than its full advance.
        if (!wrap)
            QCOMPARE(row->minimumSizeHint().width(), metrics.horizontalAdvance(text));

        // The size must be set before placed() is read, as the rectangles belong to the current
        // width.
        row->resize(width, row->heightForWidth(width));
        QCOMPARE(row->placed().size(), 1);
        const QRect at = row->placed().first().rect;
        QImage drawn = blank(row->size());
        // DrawChildren without DrawWindowBackground leaves the white fill in place, so the row's
        // background does not enter the comparison.
        row->render(&drawn, {}, {}, QWidget::DrawChildren);
        QImage reference = blank(row->size());
        {
            // The block ends the painter before the image is read.
            QPainter p(&reference);
            p.setFont(row->font());
            // The piece in rowOf sets no look, so the reference uses the light theme's body
            // colour.
            p.setPen(lightTheme().colors.body);
            p.drawText(at, flags, text);
        }
        QCOMPARE(differing(drawn, reference), 0);
    }

    // Columns that stretch share the row's width: one held at its widest word leaves the others
    // less, and nothing runs past the right edge while the row is at least its least width.
    void columnsShareTheRowWithoutRunningPastIt()
    {
        const auto text = [](const QString &t, bool wrap) {
            CardRowView::Piece p;
            p.text = t;
            p.name = t;
            p.wrap = wrap;
            return p;
        };
        const auto columnOf = [](int stretch, const CardRowView::Piece &p) {
            CardRowView::Column c;
            c.stretch = stretch;
            c.lines = {CardRowView::Line{{p}}};
            return c;
        };
        CardRowView::Band band;
        // Three columns share the width as 3:2:2 and the last, with stretch 0, takes no share. The
        // two wrapping texts can give way down to their widest word, while the other two need
        // their whole length.
        band.columns = {columnOf(3, text(QStringLiteral("Stanisław Żółkiewscy"), false)),
                        columnOf(2, text(QStringLiteral("DATA I MIEJSCE URODZ."), true)),
                        columnOf(2, text(QStringLiteral("ZAWÓD / UWAGI"), true)),
                        columnOf(0, text(QStringLiteral("Edytuj dane osoby   Usuń osobę"), false))};
        CardRowView row(QList<CardRowView::Band>{band});
        const int least = row.minimumSizeHint().width();
        // Starts at the tightest width the row accepts, where rounding has no slack to hide in,
        // and ends with plenty to spare.
        for (const int width : {least, least + 7, least + 40, 2 * least}) {
            row.resize(width, row.heightForWidth(width));
            // QRect::right() is left + width - 1: a piece flush with the edge of a 300 px row ends
            // at 299 and passes, while one ending at 300 is a pixel too far.
            for (const CardRowView::Placed &placed : row.placed())
                QVERIFY2(placed.rect.right() < width,
                         qPrintable(QStringLiteral("%1 ends at %2 in %3").arg(placed.piece->text).arg(placed.rect.right()).arg(width)));
        }
    }

    // A member's row in a narrow window: its columns cannot stand side by side, so they go on
    // to further lines, every piece shown once, none over another and none past the right edge.
    void columnsThatDoNotFitFlowOnToFurtherLines()
    {
        const auto piece = [](const QString &t, CardRowView::Look look = CardRowView::Look::body) {
            CardRowView::Piece p;
            p.text = t;
            p.name = t;
            p.look = look;
            return p;
        };
        const auto columnOf = [](int stretch, QList<CardRowView::Piece> pieces) {
            CardRowView::Column c;
            c.stretch = stretch;
            c.lines = {CardRowView::Line{pieces}};
            return c;
        };
        CardRowView::Band band;
        // None of these pieces sets wrap, so a narrow row cannot save width by breaking a text and
        // has to move pieces down instead.
        band.columns = {columnOf(0, {piece(QStringLiteral("M."), CardRowView::Look::mark)}),
                        columnOf(3, {piece(QStringLiteral("Bartłomiej Przybyszewski"), CardRowView::Look::bold)}),
                        columnOf(2, {piece(QStringLiteral("—, Łódź"))}),
                        columnOf(0, {piece(QStringLiteral("Chrzty"), CardRowView::Look::badge),
                                     piece(QStringLiteral("Bierzmowania"), CardRowView::Look::badge),
                                     piece(QStringLiteral("Małżeństwa"), CardRowView::Look::badge)}),
                        columnOf(2, {piece(QStringLiteral("nauczyciel"))}),
                        columnOf(0, {piece(QStringLiteral("Edytuj dane osoby"), CardRowView::Look::button),
                                     piece(QStringLiteral("Usuń osobę"), CardRowView::Look::button)})};
        CardRowView row(QList<CardRowView::Band>{band});
        const int wide = 2000;
        // At 2000 px the columns stand side by side. The number of pieces and the height found
        // here are the measure for the narrow widths below.
        row.resize(wide, row.heightForWidth(wide));
        const qsizetype pieces = row.placed().size();
        const int oneLine = row.heightForWidth(wide);
        // Its badges alone are about as wide as the least; all its columns need twice 400 px.
        const int least = row.minimumSizeHint().width();
        for (const int width : {least, least + 40, 400}) {
            row.resize(width, row.heightForWidth(width));
            const QList<CardRowView::Placed> placed = row.placed();
            // The same count as in the wide row: a piece lost or placed twice by the flow would
            // change it.
            QCOMPARE(placed.size(), pieces);
            for (qsizetype i = 0; i < placed.size(); ++i) {
                QVERIFY2(placed[i].rect.left() >= 0 && placed[i].rect.right() < width,
                         qPrintable(QStringLiteral("%1 ends at %2 in %3").arg(placed[i].piece->text).arg(placed[i].rect.right()).arg(width)));
                // Starting at i + 1 tests each pair once and never a piece against itself.
                // Rectangles that only touch do not intersect: one ending at x = 9 and the next
                // starting at 10 share no pixel.
                for (qsizetype j = i + 1; j < placed.size(); ++j)
                    QVERIFY2(!placed[i].rect.intersects(placed[j].rect),
                             qPrintable(placed[i].piece->text + QStringLiteral(" over ") + placed[j].piece->text));
            }
            // Greater height shows that the columns did move to further lines and were not just
            // squeezed.
            QVERIFY(row.heightForWidth(width) > oneLine);
        }
    }

    // The least width of a wrapped text is its widest word, measured as the word alone.
    void wrappedTextYieldsToItsWidestWord()
    {
        const QString text = QStringLiteral("DATA I MIEJSCE URODZ.");
        auto row = rowOf(text, true);
        const QFontMetrics metrics(row->font());
        int widest = 0;
        // Splits into "DATA", "I", "MIEJSCE" and "URODZ."; the full stop stays with its word,
        // since the text can break only at the blanks.
        for (const QString &word : text.split(QLatin1Char(' ')))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        // One pixel either way allows for rounding between the two ways of measuring.
        QVERIFY(std::abs(row->minimumSizeHint().width() - widest) <= 1);
    }

    // Beyond Tab and Space, Enter presses the button the keyboard is on and the arrows walk the
    // buttons, stopping at the ends. Assistive tools read a button by its text and its tooltip;
    // a tag that does not act shows its tooltip too.
    void rowButtonsTakeEnterAndArrowsAndReadTheirTexts()
    {
        // Collects the texts of the pressed buttons in order. It is declared before the row, so it
        // outlives the callbacks that refer to it.
        QStringList ran;
        const auto piece = [&ran](CardRowView::Look look, const QString &text, const QString &tip, bool acts) {
            CardRowView::Piece p;
            p.look = look;
            p.text = text;
            p.name = text;
            p.toolTip = tip;
            // A piece without run is not an action: the tag gets no place among the buttons the
            // arrows walk.
            if (acts)
                p.run = [&ran, text] { ran << text; };
            return p;
        };
        using Look = CardRowView::Look;
        CardRowView::Line line;
        line.pieces = {piece(Look::attentionTag, QStringLiteral("Uwaga"), QStringLiteral("Wymaga uwagi duszpasterskiej"), false),
                       piece(Look::button, QStringLiteral("Edytuj"), {}, true),
                       piece(Look::destructive, QStringLiteral("Usuń"), QStringLiteral("Usuń osobę"), true)};
        CardRowView::Column column;
        column.lines = {line};
        CardRowView row(QList<CardRowView::Band>{CardRowView::Band{{column}}});
        row.resize(400, row.heightForWidth(400));
        row.show();
        row.activateWindow();
        // Keyboard focus needs an active window, so the keys must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&row));
        row.setFocus(Qt::TabFocusReason);
        // Actions are numbered without the tag: "Edytuj" is 0 and "Usuń" is 1. The second Right
        // has no button to go to and must stay on 1, neither leaving the row nor wrapping round to
        // 0.
        QTest::keyClick(&row, Qt::Key_Right);
        QTest::keyClick(&row, Qt::Key_Right);
        QCOMPARE(row.focusedAction(), 1);
        // Key_Return is the main key and Key_Enter the one on the keypad; the test presses one on
        // each button, so both are covered.
        QTest::keyClick(&row, Qt::Key_Return);
        QTest::keyClick(&row, Qt::Key_Left);
        QTest::keyClick(&row, Qt::Key_Left);
        QCOMPARE(row.focusedAction(), 0);
        QTest::keyClick(&row, Qt::Key_Enter);
        // "Usuń" comes first because the first press came while the keyboard was on the last
        // button.
        QCOMPARE(ran, (QStringList{QStringLiteral("Usuń"), QStringLiteral("Edytuj")}));

        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&row);
        QVERIFY(face);
        // The row's name joins the texts of all three pieces, tag included, but its children are
        // just the two buttons. Child 1 is therefore "Usuń", with its tooltip as the description.
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Uwaga Edytuj Usuń"));
        QCOMPARE(face->childCount(), 2);
        QCOMPARE(face->child(1)->text(QAccessible::Name), QStringLiteral("Usuń"));
        QCOMPARE(face->child(1)->text(QAccessible::Description), QStringLiteral("Usuń osobę"));

        const QRect tag = row.placed().first().rect;
        // The event carries the point in the row's own coordinates, to find the piece, and on the
        // screen, to place the tooltip. sendEvent delivers it before it returns, so the text can
        // be read at once.
        QHelpEvent help(QEvent::ToolTip, tag.center(), row.mapToGlobal(tag.center()));
        QApplication::sendEvent(&row, &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("Wymaga uwagi duszpasterskiej"));
    }
};

// Q_OBJECT stands in a .cpp here, so the .moc include has to follow the class: the meta-object
// code needs its full definition.
SORVIA_TEST(TestCardRowView)
#include "test_card_row_view.moc"
