#include "base/platform/clipboard.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "base/utils/future_coroutine.h"
#include "features/fundraising/data/models/fundraising_campaign_model.h"
#include "features/fundraising/presentation/pages/fundraising_campaigns_page.h"
#include "features/fundraising/presentation/pages/fundraising_detail_page.h"
#include "features/fundraising/presentation/providers/fundraising_providers.h"
#include "features/fundraising/presentation/widgets/fundraising_ai_dialog.h"
#include "features/fundraising/presentation/widgets/fundraising_wizard_dialog.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace fundraising;

namespace {

// Keeps the copied texts in order, so a test can compare the whole sequence of copies and the
// system clipboard stays untouched.
struct RecordingClipboard : Clipboard {
    QStringList texts;
    void setText(const QString &text) override { texts << text; }
};

// The backend side of the repository, scripted: its list read fails (the page shows the
// table), its creations end as told.
struct ScriptedRepository : FundraisingRepository {
    // published and keptLocally both end in a finished future and differ only in the flag of
    // CampaignCreation; failed ends in an exception.
    enum class Outcome { published, keptLocally, failed };
    Outcome outcome = Outcome::published;
    QList<FundraisingCampaign> created;

    QFuture<QList<FundraisingCampaign>> getCampaigns(const QString &) override
    {
        // The error is carried inside the future, so the caller meets it where it takes the result
        // and not at the call.
        return async::failed<QList<FundraisingCampaign>>(std::make_exception_ptr(std::runtime_error("offline")));
    }
    QFuture<FundraisingCampaign> getCampaignById(const QString &) override
    {
        return async::failed<FundraisingCampaign>(std::make_exception_ptr(std::runtime_error("offline")));
    }
    QFuture<CampaignCreation> createCampaign(const FundraisingCampaign &c) override
    {
        // Recorded before the outcome is decided, so a creation that fails is listed as well.
        created << c;
        if (outcome == Outcome::failed)
            return async::failed<CampaignCreation>(std::make_exception_ptr(std::runtime_error("dysk pełny")));
        // The flag is true only for published. With keptLocally the campaign still comes back, and
        // the page tells the two apart by this flag.
        return QtFuture::makeReadyFuture(CampaignCreation{c, outcome == Outcome::published});
    }
};

// Builds a campaign whose texts derive from its id: "a" gives the title "Zbiórka a". The day falls
// in May 2024, so it has to lie between 1 and 31 to make a valid date.
FundraisingCampaign campaign(const QString &id, CampaignStatus status, double current, double goal, int day)
{
    FundraisingCampaign c;
    c.id = id;
    c.parishId = QStringLiteral("test_parish");
    c.title = QStringLiteral("Zbiórka ") + id;
    c.description = QStringLiteral("Opis ") + id;
    c.status = status;
    c.currentAmount = current;
    c.goalAmount = goal;
    c.createdAt = db::DateTime(QDateTime(QDate(2024, 5, day), QTime(10, 0))).toLocal();
    c.updatedAt = c.createdAt;
    return c;
}

// Both members are made before the constructor body runs, and the shared pointers let a test
// script the repository or read the clipboard while the container holds them too.
struct FundraisingFixture : SetupFixture {
    std::shared_ptr<ScriptedRepository> repository = std::make_shared<ScriptedRepository>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();

    explicit FundraisingFixture(bool withParish = true)
    {
        // The value of this provider is itself a shared_ptr to the interface, hence the pointer to
        // a pointer. The overrides have to be in place before a page reads the providers.
        c.overrideWithValue(fundraisingRepositoryProvider,
                            std::make_shared<std::shared_ptr<FundraisingRepository>>(repository));
        c.overrideWithValue<Clipboard>(clipboardProvider, clipboard);
        if (withParish) {
            ParishConfiguration parish = configuration();
            // The same id that campaign() writes into parishId, so that cached campaigns belong to
            // the selected parish.
            parish.id = QStringLiteral("test_parish");
            parish.name = QStringLiteral("Parafia testowa");
            currentParishProvider(c).selectParish(parish);
            settle();
        }
    }
    // Returns once the rows are stored. It adds to the table and doesn't replace it: caching three
    // campaigns and then one more gives four cards.
    void cache(const QList<FundraisingCampaign> &campaigns)
    {
        awaitFuture(fundraisingLocalDatasourceProvider(c)->storeFromBackend(campaigns));
    }
    // Asks the messenger anew at each call, so a QTRY macro can poll it. The result is empty while
    // no message is current.
    std::optional<SnackBarMessenger::Message> message() { return snackBarMessengerProvider(c).current(); }
};

QString childText(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

// Collects the labels that share one object name, as the rows of the donor wall do.
QStringList texts(QWidget *root, const QString &name)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

} // namespace

class TestFundraisingPages : public QObject {
    Q_OBJECT
private slots:
    void campaignsPageShowsTotalsAndCards()
    {
        FundraisingFixture f;
        f.cache({campaign("a", CampaignStatus::active, 1200, 5000, 5), campaign("b", CampaignStatus::completed, 3000, 3000, 3),
                 campaign("c", CampaignStatus::draft, 0, 10000, 1)});
        auto *page = new FundraisingCampaignsPage(f.c, nullptr);
        // Declared after the fixture, so it's destroyed first, while the container handed to the
        // page still exists. The other tests keep the same order.
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        // State 2 is the one with cards; an empty table or no selected parish gives 1.
        QTRY_COMPARE(page->shownState(), 2);
        QCOMPARE(page->activeCountLabel()->text(), QStringLiteral("1"));
        // Sums the three campaigns whatever their status: 1200 + 3000 + 0 = 4200. The count above
        // it takes in only the active one.
        QCOMPARE(page->collectedLabel()->text(), QStringLiteral("4200 PLN"));
        QCOMPARE(page->cards().size(), 3);
        QWidget *first = page->cards().first();
        QCOMPARE(childText(first, "campaignTitle"), QStringLiteral("Zbiórka a"));
        QCOMPARE(childText(first, "campaignAmounts"), QStringLiteral("1200 PLN z 5000 PLN"));
        // 1200 / 5000 = 0.24, shown with one decimal.
        QCOMPARE(childText(first, "campaignPercent"), QStringLiteral("24.0%"));
        QCOMPARE(childText(page->cards()[1], "campaignPercent"), QStringLiteral("100.0%"));
        // The bar works in thousandths, so 3000 of 3000 gives 1000 and not 100.
        QCOMPARE(page->cards()[1]->findChild<QProgressBar *>()->value(), 1000);
        QCOMPARE(first->height(), 240);
        QCOMPARE(page->gridColumns(), 2);
        // The column count follows the width: two at 1280, one at 800. The new layout may come a
        // little later, hence the polling below.
        holder->resize(800, 800);
        QTRY_COMPARE(page->gridColumns(), 1);

        // A write of the table (a pull, another creation) shows at once.
        f.cache({campaign("d", CampaignStatus::active, 10, 100, 9)});
        // Nothing asks the page to reload; it has to follow the table by itself. "a" and "d" are
        // now the active ones.
        QTRY_COMPARE(page->cards().size(), 4);
        QCOMPARE(page->activeCountLabel()->text(), QStringLiteral("2"));
    }

    // A long title and description show two whole lines each, the second ending in "…",
    // never a line cut through at the top or bottom.
    void longCardTextsEndInAnEllipsis()
    {
        FundraisingFixture f;
        FundraisingCampaign c = campaign("a", CampaignStatus::active, 0, 40000, 1);
        c.title = QStringLiteral("Zbiórka parafialna na remont dachu kościoła, wieży, organów, zabytkowej plebanii oraz domu parafialnego i salki katechetycznej dla dzieci i młodzieży");
        c.description = QStringLiteral("Drodzy Parafianie i Przyjaciele naszej parafii! Pragniemy wspólnie zrealizować ważne "
                                       "dzieło dla naszej świątyni: remont dachu kościoła. Wierzymy, że połączone siły i "
                                       "otwartość serc pozwolą osiągnąć ten cel.");
        f.cache({c});
        auto *page = new FundraisingCampaignsPage(f.c, nullptr);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        QTRY_COMPARE(page->shownState(), 2);
        // Where a text is cut depends on the width the layout gives its label, so the layout has
        // to come to rest before the lines are read.
        SetupFixture::settle();
        for (const char *name : {"campaignTitle", "campaignDescription"}) {
            auto *label = page->cards().first()->findChild<ElidedLabel *>(QLatin1String(name));
            QVERIFY2(label, name);
            // shownText() is the cut text with its line breaks, while text() still holds the whole
            // of it.
            const QStringList lines = label->shownText().split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 2);
            QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(label->shownText()));
            // Two lines of text need at least two line spacings, or the label would clip one of
            // them.
            QVERIFY(label->height() >= 2 * label->fontMetrics().lineSpacing());
            // The part that was cut off stays reachable through the tooltip.
            QCOMPARE(label->toolTip(), label->text());
        }
    }

    void emptyCacheAndNoParish()
    {
        {
            // The inner block ends this fixture and its page before the second fixture is made.
            FundraisingFixture f;
            auto *page = new FundraisingCampaignsPage(f.c, nullptr);
            std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
            QTRY_COMPARE(page->shownState(), 1);
        }
        FundraisingFixture f(false);
        auto *page = new FundraisingCampaignsPage(f.c, nullptr);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        QTRY_COMPARE(page->shownState(), 1);
        // Without a parish the page answers with an error message instead of opening the dialog.
        page->openWizard();
        SetupFixture::settle();
        // Checked after settling, since polling for "no dialog" would succeed at once and miss one
        // that opens a moment later.
        QVERIFY(!shownDialog<FundraisingWizardDialog>());
        QVERIFY(f.message());
        QCOMPARE(f.message()->text, FundraisingCampaignsPage::noParishMessage);
        QCOMPARE(f.message()->background, QColor(0xEF, 0x44, 0x44));
    }

    void creationOutcomes_data()
    {
        // The outcome travels through the table as an int and is cast back to the enum in the
        // test.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("published") << int(ScriptedRepository::Outcome::published)
                                   << FundraisingCampaignsPage::successMessage << QColor(0x10, 0xB9, 0x81);
        QTest::newRow("kept locally") << int(ScriptedRepository::Outcome::keptLocally)
                                      << FundraisingCampaignsPage::localOnlyMessage
                                      << SnackBarMessenger::colourOf(SnackBarMessenger::Kind::Warning);
        // The page appends the text of the exception, here the "dysk pełny" that
        // ScriptedRepository throws, to its own prefix.
        QTest::newRow("failed") << int(ScriptedRepository::Outcome::failed)
                                << QStringLiteral("Błąd zapisu zbiórki w bazie: dysk pełny") << QColor(0xEF, 0x44, 0x44);
    }
    void creationOutcomes()
    {
        QFETCH(int, outcome);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        FundraisingFixture f;
        // Set before the creation starts, because the repository reads it during the call.
        f.repository->outcome = ScriptedRepository::Outcome(outcome);
        auto *page = new FundraisingCampaignsPage(f.c, nullptr);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        page->createCampaign(campaign("camp-1", CampaignStatus::active, 0, 100, 2));
        // The message appears only after the repository's future has been handled, and it must
        // exist before its text can be read.
        QTRY_VERIFY(f.message().has_value());
        QCOMPARE(f.message()->text, text);
        QCOMPARE(f.message()->background, colour);
    }

    void wizardSavesThroughThePage()
    {
        FundraisingFixture f;
        auto *page = new FundraisingCampaignsPage(f.c, nullptr);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        page->openWizard();
        FundraisingWizardDialog *wizard = nullptr;
        // The assignment sits inside the polled expression, so the pointer is looked up again at
        // each try and is set when the wait succeeds.
        QTRY_VERIFY((wizard = shownDialog<FundraisingWizardDialog>()) != nullptr);
        wizard->applyPreset(2);
        // Typed after the preset, so that this goal is the one saved, whatever the preset brings
        // with it.
        wizard->goalField()->setText(QStringLiteral("35 000"));
        wizard->styleBox()->setCurrentIndex(1);
        wizard->paymentsSwitch()->setChecked(false);
        QVERIFY(wizard->submit());
        // submit() only starts the saving; the campaign reaches the repository through the page's
        // callback.
        QTRY_COMPARE(f.repository->created.size(), 1);
        const FundraisingCampaign c = f.repository->created.first();
        QVERIFY(c.id.startsWith("camp-"));
        QCOMPARE(c.parishId, QStringLiteral("test_parish"));
        // The grouping blank is dropped: "35 000" is saved as 35000.0.
        QCOMPARE(c.goalAmount, 35000.0);
        QCOMPARE(c.title, FundraisingWizardDialog::presets()[2].title);
        QCOMPARE(c.status, CampaignStatus::active);
        // The style is stored by its key, and index 1 of the box stands for this one.
        QCOMPARE(c.visualStyle, QStringLiteral("classic_meter"));
        QVERIFY(!c.enableBlik);
        QVERIFY(c.milestones.isEmpty());
        QTRY_COMPARE(f.message()->text, FundraisingCampaignsPage::successMessage);
        QTRY_VERIFY(!shownDialog<FundraisingWizardDialog>());
    }

    void wizardGoalValidation_data()
    {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("error");
        // An empty error means that the goal is accepted; the test derives both the result of
        // submit() and the number of saves from it.
        QTest::newRow("grouped digits") << "35 000" << "";
        QTest::newRow("plain") << "120.50" << "";
        QTest::newRow("zero") << "0" << "Nieprawidłowa kwota";
        QTest::newRow("negative") << "-10" << "Nieprawidłowa kwota";
        // Blanks alone count as no entry and get a message of their own, apart from an unusable
        // amount.
        QTest::newRow("blank") << "   " << "Podaj kwotę";
        // NaN needs a check of its own, as comparisons such as "at most zero" are false for it.
        QTest::newRow("NaN") << "NaN" << "Nieprawidłowa kwota";
        QTest::newRow("Infinity") << "Infinity" << "Nieprawidłowa kwota";
        QTest::newRow("words") << "dużo" << "Nieprawidłowa kwota";
        // Both the comma and the point are taken as the decimal sign.
        QTest::newRow("decimal comma") << "150,50" << "";
        QTest::newRow("a grosz") << "0,01" << "";
        // The bound itself is still allowed, and the blanks and decimals don't change its value.
        QTest::newRow("the bound") << "70 368 744 177 664.00" << "";
        // Doubles just above the bound lie 1/64 apart, so adding 0.01 still gives a larger double
        // and the excess can be noticed.
        QTest::newRow("a grosz more") << "70368744177664,01" << "Nieprawidłowa kwota";
        // Exponents are refused as a way of writing, although 100000 itself would be well inside
        // the bound.
        QTest::newRow("1e5") << "1e5" << "Nieprawidłowa kwota";
        QTest::newRow("1e300") << "1e300" << "Nieprawidłowa kwota";
        // A number of 300 nines still fits in a double, whose limit is near 1.8e308, so it has to
        // be refused by the bound and not by overflow.
        QTest::newRow("300 digits") << QString(300, QLatin1Char('9')) << "Nieprawidłowa kwota";
    }
    void wizardGoalValidation()
    {
        QFETCH(QString, goal);
        QFETCH(QString, error);
        FundraisingFixture f;
        QList<FundraisingCampaign> saved;
        // The callback writes to saved by reference, so the list is declared first and outlives
        // the wizard.
        FundraisingWizardDialog wizard(f.c, QStringLiteral("p1"), [&](const FundraisingCampaign &c) { saved << c; });
        wizard.titleField()->setText(QStringLiteral("  Dach  "));
        wizard.goalField()->setText(goal);
        // The qualified call picks QWidget's own show(). The wizard has to be visible for its
        // layout to give the fields the positions compared below.
        wizard.QWidget::show();
        QCOMPARE(wizard.submit(), error.isEmpty());
        QCOMPARE(wizard.goalErrorLabel()->text(), error);
        // The goal's error leaves the title field level with the goal field.
        QTRY_COMPARE(wizard.titleField()->mapTo(&wizard, QPoint()).y(), wizard.goalField()->mapTo(&wizard, QPoint()).y());
        // A refused goal must not reach the callback, even though the title is valid.
        QCOMPARE(saved.size(), error.isEmpty() ? 1 : 0);
        if (!saved.isEmpty()) {
            QCOMPARE(saved.first().title, QStringLiteral("Dach"));
            // A description left blank is saved as an empty string, not as an absent value.
            QCOMPARE(saved.first().description, std::optional<QString>(QString()));
        }
    }

    void enterInTheWizardSaves()
    {
        FundraisingFixture f;
        int saves = 0;
        FundraisingWizardDialog wizard(f.c, QStringLiteral("p1"), [&](const FundraisingCampaign &) { ++saves; });
        wizard.titleField()->setText(QStringLiteral("Dach"));
        wizard.goalField()->setText(QStringLiteral("100"));
        QTest::keyClick(wizard.goalField(), Qt::Key_Return);
        // Exactly one: if both the field and the dialog acted on the key, the campaign would be
        // saved twice.
        QCOMPARE(saves, 1);
    }

    void wizardTitleAndPresets()
    {
        FundraisingFixture f;
        int saves = 0;
        FundraisingWizardDialog wizard(f.c, QStringLiteral("p1"), [&](const FundraisingCampaign &) { ++saves; });
        // The goal is valid here, so the blank title alone has to stop the saving.
        wizard.titleField()->setText(QStringLiteral("   "));
        wizard.goalField()->setText(QStringLiteral("100"));
        QVERIFY(!wizard.submit());
        QCOMPARE(wizard.titleError()->text(), QStringLiteral("Wpisz cel zbiórki"));
        QCOMPARE(saves, 0);

        QCOMPARE(wizard.chips().size(), 3);
        QCOMPARE(wizard.chips()[0]->text(), QStringLiteral("Konserwacja i Renowacja Zabytkowego..."));
        // The dots are added even when the title is short enough to show whole.
        QCOMPARE(FundraisingWizardDialog::chipLabel(QStringLiteral("Dach")), QStringLiteral("Dach..."));
        wizard.descriptionField()->setPlainText(QStringLiteral("mój opis"));
        // A preset replaces what the user has already typed: "mój opis" is gone afterwards.
        wizard.chips()[0]->click();
        QCOMPARE(wizard.goalField()->text(), QStringLiteral("45000"));
        QVERIFY(wizard.descriptionField()->toPlainText().startsWith("Prace zabezpieczające"));
        // A second preset overwrites the texts of the first one too.
        wizard.chips()[1]->click();
        QCOMPARE(wizard.titleField()->text(), FundraisingWizardDialog::presets()[1].title);
        QCOMPARE(wizard.announcementField()->toPlainText(), FundraisingWizardDialog::presets()[1].announcement);
    }

    void assistantOpensWithTheWizardsTexts_data()
    {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("shown");
        // The goal is handed over as a whole number without grouping. What can't be used as an
        // amount, such as zero, a negative or an exponent, opens the assistant with an empty
        // field.
        QTest::newRow("whole") << "35000" << "35000";
        QTest::newRow("grouped") << "35 000" << "35000";
        QTest::newRow("exponent") << "1e5" << "";
        // Rounded and not cut off: 12345.6 becomes 12346.
        QTest::newRow("fraction rounds") << "12345.6" << "12346";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("NaN") << "NaN" << "";
    }
    void assistantOpensWithTheWizardsTexts()
    {
        QFETCH(QString, goal);
        QFETCH(QString, shown);
        FundraisingFixture f;
        // The save callback is empty because this test doesn't submit the wizard.
        auto *wizard = new FundraisingWizardDialog(f.c, QStringLiteral("p1"), {});
        std::unique_ptr<QWidget> holder(SetupFixture::themed(wizard, QSize(1000, 800)));
        wizard->titleField()->setText(QStringLiteral("Organy"));
        wizard->goalField()->setText(goal);
        wizard->openAssistant();
        FundraisingAssistantDialog *assistant = nullptr;
        QTRY_VERIFY((assistant = shownDialog<FundraisingAssistantDialog>()) != nullptr);
        QCOMPARE(assistant->goalField()->text(), shown);
        QCOMPARE(assistant->purposeField()->text(), QStringLiteral("Organy")); // no description: the title
        QCOMPARE(assistant->titleField()->text(), QStringLiteral("Organy"));
        assistant->cancel();
        QTRY_VERIFY(!shownDialog<FundraisingAssistantDialog>());
    }

    void assistantDraftsAfterItsPauseAndFillsTheWizard()
    {
        FundraisingFixture f;
        auto *wizard = new FundraisingWizardDialog(f.c, QStringLiteral("p1"), {});
        std::unique_ptr<QWidget> holder(SetupFixture::themed(wizard, QSize(1000, 800)));
        wizard->goalField()->setText(QStringLiteral("35000"));
        wizard->descriptionField()->setPlainText(QStringLiteral("remont organów"));
        wizard->openAssistant();
        FundraisingAssistantDialog *assistant = nullptr;
        QTRY_VERIFY((assistant = shownDialog<FundraisingAssistantDialog>()) != nullptr);
        // The footer stays hidden until there is a proposal to apply.
        QVERIFY(assistant->footer()->isHidden());

        assistant->purposeField()->setText(QStringLiteral("   "));
        // A blank purpose ends in a message and starts no draft, so the dialog stays ready for the
        // next call.
        assistant->draft();
        QCOMPARE(f.message()->text, QStringLiteral("Wpisz cel zbiórki, aby przygotować treść."));
        QVERIFY(!assistant->isDrafting());

        // The outer blanks are trimmed before the purpose goes into the suggested title, as the
        // exact comparison below shows.
        assistant->purposeField()->setText(QStringLiteral(" remont organów "));
        assistant->toneBox()->setCurrentIndex(1); // urgent
        // The spy is connected before the draft starts, so the signal can't be missed.
        QSignalSpy drafted(assistant, &FundraisingAssistantDialog::drafted);
        assistant->draft();
        // The mark is set within the call itself, before the pause runs, which is what lets a
        // second call be ignored.
        QVERIFY(assistant->isDrafting());
        QCOMPARE(assistant->draftButton()->options().label, QStringLiteral("Redagowanie..."));
        assistant->draft(); // ignored while drafting
        QVERIFY(drafted.wait(10000));
        // One signal after two calls: the second one started no draft of its own.
        QCOMPARE(drafted.count(), 1);
        QVERIFY(!assistant->footer()->isHidden());
        // Copied by value, because the texts are compared again after apply() has closed the
        // dialog.
        const AppealProposal p = *assistant->proposal();
        QCOMPARE(p.titleSuggestion, QStringLiteral("Zbiórka parafialna na remont organów"));
        QCOMPARE(assistant->announcementText()->text(), p.announcementScript);
        QVERIFY(p.announcementScript.startsWith("Drodzy Parafianie! Stajemy"));
        // The first milestone is a quarter of the goal: 35000 / 4 = 8750. value(0) gives a default
        // entry for an empty list, so a missing milestone fails the comparison instead of stopping
        // the run.
        QCOMPARE(p.suggestedMilestones.value(0).targetAmount, 8750.0);

        assistant->findChild<QToolButton *>("copyAnnouncement")->click();
        QCOMPARE(f.clipboard->texts, QStringList{p.announcementScript});
        QCOMPARE(f.message()->text, QStringLiteral("Skopiowano tekst ogłoszeń!"));

        assistant->apply();
        QTRY_VERIFY(!shownDialog<FundraisingAssistantDialog>());
        QCOMPARE(wizard->titleField()->text(), p.titleSuggestion);
        QCOMPARE(wizard->descriptionField()->toPlainText(), p.description);
        QCOMPARE(wizard->announcementField()->toPlainText(), p.announcementScript);
        // Applying replaces the three texts but leaves the goal as the user typed it.
        QCOMPARE(wizard->goalField()->text(), QStringLiteral("35000"));
    }

    void closingDuringThePauseAppliesNothing()
    {
        FundraisingFixture f;
        auto *context = new QWidget;
        std::unique_ptr<QWidget> holder(SetupFixture::themed(context, QSize(1000, 800)));
        int applied = 0;
        // QPointer turns null when the dialog is deleted, so it can still be tested after the
        // close.
        QPointer<FundraisingAssistantDialog> assistant = FundraisingAssistantDialog::show(
            context, f.c, std::nullopt, QStringLiteral("dach"), QString(), [&](const AppealProposal &) { ++applied; });
        QTRY_VERIFY(shownDialog<FundraisingAssistantDialog>() != nullptr);
        assistant->draft();
        // Cancelled while the pause is still running, before a proposal can exist.
        assistant->cancel();
        QTRY_VERIFY(!shownDialog<FundraisingAssistantDialog>());
        // Waits past the full pause, so that a draft still under way would have had time to show
        // itself.
        QTest::qWait(FundraisingAssistantDialog::pauseMs + 200);
        QCOMPARE(applied, 0);
        // The dialog may be deleted by now or merely closed; in either case there must be no
        // proposal.
        QVERIFY(!assistant || !assistant->proposal());
    }

    void detailPageTextsAndCopies()
    {
        FundraisingFixture f;
        // The amounts cover both formats: 1234.5 shows as "1234.50" and 5000 without decimals. The
        // share is 1234.5 / 5000 = 24.69, shown as 24.7%.
        FundraisingCampaign c = campaign("camp-17", CampaignStatus::active, 1234.5, 5000, 4);
        c.announcementScript = QStringLiteral("Bóg zapłać!");
        DonorWallEntry anonymous;
        anonymous.isAnonymous = true;
        // The entry does hold a name, so the wall has to go by the anonymous mark and not by
        // whether a name is present.
        anonymous.displayName = QStringLiteral("Jan Kowalski");
        anonymous.messageOrIntention = QStringLiteral("Za rodziców");
        anonymous.amount = 49.5;
        // Neither anonymous nor named: such a gift gets the general "Parafianin".
        DonorWallEntry unnamed;
        unnamed.amount = 10;
        DonorWallEntry named;
        // The name holds markup on purpose. The label must treat it as plain text and show the
        // tags as typed.
        named.displayName = QStringLiteral("<b>Ewa</b>");
        named.amount = 5;
        c.donorEntries = {anonymous, unnamed, named};
        auto *page = new FundraisingDetailPage(f.c, c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));

        QCOMPARE(childText(page, "collected"), QStringLiteral("1234.50 PLN"));
        QCOMPARE(childText(page, "percentPill"), QStringLiteral("24.7% celu"));
        QCOMPARE(childText(page, "goal"), QStringLiteral("Cel: 5000 PLN"));
        QCOMPARE(childText(page, "style"), QStringLiteral("Styl: Elegancki Pasek Liquid Glass (Zalecany)"));
        QCOMPARE(childText(page, "wallHeading"), QStringLiteral("Ściana Darczyńców i Intencji (3)"));
        QCOMPARE(texts(page, "donorName"),
                 (QStringList{"Anonimowy Darczyńca", "Parafianin", "<b>Ewa</b>"}));
        QCOMPARE(page->findChildren<QLabel *>("donorName").last()->textFormat(), Qt::PlainText);
        // Only the first entry has a message, and the others must add no empty label.
        QCOMPARE(texts(page, "donorMessage"), QStringList{"Intencja: \"Za rodziców\""});
        // Gifts are shown as whole amounts, rounded: 49.5 becomes 50.
        QCOMPARE(texts(page, "donorAmount"), (QStringList{"+50 PLN", "+10 PLN", "+5 PLN"}));
        QCOMPARE(childText(page, "shortcodeText"), QStringLiteral("[sorvia_zbiorka id=\"camp-17\"]"));
        QVERIFY(page->findChild<QPlainTextEdit *>("embedText")->toPlainText().contains("data-campaign-id=\"camp-17\""));
        QVERIFY(page->embedCode().endsWith("async></script>\n"));

        page->findChild<QPushButton *>("copyShortcode")->click();
        QCOMPARE(f.message()->text, QStringLiteral("Skopiowano Shortcode!"));
        page->findChild<QPushButton *>("copyEmbed")->click();
        QCOMPARE(f.message()->text, QStringLiteral("Skopiowano HTML Embed!"));
        page->findChild<QPushButton *>("copyAppeal")->click();
        QCOMPARE(f.message()->text, QStringLiteral("Skopiowano treść apelu!"));
        // The three copies in the order of the clicks, each equal to what the page itself returns
        // for it.
        QCOMPARE(f.clipboard->texts, (QStringList{page->shortcode(), page->embedCode(), QStringLiteral("Bóg zapłać!")}));
    }

    void detailPageWithoutAppealOrGifts()
    {
        FundraisingFixture f;
        // The quote and bracket in the id would end the shortcode's attribute and tag early. A
        // goal of zero also checks that the percentage doesn't divide by it and shows 0.0%.
        FundraisingCampaign c = campaign("x\"]", CampaignStatus::active, 0, 0, 4);
        // An empty script counts as no appeal, so neither its heading nor its copy button is
        // built.
        c.announcementScript = QString();
        auto *page = new FundraisingDetailPage(f.c, c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        QVERIFY(!page->findChild<QLabel *>("appealHeading"));
        QVERIFY(!page->findChild<QPushButton *>("copyAppeal"));
        QCOMPARE(childText(page, "wallHeading"), QStringLiteral("Ściana Darczyńców i Intencji (0)"));
        QVERIFY(page->findChild<QLabel *>("emptyWall"));
        QCOMPARE(childText(page, "percentPill"), QStringLiteral("0.0% celu"));
        // No shortcode for an id that would break out of it.
        QVERIFY(page->shortcode().isEmpty());
        QVERIFY(!page->findChild<QPushButton *>("copyShortcode")->isEnabled());
        // A disabled button doesn't stop a direct call, so the method itself has to refuse to copy
        // an empty shortcode.
        page->copyShortcode();
        QVERIFY(f.clipboard->texts.isEmpty());
    }
};

SORVIA_TEST(TestFundraisingPages)
#include "test_fundraising_pages.moc"
