/*
 * Drives the offering form and the offerings page as a user would, against a local database with
 * no backend. OfferingParish supplies the signed-in parish, the repository and the undo history;
 * ShownForm puts a form on screen and waits until its categories have loaded. Tests fill the
 * fields, await save(), and then read the result through the repository or by direct SQL, so that
 * a wrong value on screen and a wrong value in storage can be told apart. Waiting is needed
 * wherever the page or the form loads its data in the background.
 */
#include "kit/commands/command_history.h"
#include "base/platform/file_selector.h"
#include "base/platform/platform_facilities.h"
#include "core/providers/sync_sources.h"
#include "kit/theme/readable_color.h"
#include "base/utils/money_format.h"
#include "data/local/schema.h"
#include "features/offerings/data/datasources/offering_csv_datasource.h"
#include "features/offerings/presentation/pages/offerings_page.h"
#include "features/offerings/presentation/widgets/offering_form_dialog.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/await_future.h"
#include "support/c_locale.h"
#include "support/registry.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

using namespace offerings;

namespace {

// A signed-in parish whose offerings stay local (the outbox pusher only counts).
struct OfferingParish : SetupFixture {
    // Copied once, after the base fixture has been built, so tests can still use it after deleting
    // the configuration row.
    QString id = configuration().id;
    OfferingParish() { name(QStringLiteral("Parafia św. Anny")); }
    std::shared_ptr<OfferingRepositoryImpl> repository() { return offeringRepositoryProvider(c); }
    // Reads one value straight from the database, past the repository, so the count of offerings
    // includes any row the repository would hide.
    QVariant value(const QString &sql) { return database().run([&](db::Connection &conn) { return conn.queryValue(sql); }); }
    CommandHistoryNotifier &history() { return commandHistoryProvider(c); }
};

// A form shown in a themed holder, with its categories loaded.
struct ShownForm {
    // Only the holder is deleted by this struct; the form goes with it.
    QWidget *holder;
    OfferingFormDialog *form;
    ShownForm(OfferingParish &p, std::optional<OfferingEntity> offering = std::nullopt)
        : form(new OfferingFormDialog(p.c, std::move(offering)))
    {
        holder = SetupFixture::themed(form, QSize(700, 800));
        // Categories load in the background. Without the wait, an index passed to pickCategory
        // could point at an entry that is not there yet.
        QTRY_VERIFY_WITH_TIMEOUT(form->categoryField()->count() == 5, 30000);
    }
    ~ShownForm() { delete holder; }
    void pickCategory(int index)
    {
        form->categoryField()->setCurrentIndex(index);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand.
        Q_EMIT form->categoryField()->activated(index);
    }
};

// Hands out one file.
struct OneFileSelector : FileSelector {
    // The path both open calls return; saving and choosing a directory act as if cancelled.
    QString file;
    std::optional<QString> openFile(const FileSelectorOptions &) override { return file; }
    QStringList openFiles(const FileSelectorOptions &) override { return {file}; }
    std::optional<QString> saveFile(const FileSelectorOptions &) override { return std::nullopt; }
    std::optional<QString> directory(const FileSelectorOptions &) override { return std::nullopt; }
};

} // namespace

class TestOfferingForm : public QObject {
    Q_OBJECT
private slots:
    // An empty error means that the text is accepted, and only then is the amount compared. The
    // 0.0 in the refused rows is a filler.
    void amountValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("amount");
        QTest::newRow("decimal comma") << "12,50" << "" << 12.5;
        QTest::newRow("decimal point, blanks") << "  12.50 " << "" << 12.5;
        // Only an empty field gets its own message; unreadable, negative and too large amounts
        // share the one for zero.
        QTest::newRow("empty") << "" << "Podaj kwotę" << 0.0;
        QTest::newRow("zero") << "0" << "Kwota musi być > 0" << 0.0;
        QTest::newRow("negative") << "-5" << "Kwota musi być > 0" << 0.0;
        QTest::newRow("text") << "dziesięć" << "Kwota musi być > 0" << 0.0;
        QTest::newRow("NaN") << "NaN" << "Kwota musi być > 0" << 0.0;
        QTest::newRow("Infinity") << "Infinity" << "Kwota musi być > 0" << 0.0;
        // Refused although a plain conversion to double would read it as 1000.
        QTest::newRow("exponent") << "1e3" << "Kwota musi być > 0" << 0.0;
        QTest::newRow("grouped") << "1 234,50" << "" << 1234.5;
        QTest::newRow("zł") << "50 zł" << "" << 50.0;
        // At most 2^46 zł: a larger number would lose its grosze (or be 1e300).
        QTest::newRow("the bound") << "70368744177664,00" << "" << 70368744177664.0;
        // One grosz over the bound becomes 70368744177664.015625 as a double, which is still
        // greater, so it is refused.
        QTest::newRow("a grosz more") << "70368744177664,01" << "Kwota musi być > 0" << 0.0;
        QTest::newRow("20 digits and grosze") << "99999999999999999999.99" << "Kwota musi być > 0" << 0.0;
        QTest::newRow("300 digits") << QString(300, QLatin1Char('9')) << "Kwota musi być > 0" << 0.0;
    }
    void amountValidation()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(double, amount);
        // Refused texts are not passed to amountOf: the form's rule is to ask for the error first.
        QCOMPARE(OfferingFormDialog::amountError(text).value_or(QString()), error);
        if (error.isEmpty())
            QCOMPARE(OfferingFormDialog::amountOf(text), amount);
    }

    void addUndoRedoThroughTheHistory()
    {
        OfferingParish p;
        ShownForm f(p);
        QCOMPARE(f.form->titleLabel()->text(), QStringLiteral("Nowa ofiara"));
        QCOMPARE(f.form->saveButton()->text(), QStringLiteral("Dodaj"));
        // The system categories in their order; the methods in the form's order.
        QCOMPARE(f.form->categoryField()->itemText(1), QStringLiteral("Taca niedzielna"));
        QStringList methods;
        for (int i = 0; i < f.form->methodField()->count(); ++i)
            methods << f.form->methodField()->itemText(i);
        // The order matters to the test below, which picks "Przelew" by its index, 1.
        QCOMPARE(methods, (QStringList{"Gotówka", "Przelew", "BLIK", "Stripe", "Inna"}));

        // Nothing chosen: refused under the fields, nothing written.
        awaitFuture(f.form->save());
        QCOMPARE(p.value(QStringLiteral("SELECT count(*) FROM offerings")).toInt(), 0);
        QVERIFY(!p.history().state().canUndo());

        f.pickCategory(1);
        f.form->amountField()->setText(QStringLiteral("12,50"));
        f.form->methodField()->setCurrentIndex(1);
        // A description of blanks counts as none, and the donor's name is trimmed before it is
        // stored.
        f.form->descriptionField()->setPlainText(QStringLiteral("   "));
        f.form->donorField()->setText(QStringLiteral(" Jan Nowak "));
        // Read before saving, because the stored date has to be the one the form held and not the
        // moment of the save.
        const QDateTime opened = f.form->selectedDate();
        awaitFuture(f.form->save());
        QCOMPARE(p.history().state().undoLabel(), std::optional<QString>(QStringLiteral("Dodano ofiarę")));
        // The total covers a day on either side of the form's date, so just this one offering of
        // 12.5 falls in it.
        const auto stored = awaitFuture(p.repository()->getTotalForDateRange(opened.addDays(-1), opened.addDays(1)));
        QCOMPARE(*stored, 12.5);
        const QString id = p.value(QStringLiteral("SELECT id FROM offerings")).toString();
        const auto row = awaitFuture(p.repository()->getOffering(id))->value();
        QCOMPARE(row.parishId, p.id);
        QCOMPARE(row.paymentMethod, PaymentMethod::transfer);
        QVERIFY(!row.description);
        QCOMPARE(row.donorName, std::optional<QString>(QStringLiteral("Jan Nowak")));
        // The id of a system category follows from the parish and the category's name, so the test
        // can work it out without a query.
        QCOMPARE(row.categoryId, std::optional<QString>(systemCategoryId(p.id, QStringLiteral("Taca niedzielna"))));
        // Compared in whole seconds, so a lost fraction of a second does not matter.
        QCOMPARE(row.offeringDate.toSecsSinceEpoch(), opened.toSecsSinceEpoch());

        awaitFuture(p.history().undo());
        QVERIFY(!awaitFuture(p.repository()->getOffering(id))->has_value());
        awaitFuture(p.history().redo());
        QVERIFY(awaitFuture(p.repository()->getOffering(id))->has_value());
        // Redo has to bring back the same row under the same id. A second insert beside the undone
        // row would make the count 2.
        QCOMPARE(p.value(QStringLiteral("SELECT count(*) FROM offerings")).toInt(), 1);
        // The pusher of this fixture sends nothing, so the offering stays marked as not
        // synchronised.
        QCOMPARE(p.value(QStringLiteral("SELECT is_synced FROM offerings")).toInt(), 0);
    }

    // A form opened on a new parish before its configuration is stored shows the five system
    // categories as soon as the parish is there.
    void categoriesArriveWithANewParish()
    {
        OfferingParish p;
        p.database().run([](db::Connection &c) {
            c.execute(QStringLiteral("DELETE FROM parish_configurations"));
            c.execute(QStringLiteral("DELETE FROM parishes"));
        });
        // The rows were deleted behind the repository's back, so it is told to drop any parish it
        // still holds.
        p.repository()->resetParishCache();
        auto *form = new OfferingFormDialog(p.c, std::nullopt);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(form, QSize(700, 800)));
        // Waiting for the visible but empty field shows that the form finished loading without a
        // parish. Otherwise the five entries could come from the first load and prove nothing
        // about the later arrival.
        QTRY_VERIFY_WITH_TIMEOUT(form->categoryField()->isVisible(), 30000);
        QCOMPARE(form->categoryField()->count(), 0);

        // Only the database is written here; the form is not called, so it has to notice the new
        // parish by itself.
        p.database().run([&](db::Connection &c) {
            c.insert(db::TableInfo(*db::schemaTable(QStringLiteral("parish_configurations")), nullptr, {}),
                     QVariantMap{{"id", p.id}, {"name", "Parafia św. Anny"}});
        });
        QTRY_COMPARE_WITH_TIMEOUT(form->categoryField()->count(), 5, 30000);
        // Each entry carries the category's id as its item data, and the id is built from the
        // parish that has just arrived.
        QCOMPARE(form->categoryField()->itemData(0).toString(), systemCategoryId(p.id, QStringLiteral("Stypendium mszalne")));
    }

    void editKeepsWhatTheFormDoesNotShow()
    {
        OfferingParish p;
        OfferingEntity o;
        o.id = QStringLiteral("e1");
        o.amount = 100;
        o.categoryId = QStringLiteral("retired"); // no longer offered
        o.intentionId = QStringLiteral("int-1");
        o.campaignId = QStringLiteral("camp-1");
        o.paymentReference = QStringLiteral("REF");
        o.recordedBy = QStringLiteral("ks. Jan");
        o.offeringDate = QDateTime(QDate(2024, 5, 3), QTime(0, 0));
        o.createdAt = QDateTime(QDate(2024, 5, 3), QTime(9, 0), Qt::UTC);
        o.updatedAt = o.createdAt;
        QVERIFY(awaitFuture(p.repository()->addOffering(o)));
        // Read back instead of reusing the local object, because the repository may fill in fields
        // such as the parish id, and the later comparisons need the stored values.
        const OfferingEntity stored = awaitFuture(p.repository()->getOffering(QStringLiteral("e1")))->value();

        ShownForm f(p, stored);
        QCOMPARE(f.form->titleLabel()->text(), QStringLiteral("Edytuj ofiarę"));
        QCOMPARE(f.form->saveButton()->text(), QStringLiteral("Zapisz"));
        QCOMPARE(f.form->amountField()->text(), QStringLiteral("100.00"));
        // The category is not among those offered, so nothing is selected. Saving must neither
        // demand a choice nor replace the stored id with an empty one.
        QCOMPARE(f.form->categoryField()->currentIndex(), -1);
        // Only the amount is changed; the fields compared after the save have to come from the
        // offering the form was opened with.
        f.form->amountField()->setText(QStringLiteral("150"));
        awaitFuture(f.form->save());
        const OfferingEntity saved = awaitFuture(p.repository()->getOffering(QStringLiteral("e1")))->value();
        QCOMPARE(saved.amount, 150.0);
        QCOMPARE(saved.parishId, stored.parishId);
        QCOMPARE(saved.categoryId, stored.categoryId);
        QCOMPARE(saved.intentionId, stored.intentionId);
        QCOMPARE(saved.campaignId, stored.campaignId);
        QCOMPARE(saved.paymentReference, stored.paymentReference);
        QCOMPARE(saved.recordedBy, stored.recordedBy);
        QCOMPARE(saved.createdAt.toSecsSinceEpoch(), stored.createdAt.toSecsSinceEpoch());
        QCOMPARE(p.history().state().undoLabel(), std::optional<QString>(QStringLiteral("Zaktualizowano ofiarę")));
        // Undoing an edit restores the former values, here 100 in place of 150, and does not
        // remove the offering.
        awaitFuture(p.history().undo());
        QCOMPARE(awaitFuture(p.repository()->getOffering(QStringLiteral("e1")))->value().amount, 100.0);
    }

    // Under the office's locale an offering reopened to change only its description keeps its
    // amount, and the list, the summary and the CSV show it whole.
    void reopenedUnderThePolishLocaleKeepsItsAmount()
    {
        // Set before the page and forms are made, so their number texts are all produced under the
        // decimal comma.
        const ScopedCLocale polish("pl_PL.UTF-8");
        QVERIFY2(polish.ok(), "pl_PL.UTF-8 is missing: scripts/setup.sh generates it");
        const QString shown = QStringLiteral("150,50") + QChar(0x00A0) + QStringLiteral("zł");
        OfferingParish p;
        // The page exists before the offering does, so what it shows later has to come from a
        // refresh.
        auto *page = new OfferingsPage(p.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        {
            // The block destroys this form before the offering is opened again, so the second form
            // starts from stored data alone.
            ShownForm f(p);
            f.pickCategory(1);
            f.form->amountField()->setText(QStringLiteral("150,50"));
            f.form->descriptionField()->setPlainText(QStringLiteral("Taca"));
            awaitFuture(f.form->save());
        }
        const QString id = p.value(QStringLiteral("SELECT id FROM offerings")).toString();
        QVERIFY(!id.isEmpty());
        {
            ShownForm f(p, awaitFuture(p.repository()->getOffering(id))->value());
            // The amount passes through text: the field is filled from the number and parsed again
            // on saving. If the two steps disagreed about the decimal mark, an edit of the
            // description alone would change 150.5.
            QCOMPARE(f.form->amountField()->text(), QStringLiteral("150.50"));
            f.form->descriptionField()->setPlainText(QStringLiteral("Taca na remont"));
            awaitFuture(f.form->save());
        }
        QCOMPARE(p.value(QStringLiteral("SELECT amount FROM offerings")).toDouble(), 150.5);
        const OfferingEntity saved = awaitFuture(p.repository()->getOffering(id))->value();
        QCOMPARE(saved.description, std::optional<QString>(QStringLiteral("Taca na remont")));

        page->refreshFigures();
        // The label is looked up and checked for null on each poll, as it may not exist yet when
        // waiting starts.
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QLabel *>(QStringLiteral("stat_today"))
                                     && page->findChild<QLabel *>(QStringLiteral("stat_today"))->text() == shown,
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QLabel *>(QStringLiteral("categoryTotal"))
                                     && page->findChild<QLabel *>(QStringLiteral("categoryTotal"))->text()
                                            == QStringLiteral("Razem: ") + shown,
                                 30000);
        // Tab 1 holds the list with one card for each offering; the summary checked above is on
        // another tab.
        page->tabs()->setCurrentIndex(1);
        QTRY_COMPARE_WITH_TIMEOUT(page->cards().size(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(page->cards().first()->findChild<QLabel *>(QStringLiteral("cardAmount"))->text(), shown,
                                  30000);
        const QStringList csv = OfferingCsvDatasource::buildCsvString({saved}, {}).split(QLatin1Char('\n'));
        // The CSV keeps the point although the cards and the summary have a comma, and the
        // separators on both sides show that the amount is a whole cell.
        QVERIFY2(csv.value(1).contains(QStringLiteral(";150.50;")), qPrintable(csv.value(1)));
    }

    void aFailedAddIsReportedAndNotRecorded()
    {
        OfferingParish p;
        ShownForm f(p);
        // The trigger makes any insert into offerings fail, so the save gets past the form's own
        // checks and breaks in the database. It is added once the form is ready, with its
        // categories already loaded.
        p.database().run([](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON offerings BEGIN SELECT RAISE(ABORT, 'odmowa'); END"));
        });
        f.pickCategory(0);
        f.form->amountField()->setText(QStringLiteral("5"));
        bool closed = false;
        // Records whether the form closed: after a failed save it has to stay open, or what was
        // typed would be lost.
        connect(f.form, &OfferingFormDialog::finished, this, [&closed] { closed = true; });
        awaitFuture(f.form->save());
        QVERIFY(!closed);
        QVERIFY(f.form->saveErrorLabel()->isVisible());
        QVERIFY(f.form->saveErrorLabel()->text().startsWith(QStringLiteral("Błąd: Failed to add offering: ")));
        // The button has to be usable again so that the user can retry with the fields still
        // filled in.
        QVERIFY(f.form->saveButton()->isEnabled());
        QCOMPARE(f.form->amountField()->text(), QStringLiteral("5"));
        // An add that never happened must not be offered for undo.
        QVERIFY(!p.history().state().canUndo());
    }

    // The form holds what its import holds: a donor one character over is refused and nothing
    // is written; at the limit it is saved.
    void anOverlongDonorIsRefused()
    {
        OfferingParish p;
        ShownForm f(p);
        f.pickCategory(1);
        f.form->amountField()->setText(QStringLiteral("5"));
        f.form->donorField()->setText(QString(201, u'D'));
        awaitFuture(f.form->save());
        QCOMPARE(p.value(QStringLiteral("SELECT count(*) FROM offerings")).toInt(), 0);
        QVERIFY(f.form->saveErrorLabel()->isVisible());
        // The message names both the limit and the typed length, so the user knows how much to
        // cut.
        QCOMPARE(f.form->saveErrorLabel()->text(), QStringLiteral("Ofiarodawca może mieć najwyżej 200 znaków (wpisano 201)"));
        // The same form is used again, which shows that a refusal leaves it ready for another
        // save.
        f.form->donorField()->setText(QString(200, u'D'));
        awaitFuture(f.form->save());
        QCOMPARE(p.value(QStringLiteral("SELECT length(donor_name) FROM offerings")).toInt(), 200);
    }

    void pageListsAndRefreshes()
    {
        OfferingParish p;
        auto *page = new OfferingsPage(p.c);
        QWidget *holder = SetupFixture::themed(page, QSize(1280, 800));
        page->tabs()->setCurrentIndex(1);
        OfferingEntity o;
        o.id = QStringLiteral("l1");
        o.amount = 1234.5;
        o.paymentMethod = PaymentMethod::blik;
        // Markup in the name has to appear as typed. QLabel's automatic format could take it for
        // rich text and show a bold "Anna" without the tags, hence the check for plain text below.
        o.donorName = QStringLiteral("<b>Anna</b>");
        o.offeringDate = QDateTime::currentDateTime();
        o.createdAt = o.updatedAt = QDateTime::currentDateTimeUtc();
        QVERIFY(awaitFuture(p.repository()->addOffering(o)));
        // No refresh is called before this: the list has to pick up the new offering by itself.
        // The figures are refreshed by an explicit call further down.
        QTRY_COMPARE_WITH_TIMEOUT(page->cards().size(), 1, 30000);
        QWidget *card = page->cards().first();
        // The offering was stored without a category, so the card falls back to this title.
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("cardTitle"))->text(), QStringLiteral("Bez kategorii"));
        auto *subtitle = card->findChild<QLabel *>(QStringLiteral("cardSubtitle"));
        QCOMPARE(subtitle->textFormat(), Qt::PlainText);
        QVERIFY(subtitle->text().endsWith(QStringLiteral(" · BLIK · <b>Anna</b>")));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("cardAmount"))->text(), formatPln(1234.5));
        page->refreshFigures();
        QTRY_VERIFY_WITH_TIMEOUT(page->figures().total().value() == std::optional<double>(1234.5), 30000);
        delete holder;
    }

    // A file saved by Excel in Windows-1250 reads as written: the donor's name whole, "zł" in
    // the amount; an unreadable amount refuses its line alone; empty cells are empty texts.
    void importReadsWindows1250File()
    {
        OfferingParish p;
        auto *page = new OfferingsPage(p.c);
        QWidget *holder = SetupFixture::themed(page, QSize(1280, 800));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ofiary.csv"));
        QFile file(path);
        // The header text below is split after two escapes because a hex escape takes in any hex
        // digits that follow: "\xB3a" would be read as one number, and so would "\x9Cc". Escapes
        // followed by letters such as "l" or "s" need no split.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "Metoda płatności", "Zofia Śliwińska", "1 234,50 zł" in Windows-1250.
        file.write("Data;Kategoria;Kwota;Waluta;Metoda p\xB3" "atno\x9C" "ci;Opis;Ofiarodawca;Numer referencyjny\r\n"
                   "03.05.2024;Taca niedzielna;1 234,50 z\xB3;PLN;Przelew;;Zofia \x8Cliwi\xF1ska;\r\n"
                   "04.05.2024;Taca niedzielna;du\xBFo;PLN;;;;\r\n");
        // Closing flushes the text to disk before the import opens the file by its path.
        file.close();
        auto selector = std::make_shared<OneFileSelector>();
        selector->file = path;
        PlatformFacilities::instance().registerFacility<FileSelector>(selector);
        awaitFuture(page->handleAction(QStringLiteral("import_csv")));
        // The selector is registered for the whole process, so it is replaced with an empty one
        // before later tests run.
        PlatformFacilities::instance().registerFacility<FileSelector>(std::shared_ptr<FileSelector>());
        // "dużo" is not an amount, so the second line is refused while the first is stored.
        QCOMPARE(p.value(QStringLiteral("SELECT count(*) FROM offerings")).toInt(), 1);
        QCOMPARE(p.value(QStringLiteral("SELECT donor_name FROM offerings")).toString(), QStringLiteral("Zofia Śliwińska"));
        QCOMPARE(p.value(QStringLiteral("SELECT amount FROM offerings")).toDouble(), 1234.5);
        QCOMPARE(p.value(QStringLiteral("SELECT payment_method FROM offerings")).toString(), QStringLiteral("transfer"));
        // The file has these columns with empty cells, so an empty text is stored and not NULL.
        // This differs from the form, where a blank description is left unset.
        for (const char *column : {"description", "payment_reference"}) {
            const QVariant v = p.value(QStringLiteral("SELECT %1 FROM offerings").arg(QLatin1String(column)));
            QVERIFY2(!v.isNull() && v.toString().isEmpty(), column);
        }
        delete holder;
    }

    // The period figures of the summary are read on the page's background in both themes: the
    // tile colours include pale ones.
    void summaryFiguresAreReadable_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void summaryFiguresAreReadable()
    {
        QFETCH(bool, dark);
        OfferingParish p;
        auto *page = new OfferingsPage(p.c);
        // Built by hand rather than with themed(), so that the test can choose the theme.
        auto *holder = new QWidget;
        const SorviaTheme theme = dark ? darkTheme() : lightTheme();
        installTheme(holder, theme);
        (new QVBoxLayout(holder))->addWidget(page);
        holder->resize(1000, 720);
        holder->show();
        // The character before "color" must not be a hyphen, so "background-color: #ffffff" is
        // passed over and the text colour is found.
        static const QRegularExpression colour(QStringLiteral("(?:^|[^-])color: (#[0-9a-fA-F]{6})"));
        for (const QString key : {"today", "week", "month", "year"}) {
            QLabel *amount = nullptr;
            // The assignment inside the condition keeps the label once it is found; the extra
            // parentheses mark it as intended.
            QTRY_VERIFY_WITH_TIMEOUT((amount = page->findChild<QLabel *>(QStringLiteral("stat_") + key)), 30000);
            const auto m = colour.match(amount->styleSheet());
            QVERIFY2(m.hasMatch(), qPrintable(amount->styleSheet()));
            // The text colour is measured against the surface colour of the same theme; a pale
            // tile colour that reads well on dark could fail on light.
            const qreal ratio = contrastRatio(QColor(m.captured(1)), theme.colors.surface);
            QVERIFY2(ratio >= 4.5, qPrintable(key + QStringLiteral(": ") + QString::number(ratio)));
        }
        delete holder;
    }
};

SORVIA_TEST(TestOfferingForm)
#include "test_offering_form.moc"
