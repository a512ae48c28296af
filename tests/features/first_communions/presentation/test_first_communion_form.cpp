/*
 * Exercises the first-communion form from typed, dictated and scanned text through to the stored
 * row. Apart from the pure date-reading test, the tests open the form through FormFixture, put
 * texts in by field name, wait for the future that saving returns, and then look in three places:
 * the error under a field, the snack bar, or the rows read back from the local datasource.
 * Provider overrides have to be in place before the form is opened, because a new form already
 * asks for its suggested number on its own.
 */
#include "core/providers/act_number_repository.h"
#include "core/providers/suggest_next_sacrament_number_provider.h"
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/dictation_ports.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "first_communion_ui_fixture.h"
#include "../../../kit/widgets/scripted_dictation.h"
#include "support/registry.h"

#include <QPushButton>

using first_communions::FirstCommunion;

namespace {

// The fixture keeps one form at a time. Opening another replaces the holder, so a dialog pointer
// from an earlier open() must not be used afterwards.
struct FormFixture : FirstCommunionUiFixture {
    std::unique_ptr<QWidget> holder;
    // Not owned here. It follows the latest open(), and fillRequired() writes through it, so the
    // texts go to the form opened last.
    FirstCommunionFormDialog *dialog = nullptr;

    // Without a record the form starts a new entry; with one it edits that entry. The parish is a
    // parameter so that a test can pass an empty id and reach the refusal for a missing parish.
    FirstCommunionFormDialog *open(const std::optional<FirstCommunion> &record = std::nullopt,
                                   const QString &parish = QStringLiteral("test_parish"))
    {
        dialog = new FirstCommunionFormDialog(c, record, parish);
        holder.reset(SetupFixture::themed(dialog, {700, 900}));
        settleEvents(5);
        return dialog;
    }
    // The spaces around the first name and the number are deliberate: they show that saving trims
    // what it stores, while the field itself keeps its text as typed.
    void fillRequired(const QString &number = QStringLiteral("5/2024"))
    {
        dialog->setText("firstName", "  Zofia ");
        dialog->setText("lastName", "Mazur");
        dialog->setText("communionDate", "19.05.2024");
        dialog->setText("certificateNumber", " " + number + " ");
    }
    QString snackText() { return snack().value_or(QString()); }
    // Reads the datasource directly instead of the live list, so the answer does not depend on how
    // far the list has refreshed.
    QList<FirstCommunion> stored()
    {
        return awaitFuture(first_communions::firstCommunionLocalDatasourceProvider(c)->fetchAll(QStringLiteral("test_parish")));
    }
};

} // namespace

class FirstCommunionFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both notations have a row with the right shape but an impossible day, such as 31.02.2024. It
    // has to give no date at all, not one rolled over into March.
    void readingDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // yyyy-MM-dd, "" for none
        QTest::newRow("dotted") << "19.05.2024" << "2024-05-19";
        QTest::newRow("dotted, one digit") << " 1.5.2024 " << "2024-05-01";
        QTest::newRow("no such day") << "31.02.2024" << "";
        QTest::newRow("dashed") << "2015-05-31" << "2015-05-31";
        QTest::newRow("dashed, no such day") << "2015-02-30" << "";
        QTest::newRow("iso date-time") << "2015-05-31T10:00:00" << "2015-05-31";
        QTest::newRow("words") << "maj 2024" << "";
        QTest::newRow("slashes") << "19/05/2024" << "";
        QTest::newRow("empty") << "  " << "";
    }
    void readingDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto d = FirstCommunionFormDialog::parseDate(text);
        // No date turns into a null QString, which compares equal to an empty one, so the rows
        // with "" check that nothing was read.
        QCOMPARE(d ? d->toQDateTime().date().toString(Qt::ISODate) : QString(), expected);
    }

    // The first word goes to the first name and all the rest to the last name. When a first name
    // is already there, the whole candidate is ignored: with "Ola" filled in, "Nowak" does not
    // reach the last name either.
    void candidateName_data()
    {
        QTest::addColumn<QString>("firstBefore");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("two words") << "" << "Zofia Nowak" << "Zofia" << "Nowak";
        QTest::newRow("three words") << "" << "Zofia Nowak Kowalska" << "Zofia" << "Nowak Kowalska";
        QTest::newRow("one word") << "" << "Zofia" << "Zofia" << "";
        QTest::newRow("first name filled") << "Ola" << "Zofia Nowak" << "Ola" << "";
    }
    void candidateName()
    {
        QFETCH(QString, firstBefore);
        QFETCH(QString, candidate);
        QFETCH(QString, first);
        QFETCH(QString, last);
        FormFixture f;
        auto *d = f.open();
        d->setText("firstName", firstBefore);
        d->applyDictatedFields({{"candidate_name", candidate}});
        QCOMPARE(d->text("firstName"), first);
        QCOMPARE(d->text("lastName"), last);
        // The highlight marks only what dictation wrote, so a first name that was there before
        // stays plain.
        QCOMPARE(d->isHighlighted("firstName"), firstBefore.isEmpty());
    }

    void validationTexts()
    {
        FormFixture f;
        auto *d = f.open();
        // A new form is prefilled with today's date. The field therefore has to be cleared below
        // before the error for a missing date can appear.
        QCOMPARE(d->text("communionDate"), QDate::currentDate().toString("dd.MM.yyyy"));
        d->setText("communionDate", QString());
        // The second character is the digit zero, which breaks the rule for letters.
        d->setText("lastName", "N0wak");
        // One character over the limit of 1000; the second round uses exactly 1000 and expects no
        // error.
        d->setText("notes", QString(1001, QLatin1Char('x')));
        awaitFuture(d->save());
        QCOMPARE(d->errorOf("firstName"), QStringLiteral("Imię dziecka jest wymagane"));
        QCOMPARE(d->errorOf("lastName"), QStringLiteral("Nazwisko dziecka może zawierać tylko litery, spacje, myślniki i kropki"));
        QCOMPARE(d->errorOf("communionDate"), QStringLiteral("Data I Komunii Świętej jest wymagane"));
        QCOMPARE(d->errorOf("certificateNumber"), QStringLiteral("Numer zaświadczenia jest wymagany"));
        QCOMPARE(d->errorOf("notes"), QStringLiteral("Notatki nie mogą być dłuższe niż 1000 znaków"));
        QVERIFY(f.stored().isEmpty());

        // Outer spaces are accepted, as saveAddsTrimmedValues shows, so it is the inner space that
        // makes this number invalid.
        f.fillRequired(QStringLiteral("5 2024"));
        d->setText("notes", QString(1000, QLatin1Char('x')));
        awaitFuture(d->save());
        QCOMPARE(d->errorOf("certificateNumber"),
                 QStringLiteral("Numer zaświadczenia może zawierać tylko cyfry, litery, myślniki i ukośniki"));
        QCOMPARE(d->errorOf("notes"), QString());
    }

    void saveAddsTrimmedValues()
    {
        FormFixture f;
        auto *d = f.open();
        f.fillRequired();
        // Text made of spaces alone is stored as no value, not as an empty string, which is what
        // the check on schoolName tells apart.
        d->setText("schoolName", "   ");
        d->setText("birthDate", "31.02.2015"); // unreadable: none
        d->setText("baptismDate", "2015-05-31");
        d->setText("className", " 3b ");
        awaitFuture(d->save());
        f.catchUp();
        QCOMPARE(f.snackText(), QStringLiteral("Zapisano wpis I Komunii"));
        const auto stored = f.stored();
        QCOMPARE(stored.size(), 1);
        const FirstCommunion &c = stored.first();
        QCOMPARE(c.firstName, QStringLiteral("Zofia"));
        QCOMPARE(c.certificateNumber, QStringLiteral("5/2024"));
        QVERIFY(!c.schoolName);
        QCOMPARE(c.className, std::optional<QString>(QStringLiteral("3b")));
        QVERIFY(!c.birthDate);
        QCOMPARE(c.baptismDate->toQDateTime().date(), QDate(2015, 5, 31));
        QCOMPARE(c.communionDate.toQDateTime().date(), QDate(2024, 5, 19));
        QVERIFY(!c.isSynced);
    }

    void saveRefusalsAndEdits()
    {
        FormFixture f;
        // This entry takes the number 5/2024, the default of fillRequired(), so the first save
        // below is refused as a duplicate.
        f.seed({makeEntry("a", "5/2024", "Jan", "Lis", {2024, 5, 12})});
        f.catchUp();
        auto *d = f.open();
        f.fillRequired();
        awaitFuture(d->save());
        QVERIFY(f.snackText().startsWith(QStringLiteral("Numer zaświadczenia / aktu I Komunii \"5/2024\" już istnieje")));
        QCOMPARE(snackBarMessengerProvider(f.c).current()->background, QColor(0xEF, 0x44, 0x44));
        QVERIFY(d->isVisible()); // still open with its contents
        QCOMPARE(d->text("firstName"), QStringLiteral("  Zofia "));

        // Text that is present but unreadable is reported in the snack bar, unlike the cleared
        // date in validationTexts, which gets an error at its field. The number is still the taken
        // one, yet the message shown is about the date.
        d->setText("communionDate", "w maju");
        awaitFuture(d->save());
        QCOMPARE(f.snackText(), QStringLiteral("Wybierz datę I Komunii Świętej"));

        // The number is a free one, so a duplicate cannot be the cause of this refusal.
        auto *noParish = f.open(std::nullopt, QString());
        f.fillRequired(QStringLiteral("6/2024"));
        awaitFuture(noParish->save());
        QCOMPARE(f.snackText(), QStringLiteral("Nie wybrano aktywnej parafii."));

        // Taken before the edit to prove that saving changes keeps the creation time. Using
        // first() is enough because the refused saves added nothing: the seeded entry is still the
        // only row.
        const db::DateTime created = f.stored().first().createdAt;
        auto *edit = f.open(f.stored().first());
        QCOMPARE(edit->text("certificateNumber"), QStringLiteral("5/2024"));
        QCOMPARE(edit->text("communionDate"), QStringLiteral("12.05.2024"));
        edit->setText("schoolName", "SP 1");
        awaitFuture(edit->save());
        f.catchUp();
        QCOMPARE(f.snackText(), QStringLiteral("Zaktualizowano wpis I Komunii"));
        QCOMPARE(f.stored().first().schoolName, std::optional<QString>(QStringLiteral("SP 1")));
        QCOMPARE(f.stored().first().createdAt, created);
    }

    void suggestsTheNextActNumber()
    {
        FormFixture f;
        // Only the first-communion type gets a number and every other type an empty text, so the
        // check below also proves that the form asks for the right sacrament.
        f.c.overrideWith(suggestNextSacramentNumberProvider, [](ProviderContainer &, const SacramentType &type) {
            return std::make_shared<QFuture<QString>>(
                QtFuture::makeReadyFuture(type == SacramentType::firstCommunion ? QStringLiteral("4/2024") : QString()));
        });
        auto *d = f.open();
        QTest::qWait(20);
        settleEvents(5);
        QCOMPARE(d->text("certificateNumber"), QStringLiteral("4/2024"));
        // A number that is already filled in survives the explicit request: the suggestion 4/2024
        // must not replace 9/2024.
        d->setText("certificateNumber", "9/2024");
        awaitFuture(d->generateNextActNumber());
        QCOMPARE(d->text("certificateNumber"), QStringLiteral("9/2024"));
        // An existing entry gets no suggestion even when its number is empty. The wait gives a
        // late one time to arrive, so that the empty field means something.
        auto *edit = f.open(makeEntry("a", "", "Jan", "Lis", {2024, 5, 12}));
        QTest::qWait(20);
        QCOMPARE(edit->text("certificateNumber"), QString());
    }

    // The dictation button's words reach the fields; one undo puts back the texts from before
    // the first dictation and drops every highlight, a scan's included.
    void dictationScanAndUndo()
    {
        FormFixture f;
        auto speech = std::make_shared<ScriptedSpeech>();
        auto parser = std::make_shared<ScriptedParser>();
        f.c.overrideWithValue<DictationSpeechSource>(dictationSpeechSourceProvider, speech);
        f.c.overrideWithValue<DictationParser>(dictationParserProvider, parser);
        auto *d = f.open();
        d->setText("notes", "Stara uwaga");
        // The empty first_name must not count as a filled first name; otherwise candidate_name
        // would be ignored and both name fields would stay blank.
        parser->preview = {{"first_name", ""},
                           {"candidate_name", "Zofia Nowak"},
                           {"celebrant", "ks. Jan Lis"},
                           {"act_number", "3/2024"},
                           {"notes", "Nowa uwaga"}};
        parser->final = parser->preview;
        QTest::mouseClick(d->dictationButton()->startButton(), Qt::LeftButton);
        speech->finalText = QStringLiteral("Zofia Nowak, ks. Jan Lis, akt 3/2024");
        QTest::mouseClick(d->dictationButton()->stopButton(), Qt::LeftButton);
        parser->releaseFinal();
        // The parsed texts arrive asynchronously, hence the polling. Once this field is filled,
        // the others are compared directly.
        QTRY_COMPARE(d->text("celebrantName"), QStringLiteral("ks. Jan Lis"));
        QCOMPARE(parser->documentTypes.value(0), QStringLiteral("first_communion"));
        QCOMPARE(d->text("firstName"), QStringLiteral("Zofia"));
        QCOMPARE(d->text("lastName"), QStringLiteral("Nowak"));
        QCOMPARE(d->text("certificateNumber"), QStringLiteral("3/2024"));
        QCOMPARE(d->text("notes"), QStringLiteral("Nowa uwaga")); // replaced
        QVERIFY(d->isHighlighted("celebrantName"));

        const int filled = d->fillFromScan({.actNumber = QStringLiteral("8/2024"),
                                            .dateOfSacrament = QStringLiteral("12.05.2024"),
                                            .firstName = QString(),
                                            .fatherName = QStringLiteral("Adam Nowak"),
                                            .motherName = QStringLiteral("Ewa Nowak")});
        // Number, date, father and mother make four. The empty first name is not counted, and the
        // number counts although dictation had already filled that field.
        QCOMPARE(filled, 4);
        QVERIFY(d->isHighlighted("motherName"));

        // The scan came after the dictation, but the single undo goes back past both: the scanned
        // date 12.05.2024 gives way to today's date, which the form had when it opened.
        d->undoDictation();
        QCOMPARE(d->text("firstName"), QString());
        QCOMPARE(d->text("fatherName"), QString());
        QCOMPARE(d->text("notes"), QStringLiteral("Stara uwaga"));
        QCOMPARE(d->text("communionDate"), QDate::currentDate().toString("dd.MM.yyyy"));
        QVERIFY(d->dictation().highlighted().isEmpty());
    }
};

SORVIA_TEST(FirstCommunionFormTest)
#include "test_first_communion_form.moc"
