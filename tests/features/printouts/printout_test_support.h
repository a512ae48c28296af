/*
 * Runs a printout generator to its end and gives a test both the finished PDF and the layout it
 * was drawn from. An observer installed at program start copies each layout reported to it into
 * one shared slot, and generated() reads that slot once the bytes have arrived. Because the slot
 * holds a single layout, printouts have to be made one after another. The rest supplies input and
 * lookups: a sample parish, flat images and a search for the page of a line.
 */
#pragma once

#include "core/pdf/pdf_display_list.h"
#include "core/domain/parish_configuration.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"
#include "features/printouts/presentation/services/printout_assets_loader.h"
#include "support/await_future.h"
#include "support/pdf_tools.h"

#include <QBuffer>
#include <QDir>
#include <QMutex>
#include <QTemporaryDir>

// A small one-colour PNG.
inline QByteArray pngBytes(QColor colour, int w = 8, int h = 8)
{
    // PNG loses nothing, so a pixel read back after decoding can be compared with the colour given
    // here.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs a generator and keeps both its bytes and what it laid out.
struct GeneratedPrintout {
    // The bytes answer questions about the real file, such as page sizes; the layout answers
    // questions about lines, positions and images before they were written out.
    QByteArray bytes;
    pdf::DisplayList layout;

    QStringList lines() const { return layout.lines(); }
    // The whole line must equal the text. For part of a line use find(), whose null result means
    // that nothing matched.
    bool has(const QString &line) const { return lines().contains(line); }
    const pdf::TextRun *find(const QString &needle) const { return layout.find(needle); }
    // Reads the text back out of the PDF and drops white space, so expected strings must be
    // written without spaces too, as in "Imięojca".
    QString extracted() const { return pdf_tools::withoutSpaces(pdf_tools::text(bytes)); }
};

// The generators compose on a worker; the observer, set once before any test runs, keeps
// the last layout.
struct LastLayout {
    // Guards the list, which a worker writes and the test thread reads.
    QMutex mutex;
    pdf::DisplayList list;
    LastLayout()
    {
        // The observer captures `this`, so the object has to stay where it is for as long as
        // printouts are made. The static in instance() sees to that.
        certificate_skeleton::setLayoutObserver([this](const pdf::DisplayList &l) {
            QMutexLocker lock(&mutex);
            list = l;
        });
    }
    static LastLayout &instance()
    {
        static LastLayout last;
        return last;
    }
};
// Initialising this constant calls instance() before main runs a test, which installs the
// observer. The comma expression merely gives the constant a value, and `inline` keeps it to one
// per program.
inline const bool lastLayoutInstalled = (LastLayout::instance(), true);

// Kept for looking at: SORVIA_PRINTOUT_DUMP_DIR collects PDFs handed in here.
inline void dumpPrintout(const QString &name, const QByteArray &bytes)
{
    const QString dump = qEnvironmentVariable("SORVIA_PRINTOUT_DUMP_DIR");
    if (dump.isEmpty())
        return;
    // Creates missing parent folders as well. A file of the same name is overwritten, and one that
    // cannot be opened is skipped without failing the test.
    QDir().mkpath(dump);
    QFile f(QDir(dump).filePath(name + QStringLiteral(".pdf")));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline GeneratedPrintout generated(QFuture<QByteArray> future)
{
    GeneratedPrintout out;
    // The wait has to come before the layout is read: while the future is unfinished, the slot may
    // still hold the previous printout.
    out.bytes = awaitFuture(future, 30000);
    QMutexLocker lock(&LastLayout::instance().mutex);
    out.layout = LastLayout::instance().list;
    // Kept for looking at: SORVIA_PRINTOUT_DUMP_DIR collects every generated PDF.
    if (const QString dump = qEnvironmentVariable("SORVIA_PRINTOUT_DUMP_DIR"); !dump.isEmpty()) {
        // Counts the dumped files of this process, so their names sort in the order they were
        // made.
        static int n = 0;
        QDir().mkpath(dump);
        // With the counter at 3, the row "office card pl" of formatPagesAndTitles gives
        // "003_formatPagesAndTitles_office_card_pl.pdf". Without a data row the name ends after
        // the function.
        QFile f(QDir(dump).filePath(QStringLiteral("%1_%2.pdf").arg(++n, 3, 10, QLatin1Char('0')).arg(QString::fromLatin1(QTest::currentDataTag()).isEmpty() ? QString::fromLatin1(QTest::currentTestFunction()) : QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('_') + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')))));
        if (f.open(QIODevice::WriteOnly))
            f.write(out.bytes);
    }
    return out;
}

// A parish with address, contacts and, optionally, a logo and signature as local files.
struct PrintoutParish {
    // The folder is deleted together with this object, so a parish with images has to outlive
    // every generator that reads its files.
    QTemporaryDir dir;
    ParishConfiguration configuration;

    explicit PrintoutParish(bool withImages = false)
    {
        configuration.id = QStringLiteral("parish-1");
        configuration.name = QStringLiteral("Parafia pw. św. Józefa");
        configuration.addressStreet = QStringLiteral("ul. Kościelna 5");
        configuration.addressPostalCode = QStringLiteral("30-001");
        configuration.addressCity = QStringLiteral("Kraków");
        configuration.phoneNumber = QStringLiteral("12 111 22 33");
        configuration.email = QStringLiteral("kancelaria@parafia.pl");
        configuration.website = QStringLiteral("parafia.pl");
        // Without images both paths stay unset, which is how the tests reach the fallbacks for a
        // missing logo and signature.
        if (withImages) {
            QImage logo(120, 120, QImage::Format_ARGB32);
            logo.fill(QColor(0x10, 0x2C, 0x57));
            logo.save(dir.filePath(QStringLiteral("logo.png")));
            QImage signature(300, 100, QImage::Format_ARGB32);
            signature.fill(Qt::transparent);
            // Draws a wavy line on a transparent ground. The height stays between 30 and 70 of the
            // 100 rows: at x = 30 the sine of 2 is about 0.91, which gives 50 + 18 = 68.
            for (int x = 20; x < 280; ++x)
                signature.setPixelColor(x, 50 + int(20 * std::sin(x / 15.0)), Qt::darkBlue);
            signature.save(dir.filePath(QStringLiteral("signature.png")));
            configuration.logoPath = dir.filePath(QStringLiteral("logo.png"));
            configuration.signaturePath = dir.filePath(QStringLiteral("signature.png"));
        }
    }
};

// The first run of the layout whose text is exactly `text`, its page number.
inline int pageOfLine(const pdf::DisplayList &list, const QString &text)
{
    // Pages count from zero, and -1 means that no run has this text. When the text stands on
    // several pages the first one wins, so a result of 0 says nothing about later pages.
    for (int p = 0; p < list.pages.size(); ++p)
        for (const pdf::TextRun &t : list.pages[p].texts())
            if (t.text == text)
                return p;
    return -1;
}
