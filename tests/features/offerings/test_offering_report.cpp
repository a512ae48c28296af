/*
 * Checks the offering report PDF and the website status card from the outside. The report tests
 * fill an input by hand, let the generator turn it into PDF bytes and read back page texts, page
 * sizes and rendered pixels. The card tests run against a local HTTP server and wait for the
 * card's signal or outcome, because a check ends later than the constructor that starts it. The
 * rows of a _data slot feed the slot of the same name, so the column names in both must agree.
 */
#include "base/utils/money_format.h"
#include "features/offerings/data/datasources/offering_pdf_generator.h"
#include "features/offerings/presentation/widgets/website_status_card.h"
#include "support/fake_http_server.h"
#include "support/pdf_tools.h"
#include "support/registry.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace offerings;

namespace {

// Builds a May 2024 input whose summary lists are fixed and do not follow the entries: the two
// categories add up to 2000, and so do the two payment methods, whatever count or total is passed.
// A total of 2000 therefore makes the category shares sum to 100 %.
OfferingReportInput report(int offerings, double total)
{
    OfferingReportInput in;
    in.parishName = QStringLiteral("Parafia św. Anny");
    in.start = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    in.end = QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59));
    in.total = total;
    in.byCategory = {{QStringLiteral("Taca niedzielna"), 1234.5}, {QStringLiteral("Bez kategorii"), 765.5}};
    in.byPaymentMethod = {{QStringLiteral("cash"), 1500}, {QStringLiteral("gift"), 500}};
    in.categoryNames = {{QStringLiteral("c1"), QStringLiteral("Taca niedzielna")}};
    for (int i = 0; i < offerings; ++i) {
        OfferingEntity o;
        o.id = QString::number(i);
        o.amount = 10;
        // The remainder keeps the day between 1 and 28, so a larger count would still stay inside
        // May.
        o.offeringDate = QDateTime(QDate(2024, 5, 1 + i % 28), QTime(0, 0));
        // Even entries carry an id that categoryNames lacks, so the list also has rows that must
        // fall back to "Bez kategorii".
        o.categoryId = i % 2 ? QStringLiteral("c1") : QStringLiteral("unknown");
        o.description = QStringLiteral("wpis-%1").arg(i);
        o.donorName = QStringLiteral("Darczyńca");
        in.offerings << o;
    }
    return in;
}

} // namespace

class TestOfferingReport : public QObject {
    Q_OBJECT
private slots:
    void pagesOfTheReport_data()
    {
        QTest::addColumn<int>("offerings");
        QTest::addColumn<int>("pages");
        // One summary page plus 25 entries to a list page: 25 entries give 1 + 1 pages, the 26th
        // opens a third, and no entries add no list page.
        QTest::newRow("none: the summary alone") << 0 << 1;
        QTest::newRow("25: one list page") << 25 << 2;
        QTest::newRow("26: two list pages") << 26 << 3;
    }
    void pagesOfTheReport()
    {
        QFETCH(int, offerings);
        QFETCH(int, pages);
        const QByteArray pdf = OfferingPdfGenerator::generateReport(report(offerings, 2000));
        const QStringList text = pdf_tools::pages(pdf);
        QCOMPARE(text.size(), pages);
        const QList<QSizeF> sizes = pdf_tools::pageSizes(pdf);
        // 595 by 842 points is upright A4; rounding absorbs fractions of a point.
        QCOMPARE(qRound(sizes.first().width()), 595);
        QCOMPARE(qRound(sizes.first().height()), 842);
        const QString first = text.first();
        QVERIFY(first.contains(QStringLiteral("RAPORT KSIĘGI OFIAR")));
        QVERIFY(first.contains(QStringLiteral("Okres: 01.05.2024 – 31.05.2024")));
        QVERIFY(first.contains(QStringLiteral("Liczba transakcji: %1").arg(offerings)));
        QVERIFY(!first.contains(QStringLiteral("Strona")));
        // Index 0 is the summary, so list page i is page i + 1 of the document: with 26 entries, i
        // = 1 must read "(1/2)" and "Strona 2 z 3".
        for (int i = 1; i < pages; ++i) {
            QVERIFY(text.at(i).contains(QStringLiteral("Szczegółowa lista ofiar (%1/%2)").arg(i).arg(pages - 1)));
            QVERIFY(text.at(i).contains(QStringLiteral("Strona %1 z %2").arg(i + 1).arg(pages)));
            QVERIFY(!text.at(i).contains(QStringLiteral("Darczyńca"))); // the list never shows the donor
        }
        if (offerings == 26) {
            QCOMPARE(text.at(1).count(QStringLiteral("wpis-")), 25);
            QCOMPARE(text.at(2).count(QStringLiteral("wpis-")), 1);
            QVERIFY(text.at(1).contains(QStringLiteral("Bez kategorii")));
        }
    }

    void sharesAndMoney()
    {
        const QByteArray pdf = OfferingPdfGenerator::generateReport(report(1, 2000));
        const QString first = pdf_tools::pages(pdf).first();
        // 1234,50 of 2000 is 61.7 %; money carries no-break spaces.
        QVERIFY(first.contains(QStringLiteral("61.7%")));
        QVERIFY(first.contains(QStringLiteral("38.3%")));
        // The report draws "1 234,50 zł" with no-break spaces; the text tool may give them as plain ones.
        QString shown = first;
        shown.replace(QChar(0x00A0), QLatin1Char(' '));
        QVERIFY(formatPln(1234.5).contains(QChar(0x00A0)));
        QVERIFY2(shown.contains(formatPln(1234.5).replace(QChar(0x00A0), QLatin1Char(' '))), qPrintable(first));
        // "cash" is shown under its Polish name, while "gift" appears as stored.
        QVERIFY(first.contains(QStringLiteral("Gotówka")));
        QVERIFY(first.contains(QStringLiteral("gift")));
        // A period total of zero: every share 0.0 %.
        const QString zero = pdf_tools::pages(OfferingPdfGenerator::generateReport(report(0, 0))).first();
        // One share for each category row. Their amounts stay 1234.5 and 765.5, so a plain
        // division by the zero total would give infinity.
        QCOMPARE(zero.count(QStringLiteral("0.0%")), 2);

        // Rendered, the page is not blank.
        QTemporaryDir dir;
        const QString path = pdf_tools::writeTemp(dir, pdf);
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("p"))});
        QVERIFY(render.waitForFinished(60000));
        // pdftoppm adds .png to the prefix "p"; if it wrote nothing, the image is null. At 40 dpi
        // an A4 page is about 331 by 468 pixels.
        const QImage page(dir.filePath(QStringLiteral("p.png")));
        QVERIFY(!page.isNull());
        // White, grey and black have equal red and blue and do not count; every second pixel of
        // every second row is sampled.
        int coloured = 0;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2)
                if (page.pixelColor(x, y).blue() > page.pixelColor(x, y).red() + 60)
                    ++coloured;
        QVERIFY(coloured > 20); // the heading and the header rows in the report's blue
    }

    void websiteCard_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("200") << 200 << false << "POŁĄCZONO";
        QTest::newRow("redirect") << 302 << false << "POŁĄCZONO";
        QTest::newRow("404") << 404 << false << "BŁĄD POŁĄCZENIA";
        QTest::newRow("500") << 500 << false << "BŁĄD POŁĄCZENIA";
        // The status is a good one here, so the error text must come from the silence.
        QTest::newRow("no answer in time") << 200 << true << "BŁĄD POŁĄCZENIA";
    }
    void websiteCard()
    {
        QFETCH(int, status);
        QFETCH(bool, silent);
        QFETCH(QString, shown);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.route("HEAD", QStringLiteral("/"), [status, silent](const FakeHttpRequest &) {
            FakeHttpResponse r;
            r.status = status;
            r.silent = silent;
            return r;
        });
        // Declared before the card, so the card is destroyed first and the manager it was given
        // outlives it.
        QNetworkAccessManager network;
        WebsiteStatusCard card(server.baseUrl() + QStringLiteral("/"), network, 300);
        QVERIFY(card.isChecking());
        QSignalSpy checked(&card, &WebsiteStatusCard::checked);
        QVERIFY(checked.wait(20000));
        QCOMPARE(card.statusText(), shown);
        QVERIFY(!card.isChecking());
        // One request in each row, the redirect and the failures included: no second try.
        QCOMPARE(server.requestsTo(QStringLiteral("/")).size(), 1);
    }

    void websiteAddress()
    {
        QCOMPARE(WebsiteStatusCard::requestUrl(QStringLiteral("parafia.pl")), QStringLiteral("https://parafia.pl"));
        QCOMPARE(WebsiteStatusCard::requestUrl(QStringLiteral("http://parafia.pl")), QStringLiteral("http://parafia.pl"));
        QNetworkAccessManager network;
        WebsiteStatusCard none(std::nullopt, network);
        QVERIFY(!none.isChecking());
        QVERIFY(none.isHidden());
        // An address without a host cannot be reached. The outcome is polled, so it does not
        // matter how early the failure is reported.
        WebsiteStatusCard broken(QStringLiteral("http://"), network, 300);
        QTRY_COMPARE_WITH_TIMEOUT(broken.outcome(), WebsiteStatusCard::Outcome::failed, 20000);
        QVERIFY(!broken.isChecking());
    }
};

SORVIA_TEST(TestOfferingReport)
#include "test_offering_report.moc"
