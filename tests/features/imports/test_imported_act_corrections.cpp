// An act read from a register's import columns alone, stored as the list's import stores it,
// is corrected in the register's edit form and saved: what the columns do not carry never
// needs a made-up value.

#include "base/utils/csv_import_report.h"
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/validated_fields.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/confirmations/data/datasources/confirmation_csv_data_source.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/confirmations/presentation/widgets/confirmation_edit_dialog.h"
#include "features/first_communions/data/datasources/first_communion_csv_data_source.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "features/funerals/data/datasources/funeral_csv_data_source.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "features/sacraments/marriages/data/datasources/marriage_csv_data_source.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/settle_events.h"

#include <QJsonDocument>
#include <QLabel>
#include <QTest>

namespace {

// What became of the correction.
struct Outcome {
    // When set, the run ended early and the other members still have their defaults, so this is
    // the one to check first.
    QString failure;      // the import's or the store's refusal
    // Collected after the form opens and before anything is typed, so it describes the act as
    // imported.
    QStringList missing;  // the form's shown fields marked as missing in the act, sorted
    QStringList refusals; // the messages the save showed
    // Holds the error message instead if the act cannot be read back, which then shows up in the
    // failed comparison.
    QString storedName;   // the corrected name as the store holds it afterwards
    bool queued = false;  // the outbox carries the corrected name
};

// One act under the import's required columns: a date where a date goes, a number where one
// goes, a surname elsewhere.
QString oneActCsv(const QStringList &header)
{
    QStringList cells;
    // Columns are told apart by the start of their name, so "Data X", "Numer Y" and "Z" give
    // "2019-05-12,14/2019,Kowalski". The parents' union column is matched by its whole name
    // because it gets a code rather than free text. No value contains a comma, so nothing is
    // quoted.
    for (const QString &column : header) {
        if (column.startsWith(QLatin1String("Data")))
            cells << QStringLiteral("2019-05-12");
        else if (column.startsWith(QLatin1String("Numer")))
            cells << QStringLiteral("14/2019");
        else if (column == QLatin1String("Typ Związku Rodziców"))
            cells << QStringLiteral("catholicMarriage");
        else
            cells << QStringLiteral("Kowalski");
    }
    return header.join(QLatin1Char(',')) + QLatin1Char('\n') + cells.join(QLatin1Char(',')) + QLatin1Char('\n');
}

// The outcome has three cases: an error, success without a list, and a list. The template
// arguments are spelled out where correctImported is called, which is what lets plain lambdas
// convert to this type.
template <typename T>
using Import = std::function<Result<std::optional<QList<T>>>(const QString &parishId, const QString &csv, CsvImportReport *)>;

// Imports the act, stores it through the register's list, opens it in `open`'s form, types
// `corrected` into the field `key` and saves.
template <typename T, typename Notifier, typename Form>
Outcome correctImported(SetupFixture &f, const QString &table, const QStringList &header, const Import<T> &import,
                        Notifier &list, std::shared_ptr<RegisterRepository<T>> repository,
                        const std::function<Form *(const T &)> &open, const QString &key, const QString &corrected,
                        const std::function<QString(const T &)> &nameOf)
{
    Outcome out;
    CsvImportReport report;
    // The fixture's own parish id is used, so the act belongs to the parish the form and the list
    // work with.
    const auto read = import(f.configuration().id, oneActCsv(header), &report);
    // The order guards the dereferences: the result must hold a value before the optional is
    // looked at, and the optional must hold a list before it is counted. Success without a list is
    // reported as "0 acts read".
    if (!read || !read->has_value() || (*read)->size() != 1) {
        out.failure = read ? QStringLiteral("%1 acts read").arg(read->value_or(QList<T>{}).size()) : read.error().message();
        return out;
    }
    const QList<T> acts = **read;
    try {
        // Waits for the store before the act is read back. A RegisterImportError becomes the
        // outcome's failure; another exception type would leave the function and fail the test
        // directly.
        awaitFuture(list.addMultipleWithStats(acts));
    } catch (const RegisterImportError &e) {
        out.failure = e.message();
        return out;
    }
    // The form gets the act as the store returns it, not the parsed one, so anything lost or
    // changed in storing would reach the form too.
    const auto stored = awaitFuture(repository->getById(acts.first().id));
    if (!stored) {
        out.failure = stored.error().message();
        return out;
    }

    // The form is still used through this pointer after it goes into the themed holder, so the
    // holder has to live until the end of the function.
    Form *form = open(*stored);
    std::unique_ptr<QWidget> holder(SetupFixture::themed(form, {760, 1000}));
    // Lets pending events run before the fields are examined.
    settleEvents(5);
    // isVisibleTo(form) asks whether the field would show if the form did, which leaves out fields
    // in hidden sections without depending on the window being on screen.
    for (ValidatedTextField *field : form->template findChildren<ValidatedTextField *>())
        if (field->isMissing() && field->isVisibleTo(form))
            out.missing << field->fieldKey();
    // findChildren() follows the widget tree, so sorting keeps the expected lists independent of
    // the form's layout.
    out.missing.sort();
    form->setText(key, corrected);
    // The save has to finish before the messages and the store are read; otherwise a refusal or
    // the new name could be missed.
    awaitFuture(form->save());
    // isHidden() is true for labels hidden explicitly, whether or not the window is shown, so what
    // remains are the messages the form means to display.
    for (QLabel *line : form->template findChildren<QLabel *>(QStringLiteral("validatorError")))
        if (!line->isHidden())
            out.refusals << line->text();
    // An error not tied to a field is kept in the provider rather than in a label, so it is added
    // separately.
    if (const auto general = formErrorProvider(f.c).state().generalError)
        out.refusals << *general;

    // Reads the store once more, since the form's own text would show the new name even if nothing
    // had been saved.
    const auto after = awaitFuture(repository->getById(acts.first().id));
    out.storedName = after ? nameOf(*after) : after.error().message();
    // The search uses the first word: "Zofia Kowalska" and "Zofia" both look for "Zofia". The
    // imported act never contains that name, so finding it means the correction was queued.
    out.queued = QJsonDocument(f.queued(table, acts.first().id)).toJson().contains(corrected.section(' ', 0, 0).toUtf8());
    return out;
}

using Run = std::function<Outcome(SetupFixture &)>;

// Maps a register's name to a run that is carried out only when called. The table name is passed
// separately because it can differ from the key, as in "first communions" and "first_communions".
QMap<QString, Run> registers()
{
    QMap<QString, Run> all;
    all["baptisms"] = [](SetupFixture &f) {
        return correctImported<baptisms::Baptism, baptisms::BaptismNotifier, BaptismFormDialog>(
            f, "baptisms", baptisms::BaptismCsvDataSource::requiredColumns(),
            [](const QString &p, const QString &t, CsvImportReport *r) {
                // Fits the importer to Import by fixing its third argument to nullptr.
                return baptisms::BaptismCsvDataSource::importBaptismsFromCsv(p, t, nullptr, r);
            },
            baptisms::baptismNotifierProvider(f.c), baptisms::baptismRepositoryProvider(f.c),
            [&f](const baptisms::Baptism &act) { return new BaptismFormDialog(f.c, act); }, "baptizedFirstName", "Zofia",
            [](const baptisms::Baptism &b) { return b.baptizedFirstName; });
    };
    // This form has one field for the wife's whole name. The typed "Zofia Kowalska" is expected to
    // be split on saving, so that wifeFirstName comes back as "Zofia", like the names in the other
    // registers.
    all["marriages"] = [](SetupFixture &f) {
        return correctImported<marriages::Marriage, marriages::MarriageNotifier, MarriageEditDialog>(
            f, "marriages", marriages::MarriageCsvDataSource::requiredColumns(),
            [](const QString &p, const QString &t, CsvImportReport *r) {
                return marriages::MarriageCsvDataSource::importMarriagesFromCsv(p, t, nullptr, r);
            },
            marriages::marriageNotifierProvider(f.c), marriages::marriageRepositoryProvider(f.c),
            [&f](const marriages::Marriage &act) { return new MarriageEditDialog(f.c, act); }, "wifeName",
            "Zofia Kowalska", [](const marriages::Marriage &m) { return m.wifeFirstName; });
    };
    all["funerals"] = [](SetupFixture &f) {
        return correctImported<funerals::Funeral, funerals::FuneralNotifier, FuneralFormDialog>(
            f, "funerals", funerals::FuneralCsvDataSource::requiredColumns(),
            [](const QString &p, const QString &t, CsvImportReport *r) {
                return funerals::FuneralCsvDataSource::importFuneralsFromCsv(p, t, nullptr, r);
            },
            funerals::funeralNotifierProvider(f.c), funerals::funeralRepositoryProvider(f.c),
            [&f](const funerals::Funeral &act) { return new FuneralFormDialog(f.c, act); }, "deceasedFirstName", "Zofia",
            [](const funerals::Funeral &d) { return d.deceasedFirstName; });
    };
    all["confirmations"] = [](SetupFixture &f) {
        return correctImported<confirmations::Confirmation, confirmations::ConfirmationNotifier, ConfirmationEditDialog>(
            f, "confirmations", confirmations::ConfirmationCsvDataSource::requiredColumns(),
            [](const QString &p, const QString &t, CsvImportReport *r) {
                return confirmations::ConfirmationCsvDataSource::importConfirmationsFromCsv(p, t, nullptr, r);
            },
            confirmations::confirmationNotifierProvider(f.c), confirmations::confirmationRepositoryProvider(f.c),
            [&f](const confirmations::Confirmation &act) { return new ConfirmationEditDialog(f.c, act); }, "firstName",
            "Zofia", [](const confirmations::Confirmation &c) { return c.firstName; });
    };
    all["first communions"] = [](SetupFixture &f) {
        return correctImported<first_communions::FirstCommunion, first_communions::FirstCommunionNotifier,
                               FirstCommunionFormDialog>(
            f, "first_communions", first_communions::FirstCommunionCsvDataSource::requiredColumns(),
            [](const QString &p, const QString &t, CsvImportReport *r) {
                return first_communions::FirstCommunionCsvDataSource::importFirstCommunionsFromCsv(p, t, nullptr, r);
            },
            first_communions::firstCommunionNotifierProvider(f.c), first_communions::firstCommunionRepositoryProvider(f.c),
            [&f](const first_communions::FirstCommunion &act) {
                // Unlike the other dialogs, this one is also given the parish id.
                return new FirstCommunionFormDialog(f.c, act, f.configuration().id);
            },
            "firstName", "Zofia", [](const first_communions::FirstCommunion &c) { return c.firstName; });
    };
    return all;
}

} // namespace

// Every row goes through the same correctImported() steps; the registers differ in their types,
// the corrected field and the fields expected to be missing.
class ImportedActCorrectionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The fields each form requires that the import's columns leave empty show as missing and
    // do not block the save; the correction reaches the store and the outbox.
    void importedActIsCorrectedAndSaved_data()
    {
        // The lists are written in sorted order to match Outcome::missing. An empty list is a
        // claim too: no shown field of that form may be marked as missing.
        QTest::addColumn<QString>("reg");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("baptisms") << "baptisms" << QStringList{"fatherAddress", "godfatherAddress", "godmotherAddress"};
        QTest::newRow("marriages: no officiant column") << "marriages" << QStringList{"priest"};
        QTest::newRow("funerals: no officiant column") << "funerals" << QStringList{"priestPerforming"};
        QTest::newRow("confirmations") << "confirmations" << QStringList{};
        QTest::newRow("first communions") << "first communions" << QStringList{};
    }
    void importedActIsCorrectedAndSaved()
    {
        QFETCH(QString, reg);
        QFETCH(QStringList, missing);
        // A fresh fixture for each row keeps one register's acts and queue out of the next.
        SetupFixture f;
        f.name(QStringLiteral("Parafia św. Anny"));
        // value() returns an empty function for an unknown name, and calling that throws, so the
        // names in the data must match the keys of registers().
        const Outcome out = registers().value(reg)(f);
        QCOMPARE(out.failure, QString());
        // Joined into one string so that a mismatch prints the field names.
        QCOMPARE(out.missing.join(", "), missing.join(", "));
        QCOMPARE(out.refusals.join(" | "), QString());
        QCOMPARE(out.storedName, QStringLiteral("Zofia"));
        QVERIFY(out.queued);
    }
};

SORVIA_TEST(ImportedActCorrectionsTest)

#include "test_imported_act_corrections.moc"
