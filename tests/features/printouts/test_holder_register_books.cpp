/*
 * Runs the register books of funerals, marriages, confirmations and baptisms through
 * PdfGeneratorNotifier, with the database, the save dialog and the clock replaced by a Fixture. A
 * test fills the fixture, takes a notifier from it, starts a book, waits, and reads the outcome
 * from state(). The first three books are rendered to PDF; the baptism book is handed on to a list
 * generator, which the fixture plays itself. The notifier's callbacks point back into the fixture,
 * so the fixture has to outlive it: declaring it first in the test ensures that.
 */
#include "base/utils/asset_paths.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "register_book_samples.h"
#include "support/await_future.h"
#include "support/pdf_tools.h"
#include "support/registry.h"

#include <QDir>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The notifier's clock stands at this moment, so the file name of a saved book is known in
// advance.
const QDateTime saveTime(QDate(2025, 3, 7), QTime(14, 15, 0));

// Registers the test fills, a parish that may be missing, and a save dialog that answers as
// scripted.
struct Fixture {
    std::optional<ParishConfiguration> parish;
    // An orderly failure, returned as a Result. readThrows below is the other kind: an exception
    // thrown before there is a future at all.
    std::optional<Failure> readFailure;
    bool readThrows = false;
    QList<funerals::Funeral> funeralRecords;
    QList<marriages::Marriage> marriageRecords;
    QList<confirmations::Confirmation> confirmationRecords;
    QList<baptisms::Baptism> baptismRecords;
    // Stays empty until the baptism list callback is called, which tells the tests whether the
    // handover took place.
    std::optional<BaptismsListData> handedList;
    // Holds the progress after each state change. An entry without a value is a state that carries
    // no progress.
    QList<std::optional<double>> progressSeen;
    // The folder the save dialog answers with, and the one to fall back on. A preview must leave
    // both empty.
    QTemporaryDir chosen, documents;
    bool dialogFails = false;
    // Copied when notifier() is called, so a test that changes it has to do so beforehand. The
    // other switches are read at the time of the call.
    QString assetsDir = assetsRoot();

    Fixture()
    {
        ParishConfiguration c;
        c.id = QStringLiteral("parish-1");
        c.name = QStringLiteral("Parafia pw. św. Józefa");
        c.diocese = QStringLiteral("krakowska");
        c.addressStreet = QStringLiteral("ul. Kościelna 5");
        c.addressCity = QStringLiteral("Kraków");
        c.addressPostalCode = QStringLiteral("30-001");
        parish = c;
    }

    // Makes a read function for one register. It keeps a pointer to the fixture's list, not a
    // copy, so records added or changed before the read are seen. The switches are tried in turn:
    // throw, wrong parish, failure, then the records.
    template <typename T>
    std::function<QFuture<Result<QList<T>>>(const QString &)> reader(const QList<T> *records)
    {
        return [this, records](const QString &id) -> QFuture<Result<QList<T>>> {
            if (readThrows)
                throw std::runtime_error("baza zamknięta");
            // Any id but the configured parish's gives a failure with a text no test expects, so a
            // book that reads for the wrong parish is noticed.
            if (id != QLatin1String("parish-1"))
                return QtFuture::makeReadyFuture(Result<QList<T>>(fail(LocalFailure(QStringLiteral("zła parafia")))));
            if (readFailure)
                return QtFuture::makeReadyFuture(Result<QList<T>>(fail(*readFailure)));
            return QtFuture::makeReadyFuture(Result<QList<T>>(*records));
        };
    }

    // Wires a notifier to this fixture. The caller owns the notifier, while its callbacks keep
    // using the fixture through this.
    std::unique_ptr<PdfGeneratorNotifier> notifier()
    {
        PdfSaveTarget t;
        t.askSavePath = [this](const QString &name) -> std::optional<QString> {
            if (dialogFails)
                throw std::runtime_error("okno nie działa");
            // Answers as a user who accepts the suggested name, in the chosen folder.
            return chosen.filePath(name);
        };
        // Asked when the dialog itself has thrown. With dialogFails this throws as well, and it is
        // this second text, "brak folderu", that the error message ends up with.
        t.documentsFolder = [this]() -> QString {
            if (dialogFails)
                throw std::runtime_error("brak folderu");
            return documents.path();
        };
        t.now = [] { return saveTime; };
        auto n = std::make_unique<PdfGeneratorNotifier>(t);
        RegisterBookSources s;
        s.configuration = [this] { return parish; };
        s.funerals = reader(&funeralRecords);
        s.marriages = reader(&marriageRecords);
        s.confirmations = reader(&confirmationRecords);
        s.baptisms = reader(&baptismRecords);
        // Plays the baptism list generator: it keeps the data, notes the progress at the handover,
        // and then sets a success state. That state is built without a progress value, so the
        // update also ends the progress display.
        s.baptismsList = [this](PdfGeneratorNotifier &holder, const BaptismsListData &data) {
            handedList = data;
            progressSeen << holder.state().progress;
            holder.update({.status = PdfGenerationStatus::success, .pdfBytes = QByteArray("%PDF-list"),
                           .title = QStringLiteral("Lista Chrztów")});
            return QtFuture::makeReadyFuture();
        };
        s.assetsDir = assetsDir;
        n->setRegisterBookSources(std::move(s));
        // The lambda captures the raw pointer because n is moved out on return, and a reference to
        // the local variable would dangle. With the notifier as context the connection ends when
        // the notifier does.
        QObject::connect(n.get(), &PdfGeneratorNotifier::stateChanged, n.get(),
                         [this, raw = n.get()] { progressSeen << raw->state().progress; });
        return n;
    }
};

// The three books drawn as tables. The baptism book is missing because it takes another route and
// has its own test.
enum class Book { funerals, marriages, confirmations };

// In preview the book stays in memory; the other method of each pair also saves a file.
QFuture<void> start(PdfGeneratorNotifier &n, Book book, bool preview)
{
    switch (book) {
    case Book::funerals: return preview ? n.previewFuneralBook() : n.generateFuneralBookUI();
    case Book::marriages: return preview ? n.previewMarriageBook() : n.generateMarriageBookUI();
    case Book::confirmations: return preview ? n.previewConfirmationBook() : n.generateConfirmationBookUI();
    }
    return {};
}

// Fills all three registers whatever the book, so a book that read the wrong one would show its
// names: Zmarły1, Mąż1 and Osoba1 are the first of each.
void fill(Fixture &f, Book book, int n = 3)
{
    for (int i = 0; i < n; ++i) {
        funerals::Funeral fu = samples::funeral();
        fu.deceasedFirstName = QStringLiteral("Zmarły%1").arg(i + 1);
        f.funeralRecords << fu;
        marriages::Marriage m = samples::marriage();
        m.husbandFirstName = QStringLiteral("Mąż%1").arg(i + 1);
        f.marriageRecords << m;
        f.confirmationRecords << samples::confirmation(QStringLiteral("Osoba%1").arg(i + 1));
    }
    Q_UNUSED(book);
}

// qWaitFor keeps the event loop running, so work that comes back to the notifier's thread can
// still arrive. It gives up after 30 seconds and returns false, which is why callers wrap it in
// QVERIFY.
bool settle(PdfGeneratorNotifier &n)
{
    return QTest::qWaitFor([&] { return n.state().status == PdfGenerationStatus::success || n.state().status == PdfGenerationStatus::error; }, 30000);
}

} // namespace

// Needed before Book can be a column of a test table, and has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Book)

class HolderRegisterBooksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Six situations for each of the three books make 18 rows.
    void errors_data()
    {
        QTest::addColumn<Book>("book");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Two nouns are needed because reading and rendering errors use different forms for
        // confirmations, "bierzmowań" and "bierzmowania". For the other two books they are the
        // same.
        const QList<std::tuple<Book, QString, QString, QString>> books{
            {Book::funerals, "Księga Pogrzebów", "pogrzebów", "pogrzebów"},
            {Book::marriages, "Księga Małżeństw", "małżeństw", "małżeństw"},
            {Book::confirmations, "Księga Bierzmowania", "bierzmowań", "bierzmowania"}};
        for (const auto &[book, title, noun, renderNoun] : books) {
            QTest::newRow(qPrintable(title + " no parish")) << book << "noParish" << title
                                                            << "Brak konfiguracji parafii. Skonfiguruj parafię w ustawieniach.";
            QTest::newRow(qPrintable(title + " read failure")) << book << "readFailure" << title
                                                               << "Błąd pobierania danych " + noun + ": dysk pełny";
            QTest::newRow(qPrintable(title + " only deleted")) << book << "onlyDeleted" << title
                                                               << "Brak danych " + noun + " w bazie danych";
            QTest::newRow(qPrintable(title + " read throws")) << book << "readThrows" << title
                                                              << "Nieoczekiwany błąd: baza zamknięta";
            QTest::newRow(qPrintable(title + " no font")) << book << "noFont" << title
                                                          << "Błąd generowania księgi " + renderNoun + ": brak pliku fonts/DejaVuSans.ttf";
            QTest::newRow(qPrintable(title + " save fails")) << book << "saveFails" << title
                                                             << "Błąd generowania księgi " + renderNoun +
                                                                    ": Nie można zapisać pliku PDF: brak folderu";
        }
    }
    void errors()
    {
        QFETCH(Book, book);
        QFETCH(QString, situation);
        QFETCH(QString, title);
        QFETCH(QString, message);
        Fixture f;
        // An empty folder for the assets, in which the font file cannot be found.
        QTemporaryDir noAssets;
        fill(f, book);
        if (situation == QLatin1String("noParish"))
            f.parish.reset();
        if (situation == QLatin1String("readFailure"))
            f.readFailure = DatabaseFailure(QStringLiteral("dysk pełny"));
        if (situation == QLatin1String("readThrows"))
            f.readThrows = true;
        // Records marked as deleted are left out, so a register holding nothing else counts as
        // empty.
        if (situation == QLatin1String("onlyDeleted")) {
            for (auto &r : f.funeralRecords) r.isDeleted = true;
            for (auto &r : f.marriageRecords) r.isDeleted = true;
            for (auto &r : f.confirmationRecords) r.isDeleted = true;
        }
        if (situation == QLatin1String("noFont"))
            f.assetsDir = noAssets.path();
        f.dialogFails = situation == QLatin1String("saveFails");
        // Comes after the switches, since the assets folder is copied at this point.
        auto n = f.notifier();
        // Just the row about saving runs outside preview, because a preview does not ask for a
        // file name and so could not fail there.
        awaitFuture(start(*n, book, situation != QLatin1String("saveFails")));
        QVERIFY(settle(*n));
        QCOMPARE(n->state().status, PdfGenerationStatus::error);
        // Compares the beginning, which leaves room for details after the expected words.
        QVERIFY2(n->state().errorMessage->startsWith(message), qPrintable(*n->state().errorMessage));
        QVERIFY(!n->state().pdfBytes);
        QCOMPARE(*n->state().title, title); // the preview can still name the book
    }

    void tableBooks_data()
    {
        QTest::addColumn<Book>("book");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("funerals") << Book::funerals << "Podgląd Księgi Pogrzebów" << "funeral_book"
                                  << QStringList{"KSIĘGA POGRZEBÓW", "Zmarły1 Mazur", "01.02.2024", "05.02.2024", "Lp.", "Uwagi"};
        QTest::newRow("marriages") << Book::marriages << "Podgląd Księgi Małżeństw" << "marriage_book"
                                   << QStringList{"KSIĘGA MAŁŻEŃSTW", "Mąż1 Nowak i Maria", "Proboszcz Ks.", "Świadek męża /",
                                                  "02.09.2023", "Kapłan"};
        QTest::newRow("confirmations") << Book::confirmations << "Podgląd Księgi Bierzmowania" << "confirmation_book"
                                       << QStringList{"KSIĘGA BIERZMOWANIA", "Osoba1 Kaczmarek", "Ks. Proboszcz", "01.06.2024",
                                                      "Biskup"};
    }
    void tableBooks()
    {
        QFETCH(Book, book);
        QFETCH(QString, subtitle);
        QFETCH(QString, type);
        QFETCH(QStringList, texts);
        Fixture f;
        fill(f, book);
        // The second funeral loses its place of death, to be found as a dash in the row check at
        // the end.
        f.funeralRecords[1].deathPlace.clear();
        f.marriageRecords.append(samples::marriage());
        f.marriageRecords.last().isDeleted = true; // left out
        auto n = f.notifier();
        n->updateSelectedStyle(PdfStyle::classic());
        awaitFuture(start(*n, book, true));
        QVERIFY(settle(*n));
        const PdfGeneratorState &s = n->state();
        QCOMPARE(s.status, PdfGenerationStatus::success);
        QCOMPARE(*s.subtitle, subtitle);
        QCOMPARE(s.metadata->value(QStringLiteral("type")).toString(), type);
        // A preview sets no file path and must leave nothing in either folder.
        QVERIFY(!s.generatedFilePath);
        QVERIFY(QDir(f.chosen.path()).isEmpty() && QDir(f.documents.path()).isEmpty());
        QVERIFY(s.isPreviewMode);

        samples::keepForLooking(*s.pdfBytes, QStringLiteral("holder_") + QString::fromLatin1(QTest::currentDataTag()));
        const QList<QSizeF> sizes = pdf_tools::pageSizes(*s.pdfBytes);
        QVERIFY(!sizes.isEmpty());
        // In points, 595.28 by 419.53 is A5 lying on its side.
        for (const QSizeF &size : sizes)
            QVERIFY(qAbs(size.width() - 595.28) < 1 && qAbs(size.height() - 419.53) < 1);
        const QString text = pdf_tools::text(*s.pdfBytes, true);
        for (const QString &t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" in\n") + text));
        QVERIFY(text.contains(QStringLiteral("Parafia pw. św. Józefa")));
        QVERIFY(text.contains(QStringLiteral("Diecezja: krakowska")));
        QVERIFY(text.contains(QStringLiteral("Strona 1")));
        QVERIFY(text.contains(QStringLiteral("Wygenerowano: ")));
        // "Lp." counts 1, 2, 3 without a dot; the deleted marriage is not a fourth row.
        QVERIFY(!text.contains(QStringLiteral("1.  ")) || book != Book::funerals);
        // With the multiline option ^ matches at every line start, so this looks for a row
        // numbered 4 anywhere in the book.
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("^\\s*4\\s"), QRegularExpression::MultilineOption)));
        // Reads the second row from left to right: name, date of death, a dash for the cleared
        // place, then the date of the funeral.
        if (book == Book::funerals)
            QVERIFY(text.contains(QRegularExpression(QStringLiteral("Zmarły2 Mazur\\s+01\\.02\\.2024\\s+-\\s+05\\.02\\.2024\\s+-"))));
    }

    // What a row holds when the record leaves a printed field empty.
    void rowFallbacks()
    {
        const MarriageCertificateData m = MarriageCertificateData::fromRecord(samples::marriage());
        QCOMPARE(m.celebrantTitle, QStringLiteral("Proboszcz"));
        QCOMPARE(m.celebrant, QStringLiteral("Ks. Proboszcz"));
        QCOMPARE(m.husbandWitness, QStringLiteral("Świadek męża"));
        QCOMPARE(m.wifeWitness, QStringLiteral("Świadek żony"));
        QCOMPARE(m.notes, QString());
        QCOMPARE(ConfirmationCertificateData::fromRecord(samples::confirmation(QStringLiteral("A"))).bishop,
                 QStringLiteral("Ks. Proboszcz"));
        marriages::Marriage named = samples::marriage();
        named.priestPerforming = QStringLiteral("ks. Adam Lis");
        QCOMPARE(MarriageCertificateData::fromRecord(named).celebrant, QStringLiteral("ks. Adam Lis"));
    }

    void savedOutsidePreview()
    {
        Fixture f;
        fill(f, Book::funerals, 2);
        auto n = f.notifier();
        awaitFuture(n->generateFuneralBookUI());
        QVERIFY(settle(*n));
        const PdfGeneratorState &s = n->state();
        QCOMPARE(s.status, PdfGenerationStatus::success);
        // The stamp is the fixed clock's 7 March 2025, 14:15:00, written as 20250307_141500.
        QCOMPARE(*s.generatedFilePath, f.chosen.filePath(QStringLiteral("ksiega_pogrzebow_20250307_141500.pdf")));
        QCOMPARE(*s.subtitle, QStringLiteral("Lista 2 pogrzebów"));
        QFile saved(*s.generatedFilePath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // What was written to disk has to be the same bytes the state holds.
        QCOMPARE(saved.readAll(), *s.pdfBytes);
    }

    // Minimalist: no heading at all, yet the footer on every page; classic: heading and divider.
    void stylesShapeThePage()
    {
        Fixture f;
        // Forty rows do not fit on one page, which the checks on later pages depend on.
        fill(f, Book::funerals, 40);
        auto n = f.notifier();
        n->updateSelectedStyle(PdfStyle::minimalist());
        awaitFuture(n->previewFuneralBook());
        QVERIFY(settle(*n));
        samples::keepForLooking(*n->state().pdfBytes, QStringLiteral("holder_minimalist"));
        const QStringList pages = pdf_tools::pages(*n->state().pdfBytes);
        QVERIFY(pages.size() > 1);
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY(!pages[p].contains(QStringLiteral("KSIĘGA POGRZEBÓW")));
            QVERIFY(!pages[p].contains(QStringLiteral("Parafia pw.")));
            QVERIFY(pages[p].contains(QStringLiteral("Strona %1").arg(p + 1)));
            // In the minimalist style the table's column titles stand on the first page and are
            // not repeated on the next ones.
            QCOMPARE(pages[p].contains(QStringLiteral("Uwagi")), p == 0);
        }
        n->updateSelectedStyle(PdfStyle::modern());
        // The notifier already holds a finished run. settle() looks at the current status alone
        // and cannot tell one run from another, so waiting for this run's own future comes first.
        awaitFuture(n->previewFuneralBook());
        QVERIFY(settle(*n));
        const QStringList modern = pdf_tools::pages(*n->state().pdfBytes);
        for (const QString &page : modern)
            QVERIFY(page.contains(QStringLiteral("KSIĘGA POGRZEBÓW")));
    }

    // Two runs overlapping: whichever finishes last holds the state, with its own title.
    void overlappingBuildsKeepTitleWithBytes()
    {
        Fixture f;
        fill(f, Book::funerals, 2);
        auto n = f.notifier();
        // generateFuneralBook and generateMarriageBook are called directly here, with rows ready
        // made, so preview has to be switched on by hand.
        n->enablePreviewMode();
        QFuture<void> a = n->generateFuneralBook({FuneralCertificateData::fromRecord(samples::funeral())});
        // Started before the first run has been waited for. Title, subtitle, type and bytes must
        // then all belong to the marriages, with no mixture of the two runs.
        QFuture<void> b = n->generateMarriageBook({MarriageCertificateData::fromRecord(samples::marriage())});
        awaitFuture(a);
        awaitFuture(b);
        const PdfGeneratorState &s = n->state();
        QCOMPARE(s.status, PdfGenerationStatus::success);
        QCOMPARE(*s.title, QStringLiteral("Księga Małżeństw"));
        QCOMPARE(*s.subtitle, QStringLiteral("Podgląd Księgi Małżeństw"));
        QCOMPARE(s.metadata->value(QStringLiteral("type")).toString(), QStringLiteral("marriage_book"));
        QVERIFY(pdf_tools::text(*s.pdfBytes).contains(QStringLiteral("KSIĘGA MAŁŻEŃSTW")));
    }

    // An empty message marks the row in which the handover succeeds.
    void baptismBookHandsOverToTheList_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << "" << "";
        QTest::newRow("no parish") << "noParish" << "Brak konfiguracji parafii. Skonfiguruj parafię w ustawieniach.";
        QTest::newRow("read failure") << "readFailure" << "Błąd pobierania danych chrztów: dysk pełny";
        QTest::newRow("empty") << "empty" << "Brak danych chrztów w bazie danych";
        QTest::newRow("read throws") << "readThrows" << "Nieoczekiwany błąd: baza zamknięta";
    }
    void baptismBookHandsOverToTheList()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        Fixture f;
        // Four records with one deleted have to arrive as four. The table books would drop the
        // deleted one, here it is passed on.
        f.baptismRecords = samples::baptisms(4);
        f.baptismRecords[3].isDeleted = true; // taken as it comes
        if (situation == QLatin1String("noParish"))
            f.parish.reset();
        if (situation == QLatin1String("readFailure"))
            f.readFailure = DatabaseFailure(QStringLiteral("dysk pełny"));
        if (situation == QLatin1String("empty"))
            f.baptismRecords.clear();
        f.readThrows = situation == QLatin1String("readThrows");
        auto n = f.notifier();
        awaitFuture(n->previewBaptismBook());
        // Waits for the progress to go away and not for a final status, as the tests below also
        // require that nothing of the progress display is left, on success or on error.
        QVERIFY(QTest::qWaitFor([&] { return !n->state().progress; }, 10000));
        const PdfGeneratorState &s = n->state();
        QVERIFY(!s.progressMessage);
        if (!message.isEmpty()) {
            QCOMPARE(s.status, PdfGenerationStatus::error);
            QCOMPARE(*s.errorMessage, message);
            // On an error the run has to stop before the list generator is called.
            QVERIFY(!f.handedList);
            return;
        }
        QVERIFY(f.handedList);
        QCOMPARE(f.handedList->count(), 4);
        QCOMPARE(f.handedList->parishName, QStringLiteral("Parafia pw. św. Józefa"));
        // Put together from three fields: the street, then postal code and city after a comma.
        QCOMPARE(f.handedList->parishAddress, QStringLiteral("ul. Kościelna 5, 30-001 Kraków"));
        QCOMPARE(*f.handedList->diocese, QStringLiteral("krakowska"));
        QCOMPARE(*s.title, QStringLiteral("Lista Chrztów"));
        QCOMPARE(s.status, PdfGenerationStatus::success);
        // 0.0, 0.2, 0.5 and 0.7 while it runs, in this order.
        QList<double> steps;
        // Entries without a value and repeats are skipped, so 0.5, 0.7, 0.7 and an empty one come
        // out as 0.5, 0.7. Repeats can arise because the handover notes the current progress once
        // more.
        for (const auto &p : f.progressSeen)
            if (p && (steps.isEmpty() || steps.last() != *p))
                steps << *p;
        QCOMPARE(steps, (QList<double>{0.0, 0.2, 0.5, 0.7}));
    }
};

SORVIA_TEST(HolderRegisterBooksTest)
#include "test_holder_register_books.moc"
