/*
 * Checks how parts of the program that live in separate shared libraries are looked up and what
 * the user gets when one is missing. The data rows drive a lookup that yields either a non-null
 * address or a Polish error text, never both. Two further tests go one level up: a widget that
 * cannot be built is replaced by one explaining why, and the PDF pane is built through its own
 * factory and then used.
 */
#include "core/platform/deferred_library.h"
#include "core/providers/provider_container.h"
#include "features/printouts/presentation/widgets/pdf_document_frame.h"
#include "support/registry.h"

#include <QLabel>
#include <QTest>

class DeferredLibraryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolvesOnlyWhatIsBesideTheModule_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<QString>("error"); // empty: resolved

        QTest::newRow("present") << "app_pdf" << QByteArray("sorvia_pdf_document_frame") << QString();
        QTest::newRow("no such library")
            << "app_missing" << QByteArray("sorvia_pdf_document_frame")
            << "Nie można otworzyć składnika programu „app_missing.so”. Zainstaluj program ponownie.";
        // The library opens here but lacks the entry, so the message speaks of a mismatch instead
        // of a file that cannot be opened.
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
        // An empty expected text means success, so a row cannot expect a failure without also
        // giving its exact message.
        QCOMPARE(address.has_value(), error.isEmpty());
        if (!address)
            QCOMPARE(address.error(), error);
        else
            QVERIFY(*address);
    }

    void aPartThatCannotBeOpenedShowsWhy()
    {
        ProviderContainer container;
        // No parent is passed, so the unique_ptr owns whichever widget comes back.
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
        // A successful cast shows that the factory gave the real frame and not some other pane.
        QVERIFY(qobject_cast<PdfDocumentFrame *>(pane.get()));
        pane->showGenerating();
        QCOMPARE(pane->view(), PdfDocumentPane::View::Generating);
    }
};
SORVIA_TEST(DeferredLibraryTest)
#include "test_deferred_library.moc"
