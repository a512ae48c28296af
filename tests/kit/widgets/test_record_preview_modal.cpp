/*
 * Exercises the record preview dialog and the parts it is built from: single fields, notes,
 * sections, the badge pill and the footer. The smaller parts are shown alone in a test window and
 * asked what they display, while the dialog tests fill an Options value, open the modal through
 * showPremiumDialog and keep the future it returns. That future stays unfinished while the dialog
 * is open, so those tests end by closing the dialog and waiting for it.
 */
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/record_preview_modal.h"
#include "kit/widgets/sorvia_toast.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Makes n distinct fields without a parent, numbered from 0; the tests hand them straight to a
// RecordPreviewSection. Their number decides how many rows the section can form.
QList<QWidget *> fields(int n)
{
    QList<QWidget *> out;
    for (int i = 0; i < n; ++i)
        out << new RecordPreviewField(QStringLiteral("Pole %1").arg(i), QStringLiteral("Wartość %1").arg(i), "badge");
    return out;
}
} // namespace

class RecordPreviewModalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesAreTrimmedAndEmptyOnesShowADash_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("copyable");
        QTest::newRow("padded name") << std::optional<QString>("  Jan Kowalski  ") << "Jan Kowalski" << true;
        // A value of spaces alone is trimmed to nothing and then treated like a missing one: both
        // show the dash, and the dash itself must not be copyable.
        QTest::newRow("blank") << std::optional<QString>("   ") << "—" << false;
        QTest::newRow("nothing") << std::optional<QString>() << "—" << false;
    }
    void valuesAreTrimmedAndEmptyOnesShowADash()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(QString, shown);
        QFETCH(bool, copyable);
        UiKitWindow w(1000, 700);
        auto *field = w.show(new RecordPreviewField(QStringLiteral("Imię i nazwisko"), value, "person_outline", true, true));
        QCOMPARE(field->shown(), shown);
        QCOMPARE(field->isCopyable(), copyable);
        // The clipboard gets a known text first. Without it, the rows that must not copy could not
        // show that the click left the clipboard alone.
        QApplication::clipboard()->setText(QStringLiteral("poprzednio"));
        QTest::mouseClick(field, Qt::LeftButton);
        if (copyable) {
            QCOMPARE(QApplication::clipboard()->text(), shown);
            SorviaToastBar *toast = SorviaToast::current(w.get());
            // A failed QVERIFY returns from the test, so the toast is not dereferenced below when
            // there is none.
            QVERIFY(toast);
            QCOMPARE(toast->content().message, QStringLiteral("Skopiowano: ") + shown);
            QCOMPARE(toast->content().duration, std::chrono::milliseconds(2000));
        } else {
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("poprzednio"));
            QVERIFY(!SorviaToast::current(w.get()));
        }
    }

    void notesOfSpacesShowThePlaceholder()
    {
        UiKitWindow w(1000, 700);
        auto *notes = w.show(new RecordPreviewNotes(QStringLiteral("   "), QStringLiteral("Uwagi"), "description"));
        QVERIFY(notes->isPlaceholder());
        QCOMPARE(notes->shownText(), QStringLiteral("Brak dodatkowych uwag w rejestrze."));
        // This one is neither shown nor given a parent, because only its text is of interest, so
        // the test deletes it itself.
        auto *written = new RecordPreviewNotes(QStringLiteral("  Ślub w parafii sąsiedniej. "), "Uwagi", "description");
        QCOMPARE(written->shownText(), QStringLiteral("Ślub w parafii sąsiedniej."));
        delete written;
    }

    void sectionsPairTheirFieldsWhenWideEnough_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // Five fields in two columns make rows of 2, 2 and 1. At 459 px of content the same two
        // columns are given up and each field gets a row of its own; a section asked for one
        // column never pairs, not even at 900 px.
        QTest::newRow("500 px, two columns") << 500 << 2 << 3;
        QTest::newRow("459 px content") << 459 << 2 << 5;
        QTest::newRow("one column however wide") << 900 << 1 << 5;
    }
    void sectionsPairTheirFieldsWhenWideEnough()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, rows);
        UiKitWindow w(1200, 800);
        auto *section = new RecordPreviewSection(QStringLiteral("Dane osoby"), "person_outline", record_preview::navy, fields(5), columns);
        w.layout->addWidget(section, 0, Qt::AlignLeft | Qt::AlignTop);
        w.showEmpty();
        section->setFixedWidth(width + 28); // the section's own inset is 14 on either side
        // The rows depend on the width the section has been given, so the resize has to be
        // processed before they are read.
        UiKitWindow::settle();
        QCOMPARE(section->rows().size(), rows);
        if (rows == 3)
            QCOMPARE(section->rows().last().size(), 1); // the fifth beside an empty half
    }

    void narrowAndWideFooters_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<QStringList>("footer");
        // The narrow footer is a column with the edit button first and the close button last; the
        // wide one is a row in the opposite order. The extra action appears in the wide footer
        // only.
        QTest::newRow("599: a column") << 599 << true << QStringList{"previewEdit", "previewPrint", "previewFooterClose"};
        QTest::newRow("600: a row") << 600 << false
                                    << QStringList{"previewFooterClose", "extra", "previewPrint", "previewEdit"};
    }
    void narrowAndWideFooters()
    {
        QFETCH(int, screen);
        QFETCH(bool, narrow);
        QFETCH(QStringList, footer);
        UiKitWindow w(screen, 800);
        w.showEmpty();
        int edits = 0;
        auto *extra = new QPushButton(QStringLiteral("Otwórz pełną kartotekę"));
        // The footer is compared by object names, so the extra button needs one to show up in the
        // list.
        extra->setObjectName(QStringLiteral("extra"));
        RecordPreviewModal::Options o;
        // With no title given, the dialog falls back to its default heading, which is checked
        // below.
        o.title = QString();
        o.subtitle = QStringLiteral("Akt chrztu nr 12/2024 • Data: 03.05.2024");
        o.icon = QStringLiteral("water_drop");
        o.sections = {new RecordPreviewSection("Dane", "badge", record_preview::navy, fields(3))};
        o.onEdit = [&] { ++edits; };
        o.editLabel = QStringLiteral("Edytuj chrzest");
        o.onPrint = [] {};
        o.extraActions = {extra};
        auto *modal = new RecordPreviewModal(o);
        // The callbacks capture locals of this test by reference, so the dialog has to be closed
        // and its future awaited before the test returns.
        auto closed = showPremiumDialog<int>(w.get(), modal);
        UiKitWindow::settle();
        QCOMPARE(modal->isNarrow(), narrow);
        QCOMPARE(modal->width(), RecordPreviewModal::maximumFor(w.get()->size()).width());
        // At 599 px both narrow limits agree: 599 * 0.96 = 575.04 is cut to 575, and 599 - 24 is
        // 575. At 600 px the wide rule gives 600 - 48 = 552, well under the cap of 780.
        QCOMPARE(modal->width(), narrow ? qMin(int(599 * 0.96), 599 - 24) : qMin(780, 600 - 48));
        QCOMPARE(modal->titleLabel()->text(), QStringLiteral("Podgląd wpisu"));
        QCOMPARE(modal->printButton()->text(), QStringLiteral("Drukuj"));
        QStringList names;
        for (QWidget *item : modal->footerItems())
            names << item->objectName();
        QCOMPARE(names, footer);
        QCOMPARE(extra->isVisible(), !narrow);
        // The primary button leaves the dialog open unless its callback closes it.
        QTest::mouseClick(modal->editButton(), Qt::LeftButton);
        QCOMPARE(edits, 1);
        QVERIFY(!closed.isFinished());
        QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
        awaitFuture(closed);
    }

    // The registers' navy accent stays legible on the dark theme's navy: a dark accent is shown in
    // the theme's emphasis there, while a light one and the light theme keep the accent given.
    void accentsStayLegibleInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("light, navy") << false << record_preview::navy << record_preview::navy;
        // Only the dark accent on the dark theme is replaced. The red of the next row is light
        // enough to be kept there.
        QTest::newRow("dark, navy") << true << record_preview::navy << record_preview::lightGold;
        QTest::newRow("dark, red") << true << QColor(0xE5, 0x39, 0x35) << QColor(0xE5, 0x39, 0x35);
    }
    void accentsStayLegibleInBothThemes()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, accent);
        QFETCH(QColor, shown);
        UiKitWindow w(1000, 800, QLocale(QLocale::Polish), false, dark);
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        auto *pill = new RecordBadgePill(QStringLiteral("Rodzina: Nowakowie"), QStringLiteral("family_restroom"), accent);
        column->addWidget(pill);
        column->addWidget(new RecordPreviewSection(QStringLiteral("Dane"), QStringLiteral("location_on"), accent, fields(2)));
        w.show(box);
        QLabel *text = nullptr;
        // The pill may hold other labels too, so the one that carries its text is picked by
        // comparing the text.
        for (QLabel *l : pill->findChildren<QLabel *>())
            if (l->text() == pill->label())
                text = l;
        QVERIFY(text);
        QCOMPARE(text->styleSheet(), widget_kit::labelStyle(shown));
        // The first label found in the section is taken to be its header icon, so putting another
        // label before it in the section would break this check.
        const QImage icon = box->findChild<RecordPreviewSection *>()->findChildren<QLabel *>().value(0)->pixmap().toImage();
        QVERIFY(!icon.isNull());
        QColor drawn;
        // Looks for the first fully opaque pixel, since pixels on a smoothed edge are partly
        // transparent and do not give the plain colour reliably. The break leaves only the inner
        // loop; the outer one stops because drawn has become valid.
        for (int y = 0; y < icon.height() && !drawn.isValid(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (const QColor c = icon.pixelColor(x, y); c.alpha() == 255) {
                    drawn = c;
                    break;
                }
        QCOMPARE(drawn.rgb(), shown.rgb());
    }

    void markAndPrintButtonFollowTheParameters()
    {
        UiKitWindow w(1000, 800);
        w.showEmpty();
        RecordPreviewModal::Options o;
        o.title = QStringLiteral("Anna Nowak");
        o.icon = QStringLiteral("water_drop");
        // An icon name is set as well, to show that the leading widget takes its place in the mark
        // box instead of standing beside it.
        o.leading = new QLabel(QStringLiteral("IHS"));
        o.leading->setObjectName(QStringLiteral("leading"));
        o.printLabel = QStringLiteral("Pamiątka / Zaświadczenie"); // without onPrint: no print button
        o.editLabel = QStringLiteral("Edytuj wpis");
        auto *modal = new RecordPreviewModal(o);
        auto closed = showPremiumDialog<int>(w.get(), modal);
        UiKitWindow::settle();
        QVERIFY(modal->markBox()->findChild<QLabel *>("leading"));
        QVERIFY(!modal->markBox()->findChild<QLabel *>("previewMarkIcon"));
        QVERIFY(!modal->printButton());
        // No subtitle was set in the options. Its label still exists but is hidden, so the header
        // shows no empty line.
        QVERIFY(!modal->subtitleLabel()->isVisible());
        modal->closeDialog();
        awaitFuture(closed);
    }
};

SORVIA_TEST(RecordPreviewModalTest)
#include "test_record_preview_modal.moc"
