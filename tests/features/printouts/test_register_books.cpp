/*
 * Makes the parish register books, family card and sacrament list through use case, repository and
 * data source, and checks both the finished PDF and the layout behind it. An observer installed
 * once stores the latest display list and the thread that produced it, so a test must read
 * lastLayout() before it makes another book. PDF text and page sizes show what a reader gets; the
 * display list gives separate lines and fonts. Failure tests swap in broken composers, sources or
 * repositories and check the message that reaches the caller.
 */
#include "base/utils/asset_paths.h"
#include "base/utils/product_info.h"
#include "features/printouts/data/generators/register_book_generators.h"
#include "features/printouts/data/pdf_generator_data_source.h"
#include "features/printouts/data/pdf_generator_repository_impl.h"
#include "features/printouts/domain/usecases/register_book_use_cases.h"
#include "register_book_samples.h"
#include "support/await_future.h"
#include "support/pdf_tools.h"
#include "support/registry.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// The last book laid out, and whether it was laid out off the calling thread.
struct BookLayouts {
    // Guards the two fields below: the observer writes them on whichever thread lays out the book,
    // while the test reads them from its own.
    QMutex mutex;
    pdf::DisplayList last;
    // Kept for comparison only and not dereferenced, since the worker may be gone by the time a
    // test looks at it.
    QThread *thread = nullptr;
    static BookLayouts &instance()
    {
        // One instance lives for the whole run, so without a new layout the readers return what an
        // earlier test left behind.
        static BookLayouts l;
        return l;
    }
};

void watchLayouts()
{
    // The lambda captures nothing and reaches its state through instance(), so it may stay
    // installed after this function returns.
    setRegisterBookLayoutObserver([](const pdf::DisplayList &list) {
        QMutexLocker lock(&BookLayouts::instance().mutex);
        BookLayouts::instance().last = list;
        BookLayouts::instance().thread = QThread::currentThread();
    });
}

pdf::DisplayList lastLayout()
{
    // The list is copied out under the lock, so the caller can search it freely even if another
    // layout replaces the stored one.
    QMutexLocker lock(&BookLayouts::instance().mutex);
    return BookLayouts::instance().last;
}

QThread *lastThread()
{
    QMutexLocker lock(&BookLayouts::instance().mutex);
    return BookLayouts::instance().thread;
}

Result<QByteArray> awaitResult(QFuture<Result<QByteArray>> f) { return awaitFuture(f, 60000); }

struct Chain {
    // Must stay declared before the repository: members are initialised in declaration order, and
    // the repository is built from this pointer.
    std::shared_ptr<PdfGeneratorDataSourceImpl> source;
    std::shared_ptr<PdfGeneratorRepositoryImpl> repository;
    // By default the chain uses the real assets and book composers; a test of failures passes an
    // empty folder or composers that throw.
    explicit Chain(const QString &assets = assetsRoot(), PdfDocumentComposers composers = PdfDocumentComposers::registerBooks())
        : source(std::make_shared<PdfGeneratorDataSourceImpl>(assets, std::move(composers))),
          repository(std::make_shared<PdfGeneratorRepositoryImpl>(source))
    {
    }
};

BaptismsListData baptismsData(QList<baptisms::Baptism> records)
{
    BaptismsListData d;
    d.baptisms = makeRecordList(std::move(records));
    // Written in lower case on purpose of the check for "PARAFIA ŚW. ŁUKASZA": the book has to
    // upper-case it, Polish letters included.
    d.parishName = QStringLiteral("parafia św. łukasza");
    return d;
}

// Texts of one page, in drawing order.
QStringList pageLines(const pdf::DisplayList &l, int page) { return l.pages.at(page).lines(); }

// A repository whose list operation throws, as a broken one would.
class ThrowingRepository : public PdfGeneratorRepository {
public:
    // The operations this test does not need return a default-constructed future, which holds no
    // result and must not be awaited for one.
    QFuture<Result<QByteArray>> generateBaptismsBook(const BaptismsListData &, const PdfStyle &) override { return {}; }
    QFuture<Result<QByteArray>> generateMarriagesBook(const MarriagesListData &, const PdfStyle &) override { return {}; }
    QFuture<Result<QByteArray>> generateFuneralsBook(const FuneralsListData &, const PdfStyle &) override { return {}; }
    QFuture<Result<QByteArray>> generateFamilyCard(const QVariantMap &, const PdfStyle &) override { return {}; }
    QFuture<Result<QByteArray>> generateSacramentListPdf(const SacramentListData &) override
    {
        // Thrown before any future exists, so the use case has to guard the call itself and not
        // just the future it would return.
        throw std::runtime_error("lista nie do zbudowania");
    }
};

// A data source that fails with something other than its own exception.
class StrayErrorSource : public PdfGeneratorDataSource {
public:
    QFuture<QByteArray> generateBaptismsBook(const BaptismsListData &, const PdfStyle &) override
    {
        // The late variant: the call succeeds and the error sits in the returned future.
        return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(std::logic_error("zły stan")));
    }
    QFuture<QByteArray> generateMarriagesBook(const MarriagesListData &, const PdfStyle &) override
    {
        // The early variant: the call itself throws. The repository has to turn both variants into
        // the same kind of failure.
        throw std::logic_error("od razu");
    }
    QFuture<QByteArray> generateFuneralsBook(const FuneralsListData &, const PdfStyle &) override { return {}; }
    QFuture<QByteArray> generateFamilyCard(const QVariantMap &, const PdfStyle &) override { return {}; }
    QFuture<QByteArray> generateSacramentListPdf(const SacramentListData &) override { return {}; }
};

} // namespace

class RegisterBooksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. Without the observer lastLayout() would stay empty and
    // lastThread() null.
    void initTestCase() { watchLayouts(); }

    void listRecordsAndDates()
    {
        const auto list = makeRecordList(QList<marriages::Marriage>{samples::marriage()});
        MarriagesListData a;
        a.marriages = list;
        // The copy shares the record list with the original, which is what makes the two equal:
        // record lists compare by identity, not by contents.
        MarriagesListData b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.marriages = makeRecordList(QList<marriages::Marriage>{samples::marriage()}); // equal contents, another list
        QVERIFY(!(a == b));
        // The shared list is put back first, so the diocese is the one difference left for the
        // next comparison.
        b.marriages = list;
        b.diocese = QStringLiteral("krakowska");
        QVERIFY(!(a == b));
        // Records are shown as a count, unset values as "null", and an empty parish name as
        // nothing between the colon and the comma.
        QCOMPARE(b.toString(), QStringLiteral("MarriagesListData(marriages: 1, fromDate: null, toDate: null, searchQuery: null, "
                                              "parishName: , diocese: krakowska)"));
        FuneralsListData f;
        f.parishName = QStringLiteral("P");
        QCOMPARE(f.toString(), QStringLiteral("FuneralsListData(funerals: 0, fromDate: null, toDate: null, searchQuery: null, "
                                              "parishName: P)"));
        // A register date in its own zone: late evening in UTC stays that day.
        QCOMPARE(printout_rules::formatDate(db::DateTime(QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC))),
                 QStringLiteral("05.03.2024"));
    }

    // A long baptisms book: A4 landscape pages, each with its "Strona: k / N" and footer; the
    // column titles only on page 1; composed off the calling thread.
    void baptismsBookFlowsOverPages()
    {
        Chain chain;
        QList<baptisms::Baptism> records = samples::baptisms(200);
        // The altered records stand near the start because the cell checks below read page 1
        // alone.
        records[1].birthDate.reset();
        records[2].mother.maidenName.reset();
        records[3].notes = QStringLiteral("Bierzmowany 2040");
        const GenerateBaptismsBookUseCase useCase(chain.repository);
        const Result<QByteArray> bytes = awaitResult(useCase(baptismsData(records), {PdfStyle::classic()}));
        // error() is read only when there is no value, so the description can be evaluated on
        // success as well.
        QVERIFY2(bytes, qPrintable(bytes ? QString() : bytes.error().message()));
        QVERIFY(lastThread() != QThread::currentThread());
        samples::keepForLooking(*bytes, QStringLiteral("book_baptisms"));

        const QList<QSizeF> sizes = pdf_tools::pageSizes(*bytes);
        QVERIFY(sizes.size() > 2);
        for (const QSizeF &s : sizes) {
            // A4 on its side is 297 by 210 mm; at 72 points to the inch, 297 / 25.4 * 72 gives
            // 841.89 and 210 / 25.4 * 72 gives 595.28. One point of rounding is allowed.
            QVERIFY(qAbs(s.width() - 841.89) < 1);
            QVERIFY(qAbs(s.height() - 595.28) < 1);
        }
        const QStringList pages = pdf_tools::pages(*bytes);
        QCOMPARE(pages.size(), sizes.size());
        const QString footer =
            QStringLiteral("Dokument wygenerowany w systemie Sorvia • Vorodir Eduvezorod Azavevariv • ") + productWebAddress();
        for (int p = 0; p < pages.size(); ++p) {
            // The index starts at 0 and the printed number at 1, so with five pages the first must
            // read "Strona: 1 / 5" and the last "Strona: 5 / 5".
            QVERIFY2(pages[p].contains(QStringLiteral("Strona: %1 / %2").arg(p + 1).arg(pages.size())), qPrintable(pages[p]));
            QVERIFY(pages[p].contains(QStringLiteral("PARAFIA: PARAFIA ŚW. ŁUKASZA")));
            QVERIFY(pages[p].contains(QStringLiteral("KSIĘGA OCHRZCZONYCH")));
            // Spaces are removed from both sides, so gaps that differ in the extracted text do not
            // matter.
            QVERIFY(pdf_tools::withoutSpaces(pages[p]).contains(pdf_tools::withoutSpaces(footer)));
            // Comparing with p == 0 checks both directions: the column title has to be on the
            // first page and must be missing from every later one.
            QCOMPARE(pages[p].contains(QStringLiteral("Adnotacje / Uwagi")), p == 0);
        }

        // From here on the display list is read instead of the PDF, because it keeps cell lines
        // apart and knows each run's font.
        const pdf::DisplayList l = lastLayout();
        const QStringList first = pageLines(l, 0);
        QVERIFY(first.contains(QStringLiteral("O: Adam Kowalski, rzymskokatolickie")));
        QVERIFY(first.contains(QStringLiteral("M: Anna Kowalska (Wiśniewska),"))); // the religion wraps
        QVERIFY(first.contains(QStringLiteral("M: Anna Kowalska, rzymskokatolickie"))); // no maiden name, no "()"
        QVERIFY(first.contains(QStringLiteral("Zam: ul. Długa 1")));
        QVERIFY(first.contains(QStringLiteral("Marek Zieliński, katolickie")));
        QVERIFY(first.contains(QStringLiteral("05.03.2024")));
        QVERIFY(first.contains(QStringLiteral("12.05.2024")));
        QVERIFY(first.contains(QStringLiteral("Piotr Nowak")));
        QVERIFY(first.contains(QStringLiteral("Bierzmowany 2040")));
        const pdf::TextRun *name = l.find(QStringLiteral("Jan Kowalski1"));
        // find() gives null for a missing text, so the pointer is tested before the font is read.
        QVERIFY(name && name->font.bold);
        // Without a birth date the place stands alone in its cell: one date fewer than places.
        QVERIFY(first.count(QStringLiteral("Kraków")) > 2);
        // This holds for any number of rows that fit: with 20 rows on page 1 there are 20 places
        // and 19 dates, as records[1] alone has no birth date.
        QCOMPARE(first.count(QStringLiteral("05.03.2024")), first.count(QStringLiteral("Kraków")) - 1);
    }

    // What a reader of the printed book gets: "Nr bieżący" and every act number whole on their
    // lines, never "10/2" over "024" or "bież" over "ący".
    void actNumbersAndTheirHeadingStayWhole_data()
    {
        // The value selects a branch in the test. Anything other than "baptisms" or "marriages"
        // falls to the last one and makes the funerals book, so a new row needs its own branch.
        QTest::addColumn<QString>("book");
        QTest::newRow("baptisms") << "baptisms";
        QTest::newRow("marriages") << "marriages";
        QTest::newRow("funerals") << "funerals";
    }
    void actNumbersAndTheirHeadingStayWhole()
    {
        QFETCH(QString, book);
        Chain chain;
        // Starting from a failure means the check after the branches cannot pass on a result that
        // was not assigned.
        Result<QByteArray> bytes = fail(LocalFailure(QStringLiteral("nie zrobiono")));
        if (book == QLatin1String("baptisms")) {
            bytes = awaitResult(GenerateBaptismsBookUseCase(chain.repository)(baptismsData(samples::baptisms(200)),
                                                                              {PdfStyle::classic()}));
        } else if (book == QLatin1String("marriages")) {
            QList<marriages::Marriage> records;
            // Numbers run from 1/2024 to 200/2024. The final loop looks for exactly this range in
            // all three books, so the bounds have to change together.
            for (int i = 1; i <= 200; ++i) {
                marriages::Marriage m = samples::marriage();
                m.certificateNumber = QStringLiteral("%1/2024").arg(i);
                records << m;
            }
            MarriagesListData data;
            data.marriages = makeRecordList(std::move(records));
            bytes = awaitResult(GenerateMarriagesBookUseCase(chain.repository)(data, {PdfStyle::classic()}));
        } else {
            QList<funerals::Funeral> records;
            for (int i = 1; i <= 200; ++i) {
                funerals::Funeral f = samples::funeral();
                f.funeralActNumber = QStringLiteral("%1/2024").arg(i);
                records << f;
            }
            FuneralsListData data;
            data.funerals = makeRecordList(std::move(records));
            bytes = awaitResult(GenerateFuneralsBookUseCase(chain.repository)(data, {PdfStyle::classic()}));
        }
        QVERIFY2(bytes, qPrintable(bytes ? QString() : bytes.error().message()));
        const QString text = pdf_tools::text(*bytes, true);
        // The heading breaks between its words only.
        for (const QString &word : {QStringLiteral("Nr"), QStringLiteral("bieżący")}) {
            // The multiline option lets ^ and $ match at each line's ends. A heading split into
            // "bież" and "ący" on two lines therefore finds no match, while a break between "Nr"
            // and "bieżący" is accepted.
            const QRegularExpression whole(QStringLiteral("(^|\\s)%1(\\s|$)").arg(word), QRegularExpression::MultilineOption);
            QVERIFY2(whole.match(text).hasMatch(), qPrintable(word + QStringLiteral(" in ") + text.left(1500)));
        }
        for (int i = 1; i <= 200; ++i) {
            // The leading group matters for short numbers: "1/2024" is also the tail of "11/2024"
            // and "101/2024", and those must not stand in for the first act.
            const QRegularExpression whole(QStringLiteral("(^|\\s)%1/2024(\\s|$)").arg(i), QRegularExpression::MultilineOption);
            QVERIFY2(whole.match(text).hasMatch(), qPrintable(QStringLiteral("%1/2024").arg(i)));
        }
    }

    // A parish name as long as a real one wraps beside the title: the title and "Strona: 1 / 1"
    // print whole on their lines, never squeezed into a column of letters.
    void aLongParishNameLeavesTheTitleAndPageNumberWhole()
    {
        Chain chain;
        // Three records keep the book on one page, which the expected "Strona: 1 / 1" relies on.
        BaptismsListData data = baptismsData(samples::baptisms(3));
        data.parishName =
            QStringLiteral("Rzymskokatolicka Parafia pw. Najświętszego Serca Pana Jezusa i Matki Bożej Nieustającej Pomocy");
        const Result<QByteArray> bytes = awaitResult(GenerateBaptismsBookUseCase(chain.repository)(data, {PdfStyle::classic()}));
        QVERIFY2(bytes, qPrintable(bytes ? QString() : bytes.error().message()));
        const QString text = pdf_tools::text(*bytes, true);
        QVERIFY2(text.contains(QStringLiteral("Strona: 1 / 1")), qPrintable(text.left(800)));
        QVERIFY2(text.contains(QStringLiteral("KSIĘGA OCHRZCZONYCH")), qPrintable(text.left(800)));
        // The name may wrap between words, so each word is looked for separately, in the upper
        // case the book prints. A word broken across two lines would not be found.
        for (const QString &word : data.parishName.toUpper().split(QLatin1Char(' ')))
            QVERIFY2(text.contains(word), qPrintable(word));
    }

    void otherWorkerBooks()
    {
        Chain chain;
        marriages::Marriage m = samples::marriage();
        // Only the husband's religion and witness are filled in, so one record shows the same
        // kinds of cell with and without a value: "Wyznanie: katolickie," beside "Wyznanie: ,",
        // and "1. Piotr Lis" beside a bare "2.".
        m.husbandReligion = QStringLiteral("katolickie");
        m.husbandWitnessName = QStringLiteral("Piotr Lis");
        MarriagesListData md;
        md.marriages = makeRecordList(QList<marriages::Marriage>{m});
        md.parishName = QStringLiteral("Test");
        const Result<QByteArray> marriage = awaitResult(GenerateMarriagesBookUseCase(chain.repository)(md, {PdfStyle::modern()}));
        QVERIFY(marriage);
        samples::keepForLooking(*marriage, QStringLiteral("book_marriages"));
        // Read before the funerals book is made, whose layout replaces this one.
        QStringList lines = lastLayout().lines();
        QVERIFY(lines.contains(QStringLiteral("KSIĘGA MAŁŻEŃSTW")));
        QVERIFY(lines.contains(QStringLiteral("02.09.2023"))); // date alone on line 2, the place empty
        QVERIFY(lines.contains(QStringLiteral("Wyznanie: katolickie, Miejsce ur:")));
        QVERIFY(lines.contains(QStringLiteral("Wyznanie: , Miejsce ur:")));
        QVERIFY(lines.contains(QStringLiteral("1. Piotr Lis")));
        QVERIFY(lines.contains(QStringLiteral("2.")));
        // find() searches the temporary copy returned by lastLayout(), which lives to the end of
        // this expression. Storing the pointer for later would need the list kept in a variable,
        // as in the baptisms test.
        QVERIFY(lastLayout().find(QStringLiteral("Maria Wójcik"))->font.bold);

        FuneralsListData fd;
        funerals::Funeral f = samples::funeral();
        f.burialPlace = QStringLiteral("Rakowice");
        fd.funerals = makeRecordList(QList<funerals::Funeral>{f});
        const Result<QByteArray> funeral = awaitResult(GenerateFuneralsBookUseCase(chain.repository)(fd, {PdfStyle::modern()}));
        QVERIFY(funeral);
        samples::keepForLooking(*funeral, QStringLiteral("book_funerals"));
        lines = lastLayout().lines();
        // The expected texts are plain char literals so that they can also serve as the failure
        // message; fromUtf8() is needed for their Polish letters.
        for (const char *expected : {"KSIĘGA ZMARŁYCH", "Ur: 09.01.1940", "w: Tarnów", "Cmentarz: Rakowice", "Szafarz:",
                                     "01.02.2024", "05.02.2024", "starość"})
            QVERIFY2(lines.contains(QString::fromUtf8(expected)), expected);
        QCOMPARE(pdf_tools::pageSizes(*funeral).size(), 1);
    }

    void emptyBookStillHasItsFrame()
    {
        Chain chain;
        // With no records there are no rows to start a page, yet the title block, column titles
        // and footer must still come out on one numbered page.
        const Result<QByteArray> bytes = awaitResult(chain.repository->generateBaptismsBook(baptismsData({}), PdfStyle::classic()));
        QVERIFY(bytes);
        const QStringList pages = pdf_tools::pages(*bytes);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(QStringLiteral("Strona: 1 / 1")));
        QVERIFY(pages[0].contains(QStringLiteral("Adnotacje / Uwagi")));
        QVERIFY(pages[0].contains(QStringLiteral("Dokument wygenerowany")));
    }

    // Every book is drawn in the one classic look whatever style or images it is asked with.
    void styleAndImagesChangeNothing()
    {
        Chain chain;
        const BaptismsListData data = baptismsData(samples::baptisms(5));
        QVERIFY(awaitResult(GenerateBaptismsBookUseCase(chain.repository)(data, {PdfStyle::classic()})));
        // The lines are copied now because the second book overwrites the stored layout.
        const QStringList classic = lastLayout().lines();
        // The test creates no file at either image path, and the book still has to succeed with
        // the same text in the same order.
        QVERIFY(awaitResult(GenerateBaptismsBookUseCase(chain.repository)(
            data, {PdfStyle::minimalist(), QStringLiteral("/tmp/logo.png"), QStringLiteral("/tmp/sig.png")})));
        const pdf::DisplayList minimalist = lastLayout();
        QCOMPARE(minimalist.lines(), classic);
        QCOMPARE(minimalist.pages.size(), 1);
    }

    void confirmationsBookCells_data()
    {
        QTest::addColumn<confirmations::Confirmation>("record");
        QTest::addColumn<QStringList>("expected");
        auto c = samples::confirmation(QStringLiteral("Ola"));
        // Without a book number the record's place in the list is printed. It is put third by the
        // test, hence "3"; missing details show as "-".
        QTest::newRow("bare") << c << QStringList{QStringLiteral("3"), QStringLiteral("01.06.2024"), QStringLiteral("-")};
        // Each row stores its own copy of c, so the values set here add up from row to row without
        // touching the rows already made. The last row still has the witness and the birth place
        // from this step.
        c.bookNumber = QStringLiteral("12/B");
        c.witnessName = QStringLiteral("Jan Nowy");
        c.birthPlace = QStringLiteral("Bochnia");
        QTest::newRow("number, witness, place") << c << QStringList{QStringLiteral("12/B"), QStringLiteral("Jan Nowy"), QStringLiteral("Bochnia")};
        c.witnessOriginParish = QStringLiteral("św. Anny");
        c.birthDate = samples::day(2008, 4, 2);
        // Two cells combine their values: the parish follows the witness in brackets, and the
        // birth date comes before the place, separated by a comma.
        QTest::newRow("origin parish and birth date")
            << c << QStringList{QStringLiteral("Jan Nowy (św. Anny)"), QStringLiteral("02.04.2008, Bochnia")};
    }
    void confirmationsBookCells()
    {
        QFETCH(confirmations::Confirmation, record);
        QFETCH(QStringList, expected);
        ConfirmationsListData d;
        // Two plain records go first, so that the one under test is third and its row can be told
        // from others.
        d.confirmations = makeRecordList(QList<confirmations::Confirmation>{samples::confirmation(QStringLiteral("A")),
                                                                            samples::confirmation(QStringLiteral("B")), record});
        d.parishName = QStringLiteral("Test");
        // The generator is called directly, without the chain, and returns bytes instead of a
        // future; the thread check below confirms that it lays out on the caller's thread.
        const QByteArray bytes = ConfirmationsBookGenerator::generate(d);
        samples::keepForLooking(bytes, QStringLiteral("book_confirmations"));
        QVERIFY(lastThread() == QThread::currentThread());
        const QStringList lines = lastLayout().lines();
        // The third record's row: after "B Kaczmarek"'s.
        const qsizetype at = lines.indexOf(QStringLiteral("Ola Kaczmarek"));
        QVERIFY(at > 0);
        const QStringList row = lines.mid(at - 2, 10);
        for (const QString &e : expected)
            QVERIFY2(row.contains(e), qPrintable(e + QStringLiteral(" in ") + row.join(QLatin1Char('|'))));
        QVERIFY(lines.contains(QStringLiteral("KSIĘGA BIERZMOWANYCH")));
        QVERIFY(lines.contains(QStringLiteral("System Kancelaryjny Sorvia • ") + productWebDomain()));
        QVERIFY(lines.contains(QStringLiteral("Wydrukowano: ") + printout_rules::formatDate(QDate::currentDate())));
        const QList<QSizeF> sizes = pdf_tools::pageSizes(bytes);
        QCOMPARE(sizes.size(), 1);
        QVERIFY(qAbs(sizes[0].width() - 841.89) < 1);
    }

    // What a caller of the chain sees when a document cannot be made.
    void chainFailures_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("fontsMissing");
        QTest::addColumn<QString>("message");
        // Composers are broken in these rows too, yet the message names the font. Fonts are
        // therefore loaded before a composer is called, and a missing one ends the work there.
        QTest::newRow("baptisms, no font") << "baptisms" << true << "Błąd generowania księgi chrztów: brak pliku czcionki fonts/DejaVuSans.ttf";
        QTest::newRow("marriages, no font") << "marriages" << true << "Błąd generowania księgi zaślubionych: brak pliku czcionki fonts/DejaVuSans.ttf";
        QTest::newRow("funerals, no font") << "funerals" << true << "Błąd generowania księgi zmarłych: brak pliku czcionki fonts/DejaVuSans.ttf";
        // The message has two parts: a prefix chosen by the kind of document and then the text of
        // the error that the composer threw.
        QTest::newRow("baptisms, worker throws") << "baptisms" << false << "Błąd generowania księgi chrztów: tabela pękła";
        QTest::newRow("marriages, worker throws") << "marriages" << false << "Błąd generowania księgi zaślubionych: tabela pękła";
        QTest::newRow("funerals, worker throws") << "funerals" << false << "Błąd generowania księgi zmarłych: tabela pękła";
        QTest::newRow("family card fails") << "family" << false << "Błąd generowania kartoteki rodziny: karta pękła";
        QTest::newRow("family card, no font") << "family" << true << "Błąd generowania kartoteki rodziny: brak pliku czcionki fonts/DejaVuSans.ttf";
        QTest::newRow("sacrament list fails") << "list" << false << "Błąd generowania listy sakramentów: lista pękła";
    }
    void chainFailures()
    {
        QFETCH(QString, document);
        QFETCH(bool, fontsMissing);
        QFETCH(QString, message);
        // Declared before the chain so that the folder exists for as long as the chain uses its
        // path. It contains no fonts folder, which is what makes loading fail.
        QTemporaryDir empty;
        PdfDocumentComposers composers;
        // A generic parameter lets one lambda stand for three composers with different data types.
        // The return type is spelled out because a body that just throws would be deduced as void.
        const auto broken = [](const auto &) -> QByteArray { throw std::runtime_error("tabela pękła"); };
        composers.baptismsBook = broken;
        composers.marriagesBook = broken;
        composers.funeralsBook = broken;
        composers.familyCard = [](auto &, const QVariantMap &, const PdfStyle &, const PdfFont &, const PdfFont &) -> QFuture<QByteArray> {
            // The card fails through its future, while the list composer below throws during the
            // call, so both ways of failing are covered for composers that return futures.
            return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(std::runtime_error("karta pękła")));
        };
        composers.sacramentList = [](auto &, const SacramentListData &, const PdfFont &, const PdfFont &) -> QFuture<QByteArray> {
            throw std::runtime_error("lista pękła");
        };
        Chain chain(fontsMissing ? empty.path() : assetsRoot(), composers);
        Result<QByteArray> r;
        if (document == QLatin1String("baptisms"))
            r = awaitResult(chain.repository->generateBaptismsBook(baptismsData({}), PdfStyle::classic()));
        else if (document == QLatin1String("marriages"))
            r = awaitResult(chain.repository->generateMarriagesBook({}, PdfStyle::classic()));
        else if (document == QLatin1String("funerals"))
            r = awaitResult(chain.repository->generateFuneralsBook({}, PdfStyle::classic()));
        else if (document == QLatin1String("family"))
            r = awaitResult(chain.repository->generateFamilyCard({}, PdfStyle::modern()));
        else
            r = awaitResult(GenerateSacramentListUseCase(chain.repository)(GenerateSacramentListParams{}));
        // Checked before error() is read, since a result that holds bytes has no failure to show.
        QVERIFY(!r);
        QCOMPARE(r.error().kind(), FailureKind::PdfGenerationFailure);
        QCOMPARE(r.error().message(), message);
    }

    void unexpectedErrorsAndListParams()
    {
        // The source's errors are std::logic_error and not its own exception type, so the
        // repository reports them under its general "unexpected" prefix instead of a prefix for
        // the book.
        PdfGeneratorRepositoryImpl repository(std::make_shared<StrayErrorSource>());
        const Result<QByteArray> late = awaitResult(repository.generateBaptismsBook({}, PdfStyle::classic()));
        QCOMPARE(late.error(), PdfGenerationFailure(QStringLiteral("Nieoczekiwany błąd podczas generowania PDF: zły stan")));
        const Result<QByteArray> early = awaitResult(repository.generateMarriagesBook({}, PdfStyle::classic()));
        QCOMPARE(early.error(), PdfGenerationFailure(QStringLiteral("Nieoczekiwany błąd podczas generowania PDF: od razu")));

        const Result<QByteArray> params =
            awaitResult(GenerateSacramentListUseCase(std::make_shared<ThrowingRepository>())(GenerateSacramentListParams{}));
        // An exception that escapes the repository becomes a ServerFailure with the bare text,
        // unlike the PdfGenerationFailure that the repository makes itself.
        QCOMPARE(params.error(), ServerFailure(QStringLiteral("lista nie do zbudowania")));

        GenerateSacramentListParams p{QStringLiteral("T"), QStringLiteral("S"), {{QStringLiteral("a")}}, {QStringLiteral("H")}, {}, {}, {}};
        // listData() is static, so the mapping can be checked without a repository. With no parish
        // details given, name and address must come out as empty strings, while rows and headers
        // pass through unchanged.
        const SacramentListData d = GenerateSacramentListUseCase::listData(p);
        QCOMPARE(d.parishName, QString());
        QCOMPARE(d.parishAddress, QString());
        QCOMPARE(d.rows, p.rows);
        QCOMPARE(d.headers, p.headers);
    }

    // The list and card generators receive the source's cached faces and the caller's style.
    void callingThreadComposersGetFontsAndStyle()
    {
        Chain chain;
        PdfStyle seen;
        // Null here and false below are values that the final checks reject, so the test also
        // fails if the composer is not called.
        QThread *thread = nullptr;
        bool facesRight = false;
        QString date;
        // The composer captures local variables by reference, so it may run only while this
        // function is active. It has to be set before the repository is asked for the card.
        chain.source->setFamilyCardComposer([&](PdfGeneratorDataSourceImpl &source, const QVariantMap &, const PdfStyle &style,
                                                const PdfFont &regular, const PdfFont &bold) {
            seen = style;
            thread = QThread::currentThread();
            // Both faces are checked, so swapping the regular and the bold argument would be
            // noticed.
            facesRight = regular.embedded && !regular.bold && bold.bold;
            date = source.formatDate(QDate(2020, 1, 2));
            return QtFuture::makeReadyFuture(QByteArray("%PDF-card"));
        });
        const Result<QByteArray> card = awaitResult(chain.repository->generateFamilyCard({}, PdfStyle::minimalist()));
        // The made-up bytes must come back untouched: the chain passes on whatever the composer
        // returns.
        QCOMPARE(*card, QByteArray("%PDF-card"));
        // The card's composer gets the style that the caller chose, whereas the books above look
        // the same with any style.
        QCOMPARE(seen, PdfStyle::minimalist());
        // The card is composed on the calling thread, in contrast to the baptisms book, which is
        // laid out on another one.
        QCOMPARE(thread, QThread::currentThread());
        QVERIFY(facesRight);
        QCOMPARE(date, QStringLiteral("02.01.2020"));
    }
};

SORVIA_TEST(RegisterBooksTest)
#include "test_register_books.moc"
