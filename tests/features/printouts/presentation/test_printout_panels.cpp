/*
 * Drives the printout panels through their providers and reads the labels, visibility and snack
 * bars that result. The progress test pushes one state into the generator notifier and looks at
 * the indicator. The asset tests cover a container without a parish and the saving of a test logo
 * through FakeLogos, which records the path and answers success or a chosen failure.
 */
#include "features/printouts/presentation/widgets/printout_panels.h"
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"
#include "preview_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace {

// Its answers are finished futures. Having no logo is reported as a success holding an empty
// optional, which is different from a failed read.
class FakeLogos : public LogoRepository {
public:
    std::optional<QString> failure;
    QStringList saved;
    QFuture<Result<std::optional<QString>>> getLogoPath() override
    {
        return QtFuture::makeReadyFuture(Result<std::optional<QString>>(std::nullopt));
    }
    // The path is recorded before the failure is checked, so a refused save leaves its trace too.
    QFuture<Result<Unit>> saveLogoPath(const QString &path) override
    {
        saved << path;
        if (failure)
            return QtFuture::makeReadyFuture(Result<Unit>(fail(LocalFailure(*failure))));
        return QtFuture::makeReadyFuture(Result<Unit>(Unit{}));
    }
    QFuture<Result<Unit>> removeLogo() override { return QtFuture::makeReadyFuture(Result<Unit>(Unit{})); }
    QFuture<void> syncLogoWithRemote(std::optional<QString>) override { return QtFuture::makeReadyFuture(); }
};

} // namespace

class PrintoutPanelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A negative progress means that the row has none. The status travels as an int and is cast
    // back in the test. The idle and error rows carry progress values on purpose: the indicator
    // must stay hidden in spite of them.
    void progressFollowsTheGeneration_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("progress"); // below 0: none
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<QString>("percent"); // empty: none shown
        QTest::newRow("idle") << int(PdfGenerationStatus::idle) << 0.5 << "" << false << false << "";
        QTest::newRow("generic list, no values") << int(PdfGenerationStatus::generating) << -1.0 << "" << true << true << "";
        // The one row with a measurable share: 0.2 must be shown as "20%", and the bar must not be
        // endless.
        QTest::newRow("a fifth") << int(PdfGenerationStatus::generating) << 0.2 << "Strona 1" << true << false << "20%";
        QTest::newRow("message only") << int(PdfGenerationStatus::generating) << -1.0 << "Przygotowanie" << true << true << "";
        QTest::newRow("finished with an error") << int(PdfGenerationStatus::error) << 0.9 << "x" << false << false << "";
    }
    void progressFollowsTheGeneration()
    {
        QFETCH(int, status);
        QFETCH(double, progress);
        QFETCH(QString, message);
        QFETCH(bool, shown);
        QFETCH(bool, endless);
        QFETCH(QString, percent);
        ProviderContainer c;
        UiKitWindow w;
        auto *indicator = w.show(new PdfProgressIndicator(c));
        // Absent values are left out of the patch instead of being sent as -1 or an empty text, so
        // the indicator meets a truly missing progress.
        PdfGeneratorState::Patch p{.status = PdfGenerationStatus(status)};
        if (progress >= 0)
            p.progress = progress;
        if (!message.isEmpty())
            p.progressMessage = message;
        pdfGeneratorNotifierProvider(c).update(p);
        QCOMPARE(indicator->isVisible(), shown);
        // A child of a hidden widget is not visible either, so the checks on the parts make sense
        // for a shown indicator alone.
        if (!shown)
            return;
        // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, which is how
        // missing progress is displayed.
        QCOMPARE(indicator->bar()->maximum() == 0, endless);
        QCOMPARE(indicator->percent()->isVisible(), !percent.isEmpty());
        if (!percent.isEmpty())
            QCOMPARE(indicator->percent()->text(), percent);
        QCOMPARE(indicator->message()->isVisible(), !message.isEmpty());
        QCOMPARE(indicator->message()->text(), message);
    }

    // This container has had no parish selected. Both panels must say so as soon as they are
    // shown, and diagnosing must answer with a snack bar instead of failing.
    void withoutAParishThePanelsSaySo()
    {
        ProviderContainer c;
        UiKitWindow w;
        auto *diagnostic = w.show(new AssetDiagnosticWidget(c));
        auto *quick = w.show(new QuickAssetTestWidget(c));
        QCOMPARE(diagnostic->status()->text(), QStringLiteral("Brak konfiguracji parafii"));
        QVERIFY(quick->status()->text().startsWith(QStringLiteral("Status konfiguracji: Brak")));
        QCOMPARE(quick->status()->text().count(QStringLiteral("❌ Brak")), 2);
        awaitFuture(diagnostic->diagnoseAssets());
        QCOMPARE(snackBarMessengerProvider(c).current()->text, QStringLiteral("❌ Brak konfiguracji parafii"));
    }

    void aTestLogoIsSavedOrItsFailureShown()
    {
        PreviewFixture f;
        auto logos = std::make_shared<FakeLogos>();
        // The real save operation runs on top of the fake repository, so the path from button to
        // message is covered up to the storage.
        f.c.overrideWithValue<SaveLogoPath>(saveLogoPathProvider, std::make_shared<SaveLogoPath>(logos));
        auto *quick = f.window.show(new QuickAssetTestWidget(f.c));
        awaitFuture(quick->addTestLogo());
        QCOMPARE(logos->saved.size(), 1);
        QVERIFY(logos->saved[0].startsWith(QStringLiteral("data:image/png;base64,")));
        // The prefix "data:image/png;base64," has 22 characters; mid(22) leaves the bare Base64
        // text for decoding.
        const QImage logo = QImage::fromData(QByteArray::fromBase64(logos->saved[0].mid(22).toLatin1()), "PNG");
        QCOMPARE(logo.size(), QSize(200, 200));
        QCOMPARE(QColor(logo.pixel(5, 5)), QColor(Qt::red));
        QCOMPARE(*f.snack(), QStringLiteral("✅ Testowe logo dodane!"));

        // The same widget is used again, so the failure message also has to replace the success
        // shown before.
        logos->failure = QStringLiteral("zapis konfiguracji nie powiódł się");
        awaitFuture(quick->addTestLogo());
        QCOMPARE(*f.snack(), QStringLiteral("❌ Błąd: zapis konfiguracji nie powiódł się"));
        const QImage signature = QImage::fromData(
            QByteArray::fromBase64(QuickAssetTestWidget::sampleSignature().mid(22).toLatin1()), "PNG");
        QCOMPARE(signature.size(), QSize(300, 100));
    }
};

SORVIA_TEST(PrintoutPanelsTest)
#include "test_printout_panels.moc"
