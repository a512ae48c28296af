/*
 * Checks the parts of the program that are opened on first use: that a symbol resolves from a
 * library in the module's folder, that a failure gives a readable message, and that the main
 * module does not itself ask the loader for the libraries those parts need. The last point is
 * checked on Linux by reading the module's ELF section headers directly. The widget tests then go
 * through the same mechanism from the user's side, once with a library that is missing and once
 * with the PDF pane.
 */
#include "base/config/asset_store.h"
#include "base/platform/deferred_library.h"
#include "kit/widgets/deferred_widget.h"
#include "base/providers/provider_container.h"
#include "features/printouts/presentation/widgets/pdf_document_frame.h"
#include "support/registry.h"

#include <QFile>

#include <cstring>
#include <QLabel>
#include <QTest>

#if defined(Q_OS_LINUX)
#include <elf.h>

namespace {

// The libraries an ELF shared object asks the loader for (its DT_NEEDED entries).
QStringList neededLibraries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Offsets are absolute in the file. A read past the end gives fewer bytes than asked, so the
    // size of the result has to be looked at before it is used.
    const auto read = [&file](qint64 offset, qint64 size) {
        file.seek(offset);
        return file.read(size);
    };
    Elf64_Ehdr header{};
    const QByteArray head = read(0, sizeof header);
    // The size is tested first, so the class byte is known to be there when it is read. The
    // structures below are the 64-bit ones, so a 32-bit object gives an empty list.
    if (head.size() != sizeof header || !head.startsWith(ELFMAG) || head.at(EI_CLASS) != ELFCLASS64)
        return {};
    // Copied rather than cast, because the bytes of a QByteArray carry no promise of the alignment
    // the structure needs.
    std::memcpy(&header, head.constData(), sizeof header);
    const QByteArray table = read(qint64(header.e_shoff), qint64(header.e_shnum) * header.e_shentsize);
    const auto section = [&table, &header](int index) {
        Elf64_Shdr s{};
        // The step between headers is the size the file states, not sizeof: with 64-byte entries,
        // index 3 starts at byte 192.
        std::memcpy(&s, table.constData() + qsizetype(index) * header.e_shentsize, sizeof s);
        return s;
    };
    QStringList needed;
    for (int i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC)
            continue;
        // For a dynamic section, sh_link is the index of the string table that its name offsets
        // point into.
        const Elf64_Shdr strings = section(int(dynamic.sh_link));
        const QByteArray names = read(qint64(strings.sh_offset), qint64(strings.sh_size));
        const QByteArray entries = read(qint64(dynamic.sh_offset), qint64(dynamic.sh_size));
        // The condition asks for a whole entry to be left, so a cut-off tail is ignored: with
        // 16-byte entries, 40 bytes give two rounds.
        for (qsizetype at = 0; at + qsizetype(sizeof(Elf64_Dyn)) <= entries.size(); at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            std::memcpy(&entry, entries.constData() + at, sizeof entry);
            // d_val is an offset into the string table, not a pointer. An offset beyond the table
            // is skipped; otherwise the name runs from there to its terminating zero.
            if (entry.d_tag == DT_NEEDED && qsizetype(entry.d_un.d_val) < names.size())
                needed << QString::fromLatin1(names.constData() + entry.d_un.d_val);
        }
    }
    return needed;
}

} // namespace
#endif

class DeferredLibraryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolvesOnlyWhatIsBesideTheModule_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<QString>("error"); // empty: resolved

        QTest::newRow("present") << "app_pdf" << QByteArray("sorvia_pdf_document_frame") << QString();
        QTest::newRow("realtime socket") << "app_websocket" << QByteArray("sorvia_realtime_socket") << QString();
        QTest::newRow("backup archive") << "app_zip" << QByteArray("sorvia_backup_zip_decode") << QString();
        QTest::newRow("no such library")
            << "app_missing" << QByteArray("sorvia_pdf_document_frame")
            << "Nie można otworzyć składnika programu „app_missing.so”. Zainstaluj program ponownie.";
        QTest::newRow("no such entry") << "app_pdf" << QByteArray("sorvia_missing")
                                       << "Składnik programu „app_pdf.so” jest niezgodny z programem. Zainstaluj "
                                          "program ponownie.";
        // A name is looked up in the module's folder only, never as a path.
        QTest::newRow("system library by name") << "libm" << QByteArray("cos")
                                                 << "Nie można otworzyć składnika programu „libm.so”. Zainstaluj "
                                                    "program ponownie.";
    }
    void resolvesOnlyWhatIsBesideTheModule()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, symbol);
        QFETCH(QString, error);
        const std::expected<void *, QString> address = deferred_library::resolve(library, symbol.constData());
        // The error column doubles as the expected outcome: an empty text means the symbol must
        // resolve, and any other text must match the message exactly.
        QCOMPARE(address.has_value(), error.isEmpty());
        if (!address)
            QCOMPARE(address.error(), error);
        else
            QVERIFY(*address);
    }

    // What a part opened on first use needs is not loaded with the module: a call into one of
    // those libraries from the module itself would put it back on the start's load list.
    void theModuleNeedsNoneOfThePartsLibraries()
    {
#if defined(Q_OS_LINUX)
        const QStringList needed = neededLibraries(AssetStore::moduleFolder() + QStringLiteral("/app.so"));
        // Proves that the list was really read. An unreadable module gives an empty list, and the
        // loop below would pass on that without checking anything.
        QVERIFY2(needed.contains(QStringLiteral("libQt6Widgets.so.6")), qPrintable(needed.join(u' ')));
        // These are prefixes because the file names go on with a version suffix, as
        // libQt6Widgets.so.6 does above.
        for (const QString &part : {QStringLiteral("libQt6WebSockets"), QStringLiteral("libquazip"),
                                    QStringLiteral("libQt6Charts"), QStringLiteral("libQt6Pdf")})
            for (const QString &library : needed)
                QVERIFY2(!library.startsWith(part), qPrintable(library));
#else
        QSKIP("reads the module's ELF header");
#endif
    }

    void aPartThatCannotBeOpenedShowsWhy()
    {
        ProviderContainer container;
        // The widget is created without a parent here, so the unique_ptr deletes it.
        std::unique_ptr<QWidget> shown(
            deferred_library::createWidget(QStringLiteral("app_missing"), "sorvia_missing", container));
        QCOMPARE(shown->objectName(), QStringLiteral("unavailablePart"));
        auto *text = shown->findChild<QLabel *>();
        QVERIFY(text);
        QVERIFY(text->text().contains(QStringLiteral("app_missing")));
    }

    void thePdfPaneComesFromItsLibrary()
    {
        std::unique_ptr<PdfDocumentPane> pane(PdfDocumentPane::create(nullptr));
        // The factory returns the base type; the cast succeeds only if the object behind it is the
        // real frame.
        QVERIFY(qobject_cast<PdfDocumentFrame *>(pane.get()));
        pane->showGenerating();
        QCOMPARE(pane->view(), PdfDocumentPane::View::Generating);
    }
};
SORVIA_TEST(DeferredLibraryTest)
#include "test_deferred_library.moc"
