/*
 * Fills in and clicks through the priest dialog, the list tile and the priests step, with a fake
 * repository behind them. The dialog's outcome is read from result(), which stays empty after a
 * refused or cancelled entry. The step's save is followed further, from the fields to the snack
 * message, the fake's list and the notifier's state. Each fixture is declared before the widget
 * holders, so the widgets are destroyed before the container they were built with.
 */
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/validated_fields.h"
#include "features/parish_setup/presentation/dialogs/priest_form_dialog.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/widgets/priest_list_tile.h"
#include "features/parish_setup/presentation/widgets/steps/priests_step.h"
#include "features/parish_setup/support/fake_priest_repository.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Passing std::nullopt gives a priest without a title, which the tile test needs.
Priest priest(const QString &id, bool main, const std::optional<QString> &title = QStringLiteral("Ks."))
{
    Priest p;
    p.id = id;
    p.parishId = QStringLiteral("p1");
    p.firstName = QStringLiteral("Jan");
    p.lastName = QStringLiteral("Nowak");
    p.title = title;
    p.isMain = main;
    // A fixed time in the past, so that an edit made during the test gets a strictly later
    // updatedAt.
    p.createdAt = db::DateTime::fromMSecs(1600000000000, true);
    p.updatedAt = p.createdAt;
    return p;
}

// The message shown under a field (its label aside).
QString fieldError(ValidatedTextField *field)
{
    // Visibility is asked relative to the field, so the answer does not depend on whether the
    // window itself is shown. The field's own label is recognised by its text being equal to the
    // field key.
    QStringList texts;
    for (QLabel *l : field->findChildren<QLabel *>())
        if (l->isVisibleTo(field) && !l->text().isEmpty() && l->text() != field->fieldKey())
            texts << l->text();
    // Joining keeps a second, unexpected message in the result, where it makes the comparison
    // fail.
    return texts.join('|');
}

// Holds the fake as well as handing it to the container, so tests can look at what the widgets
// stored.
struct Fixture : SetupFixture {
    std::shared_ptr<FakePriestRepository> repository = std::make_shared<FakePriestRepository>();
    Fixture()
    {
        c.overrideWithValue<Shared<PriestRepository>>(priestRepositoryProvider, std::make_shared<Shared<PriestRepository>>(repository));
    }
};

} // namespace

class PriestScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty message means that nothing may be shown under that field, so each row also checks
    // that the valid field is left alone.
    void dialogValidation_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("firstMessage");
        QTest::addColumn<QString>("lastMessage");
        QTest::newRow("empty first name") << "" << "Nowak" << "Imię* jest wymagane" << "";
        QTest::newRow("digit in the first name") << "Jan2" << "Nowak" << "Imię* może zawierać tylko litery, spacje, myślniki i kropki" << "";
        QTest::newRow("one-letter surname") << "Jan" << "N" << "" << "Nazwisko* musi mieć co najmniej 2 znaki";
    }
    void dialogValidation()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, firstMessage);
        QFETCH(QString, lastMessage);
        Fixture f;
        // No priest given means adding, which the title confirms; the edit case below passes an
        // existing one.
        auto *dialog = new PriestFormDialog(f.c, std::nullopt, QStringLiteral("p1"));
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Dodaj Księdza"));
        dialog->firstNameField()->setText(first);
        dialog->lastNameField()->setText(last);
        dialog->saveButton()->click();
        QVERIFY(!dialog->result());
        QCOMPARE(fieldError(dialog->firstNameField()), firstMessage);
        QCOMPARE(fieldError(dialog->lastNameField()), lastMessage);
        // The summary message is not read from the dialog but from the form error provider in the
        // same container.
        QCOMPARE(formErrorProvider(f.c).state().generalError, std::optional<QString>(QStringLiteral("Proszę poprawić błędy w formularzu.")));
    }

    void dialogReturnsThePriestAsTyped()
    {
        Fixture f;
        auto *add = new PriestFormDialog(f.c, std::nullopt, QStringLiteral("p1"));
        std::unique_ptr<QWidget> holder(SetupFixture::themed(add));
        // The blanks around the name must come back unchanged: the dialog does not trim what was
        // typed.
        add->firstNameField()->setText(QStringLiteral(" Jan "));
        add->lastNameField()->setText(QStringLiteral("Kowalski"));
        add->mainCheck()->setChecked(true);
        add->saveButton()->click();
        QVERIFY(add->result());
        QCOMPARE(add->result()->firstName, QStringLiteral(" Jan "));
        // A title field left untouched gives no title at all, not an empty string.
        QVERIFY(!add->result()->title);
        QVERIFY(add->result()->isMain && !add->result()->isSynced);
        QCOMPARE(add->result()->parishId, QStringLiteral("p1"));
        QVERIFY(add->result()->createdAt.isUtc());

        // An edit keeps the id and the creation time and moves only updatedAt forward. Jan Nowak
        // passes validation as he is, so saving without changes gives a result.
        const Priest existing = priest("k1", false);
        auto *edit = new PriestFormDialog(f.c, existing, QStringLiteral("p1"));
        std::unique_ptr<QWidget> holder2(SetupFixture::themed(edit));
        QCOMPARE(edit->titleLabel()->text(), QStringLiteral("Edytuj Księdza"));
        QCOMPARE(edit->titleField()->text(), QStringLiteral("Ks."));
        edit->saveButton()->click();
        QCOMPARE(edit->result()->id, QStringLiteral("k1"));
        QCOMPARE(edit->result()->createdAt, existing.createdAt);
        QVERIFY(existing.updatedAt.isBefore(edit->result()->updatedAt));

        auto *cancelled = new PriestFormDialog(f.c, std::nullopt, QStringLiteral("p1"));
        std::unique_ptr<QWidget> holder3(SetupFixture::themed(cancelled));
        cancelled->cancelButton()->click();
        QVERIFY(!cancelled->result());
    }

    void tileShowsTheRole()
    {
        Fixture f;
        PriestListTile main(f.c, priest("k1", true), QStringLiteral("p1"));
        QCOMPARE(main.nameLabel()->text(), QStringLiteral("Ks. Jan Nowak"));
        QCOMPARE(main.roleLabel()->text(), QStringLiteral("Proboszcz"));
        QVERIFY(main.findChild<QWidget *>(QStringLiteral("mainPriestStar")));
        PriestListTile other(f.c, priest("k2", false, std::nullopt), QStringLiteral("p1"));
        // The expected text keeps the space that separates title and name even when there is no
        // title.
        QCOMPARE(other.nameLabel()->text(), QStringLiteral(" Jan Nowak"));
        QCOMPARE(other.roleLabel()->text(), QStringLiteral("Kapłan"));
    }

    void priestsStepWithoutAParish()
    {
        // No parish is named in this fixture, unlike the next test, so the banner shows and both
        // buttons are off.
        Fixture f;
        auto *step = new PriestsStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step));
        QVERIFY(step->noParishBanner()->isVisibleTo(step));
        QVERIFY(!step->saveMainButton()->isEnabled());
        QVERIFY(!step->addButton()->isEnabled());
    }

    void priestsStepSavesThePastor()
    {
        Fixture f;
        // The parish has to exist before the step is built, since the saved priest must carry its
        // id.
        f.name(QStringLiteral("Parafia"));
        const QString parishId = f.configuration().id;
        auto *step = new PriestsStep(f.c);
        // At a width of 700 the name fields do not fit in one row, which fieldsInOneRow() reports
        // below.
        std::unique_ptr<QWidget> holder(SetupFixture::themed(step, QSize(700, 800)));
        QVERIFY(!step->noParishBanner()->isVisibleTo(step));
        QVERIFY(!step->fieldsInOneRow());
        QVERIFY(step->firstNameField()->text().isEmpty());

        step->firstNameField()->setText(QStringLiteral("Jan"));
        step->lastNameField()->setText(QStringLiteral("Nowak"));
        // A title of blanks only counts as missing. The step refuses it before anything reaches
        // the repository, although the dialog accepts a priest without a title.
        step->titleField()->setText(QStringLiteral("   "));
        step->saveMainPriest();
        QCOMPARE(f.snack(), std::optional<QString>(QStringLiteral("Uzupełnij wszystkie dane proboszcza!")));
        QVERIFY(f.repository->priests.isEmpty());

        step->titleField()->setText(QStringLiteral("Ks."));
        step->saveMainPriest();
        QCOMPARE(f.snack(), std::optional<QString>(QStringLiteral("Proboszcz zapisany")));
        // saveMainPriest() gives nothing to await here, so the test polls until the notifier's
        // list has caught up.
        QVERIFY(QTest::qWaitFor([&] { return !priestListNotifierProvider(f.c).state().priests.isEmpty(); }));
        const Priest stored = f.repository->priests.first();
        QVERIFY(stored.isMain);
        QCOMPARE(stored.parishId, parishId);
        // The only stored priest is the main one, so the list of other priests shows its empty
        // label.
        QVERIFY(QTest::qWaitFor([&] { return step->findChild<QLabel *>(QStringLiteral("noOtherPriests")); }));

        // Saving again keeps the main priest's id: no second main priest.
        step->firstNameField()->setText(QStringLiteral("Piotr"));
        step->saveMainPriest();
        // The list already holds one priest, so first() is valid on each poll; the wait is for the
        // new name to arrive.
        QVERIFY(QTest::qWaitFor([&] { return f.repository->priests.first().firstName == QStringLiteral("Piotr"); }));
        QCOMPARE(f.repository->priests.size(), 1);
        QCOMPARE(f.repository->priests.first().id, stored.id);
    }
};

SORVIA_TEST(PriestScreensTest)
#include "test_priest_screens.moc"
