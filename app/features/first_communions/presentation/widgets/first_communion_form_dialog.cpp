/*
 * Shows the form that adds or edits one first communion entry and saves it through the list
 * notifier. Building the content registers the inputs in m_fields under string keys, and loading,
 * validation, dictation, scanning and saving all reach the inputs by those keys. Values stay text
 * while the form is open; dates are parsed and blanks become missing values when the record is put
 * together. The continuations of asynchronous work check that the dialog still exists before they
 * touch it, and m_closed and m_saving turn away calls that come too late or twice.
 */
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"

#include "core/providers/suggest_next_sacrament_number_provider.h"
#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "core/validation/form_error_notifier.h"
#include "core/validation/form_validators.h"
#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/form_fault_reveal.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/validated_fields.h"
#include "kit/widgets/validated_form_fields.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

using first_communions::FirstCommunion;

namespace {

// The form in which dates are put into the inputs. parseDate has to be able to read it back, so a
// change here needs a matching pattern there.
const QString dayFormat = QStringLiteral("dd.MM.yyyy");
// Also a marker: snack compares its colour with this one to decide that a message reports a
// failure.
const QColor red{0xEF, 0x44, 0x44};
const QColor green{0x10, 0xB9, 0x81};

QString shown(const db::DateTime &dt) { return dt.toQDateTime().toString(dayFormat); }
// A missing date becomes an empty text, which parseDate turns into nullopt again on saving.
QString shown(const std::optional<db::DateTime> &dt) { return dt ? shown(*dt) : QString(); }

// Day, month and year as numbers in the given places; a day outside its month is refused.
std::optional<db::DateTime> strictDay(const QString &text, const QRegularExpression &re, int y, int m, int d)
{
    // The parameters y, m and d are the numbers of the capture groups, so one function serves both
    // orders of day, month and year.
    const QRegularExpressionMatch match = re.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // QDate does not roll over: 31.02.2024 matches the pattern but makes an invalid date, and the
    // result is nullopt instead of a day in March. A valid day is taken at its start.
    const QDate date(match.captured(y).toInt(), match.captured(m).toInt(), match.captured(d).toInt());
    return date.isValid() ? std::optional<db::DateTime>(db::DateTime(date.startOfDay())) : std::nullopt;
}


} // namespace

// These keys drive validation, the dictation snapshot and its undo. An input registered in
// buildContent but left out here would be neither validated nor restored, so a new field has to be
// added in both places, as well as in fillFromRecord and recordToSave.
const QStringList &FirstCommunionFormDialog::fieldKeys()
{
    static const QStringList keys{"firstName",        "lastName",          "birthDate",      "birthPlace",
                                  "schoolName",       "className",         "communionDate",  "placeOfCommunion",
                                  "celebrantName",    "certificateNumber", "bookNumber",     "pageNumber",
                                  "entryNumberInBook", "fatherName",       "motherName",     "motherMaidenName",
                                  "baptismDate",      "baptismActNumber",  "baptismParish",  "notes"};
    return keys;
}

// Tries the dotted form, then the dashed one, then hands the text to the ISO parser, whose answer
// is final. One-digit days and months are accepted: "5.6.2024" and "2024-6-5" both give 5 June
// 2024.
std::optional<db::DateTime> FirstCommunionFormDialog::parseDate(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    static const QRegularExpression dashed(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // In "07.05.2023" group 1 is the day, 2 the month and 3 the year, hence the places 3, 2, 1.
    // The dashed form has the year first and uses 1, 2, 3.
    if (auto d = strictDay(text, dotted, 3, 2, 1))
        return d;
    if (auto d = strictDay(text, dashed, 1, 2, 3))
        return d;
    return db::DateTime::parseIso8601(text);
}

// Makes the buttons before delegating, because the other constructor needs the same three twice:
// for the base class, which is initialised first, and for its own members.
FirstCommunionFormDialog::FirstCommunionFormDialog(ProviderContainer &container,
                                                   const std::optional<FirstCommunion> &record,
                                                   const QString &parishId, QWidget *parent)
    : FirstCommunionFormDialog(container, record, parishId, RegisterFormButtons::make(!record ? QStringLiteral("Dodaj") : QStringLiteral("Zapisz"), QStringLiteral("text")), parent)
{
}

FirstCommunionFormDialog::FirstCommunionFormDialog(ProviderContainer &container,
                                                   const std::optional<FirstCommunion> &record,
                                                   const QString &parishId, Buttons buttons, QWidget *parent)
    : AppDialog(record ? QStringLiteral("Edytuj I Komunię Świętą") : QStringLiteral("Dodaj I Komunię Świętą"),
                new QScrollArea, {buttons.scan, buttons.cancel, buttons.save}, 640, std::nullopt, parent),
      m_container(container), m_record(record), m_parishId(parishId), m_scan(buttons.scan), m_cancel(buttons.cancel),
      m_save(buttons.save)
{
    setObjectName(QStringLiteral("firstCommunionFormDialog"));
    setMaximumWidth(640);
    // The cast holds because this constructor itself passed a QScrollArea as the dialog's content.
    auto *scroll = static_cast<QScrollArea *>(content());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has to come before any value is set: buildContent registers the inputs that setText looks up
    // by key.
    scroll->setWidget(buildContent());

    if (m_record)
        fillFromRecord(*m_record);
    else
        setText(QStringLiteral("communionDate"), QDate::currentDate().toString(dayFormat));

    // The signals are connected only after the starting values are in place.
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_scan, &QPushButton::clicked, this, [this] { openOcrSheet(); });

    // Only a new entry gets a suggested number; an existing one keeps the number it was saved
    // with.
    if (!m_record) {
        // After the first frame: the dialog shows before the suggestion is read.
        QPointer<FirstCommunionFormDialog> self(this);
        // A zero delay queues the call for the event loop, so it runs after the constructor has
        // returned.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->generateNextActNumber();
        });
    }
}

QFuture<bool> FirstCommunionFormDialog::open(ProviderContainer &container, QWidget *context,
                                             const std::optional<FirstCommunion> &record, const QString &parishId)
{
    return showRegisterForm(context, new FirstCommunionFormDialog(container, record, parishId));
}

// ---------------------------------------------------------------- building

QWidget *FirstCommunionFormDialog::textField(const QString &key, const QString &label, const QString &hint)
{
    // Registered with only a getter and a setter, and no validator is passed. Both lambdas hold
    // the bare widget pointer, so they must not be called after the widget is gone.
    auto *f = new ValidatedTextField(m_container, {.fieldKey = key, .label = label, .hint = hint});
    return m_fields.add(key, f, {.get = [f] { return f->text(); }, .set = [f](const QString &t) { f->setText(t); }});
}

QWidget *FirstCommunionFormDialog::nameField(const QString &key, const QString &label)
{
    return m_fields.addChecked(key, new ValidatedNameField(m_container, key, label, true));
}

QWidget *FirstCommunionFormDialog::dateField(const QString &key, const QString &label, bool required)
{
    // The controller belongs to the dialog and is shared: the widget edits its text, and m_fields
    // gets the same object to work with.
    auto *controller = new TextController(QString(), this);
    // Stays an empty function for an optional date, so a blank one draws no complaint from this
    // validator.
    Validator validator;
    if (required)
        validator = [label](const QString &text) -> std::optional<QString> {
            // Only blank text is refused here; whether the text is a real date is settled when
            // save parses it. The label is captured by value because the validator outlives this
            // call.
            if (text.trimmed().isEmpty())
                return label + QStringLiteral(" jest wymagane");
            return std::nullopt;
        };
    return m_fields.addControlled(key, new ValidatedDateField(m_container, key, label, controller, validator), controller);
}

// Creates the inputs in reading order and registers them in m_fields on the way. The keys must
// match those in fieldKeys exactly, since they are plain strings and the compiler cannot notice a
// misspelt one.
QWidget *FirstCommunionFormDialog::buildContent()
{
    auto *body = new QWidget;
    auto *column = registerFormColumn(body);
    ProviderContainer &c = m_container;

    column->addWidget(new FormErrorDisplay(c, std::nullopt));
    column->addWidget(new FormLoadingIndicator(c, nullptr, QStringLiteral("Zapisywanie...")));
    m_dictationButton =
        inlineDictationFor(c, QStringLiteral("first_communion"), this, QStringLiteral("Dyktuj treść aktu I Komunii Świętej"));
    column->addWidget(m_dictationButton);

    column->addWidget(registerFormSection(QStringLiteral("Dziecko")));
    column->addWidget(registerFormRow({{nameField(QStringLiteral("firstName"), QStringLiteral("Imię dziecka")), 1},
                           {nameField(QStringLiteral("lastName"), QStringLiteral("Nazwisko dziecka")), 1}}));
    column->addWidget(registerFormRow({{dateField(QStringLiteral("birthDate"), QStringLiteral("Data urodzenia"), false), 1},
                           {textField(QStringLiteral("birthPlace"), QStringLiteral("Miejsce urodzenia"),
                                      QStringLiteral("np. Warszawa")),
                            1}}));
    column->addWidget(registerFormRow({{textField(QStringLiteral("schoolName"), QStringLiteral("Szkoła podstawowa"),
                                      QStringLiteral("np. SP nr 3 w Warszawie")),
                            2},
                           {textField(QStringLiteral("className"), QStringLiteral("Klasa"), QStringLiteral("np. 3A")), 1}}));

    column->addWidget(registerFormSection(QStringLiteral("I Komunia Święta")));
    // The only date passed as required; birth and baptism dates may stay blank.
    column->addWidget(dateField(QStringLiteral("communionDate"), QStringLiteral("Data I Komunii Świętej"), true));
    column->addWidget(textField(QStringLiteral("placeOfCommunion"), QStringLiteral("Miejsce uroczystości"),
                                QStringLiteral("np. Kościół parafialny")));
    column->addWidget(textField(QStringLiteral("celebrantName"), QStringLiteral("Szafarz / Celebrans"),
                                QStringLiteral("np. ks. Jan Kowalski, proboszcz")));

    column->addWidget(registerFormSection(QStringLiteral("Dane w księdze")));
    // Starts out empty in a new entry and is filled by the suggestion unless something has been
    // entered by then.
    auto *number = new ValidatedSacramentNumberField(c, QStringLiteral("certificateNumber"), QStringLiteral("zaświadczenia"), true);
    column->addWidget(m_fields.addChecked(QStringLiteral("certificateNumber"), number));
    column->addWidget(registerFormRow({{textField(QStringLiteral("bookNumber"), QStringLiteral("Numer księgi"), QStringLiteral("np. 1")), 1},
                           {textField(QStringLiteral("pageNumber"), QStringLiteral("Numer strony"), QStringLiteral("np. 15")), 1},
                           {textField(QStringLiteral("entryNumberInBook"), QStringLiteral("Numer wpisu w księdze"),
                                      QStringLiteral("np. 34")),
                            1}}));

    column->addWidget(registerFormSection(QStringLiteral("Rodzice")));
    column->addWidget(textField(QStringLiteral("fatherName"), QStringLiteral("Imię i nazwisko ojca"), QString()));
    column->addWidget(registerFormRow({{textField(QStringLiteral("motherName"), QStringLiteral("Imię matki"), QString()), 1},
                           {textField(QStringLiteral("motherMaidenName"), QStringLiteral("Nazwisko panieńskie matki"),
                                      QString()),
                            1}}));

    column->addWidget(registerFormSection(QStringLiteral("Weryfikacja Chrztu Świętego")));
    column->addWidget(registerFormRow({{dateField(QStringLiteral("baptismDate"), QStringLiteral("Data chrztu"), false), 1},
                           {textField(QStringLiteral("baptismActNumber"), QStringLiteral("Nr aktu chrztu"),
                                      QStringLiteral("np. 45/2017")),
                            1}}));
    column->addWidget(textField(QStringLiteral("baptismParish"), QStringLiteral("Parafia chrztu"),
                                QStringLiteral("np. Parafia św. Jana Chrzciciela w Radomiu")));

    column->addWidget(registerFormSection(QStringLiteral("Uwagi")));
    // This input's constructor takes no key, so the link to "notes" is made only by the
    // registration on the next line.
    auto *notes = new ValidatedNotesField(c, QStringLiteral("Uwagi / adnotacje kanoniczne"));
    column->addWidget(m_fields.addChecked(QStringLiteral("notes"), notes));
    column->addStretch(1);
    return body;
}

// Turns the record into form texts: missing values become empty strings and dates take the
// dayFormat form. recordToSave does the reverse, so a field listed in only one of the two would be
// lost on editing.
void FirstCommunionFormDialog::fillFromRecord(const FirstCommunion &r)
{
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    const QList<std::pair<const char *, QString>> values{
        {"firstName", r.firstName},
        {"lastName", r.lastName},
        {"birthDate", shown(r.birthDate)},
        {"birthPlace", t(r.birthPlace)},
        {"schoolName", t(r.schoolName)},
        {"className", t(r.className)},
        {"communionDate", shown(r.communionDate)},
        {"placeOfCommunion", t(r.placeOfCommunion)},
        {"celebrantName", t(r.celebrantName)},
        {"certificateNumber", r.certificateNumber},
        {"bookNumber", t(r.bookNumber)},
        {"pageNumber", t(r.pageNumber)},
        {"entryNumberInBook", t(r.entryNumberInBook)},
        {"fatherName", t(r.fatherName)},
        {"motherName", t(r.motherName)},
        {"motherMaidenName", t(r.motherMaidenName)},
        {"baptismDate", shown(r.baptismDate)},
        {"baptismActNumber", t(r.baptismActNumber)},
        {"baptismParish", t(r.baptismParish)},
        {"notes", t(r.notes)}};
    // Uses setText, not fill, so loaded values are neither marked as dictated nor highlighted.
    // They must be in before the call below, which concerns the inputs that are still empty.
    for (const auto &[key, value] : values)
        setText(QString::fromLatin1(key), value);
    // An imported act lacks what the import's columns do not carry: correcting it needs no
    // made-up values, the empty fields show as missing.
    allowMissingWhereEmpty(findChildren<ValidatedTextField *>());
}

// ---------------------------------------------------------------- fields

QString FirstCommunionFormDialog::text(const QString &key) const { return m_fields.text(key); }

// Changes the text alone. Values that come from dictation or a scan go through fill, which also
// marks them.
void FirstCommunionFormDialog::setText(const QString &key, const QString &value) { m_fields.setText(key, value); }

QWidget *FirstCommunionFormDialog::field(const QString &key) const { return m_fields.widget(key); }

// Enters a value that was recognised and not typed: it is noted in m_dictation and highlighted, so
// the user can see what to check.
void FirstCommunionFormDialog::fill(const QString &key, const QString &value)
{
    setText(key, value);
    m_dictation.mark(key);
    // Not every input needs to have a highlight; the value is set either way.
    if (AiFieldHighlight *h = m_fields.highlight(key))
        h->setHighlighted(true);
}

// Asks for the next act number and enters it when the answer arrives, unless the dialog has closed
// or the number is no longer empty. The caller gets a finished future when there is nothing to
// suggest.
QFuture<void> FirstCommunionFormDialog::generateNextActNumber()
{
    if (m_closed || m_record || m_parishId.isEmpty())
        return QtFuture::makeReadyFuture();
    // The answer may come after the dialog has been destroyed; the guarded pointer is then null
    // and the answer is dropped.
    QPointer<FirstCommunionFormDialog> self(this);
    return finishedHere(suggestNextSacramentNumber(m_container, SacramentType::firstCommunion)).then(this, [self](const QString &number) {
        // A number typed meanwhile is never overwritten.
        if (!self || self->m_closed || number.isEmpty() || !self->text(QStringLiteral("certificateNumber")).isEmpty())
            return;
        // Set without a highlight, since this number is neither dictated nor scanned.
        self->setText(QStringLiteral("certificateNumber"), number);
    });
}

// ---------------------------------------------------------------- saving

bool FirstCommunionFormDialog::validateAll()
{
    // The errors are built anew on each run, so a corrected field does not keep its old message.
    m_errors.clear();
    // Goes through all keys without stopping at the first fault, so m_errors ends up with a
    // message for each faulty field.
    for (const QString &key : fieldKeys()) {
        const Field f = m_fields.field(key);
        // Inputs registered without a validator have nothing to check.
        if (!f.validate)
            continue;
        // A validator answers nullopt when the text is acceptable, so only real messages are
        // stored.
        if (const auto message = f.validate())
            m_errors.insert(key, *message);
    }
    return m_errors.isEmpty();
}

// Builds the whole record from the form, starting from a blank one and not from a copy of
// m_record. Only id and createdAt are carried over from the old entry, so a member added to
// FirstCommunion keeps its default value after an edit until it is set here.
FirstCommunion FirstCommunionFormDialog::recordToSave(const db::DateTime &communionDate) const
{
    const auto trimmed = [this](const char *key) { return text(QString::fromLatin1(key)).trimmed(); };
    // Blank text is stored as missing, not as an empty string: "  " gives nullopt, while " 3A "
    // gives "3A".
    const auto optional = [&](const char *key) -> std::optional<QString> {
        const QString v = trimmed(key);
        return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    };
    // Read once, so createdAt and updatedAt of a new entry are equal.
    const db::DateTime now = db::DateTime::nowLocal();
    FirstCommunion c;
    // Editing keeps the id, so the update concerns the same entry. A new entry gets a fresh random
    // id on each call, which is why save must not run twice for one entry.
    c.id = m_record ? m_record->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Taken from the dialog's own parish, also when an existing record is edited.
    c.parishId = m_parishId;
    c.firstName = trimmed("firstName");
    c.lastName = trimmed("lastName");
    c.birthDate = parseDate(trimmed("birthDate"));
    c.birthPlace = optional("birthPlace");
    // Passed in already parsed, because the record needs a communion date and save stops without
    // one.
    c.communionDate = communionDate;
    c.placeOfCommunion = optional("placeOfCommunion");
    c.celebrantName = optional("celebrantName");
    c.certificateNumber = trimmed("certificateNumber");
    c.bookNumber = optional("bookNumber");
    c.pageNumber = optional("pageNumber");
    c.entryNumberInBook = optional("entryNumberInBook");
    c.fatherName = optional("fatherName");
    c.motherName = optional("motherName");
    c.motherMaidenName = optional("motherMaidenName");
    c.baptismDate = parseDate(trimmed("baptismDate"));
    c.baptismParish = optional("baptismParish");
    c.baptismActNumber = optional("baptismActNumber");
    c.schoolName = optional("schoolName");
    c.className = optional("className");
    c.notes = optional("notes");
    c.createdAt = m_record ? m_record->createdAt : now;
    c.updatedAt = now;
    return c;
}

// The colour also decides the kind of message: red means failure, any other colour success.
// Without a colour the message keeps its default kind and background.
void FirstCommunionFormDialog::snack(const QString &text, std::optional<QColor> colour)
{
    SnackBarMessenger::Message m;
    m.text = text;
    if (colour) {
        m.kind = *colour == red ? SnackBarMessenger::Kind::Failure : SnackBarMessenger::Kind::Success;
        m.background = *colour;
    }
    snackBarMessengerProvider(m_container).show(m);
}

// Checks in order the fields, the communion date and the parish, and stops at the first check that
// fails, with the dialog still open. Only then is the record built and handed to the list
// notifier. The dialog closes on success alone, so a failed save leaves the typed text in place.
QFuture<void> FirstCommunionFormDialog::save()
{
    // A second click during a running save is ignored; it would otherwise add the entry again
    // under another id.
    if (m_closed || m_saving)
        return QtFuture::makeReadyFuture();
    // Drops the messages of the previous attempt before the fields are checked again.
    formErrorProvider(m_container).clearAllErrors();
    if (!validateAll()) {
        revealFirstFault(this);
        return QtFuture::makeReadyFuture();
    }
    // Needed even after validation, because the required check in dateField accepts any text that
    // is not blank.
    const auto communionDate = parseDate(text(QStringLiteral("communionDate")));
    if (!communionDate) {
        snack(QStringLiteral("Wybierz datę I Komunii Świętej"), std::nullopt);
        return QtFuture::makeReadyFuture();
    }
    if (m_parishId.isEmpty()) {
        snack(QStringLiteral("Nie wybrano aktywnej parafii."), red);
        return QtFuture::makeReadyFuture();
    }
    // A snapshot of the form: typing during the save does not change what is written.
    const FirstCommunion record = recordToSave(*communionDate);
    auto &notifier = first_communions::firstCommunionNotifierProvider(m_container);
    const bool editing = m_record.has_value();
    // Set before the write starts, so that no second save can slip in; both the result and the
    // exception path reset it.
    m_saving = true;
    QPointer<FirstCommunionFormDialog> self(this);
    auto *n = &notifier;
    // The notifier may be gone before the write finishes. The raw pointer n is used only while
    // this guard is not null.
    QPointer<QObject> notifierAlive(n);
    return finishedHere((editing ? notifier.updateFirstCommunion(record) : notifier.addFirstCommunion(record)))
        .then(this,
              [self, n, notifierAlive, editing](const Result<Unit> &outcome) {
                  // The write may outlast the dialog; its result is then not reported.
                  if (!self)
                      return;
                  // Reset before the outcome is looked at, so the user can try again after a
                  // failure.
                  self->m_saving = false;
                  if (!outcome) {
                      // If the notifier no longer exists, an empty state stands in and the fixed
                      // text below is shown.
                      const auto &s = notifierAlive ? n->state() : first_communions::FirstCommunionState{};
                      // The first text present wins: errorMessage, then error, then the general
                      // message.
                      self->snack(s.errorMessage.value_or(s.error.value_or(QStringLiteral("Błąd zapisu wpisu I Komunii"))),
                                  red);
                      return;
                  }
                  const QString done = editing ? QStringLiteral("Zaktualizowano wpis I Komunii")
                                               : QStringLiteral("Zapisano wpis I Komunii");
                  // Taken before close, so that the message after it is shown without going
                  // through the dialog again.
                  ProviderContainer &c = self->m_container;
                  self->close(true);
                  SnackBarMessenger::Message m{done, std::chrono::milliseconds(4000), SnackBarMessenger::Kind::Success, green};
                  snackBarMessengerProvider(c).show(m);
              })
        .onFailed(this, [self](const std::exception &e) {
            if (!self)
                return;
            // Reached when the future ends with an exception, where the handler above does not
            // run. Without this reset the save button would do nothing from then on.
            self->m_saving = false;
            self->snack(QStringLiteral("Błąd zapisu: ") + QString::fromUtf8(e.what()), red);
        });
}

// Hands over m_closed, the flag that save, the number suggestion, dictation and the scan test
// before they act.
void FirstCommunionFormDialog::close(bool saved) { closeRegisterForm(this, m_closed, nullptr, saved); }

// ---------------------------------------------------------------- dictation and scan

void FirstCommunionFormDialog::applyDictatedFields(const DictationFieldMap &fields)
{
    if (fields.isEmpty() || m_closed)
        return;
    // The snapshot must be taken before the first fill below, as undoDictation puts back exactly
    // these texts.
    m_dictation.takeOnce([this] {
        DictationSnapshot::Values v;
        for (const QString &key : fieldKeys())
            v.insert(key, text(key));
        return v;
    });
    // Pairs the names a dictated value may arrive under with the input it goes to; a value under
    // "priest", for example, ends up in celebrantName. First and last name must stay the first two
    // rows, because the loop deals with the whole name right after the second.
    static const QList<std::pair<QStringList, QString>> rows{
        {{"first_name"}, "firstName"},
        {{"last_name"}, "lastName"},
        {{"birth_date"}, "birthDate"},
        {{"birth_place"}, "birthPlace"},
        {{"communion_date", "date_of_communion", "event_date"}, "communionDate"},
        {{"place_of_communion", "communion_place", "place"}, "placeOfCommunion"},
        {{"celebrant_name", "celebrant", "priest", "priest_full_name"}, "celebrantName"},
        {{"certificate_number", "act_number", "number"}, "certificateNumber"},
        {{"book_number", "book", "tom"}, "bookNumber"},
        {{"page_number", "page", "strona"}, "pageNumber"},
        {{"entry_number_in_book", "entry_number", "pozycja"}, "entryNumberInBook"},
        {{"father_name", "father_first_name"}, "fatherName"},
        {{"mother_name", "mother_first_name"}, "motherName"},
        {{"mother_maiden_name", "maiden_name"}, "motherMaidenName"},
        {{"baptism_date"}, "baptismDate"},
        {{"baptism_parish"}, "baptismParish"},
        {{"baptism_act_number"}, "baptismActNumber"},
        {{"school_name"}, "schoolName"},
        {{"class_name"}, "className"},
        {{"notes"}, "notes"}};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A row with no dictated text leaves its input as it is, so dictating one detail does not
        // clear the others.
        if (auto v = DictationSnapshot::firstText(fields, rows.at(i).first))
            fill(rows.at(i).second, *v);
        // The child's whole name, when the first name is still empty after the names.
        if (i == 1) {
            // The whole name is only a fallback. The test looks at the input itself, so a first
            // name typed earlier rules it out just as a dictated one does.
            const QVariant candidate = fields.value(QStringLiteral("candidate_name"));
            const QString whole = candidate.isValid() && !candidate.isNull() ? DictationFieldMap::text(candidate) : QString();
            if (!whole.isEmpty() && text(QStringLiteral("firstName")).isEmpty()) {
                // The first word becomes the first name and the rest the last name: "Anna Maria
                // Nowak" gives "Anna" and "Maria Nowak". A single word fills the first name only.
                const QStringList parts = whole.split(QLatin1Char(' '));
                fill(QStringLiteral("firstName"), parts.first());
                if (parts.size() >= 2)
                    fill(QStringLiteral("lastName"), parts.mid(1).join(QLatin1Char(' ')));
            }
        }
    }
}

// Puts the whole form back to the snapshot, not just the dictated inputs, so text typed after the
// dictation is replaced too.
void FirstCommunionFormDialog::undoDictation()
{
    const auto values = m_dictation.takeForUndo();
    // Without a snapshot there is nothing to restore and the form is left alone.
    if (!values)
        return;
    for (const QString &key : fieldKeys()) {
        setText(key, values->value(key).toString());
        // The restored text is no longer a recognised one, so its highlight goes.
        if (AiFieldHighlight *h = m_fields.highlight(key))
            h->setHighlighted(false);
    }
}

// Enters what the scan recognised and returns the number of inputs filled, which openOcrSheet puts
// into its message. An entry with both names and an empty act number gives 2.
int FirstCommunionFormDialog::fillFromScan(const ParishRecordDto &entry)
{
    int filled = 0;
    // The date goes in as the scanned text and is read by parseDate only on saving.
    const QList<std::pair<std::optional<QString>, QString>> found{{entry.firstName, "firstName"},
                                                                  {entry.lastName, "lastName"},
                                                                  {entry.dateOfSacrament, "communionDate"},
                                                                  {entry.actNumber, "certificateNumber"},
                                                                  {entry.fatherName, "fatherName"},
                                                                  {entry.motherName, "motherName"}};
    // Missing and empty values are skipped, so a partly read page does not wipe what has already
    // been typed.
    for (const auto &[value, key] : found)
        if (value && !value->isEmpty()) {
            fill(key, *value);
            ++filled;
        }
    return filled;
}

// Passes two callbacks: one tells whether the dialog has closed in the meantime, the other fills
// the form from the scanned entry and reports the count. Nothing is saved here; the user still
// checks the form and presses save.
QFuture<void> FirstCommunionFormDialog::openOcrSheet()
{
    return scanIntoRegisterForm(this, m_container, QStringLiteral("komunia"), [this] { return m_closed; },
                                [this](const ParishRecordDto &entry) { snack(scanFilledText(fillFromScan(entry), QStringLiteral("aktu I Komunii.")), std::nullopt); });
}
