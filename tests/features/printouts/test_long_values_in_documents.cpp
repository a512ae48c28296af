#include "features/printouts/presentation/services/baptism_certificate_generator.h"
#include "features/printouts/presentation/services/funeral_certificate_generator.h"
#include "features/printouts/presentation/services/marriage_certificate_generator.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

namespace {

// A 2 000-character name in one word, and a place of many words.
const QString longName = QStringLiteral("Maksymilian").repeated(182);
const QString longPlace = QStringLiteral("Łódź Wielka ").repeated(167);

db::DateTime day(int y, int m, int d) { return db::DateTime(QDateTime(QDate(y, m, d), QTime(10, 0))); }

baptisms::Baptism baptism()
{
    baptisms::Baptism b;
    b.baptismNumber = QStringLiteral("12/2024");
    b.baptizedFirstName = longName;
    b.baptizedLastName = QStringLiteral("Wójcik");
    b.baptismDate = day(2024, 5, 12);
    b.birthDate = day(2024, 3, 1);
    b.birthPlace = longPlace;
    b.notes = longPlace;
    return b;
}

QFuture<QByteArray> make(const QString &document, const ParishConfiguration &p)
{
    if (document == QLatin1String("baptism certificate"))
        return BaptismCertificateGenerator::generate(baptism(), p);
    if (document == QLatin1String("office card"))
        return BaptismOfficeCardGenerator::generate(baptism(), p);
    if (document == QLatin1String("marriage certificate")) {
        marriages::Marriage m;
        m.husbandFirstName = longName;
        m.husbandLastName = QStringLiteral("Kowal");
        m.husbandBirthPlace = longPlace;
        m.wifeFirstName = QStringLiteral("Julia");
        m.wifeLastName = QStringLiteral("Nowicka");
        m.marriageDate = day(2024, 8, 17);
        m.marriagePlace = longPlace;
        return MarriageCertificateGenerator::generate(m, p);
    }
    funerals::Funeral f;
    f.deceasedFirstName = longName;
    f.deceasedLastName = QStringLiteral("Wróbel");
    f.birthPlace = longPlace;
    f.deathDate = day(2024, 11, 2);
    f.funeralDate = day(2024, 11, 6);
    f.burialPlace = longPlace;
    return FuneralCertificateGenerator::generate(f, p);
}

} // namespace

class LongValuesInDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { PrintoutAssetsLoader::clearCaches(); }

    void aValueThatDoesNotFitIsMarkedAndStaysOnThePage_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("baptism certificate") << "baptism certificate";
        QTest::newRow("office card") << "office card";
        QTest::newRow("marriage certificate") << "marriage certificate";
        QTest::newRow("funeral certificate") << "funeral certificate";
    }
    void aValueThatDoesNotFitIsMarkedAndStaysOnThePage()
    {
        QFETCH(QString, document);
        PrintoutParish parish;
        const GeneratedPrintout out = generated(make(document, parish.configuration));
        QCOMPARE(out.layout.pages.size(), 1);

        // What a reader of the file gets: the start of each value, then the mark of the cut.
        const QString text = pdf_tools::text(out.bytes);
        QVERIFY2(text.contains(QStringLiteral("Maksymilian")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("Łódź Wielka")));
        QVERIFY2(QRegularExpression(QStringLiteral("Maksymilian[A-Za-z]*…")).match(text).hasMatch(), qPrintable(text.mid(text.indexOf(QStringLiteral("Maksym")) - 40, 300)));
        QVERIFY2(QRegularExpression(QStringLiteral("(Łódź|Wielka|Ł|Łó|Łód|W|Wi|Wie|Wiel|Wielk) ?…")).match(text).hasMatch(),
                 "the cut place ends with the mark");
        QVERIFY(text.count(QStringLiteral("Maksymilian")) < 182);

        // Nothing is drawn outside the page box.
        const pdf::DisplayPage &page = out.layout.pages.first();
        const QRectF box(QPointF(0, 0), page.size);
        for (const pdf::TextRun &run : page.texts()) {
            if (!run.transform.isIdentity())
                continue;
            QVERIFY2(box.contains(run.bounds()), qPrintable(run.text.left(60)));
        }
    }
};

SORVIA_TEST(LongValuesInDocumentsTest)
#include "test_long_values_in_documents.moc"
