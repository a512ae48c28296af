#include "kit/theme/app_theme.h"
#include "features/parish_setup/presentation/dialogs/parish_setup_wizard_dialog.h"
#include "features/parish_setup/presentation/widgets/steps/parish_details_step.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/registry.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Renders the wizard's parish details step as a user sees it; with SORVIA_SCREENSHOT_DIR set
// (a run under Xvfb) the picture is saved there for looking at, not for comparing pixels.
class WizardLookTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parishDetailsStep()
    {
        SetupFixture f;
        auto *wizard = new ParishSetupWizardDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(wizard, QSize(760, 900)));
        SetupFixture::settle();
        wizard->chips().at(1)->click();
        SetupFixture::settle();
        ParishDetailsStep *step = wizard->detailsStep();
        QVERIFY(step);
        step->field(QStringLiteral("name"))->setText(QStringLiteral("Parafia Archikatedralna"));
        step->field(QStringLiteral("addressCity"))->setText(QStringLiteral("Warszawa"));
        step->field(QStringLiteral("email"))->setText(QStringLiteral("kancelaria@parafia"));
        step->validate();
        QTest::qWait(100);
        const QImage picture = holder->grab().toImage();
        QVERIFY(!picture.isNull());
        const QString folder = qEnvironmentVariable("SORVIA_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("parish_details_step.png"))));
        }
    }

    // The step chips are the kit's round chips, the current one filled in the primary colour:
    // a corner drawn square (a radius past half the chip's height) is the platform's button.
    void stepChipsAreRound()
    {
        SetupFixture f;
        auto *wizard = new ParishSetupWizardDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(wizard, QSize(900, 700)));
        SetupFixture::settle();
        QPushButton *current = wizard->chips().at(0);
        QVERIFY(current->property("current").toBool());
        // As it shows on the dialog: a grab of the chip alone fills its corners with its own colour.
        const QImage chip = holder->grab(QRect(current->mapTo(holder.get(), QPoint(0, 0)), current->size())).toImage();
        const qreal dpr = chip.devicePixelRatio();
        const QRgb primary = themeOf(wizard).colors.primary.rgb();
        QCOMPARE(chip.pixelColor(QPoint(current->width() / 2, 3) * dpr).rgb(), primary);
        QVERIFY(chip.pixelColor(QPoint(1, 1) * dpr).rgb() != primary);
        QVERIFY(chip.pixelColor(QPoint(current->width() - 2, current->height() - 2) * dpr).rgb() != primary);
    }
};

SORVIA_TEST(WizardLookTest)
#include "test_wizard_look.moc"
