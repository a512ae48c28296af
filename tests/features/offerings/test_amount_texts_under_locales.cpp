/*
 * Runs one set of amount checks under several C locales, because a decimal comma taken from the
 * locale could slip into stored or exported numbers. The data function supplies the locale names;
 * the test sets one, then goes through the number helpers, both CSV builders and the PDF report
 * with the same 150.5. CSV texts are expected with a point and displayed amounts with a comma,
 * whichever locale is set.
 */
#include "base/utils/fixed_decimal.h"
#include "base/utils/money_format.h"
#include "features/offerings/data/datasources/offering_csv_datasource.h"
#include "features/offerings/data/datasources/offering_pdf_generator.h"
#include "support/c_locale.h"
#include "support/pdf_tools.h"
#include "support/registry.h"

#include <QTest>

using namespace offerings;

// Every amount the program writes, shows or parses reads the same whatever the C library's
// locale is: Qt sets that locale from the environment (a decimal "," under pl_PL and it_IT).
class TestAmountTextsUnderLocales : public QObject {
    Q_OBJECT
private slots:
    void sameTextsUnderEveryLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        for (const char *name : {"C.UTF-8", "pl_PL.UTF-8", "en_US.UTF-8", "it_IT.UTF-8"})
            QTest::newRow(name) << QByteArray(name);
    }
    void sameTextsUnderEveryLocale()
    {
        QFETCH(QByteArray, locale);
        const ScopedCLocale set(locale.constData());
        // A missing locale fails the row instead of skipping it; otherwise the checks would run
        // under the wrong locale and prove nothing.
        QVERIFY2(set.ok(), "the locale is missing: scripts/setup.sh generates it");
        // The shown forms carry no-break spaces where these have blanks.
        auto shown = [](QString text) { return text.replace(QLatin1Char(' '), QChar(0x00A0)); };

        QCOMPARE(fixedDecimal(150.5, 2), QStringLiteral("150.50"));
        // 0.125 is exact in binary, so this is a true tie: it goes away from zero to 0.13, where
        // rounding to even would give 0.12.
        QCOMPARE(fixedDecimal(0.125, 2), QStringLiteral("0.13"));
        QCOMPARE(fixedDecimal(-2.5, 0), QStringLiteral("-3"));
        // A negative amount that rounds to nothing loses its sign, so no "-0.00" appears.
        QCOMPARE(fixedDecimal(-0.004, 2), QStringLiteral("0.00"));
        QCOMPARE(fixedDecimal(1234567.891, 1), QStringLiteral("1234567.9"));
        QCOMPARE(fixedDecimal(9.995, 2), QStringLiteral("9.99")); // 9.995 is stored just below
        QCOMPARE(formatGroupedDecimal(12345, 0), shown(QStringLiteral("12 345")));
        QCOMPARE(formatPln(150.5), shown(QStringLiteral("150,50 zł")));
        QCOMPARE(formatPln(1234.5), shown(QStringLiteral("1 234,50 zł")));
        QCOMPARE(formatPln(250), shown(QStringLiteral("250,00 zł")));
        QCOMPARE(formatPln(0), shown(QStringLiteral("0,00 zł")));
        QCOMPARE(parseDecimalAmount(QStringLiteral("150,50")), std::optional<double>(150.5));
        QCOMPARE(parseDecimalAmount(QStringLiteral("150.50")), std::optional<double>(150.5));

        OfferingEntity o;
        o.amount = 150.5;
        o.offeringDate = QDateTime(QDate(2024, 5, 3), QTime(12, 0));
        // Index 1 is the first row after the header. The offering has no category, hence "Bez
        // kategorii".
        const QStringList csv = OfferingCsvDatasource::buildCsvString({o}, {}).split(QLatin1Char('\n'));
        QVERIFY2(csv.value(1).startsWith(QStringLiteral("03.05.2024;Bez kategorii;150.50;PLN;")), qPrintable(csv.value(1)));
        const QString summary = OfferingCsvDatasource::buildSummaryCsvString(
            {{QStringLiteral("Taca niedzielna"), 150.5}}, {{QStringLiteral("cash"), 150.5}}, o.offeringDate,
            o.offeringDate, 150.5);
        QVERIFY2(summary.contains(QStringLiteral("Taca niedzielna;150.50")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("RAZEM;150.50")), qPrintable(summary));

        OfferingReportInput report;
        report.parishName = QStringLiteral("Parafia św. Anny");
        report.start = report.end = o.offeringDate;
        report.total = 150.5;
        report.byCategory = {{QStringLiteral("Taca niedzielna"), 150.5}};
        report.byPaymentMethod = {{QStringLiteral("cash"), 150.5}};
        report.offerings = {o};
        // The pages are checked as extracted text, with no-break spaces turned into blanks so that
        // the expected texts can be typed plainly.
        QStringList pages = pdf_tools::pages(OfferingPdfGenerator::generateReport(report));
        QCOMPARE(pages.size(), 2);
        for (QString &page : pages)
            page.replace(QChar(0x00A0), QLatin1Char(' '));
        // At least three, since the report got the amount as its total, under one category and
        // under one payment method.
        QVERIFY2(pages.at(0).count(QStringLiteral("150,50 zł")) >= 3, qPrintable(pages.at(0)));
        // The single category holds 150.5 of 150.5, and the percentage keeps a point although the
        // amounts beside it have a comma.
        QVERIFY2(pages.at(0).contains(QStringLiteral("100.0%")), qPrintable(pages.at(0)));
        QVERIFY2(pages.at(1).contains(QStringLiteral("150,50 zł")), qPrintable(pages.at(1)));
    }
};

SORVIA_TEST(TestAmountTextsUnderLocales)
#include "test_amount_texts_under_locales.moc"
