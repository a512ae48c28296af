/*
 * Checks which fonts the PDF helper hands out when the font files are present and when they are
 * not. With the files, the faces are embedded and later requests come from memory. Without them
 * the standard Helvetica names are used and nothing is read.
 */
#include "base/utils/asset_paths.h"
#include "base/utils/safe_pdf_font_helper.h"
#include "support/registry.h"

#include <QFontInfo>
#include <QPdfWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

class SafePdfFontHelperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedFacesServeAllSlotsAndAreReadOnce()
    {
        SafePdfFontHelper fonts(QDir(qEnvironmentVariable("SORVIA_SOURCE_DIR")).filePath(QStringLiteral("assets")));
        // The pair comes back with the bold face first, so swapping the names would swap the
        // fonts.
        const auto [bold, regular] = fonts.loadFonts();
        QVERIFY(regular.embedded);
        QVERIFY(bold.embedded);
        QVERIFY(bold.bold);
        QVERIFY(regular.source.endsWith(QStringLiteral("DejaVuSans.ttf")));
        QVERIFY(bold.source.endsWith(QStringLiteral("DejaVuSans-Bold.ttf")));
        const PdfFont italic = fonts.loadItalicFont();
        // The italic slot is served by the upright regular face, and its italic flag has to say
        // so.
        QCOMPARE(italic.source, regular.source);
        QVERIFY(!italic.italic);
        // The count is taken after every slot has been loaded once, so any later read shows as a
        // difference.
        const int reads = fonts.fileReads();
        QCOMPARE(fonts.loadRegularFont(), regular);
        QCOMPARE(fonts.loadBoldFont(), bold);
        QCOMPARE(fonts.loadItalicFont(), italic);
        QCOMPARE(fonts.fileReads(), reads);

        // The face draws Polish letters into a PDF.
        QFontInfo info(regular.font(12));
        // QFontInfo reports the font really in use, so an equal family name means that Qt did not
        // substitute another.
        QCOMPARE(info.family(), regular.family);
        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath(QStringLiteral("p.pdf")));
        QPainter p(&pdf);
        p.setFont(regular.font(12));
        p.drawText(100, 100, QStringLiteral("Zażółć gęślą jaźń"));
        // The painter has to finish before the size is checked, as the document is completed only
        // then.
        QVERIFY(p.end());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("p.pdf"))).size() > 1000);
    }

    void withoutShippedFilesTheStandardFontsServe()
    {
        QTemporaryDir empty;
        SafePdfFontHelper fonts(empty.path());
        QCOMPARE(fonts.loadRegularFont().source, QStringLiteral("Helvetica"));
        QCOMPARE(fonts.loadBoldFont().source, QStringLiteral("Helvetica-Bold"));
        const PdfFont italic = fonts.loadItalicFont();
        QCOMPARE(italic.source, QStringLiteral("Helvetica-Oblique"));
        // Here the slot has a true oblique face, so the flag is the opposite of the embedded case.
        QVERIFY(italic.italic);
        QVERIFY(!italic.embedded);
        QCOMPARE(fonts.fileReads(), 0);
    }

    void assetsAreCopiedBesideTheModule()
    {
        // This looks where the running module finds its assets, not in the source tree used by the
        // first test.
        QVERIFY(QFileInfo::exists(assetPath(SafePdfFontHelper::regularFontFile())));
        QVERIFY(QFileInfo::exists(assetPath(SafePdfFontHelper::boldFontFile())));
    }
};
SORVIA_TEST(SafePdfFontHelperTest)
#include "test_safe_pdf_font_helper.moc"
