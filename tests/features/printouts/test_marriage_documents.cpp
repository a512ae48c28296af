/*
 * Renders the marriage certificate and the marriage notification from one sample act and checks
 * them in Polish and Latin. The first test reads the text back from the PDF and walks through the
 * expected titles in order on a single A4 page. The second empties fields of the act and counts
 * what appears instead: dashes and default texts on the certificate, dotted lines on the
 * notification. It carries the same reduced act from the first document to the second, so the
 * later counts depend on the fields emptied earlier.
 */
#include "features/printouts/presentation/services/marriage_certificate_generator.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

namespace {

// The unnamed namespace gives these helpers internal linkage, so functions of the same name in
// other source files of the program do not clash with them.
db::DateTime day(int y, int m, int d) { return db::DateTime(QDateTime(QDate(y, m, d), QTime(10, 0))); }

// wifeReligion and certificateNumber stay unset. A test takes its own copy and empties what it
// needs; expected strings such as 17.08.2024 follow from the values here.
marriages::Marriage marriage()
{
    marriages::Marriage m;
    m.husbandFirstName = QStringLiteral("Michał");
    m.husbandLastName = QStringLiteral("Kowal");
    m.husbandReligion = QStringLiteral("Rzymskokatolickie");
    m.husbandBirthDate = day(1994, 4, 2);
    m.husbandBirthPlace = QStringLiteral("Tarnów");
    m.wifeFirstName = QStringLiteral("Julia");
    m.wifeLastName = QStringLiteral("Nowicka");
    m.wifeBirthDate = day(1996, 9, 15);
    m.wifeBirthPlace = QStringLiteral("Kraków");
    m.marriageDate = day(2024, 8, 17);
    m.marriagePlace = QStringLiteral("Kościół pw. św. Józefa");
    m.priestPerforming = QStringLiteral("ks. Adam Nowak");
    m.husbandWitnessName = QStringLiteral("Piotr Kowal");
    m.wifeWitnessName = QStringLiteral("Anna Nowicka");
    m.notes = QStringLiteral("Ślub konkordatowy.");
    return m;
}

// Every name other than "marriage" yields the notification.
QFuture<QByteArray> make(const QString &document, const ParishConfiguration &p, const QString &language)
{
    if (document == QLatin1String("marriage"))
        return MarriageCertificateGenerator::generate(marriage(), p, language);
    return MarriageNotificationGenerator::generate(marriage(), p, language);
}

} // namespace

class MarriageDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // today is a replaceable function: code that asks it for the date gets 3 May 2025,
        // whatever the clock says.
        PrintoutFormatter::today = [] { return QDate(2025, 5, 3); };
        PrintoutAssetsLoader::clearCaches();
    }

    void onePageA4WithTitlesInOrder_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("inOrder"); // without white space
        QTest::newRow("marriage pl") << "marriage" << "pl"
                                     << QStringList{"ŚWIADECTWOŚLUBU", "TestimoniumMatrimonii", "Imię(imiona)inazwiskomęża",
                                                    "Wyznanie", "Dataurodzeniamęża", "Imię(imiona)inazwiskożony",
                                                    "Dataimiejsceślubu", "Kapłanasystujący", "Świadekmęża", "Świadekżony",
                                                    "Uwagizksięgiparafialnej", "Podpisproboszcza"};
        // In Latin the two titles change places, with Testimonium Matrimonii first, while the
        // label of the husband's name is still expected in Polish.
        QTest::newRow("marriage la") << "marriage" << "la"
                                     << QStringList{"TestimoniumMatrimonii", "ŚWIADECTWOŚLUBU", "Imię(imiona)inazwiskomęża"};
        QTest::newRow("notification pl") << "notification" << "pl"
                                         << QStringList{"ZAWIADOMIENIEOZAWARCIUMAŁŻEŃSTWA", "Uprzejmiezawiadamiam",
                                                        "DANEKANONICZNE", "MĄŻ/SPONSUS", "ŻONA/SPONSA", "Imięinazwisko",
                                                        "Dataurodzenia", "Dataimiejscechrztu", "Nraktuchrztu",
                                                        "Datazawarciaślubu", "Uprzejmieproszę", "Podpisproboszcza",
                                                        "ODCINEKZWROTNYPOTWIERDZENIAADNOTACJI", "OdnotowanowKsiędze",
                                                        "Pieczęćparafii"};
        QTest::newRow("notification la") << "notification" << "la"
                                         << QStringList{"NotificatiodeMatrimonioContracto", "ReverendoDomino", "NOTITIA",
                                                        "SPONSUS(MĄŻ)", "SPONSA(ŻONA)", "Nomenetcognomen",
                                                        "Numerusactorumbapt.", "Quaesumus", "Parochus",
                                                        "ODCINEKZWROTNYPOTWIERDZENIAADNOTACJI", "InLibroBaptizatorum",
                                                        "Sigillumparoeciae"};
    }
    void onePageA4WithTitlesInOrder()
    {
        QFETCH(QString, document);
        QFETCH(QString, language);
        QFETCH(QStringList, inOrder);
        PrintoutParish parish(true);
        const GeneratedPrintout out = generated(make(document, parish.configuration, language));
        const QList<QSizeF> sizes = pdf_tools::pageSizes(out.bytes);
        QCOMPARE(sizes.size(), 1);
        // A4 is about 595.28 by 841.89 points, so one point of tolerance covers rounding on either
        // side.
        QVERIFY(qAbs(sizes[0].width() - 595) <= 1 && qAbs(sizes[0].height() - 842) <= 1);
        const QString text = out.extracted();
        qsizetype at = 0;
        for (const QString &expected : inOrder) {
            // Each search starts behind the previous match, so a title that stands only earlier in
            // the text fails. "ŚWIADECTWOŚLUBU" has 15 letters: found at 0, it lets the next title
            // begin at 15 at the earliest.
            const qsizetype found = text.indexOf(expected, at);
            QVERIFY2(found >= 0, qPrintable(expected + QStringLiteral(" after ") + text.mid(at, 80)));
            at = found + expected.size();
        }
        // The last checklist item, read out of place by text extraction, is there too.
        if (document == QLatin1String("consent"))
            QVERIFY(text.contains(language == QLatin1String("la") ? QStringLiteral("Viaticum(Wiatyk)") : QStringLiteral("Wiatyk")));
        // The footer's product line stays inside the page: nothing ran over.
        const pdf::TextRun *product = out.find(QStringLiteral("Dokument wygenerowany"));
        // y grows down the page, so the lower edge of this line has to lie above 826, which leaves
        // more than 16 points to the page's end.
        QVERIFY(product->bounds().bottom() < 842 - 16);
    }

    void marriageFallbacks()
    {
        PrintoutParish parish;
        marriages::Marriage m = marriage();
        // The husband's religion is absent and the wife's is an empty string. Exactly one line
        // "Rzymskokatolickie" is expected below, so the default stands in for one of the two and
        // not for both.
        m.husbandReligion.reset();
        m.wifeReligion = QString();
        m.husbandBirthDate.reset();
        m.wifeBirthPlace.reset();
        // With no place in the act, the parish's name is expected after the date instead.
        m.marriagePlace.reset();
        m.priestPerforming.reset();
        m.husbandWitnessName.reset();
        // A single space counts as no notes, and the certificate prints "Brak uwag w księdze".
        m.notes = QStringLiteral(" ");
        const GeneratedPrintout out = generated(MarriageCertificateGenerator::generate(m, parish.configuration));
        QCOMPARE(out.lines().count(QStringLiteral("Rzymskokatolickie")), 1);
        QVERIFY(out.has(QStringLiteral("17.08.2024, Parafia pw. św. Józefa")));
        // count compares whole lines, so a hyphen inside other text does not add to the four.
        QCOMPARE(out.lines().count(QStringLiteral("-")), 4); // birth date, birth place, priest, witness
        QVERIFY(out.has(QStringLiteral("Brak uwag w księdze")));
        // The last argument, false, drops the notes section together with its heading.
        QVERIFY(!generated(MarriageCertificateGenerator::generate(m, parish.configuration, QStringLiteral("pl"), false))
                     .find(QStringLiteral("Uwagi z księgi")));

        // m still lacks all that was emptied above. A cleared first name and a last name of one
        // space count together as a missing name, so the wife's first row gets dots as well.
        m.wifeFirstName.clear();
        m.wifeLastName = QStringLiteral(" ");
        const GeneratedPrintout note = generated(MarriageNotificationGenerator::generate(m, parish.configuration));
        const QString dots(40, QLatin1Char('.'));
        // Row 1 of the wife, row 2 of the husband, rows 3 and 4 of both.
        QCOMPARE(note.lines().count(dots), 1 + 1 + 4);
        QCOMPARE(note.lines().count(QStringLiteral("17.08.2024")), 2);
        QVERIFY(!note.find(QStringLiteral("Kościół")));
        QVERIFY(!note.find(QStringLiteral("Piotr Kowal")));
        const pdf::TextRun *cut = note.find(QStringLiteral("ODCINEK ZWROTNY"));
        const pdf::TextRun *signature = note.find(QStringLiteral("Podpis proboszcza"));
        // A smaller y is higher on the page: the signature has to stand above the heading of the
        // return slip, and the label for the parish seal below it.
        QVERIFY(signature->origin.y() < cut->origin.y());
        QVERIFY(note.layout.pages.first().find(QStringLiteral("Pieczęć parafii"))->origin.y() > cut->origin.y());
    }

};

SORVIA_TEST(MarriageDocumentsTest)
#include "test_marriage_documents.moc"
