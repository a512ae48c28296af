/*
 * Checks the setup steps on two levels. Formatting, completeness and summary rules are called
 * directly as static functions on plain values, mostly from data tables. The widgets run on a
 * SetupFixture, where typed text must reach the shared configuration and state changes must come
 * back to the screen. Where an update may arrive late, the tests call settle(), await a future or
 * poll before they look. The claim check gets its answers from a handler set on the fixture's fake
 * backend.
 */
#include "base/config/asset_store.h"
#include "features/parish_setup/presentation/widgets/image_preview.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"
#include "features/parish_setup/presentation/widgets/steps/image_step.h"
#include "features/parish_setup/presentation/widgets/steps/parish_details_step.h"
#include "features/parish_setup/presentation/widgets/steps/summary_step.h"
#include "features/parish_setup/presentation/widgets/steps/welcome_step.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Hidden labels are included, so finding a text here proves that the label exists, not that it can
// be seen.
QStringList labelTexts(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// The short name varies because an empty one has its own rule. The entry carries no phone or
// account number, so values typed earlier can be seen to survive.
PolishParishDirectoryEntry entry(const QString &shortName)
{
    PolishParishDirectoryEntry e;
    e.id = QStringLiteral("d1");
    e.name = QStringLiteral("Parafia św. Jana w Gdańsku");
    e.shortName = shortName;
    e.city = QStringLiteral("Gdańsk");
    e.diocese = QStringLiteral("Archidiecezja Gdańska");
    e.deanery = QStringLiteral("Gdańsk-Śródmieście");
    e.postalCode = QStringLiteral("80-001");
    return e;
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name; each row runs with a fresh
// fixture.
class SetupStepsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void welcomeTextsAndLogoFallback()
    {
        // An empty folder as asset root means the logo file cannot be found, which forces the
        // fallback.
        QTemporaryDir noAssets;
        AssetStore::setRoot(noAssets.path());
        auto *step = new WelcomeStep;
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step, QSize(420, 600)));
        // The root is static and shared by later tests, so it is moved off the temporary folder as
        // soon as the step is built.
        AssetStore::setRoot({});
        const QStringList texts = labelTexts(step);
        // QVERIFY2 prints the text that is missing, since the line number is the same for the
        // whole list.
        for (const char *t : {"Witaj w Systemie Kancelarii Sorvia", "Błyskawiczne odnalezienie parafii", "Pieczęć, podpis i duszpasterze",
                              "Kliknij „Dalej”, aby rozpocząć prostą konfigurację. Zajmie to mniej niż 2 minuty."})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        QVERIFY(step->findChild<QWidget *>(QStringLiteral("welcomeLogoFallback")));
        // On a narrow dialog the texts wrap instead of being cut.
        for (QLabel *l : step->findChildren<QLabel *>(QStringLiteral("featureDescription")))
            QVERIFY(l->wordWrap());
    }

    // Only digits count, at most five, and the hyphen appears with the third one. "80-1234"
    // becomes 801234, is cut to 80123 and shown as 80-123, while "80" stays without a hyphen.
    void postalCodeFormatting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("five digits") << "80123" << "80-123";
        QTest::newRow("pasted too long") << "80-1234" << "80-123";
        QTest::newRow("three digits") << "801" << "80-1";
        QTest::newRow("two digits") << "80" << "80";
        QTest::newRow("letters dropped") << "8a0b1" << "80-1";
    }
    void postalCodeFormatting()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(ParishDetailsStep::formatPostalCode(typed), shown);
        SetupFixture f;
        auto *step = new ParishDetailsStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step));
        QLineEdit *postal = step->field(QStringLiteral("addressPostalCode"));
        postal->setFocus();
        // Keys arrive one at a time and the field reformats between them: 80, then 80-1, then
        // 80-12. The cursor has to stay behind the inserted hyphen, or the next digit would land
        // in the wrong place.
        QTest::keyClicks(postal, typed);
        QCOMPARE(postal->text(), shown);
    }

    // An empty message marks a valid value. The placeholder name is refused with blanks around it
    // too, and the account rows hold 10 and 26 digits, of which only the second is enough.
    void detailsValidation_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << "name" << "   " << "Nazwa parafii jest wymagana";
        QTest::newRow("placeholder name") << "name" << "Veru Dirudid" << "Wpisz nazwę swojej parafii";
        QTest::newRow("placeholder name in blanks") << "name" << " Veru Dirudid " << "Wpisz nazwę swojej parafii";
        QTest::newRow("e-mail without dot") << "email" << "biuro@parafia" << "Wprowadź poprawny adres e-mail";
        QTest::newRow("e-mail with trailing text") << "email" << "a@b.pl xyz" << "";
        QTest::newRow("short account") << "accountNumber" << "PL 61 1090 1014" << "Zbyt krótki numer konta";
        QTest::newRow("full account") << "accountNumber" << "61 1090 1014 0000 0712 1981 2874" << "";
    }
    void detailsValidation()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        SetupFixture f;
        auto *step = new ParishDetailsStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step));
        // A valid name comes first, so that an e-mail or account row can fail only through its own
        // field. The name rows overwrite it on the next line.
        step->field(QStringLiteral("name"))->setText(QStringLiteral("Parafia"));
        step->field(field)->setText(value);
        QCOMPARE(step->validate(), message.isEmpty());
        // Error labels are found by object name, the field's name plus "Error", such as
        // emailError.
        auto *error = step->findChild<QLabel *>(field + QStringLiteral("Error"));
        QCOMPARE(error->isVisibleTo(step), !message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(error->text(), message);
    }

    // A new account's parish carries the placeholder name: the field stays empty, also after the
    // step catches up with the setup state, so "Dalej" asks for the parish's own name.
    void placeholderNameIsNeverOfferedAsTheName()
    {
        SetupFixture f;
        f.name(QStringLiteral("Veru Dirudid"));
        auto *step = new ParishDetailsStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step));
        // Lets pending updates run first, so the check also covers a name written into the field
        // after construction.
        SetupFixture::settle();
        QLineEdit *name = step->field(QStringLiteral("name"));
        QCOMPARE(name->text(), QString());
        // Reloading publishes the setup state again, with the placeholder still in it.
        awaitFuture(f.setup().reload());
        SetupFixture::settle();
        QCOMPARE(name->text(), QString());
        QVERIFY(!step->validate());
        // The message is the one for a missing name, not the one for a typed placeholder, because
        // the field really is empty.
        QCOMPARE(step->findChild<QLabel *>(QStringLiteral("nameError"))->text(), QStringLiteral("Nazwa parafii jest wymagana"));
    }

    void typingUpdatesTheSetupStateAndSearches()
    {
        SetupFixture f;
        auto *step = new ParishDetailsStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step));
        step->field(QStringLiteral("shortName"))->setText(QStringLiteral("Św. J"));
        // Read right after setText with no wait: typing must update the configuration at once.
        QCOMPARE(f.configuration().shortName, std::optional<QString>(QStringLiteral("Św. J")));
        QCOMPARE(step->field(QStringLiteral("addressCountry"))->text(), QStringLiteral("Polska"));

        QLineEdit *name = step->field(QStringLiteral("name"));
        // One letter is too little to search for. The full word opens the list at once, with
        // between one and five entries.
        name->setText(QStringLiteral("W"));
        QVERIFY(!step->suggestionsShown());
        name->setText(QStringLiteral("Warszawa"));
        QVERIFY(step->suggestionsShown());
        QVERIFY(step->suggestions().size() <= 5 && !step->suggestions().isEmpty());
        QCOMPARE(f.configuration().name, QStringLiteral("Warszawa"));
        // The tester checks the model's consistency when it is created, and in this mode reports a
        // violation as a failure of the running test.
        QAbstractItemModelTester tester(step->suggestionsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Only the start is compared, because the number after the bracket depends on the
        // directory data.
        QVERIFY(step->findChild<QLabel *>(QStringLiteral("suggestionHeader"))->text().startsWith(QStringLiteral("Podpowiedzi z bazy (")));
    }

    // Suggestions open above the address fields as the user types in one of them: the field
    // being typed in stays where it is on screen.
    void theFieldBeingTypedInStaysInPlace()
    {
        SetupFixture f;
        auto *step = new ParishDetailsStep(f.c);
        // The low height makes the form scroll, so the field's position depends on the scroll
        // offset.
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step, QSize(700, 420)));
        QLineEdit *city = step->field(QStringLiteral("addressCity"));
        auto *scroll = step->findChild<QScrollArea *>();
        scroll->ensureWidgetVisible(city);
        city->setFocus();
        // Focus and scrolling must have finished before the starting position is measured.
        SetupFixture::settle();
        // Measured in the viewport, where the user sees it. Within the form the field may move
        // down as suggestions open above it, provided the scrolling makes up for it.
        const int before = city->mapTo(scroll->viewport(), QPoint()).y();
        QTest::keyClicks(city, "Warszawa");
        SetupFixture::settle();
        // Without open suggestions nothing would push the field, and the position check would pass
        // without proving anything. One pixel of difference is allowed.
        QVERIFY(step->suggestionsShown());
        QVERIFY(qAbs(city->mapTo(scroll->viewport(), QPoint()).y() - before) <= 1);
    }

    void choosingAnEntryAfterTheClaimCheck()
    {
        SetupFixture f;
        auto *step = new ParishDetailsStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step));
        // Typed before an entry is chosen, to show later that choosing one does not wipe them.
        step->field(QStringLiteral("accountNumber"))->setText(QStringLiteral("61109010140000071219812874"));
        step->field(QStringLiteral("phoneNumber"))->setText(QStringLiteral("555"));

        // Claimed by another account: nothing is filled and the name is refused.
        f.backend.handler = [](const RecordedRequest &r) {
            // Calls to an /rpc/ path get the claim answer; every other request gets an empty list.
            if (r.path.contains("/rpc/"))
                return FakeResponse::json(200, QJsonObject{{"is_claimed", true}, {"is_own_parish", false}, {"parish_name", "X"}});
            return FakeResponse::json(200, QJsonArray());
        };
        awaitFuture(step->selectParishSuggestion(entry(QStringLiteral("Św. Jan"))));
        QVERIFY(step->claimWarning()->isVisibleTo(step));
        QVERIFY(step->field(QStringLiteral("diocese"))->text().isEmpty());
        // Typing the claimed parish's name by hand is refused as well, so the claim outlasts the
        // rejected suggestion.
        step->field(QStringLiteral("name"))->setText(QStringLiteral("Parafia św. Jana w Gdańsku"));
        QVERIFY(!step->validate());
        QCOMPARE(step->findChild<QLabel *>(QStringLiteral("nameError"))->text(), QStringLiteral("Ta parafia jest już zarejestrowana w Sorvia."));
        // The button withdraws the claim: the warning goes and validation passes with no further
        // typing.
        step->findChild<QPushButton *>(QStringLiteral("changeClaimButton"))->click();
        QVERIFY(!step->claimWarning()->isVisibleTo(step));
        QVERIFY(step->validate());

        // The user's own parish (an empty short name): both names get the entry's name.
        f.backend.handler = [](const RecordedRequest &r) {
            // is_claimed is still true here. The parish being the user's own is what lets the
            // entry through.
            if (r.path.contains("/rpc/"))
                return FakeResponse::json(200, QJsonObject{{"is_claimed", true}, {"is_own_parish", true}});
            return FakeResponse::json(200, QJsonArray());
        };
        awaitFuture(step->selectParishSuggestion(entry(QString())));
        QVERIFY(!step->claimWarning()->isVisibleTo(step));
        // The entry has no short name, so its full name is used in both fields.
        QCOMPARE(step->field(QStringLiteral("shortName"))->text(), QStringLiteral("Parafia św. Jana w Gdańsku"));
        QCOMPARE(step->field(QStringLiteral("diocese"))->text(), QStringLiteral("Archidiecezja Gdańska"));
        QCOMPARE(step->field(QStringLiteral("accountNumber"))->text(), QStringLiteral("61109010140000071219812874"));
        QCOMPARE(step->field(QStringLiteral("phoneNumber"))->text(), QStringLiteral("555")); // the entry has none
        QCOMPARE(step->field(QStringLiteral("addressCountry"))->text(), QStringLiteral("Polska"));
        // The filled values must reach the configuration too, not just the fields.
        QCOMPARE(f.configuration().diocese, std::optional<QString>(QStringLiteral("Archidiecezja Gdańska")));
        QCOMPARE(f.snack(), std::optional<QString>(QStringLiteral("Uzupełniono dane: Parafia św. Jana w Gdańsku (Gdańsk)")));
    }

    // Ten checks: the name and nine optional fields. The placeholder name does not count, so a new
    // account starts at 0 of 10.
    void completeness_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("badge");
        QTest::newRow("sign-up default") << 0 << "0% (0/10)";
        QTest::newRow("half") << 5 << "50% (5/10)";
        QTest::newRow("under half") << 4 << "40% (4/10)";
        QTest::newRow("all") << 10 << "100% (10/10)";
    }
    void completeness()
    {
        QFETCH(int, filled);
        QFETCH(QString, badge);
        ParishConfiguration c;
        c.name = QStringLiteral("Veru Dirudid");
        // Pointers into c let the loop fill its members by position; they stay valid because c is
        // a local that outlives the list.
        QList<std::optional<QString> *> fields{&c.shortName, &c.diocese, &c.deanery, &c.addressStreet, &c.addressCity,
                                               &c.addressPostalCode, &c.phoneNumber, &c.email, &c.accountNumber};
        if (filled > 0)
            c.name = QStringLiteral("Parafia");
        // The name already counts as one, so the loop sets one field fewer: for 5 it fills indexes
        // 0 to 3, and for 10 all nine. For 0 it does not run.
        for (int i = 0; i + 1 < filled; ++i)
            *fields[i] = QStringLiteral("x");
        QCOMPARE(ParishDetailsStep::filledChecks(c), filled);
        QCOMPARE(ParishDetailsStep::completenessBadge(filled), badge);
    }

    // Days count from 0 for Pn to 6 for Nd. In [6, 0, 0, 9] the 9 is clamped to 6, the repeats
    // merge and sorting gives 0 and 6. Entries that are not whole numbers are dropped, and text
    // that is not JSON is shown as it stands.
    void daysOfASchedule_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("clamped, merged, sorted") << "[6, 0, 0, 9]" << "Pn, Nd";
        QTest::newRow("with Friday") << "[4,0,0,9]" << "Pn, Pt, Nd";
        QTest::newRow("empty list") << "[]" << "";
        QTest::newRow("no whole numbers") << "[\"a\", 1.5]" << "";
        QTest::newRow("not JSON") << "niedziela" << "niedziela";
    }
    void daysOfASchedule()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(setup_widgets::formatDays(stored), shown);
    }

    // Parts are trimmed and blank ones left out together with their separator: a space between
    // postal code and city, a comma before the street. With nothing left the row shows "-".
    void summaryAddressJoinsOnlyFilledParts_data()
    {
        QTest::addColumn<QString>("postalCode");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all") << "80-001" << "Gdańsk" << "ul. Długa 1" << "80-001 Gdańsk, ul. Długa 1";
        QTest::newRow("no street") << "80-001" << "Gdańsk" << "" << "80-001 Gdańsk";
        QTest::newRow("no postal code") << "" << "Gdańsk" << "ul. Długa 1" << "Gdańsk, ul. Długa 1";
        QTest::newRow("street only") << "" << "" << "ul. Długa 1" << "ul. Długa 1";
        QTest::newRow("blank parts") << "  " << "Gdańsk " << " " << "Gdańsk";
        QTest::newRow("none") << "" << "" << "" << "-";
    }
    void summaryAddressJoinsOnlyFilledParts()
    {
        QFETCH(QString, postalCode);
        QFETCH(QString, city);
        QFETCH(QString, street);
        QFETCH(QString, shown);
        ParishConfiguration c;
        c.addressPostalCode = postalCode;
        // An empty city becomes an unset value, while the other two stay set but empty, so both
        // kinds of missing part are covered.
        c.addressCity = city.isEmpty() ? std::nullopt : std::optional<QString>(city);
        c.addressStreet = street;
        // value() gives an empty pair if the row is absent, so a shorter list fails the comparison
        // instead of reading out of range.
        QCOMPARE(SummaryStep::detailRows(c).value(3), qMakePair(QStringLiteral("Adres:"), shown));
    }

    void summaryTextsAndValidation()
    {
        ParishConfiguration c;
        c.name = QStringLiteral("Parafia");
        // The name is present and no PDF style is chosen yet; next the style is set and the name
        // cleared, so each message is seen with only its own field missing.
        QCOMPARE(SummaryStep::validationMessage(c), QStringLiteral("Musisz wybrać preferowany styl PDF."));
        QVERIFY(!SummaryStep::validateConfiguration(c));
        c.name.clear();
        c.pdfStylePreference = QStringLiteral("classic");
        QCOMPARE(SummaryStep::validationMessage(c), QStringLiteral("Nazwa parafii jest wymagana."));
        c.name = QStringLiteral("Parafia");
        // Set but empty, unlike the deanery, which is never set: the first is shown as an empty
        // text and the second as "-".
        c.diocese = QString();
        c.accountNumber = QStringLiteral("123");
        const auto rows = SummaryStep::detailRows(c);
        QCOMPARE(rows[1], qMakePair(QStringLiteral("Diecezja:"), QString()));
        QCOMPARE(rows[2], qMakePair(QStringLiteral("Dekanat:"), QStringLiteral("-")));
        QCOMPARE(rows[3].second, QStringLiteral("-"));
        // The summary says only that an account number was given and does not show the number.
        QCOMPARE(rows[6].second, QStringLiteral("Podano"));
        QCOMPARE(SummaryStep::domainOf(QStringLiteral("https://sorvia.pl")), QStringLiteral("sorvia.pl"));

        SetupFixture f;
        f.name(QStringLiteral("Parafia św. Anny"));
        auto *step = new SummaryStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step));
        // Lets the step take in the setup state before its texts are collected.
        SetupFixture::settle();
        const QStringList texts = step->shownTexts();
        for (const char *t : {"Podsumowanie i Gotowość do Startu", "Dane parafii", "Tożsamość i pieczęć", "Zespół duszpasterski",
                              "Harmonogram mszy", "Brak dodanych księży.", "Parafia św. Anny"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        QVERIFY(texts.contains(QStringLiteral("Więcej informacji o wdrożeniach i ofercie na sorvia.pl")));
    }

    void previewOfABrokenInlineLogo()
    {
        ImagePreview preview(150, {QStringLiteral("Nie udało się wczytać logo (format Base64)."), QStringLiteral("web"), QStringLiteral("file")});
        preview.setReference(QStringLiteral("data:image/png;base64,@@not base64@@"));
        // Inline data is decoded on the spot, so the failure can be read at once; the file below
        // needs polling.
        QCOMPARE(preview.state(), ImagePreview::State::Failed);
        QCOMPARE(preview.failureText(), QStringLiteral("Nie udało się wczytać logo (format Base64)."));
        QTemporaryDir dir;
        QFile file(dir.filePath("logo.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file exists and can be read but holds no image, so it is the decoding that fails.
        file.write("no image here");
        // Closing writes the buffered bytes out before the preview opens the file.
        file.close();
        preview.setReference(file.fileName());
        QVERIFY(QTest::qWaitFor([&] { return preview.state() == ImagePreview::State::Failed && preview.failureText() == "file"; }));
    }

    void logoStepFollowsTheImageState()
    {
        SetupFixture f;
        auto *step = new LogoStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step));
        // The logo is read first; the configuration has none.
        QVERIFY(QTest::qWaitFor([&] { return step->shownBody() == QStringLiteral("empty"); }, 30000));
        QVERIFY(labelTexts(step).contains(QStringLiteral("Brak przypisanego logo")));
        // A path the notifier holds goes into the setup state's configuration.
        logoNotifierProvider(f.c).setState({QStringLiteral("data:image/png;base64,broken!"), false, std::nullopt});
        // The path travels from the logo notifier to the configuration through an update that has
        // to run first.
        SetupFixture::settle();
        QCOMPARE(f.configuration().logoPath, std::optional<QString>(QStringLiteral("data:image/png;base64,broken!")));
        // The body depends on a path being held, not on the image being readable: this one is
        // broken, yet the step shows "present" with the failure text inside the preview.
        QCOMPARE(step->shownBody(), QStringLiteral("present"));
        QCOMPARE(step->preview()->failureText(), QStringLiteral("Nie udało się wczytać logo (format Base64)."));
        QVERIFY(step->removeButton()->isEnabled() && step->changeButton()->isEnabled());
        // While loading with a path shown, the preview stays.
        logoNotifierProvider(f.c).setState({QStringLiteral("data:image/png;base64,broken!"), true, std::nullopt});
        QCOMPARE(step->shownBody(), QStringLiteral("present"));
        // An error without a path, as after a refused file: the message must be visible in the
        // step itself.
        logoNotifierProvider(f.c).setState({std::nullopt, false, QStringLiteral("Plik logo przekracza 2MB. Zmniejsz rozmiar i spróbuj ponownie.")});
        QVERIFY(step->errorLabel()->isVisibleTo(step));
    }

    void signatureStepTexts()
    {
        SetupFixture f;
        auto *step = new SignatureStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step));
        const QStringList texts = labelTexts(step);
        QVERIFY(texts.contains(QStringLiteral("Podpis Proboszcza")));
        QVERIFY(texts.contains(QStringLiteral("Brak przypisanego podpisu")));
        // The button's texts are read from its options, not searched for among the labels.
        QCOMPARE(step->addButton()->options().label, QStringLiteral("Dodaj podpis"));
        QCOMPARE(step->addButton()->options().tooltip, QStringLiteral("Wgraj plik z podpisem"));
    }
};

SORVIA_TEST(SetupStepsTest)
#include "test_setup_steps.moc"
