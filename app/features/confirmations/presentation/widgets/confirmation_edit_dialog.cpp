/*
 * Edits one confirmation in a scrolling form and saves it through the list notifier. The
 * constructor builds the fields, fills them from the act and, on the next turn of the event loop,
 * starts the editing session. Saving validates the form, makes a changed copy of the act, stores
 * it locally, then sends a patch to the server and closes the dialog. Fields are reached by the
 * act's field names, the same names dictation uses. The place is the special case: a choice
 * between the parish and another place, kept in step with a text field that always holds the value
 * to be saved.
 */
#include "features/confirmations/presentation/widgets/confirmation_edit_dialog.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "kit/widgets/form_error_handler.h"
#include "core/validation/form_validators.h"
#include "kit/widgets/form_fault_reveal.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/sacraments/common/presentation/register_form_fields.h"
#include "features/sacraments/common/presentation/register_form_parts.h"
#include "kit/widgets/validated_fields.h"
#include "data/remote/supabase_client.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/sync/data/realtime/collab_channels_service.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using confirmations::Confirmation;

namespace {

// Names the table both for the editing session and for the server patch, so the two speak of the
// same record.
const QString table = QStringLiteral("confirmations");

// A missing value is sent as an explicit null, so the key stays in the patch and a cleared field
// is not mistaken for an untouched one.
QJsonValue orNull(const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
// Converts to local time before cutting off the clock. At two hours ahead of UTC, 2026-04-04 22:30
// UTC is 2026-04-05; taking the date first would give the day before.
QString isoDay(const db::DateTime &d) { return d.toQDateTime().toLocalTime().date().toString(Qt::ISODate); }

} // namespace

// The base class wants the buttons in its constructor and this class keeps pointers to the same
// two, so they are made before either is initialised.
ConfirmationEditDialog::Buttons ConfirmationEditDialog::makeButtons()
{
    Buttons b;
    b.cancel = new QPushButton(QStringLiteral("Anuluj"));
    b.cancel->setObjectName(QStringLiteral("cancelButton"));
    b.cancel->setProperty("variant", QStringLiteral("text"));
    b.save = new QPushButton(QStringLiteral("Zapisz"));
    b.save->setObjectName(QStringLiteral("saveButton"));
    b.save->setProperty("variant", QStringLiteral("filled"));
    return b;
}

// Delegates just to have one Buttons value to use twice, for the base and for the members.
ConfirmationEditDialog::ConfirmationEditDialog(ProviderContainer &container, const Confirmation &act,
                                               std::optional<RecordEditSession::Ports> ports, QWidget *parent)
    : ConfirmationEditDialog(container, act, std::move(ports), makeButtons(), parent)
{
}

ConfirmationEditDialog::ConfirmationEditDialog(ProviderContainer &container, const Confirmation &act,
                                               std::optional<RecordEditSession::Ports> ports, Buttons buttons,
                                               QWidget *parent)
    : ConfirmationFieldsDialog(container, QStringLiteral("Edytuj Bierzmowanie"), new QScrollArea,
                               {buttons.cancel, buttons.save}, parent),
      m_act(act), m_ports(std::move(ports)), m_cancel(buttons.cancel), m_save(buttons.save)
{
    setObjectName(QStringLiteral("confirmationEditDialog"));
    // The cast holds because the constructor itself passed a QScrollArea to the base as the
    // content.
    auto *scroll = static_cast<QScrollArea *>(content());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has to come before the filling: fillFromRecord() writes into the fields and moves the place
    // combo, which are created here.
    scroll->setWidget(buildContent());
    fillFromRecord();

    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    FormErrorNotifier &errors = formErrorProvider(container);
    // The loading flag belongs to the form error state, not to this dialog, so the button follows
    // it by signal. It reads the state anew through m_container, as the constructor's own
    // reference may be gone by then.
    connect(&errors, &FormErrorNotifier::stateChanged, this,
            [this] { m_save->setEnabled(!formErrorProvider(m_container).state().isLoading); });

    // Presence and the lock never hold up editing: they are taken after the first frame.
    if (!m_act.id.isEmpty()) {
        // An act without an id has no record to announce or lock, so it gets no session. The zero
        // timer runs once control is back in the event loop; by then the dialog may have been
        // closed, which is why both the pointer and m_closed are checked.
        QPointer<ConfirmationEditDialog> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self || self->m_closed)
                return;
            std::optional<QString> userId;
            // Ports given by the opener bypass the test-mode check and leave the user id empty.
            // Without them, test mode ends here, before the backend client is touched.
            if (!self->m_ports) {
                if (isTestModeOrEnv(self->m_container))
                    return;
                if (auto user = supabaseProvider(self->m_container).auth().currentUser())
                    userId = user->id;
            }
            RecordEditSession::Ports p = self->m_ports
                                             ? *self->m_ports
                                             : RecordEditSession::backendPorts(self->m_container, table, self->m_act.id);
            self->m_session = RecordEditSession::start(std::move(p), self->m_act.id, userId);
        });
    }
}

ConfirmationEditDialog::~ConfirmationEditDialog()
{
    // Set before the release, so that anything the release triggers already sees a closed dialog.
    // This also covers a dialog destroyed without passing through close().
    m_closed = true;
    releaseRegisterForm(m_container, m_session);
}

QFuture<bool> ConfirmationEditDialog::open(ProviderContainer &container, QWidget *context, const Confirmation &act)
{
    return showRegisterForm(context, new ConfirmationEditDialog(container, act));
}

// Each field goes by two names: the act's field name, used by text() and setText(), and the form
// key used for validation and highlighting. They often agree, but not always: "bishopPerforming"
// is "givenBy" on the form and "witnessName" is "witness". The order of the calls is the order on
// the screen.
QWidget *ConfirmationEditDialog::buildContent()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    ProviderContainer &c = m_container;
    column->addWidget(new FormErrorDisplay(c, std::nullopt));
    column->addWidget(makeDictationButton());

    // Hides the member text() within this function: here the name makes a field, elsewhere it
    // reads one.
    auto text = [&c](const QString &key, const QString &label) {
        return new ValidatedTextField(c, {.fieldKey = key, .label = label});
    };
    // Puts the widgets side by side with equal stretch, so three fields share the width in thirds.
    auto row = [](const QList<QWidget *> &widgets) {
        auto *r = new QWidget;
        auto *grid = new QGridLayout(r);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        for (int i = 0; i < widgets.size(); ++i) {
            grid->addWidget(widgets.at(i), 0, i);
            grid->setColumnStretch(i, 1);
        }
        return r;
    };

    column->addWidget(section(QStringLiteral("Dane w księdze")));
    column->addWidget(addText(QStringLiteral("certificateNumber"), QStringLiteral("certificateNumber"),
                              text(QStringLiteral("certificateNumber"), QStringLiteral("Numer aktu / świadectwa"))));
    column->addWidget(row({addText(QStringLiteral("bookNumber"), QStringLiteral("bookNumber"),
                                   text(QStringLiteral("bookNumber"), QStringLiteral("Numer księgi"))),
                           addText(QStringLiteral("pageNumber"), QStringLiteral("pageNumber"),
                                   text(QStringLiteral("pageNumber"), QStringLiteral("Numer strony"))),
                           addText(QStringLiteral("entryNumberInBook"), QStringLiteral("entryNumber"),
                                   text(QStringLiteral("entryNumber"), QStringLiteral("Numer wpisu w księdze")))}));

    column->addWidget(section(QStringLiteral("Bierzmowany")));
    column->addWidget(addText(QStringLiteral("firstName"), QStringLiteral("firstName"),
                              new ValidatedNameField(c, QStringLiteral("firstName"), QStringLiteral("Imię bierzmowanego"))));
    column->addWidget(addText(QStringLiteral("lastName"), QStringLiteral("lastName"),
                              new ValidatedNameField(c, QStringLiteral("lastName"), QStringLiteral("Nazwisko bierzmowanego"))));
    column->addWidget(addText(QStringLiteral("confirmationName"), QStringLiteral("confirmationName"),
                              text(QStringLiteral("confirmationName"), QStringLiteral("Imię z bierzmowania (Patron)"))));
    column->addWidget(row({addDate(QStringLiteral("birthDate"), QStringLiteral("birthDate"), QStringLiteral("birthDate"),
                                   QStringLiteral("Data urodzenia"), false),
                           addText(QStringLiteral("birthPlace"), QStringLiteral("birthPlace"),
                                   text(QStringLiteral("birthPlace"), QStringLiteral("Miejsce urodzenia")))}));

    column->addWidget(section(QStringLiteral("Uroczystość")));
    column->addWidget(addDate(QStringLiteral("confirmationDate"), QStringLiteral("confirmationDate"),
                              QStringLiteral("confirmationDate"), QStringLiteral("Data bierzmowania"), false));
    // The place: the parish, or another place typed below the choice.
    auto *placeColumn = new QWidget;
    auto *placeLayout = new QVBoxLayout(placeColumn);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    placeLayout->setSpacing(6);
    placeLayout->addWidget(new QLabel(QStringLiteral("Miejsce bierzmowania")));
    m_placeCombo = new QComboBox;
    m_placeCombo->setObjectName(QStringLiteral("placeChoice"));
    m_placeCombo->setAccessibleName(QStringLiteral("Miejsce bierzmowania"));
    // The order is relied on: setPlaceOption() selects index 0 for the parish and 1 for another
    // place. The item data, not the label, is what choosePlace() receives.
    m_placeCombo->addItem(QStringLiteral("Bieżąca parafia"), parishPlace);
    m_placeCombo->addItem(QStringLiteral("Inne"), otherPlace);
    // activated fires on the user's choice and not on setCurrentIndex(). With currentIndexChanged,
    // setPlaceOption() would run choosePlace() as well and overwrite the text while the form is
    // being filled or restored.
    connect(m_placeCombo, &QComboBox::activated, this,
            [this](int index) { choosePlace(m_placeCombo->itemData(index).toString()); });
    placeLayout->addWidget(m_placeCombo);
    auto *placeText =
        new ValidatedTextField(c, {.fieldKey = QStringLiteral("place"), .label = QStringLiteral("Miejsce bierzmowania"),
                                   .hint = QStringLiteral("nazwa, adres")});
    // This field sits inside a column of its own and skips addText(), so it is entered by hand.
    // Without the entry, reading or writing "confirmationPlace" by name would not find it.
    m_textFields.insert(QStringLiteral("confirmationPlace"), placeText);
    m_placeBox = placeText;
    placeLayout->addWidget(placeText);
    // The combo and the text field are wrapped together under "place", the key highlightKeyOf()
    // returns for "confirmationPlace", so both are highlighted as one.
    column->addWidget(wrap(QStringLiteral("place"), placeColumn));
    column->addWidget(addText(QStringLiteral("bishopPerforming"), QStringLiteral("givenBy"),
                              text(QStringLiteral("givenBy"), QStringLiteral("Biskup / Szafarz udzielający"))));

    column->addWidget(section(QStringLiteral("Świadek")));
    column->addWidget(addText(QStringLiteral("witnessName"), QStringLiteral("witness"),
                              text(QStringLiteral("witness"), QStringLiteral("Świadek bierzmowania"))));
    column->addWidget(addText(QStringLiteral("witnessOriginParish"), QStringLiteral("witnessParish"),
                              text(QStringLiteral("witnessParish"), QStringLiteral("Parafia pochodzenia świadka"))));

    column->addWidget(section(QStringLiteral("Uwagi")));
    column->addWidget(addText(QStringLiteral("notes"), QStringLiteral("notes"), new ValidatedNotesField(c, QStringLiteral("Uwagi"))));
    column->addStretch(1);
    return body;
}

// Empty when no parish has been set up; callers take that to mean there is no parish to offer as
// the place.
QString ConfirmationEditDialog::parishName() const
{
    const auto config = parishSetupSourceProvider(m_container).parishConfiguration();
    return config ? config->name : QString();
}

// Missing values become empty text, and save() turns blank text back into missing values, so an
// untouched optional field makes the round trip unchanged.
void ConfirmationEditDialog::fillFromRecord()
{
    const Confirmation &a = m_act;
    setText(QStringLiteral("certificateNumber"), a.certificateNumber);
    setText(QStringLiteral("bookNumber"), a.bookNumber.value_or(QString()));
    setText(QStringLiteral("pageNumber"), a.pageNumber.value_or(QString()));
    setText(QStringLiteral("entryNumberInBook"), a.entryNumberInBook.value_or(QString()));
    setText(QStringLiteral("firstName"), a.firstName);
    setText(QStringLiteral("lastName"), a.lastName);
    setText(QStringLiteral("confirmationName"), a.confirmationName.value_or(QString()));
    setText(QStringLiteral("birthDate"), dayText(a.birthDate));
    setText(QStringLiteral("birthPlace"), a.birthPlace.value_or(QString()));
    setText(QStringLiteral("confirmationDate"), dayText(a.confirmationDate));
    setText(QStringLiteral("confirmationPlace"), a.confirmationPlace.value_or(QString()));
    setText(QStringLiteral("bishopPerforming"), a.bishopPerforming.value_or(QString()));
    setText(QStringLiteral("witnessName"), a.witnessName.value_or(QString()));
    setText(QStringLiteral("witnessOriginParish"), a.witnessOriginParish.value_or(QString()));
    setText(QStringLiteral("notes"), a.notes.value_or(QString()));
    // The full values are kept beside the day texts. save() prefers them and parses the text just
    // when they are empty, so whatever changes a date field must bring these along too.
    m_heldDate = a.confirmationDate;
    m_heldBirth = a.birthDate;

    const QString parish = parishName();
    const QString placeText = text(QStringLiteral("confirmationPlace"));
    // With the parish "A", a stored "A" or "A " selects the parish and "B" selects the other
    // place. An empty place also selects the parish and takes its name as text, which a save then
    // stores. Without a parish name the choice is always the other place.
    if (parish.isEmpty() || (!placeText.isEmpty() && placeText.trimmed() != parish)) {
        setPlaceOption(otherPlace);
    } else {
        setPlaceOption(parishPlace);
        if (placeText.isEmpty())
            setText(QStringLiteral("confirmationPlace"), parish);
    }
    // An imported act lacks what the import's columns do not carry: correcting it needs no
    // made-up values, the empty fields show as missing.
    allowMissingWhereEmpty(findChildren<ValidatedTextField *>());
}

// Moves the option, the flag, the combo and the field's visibility together, so they cannot
// disagree. The text is left alone; callers set it themselves where needed.
void ConfirmationEditDialog::setPlaceOption(const QString &value)
{
    m_placeOption = value;
    m_otherPlace = value == otherPlace;
    m_placeCombo->setCurrentIndex(m_otherPlace ? 1 : 0);
    m_placeBox->setVisible(m_otherPlace);
}

// Choosing the parish replaces whatever was typed. Choosing the other place empties the field just
// when it holds the parish's name, so a different text survives. Going from a typed "B" to the
// parish and back therefore ends with an empty field: "B" becomes the parish's name, and that is
// then cleared.
void ConfirmationEditDialog::choosePlace(const QString &value)
{
    const QString parish = parishName();
    if (value == parishPlace) {
        setPlaceOption(parishPlace);
        setText(QStringLiteral("confirmationPlace"), parish);
    } else {
        if (text(QStringLiteral("confirmationPlace")).trimmed() == parish)
            setText(QStringLiteral("confirmationPlace"), QString());
        setPlaceOption(otherPlace);
    }
}

// Translates the act's field names into form keys where this dialog's keys differ; the remaining
// names are left to the base class.
QString ConfirmationEditDialog::highlightKeyOf(const QString &name) const
{
    if (name == QLatin1String("confirmationPlace"))
        return QStringLiteral("place");
    if (name == QLatin1String("bishopPerforming"))
        return QStringLiteral("givenBy");
    if (name == QLatin1String("witnessName"))
        return QStringLiteral("witness");
    return ConfirmationFieldsDialog::highlightKeyOf(name);
}

// A dictated place is always treated as another place, even if it equals the parish's name, so the
// field is visible and the user can check what was heard.
void ConfirmationEditDialog::applyDictatedPlace(const QString &text)
{
    setText(QStringLiteral("confirmationPlace"), text);
    setPlaceOption(otherPlace);
}

// Unreadable speech keeps the held date, since an act cannot be without a confirmation date.
std::optional<db::DateTime> ConfirmationEditDialog::dictatedDate(const QString &text,
                                                                 const std::optional<db::DateTime> &held) const
{
    const auto read = readDate(text);
    return read ? read : held;
}

// Unlike the confirmation date, a birth date may be missing, so the held value is ignored and
// unreadable text leaves none.
std::optional<db::DateTime> ConfirmationEditDialog::dictatedBirthDate(const QString &text,
                                                                      const std::optional<db::DateTime> &) const
{
    return readDate(text);
}

// The place choice is not a text field, so a snapshot of the texts alone would lose it.
void ConfirmationEditDialog::captureExtra(DictationSnapshot::Values &values) const
{
    values.insert(QStringLiteral("placeOption"), m_placeOption);
    values.insert(QStringLiteral("otherPlace"), m_otherPlace);
}

void ConfirmationEditDialog::restoreExtra(const DictationSnapshot::Values &values)
{
    // Goes through setPlaceOption() and not choosePlace(), which would overwrite the place text. A
    // snapshot without the key reads as false and gives the parish.
    setPlaceOption(values.value(QStringLiteral("otherPlace")).toBool() ? otherPlace : parishPlace);
}

// Carries the full set of form fields, changed or not, with dates as plain days. The parish, the
// change time and the sync and deletion marks stay out, as they are not edited on the form.
QJsonObject ConfirmationEditDialog::patchOf(const Confirmation &r)
{
    return QJsonObject{
        {QStringLiteral("firstName"), r.firstName},
        {QStringLiteral("lastName"), r.lastName},
        {QStringLiteral("confirmationName"), orNull(r.confirmationName)},
        {QStringLiteral("confirmationDate"), isoDay(r.confirmationDate)},
        {QStringLiteral("birthDate"), r.birthDate ? QJsonValue(isoDay(*r.birthDate)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("birthPlace"), orNull(r.birthPlace)},
        {QStringLiteral("confirmationPlace"), orNull(r.confirmationPlace)},
        {QStringLiteral("bishopPerforming"), orNull(r.bishopPerforming)},
        {QStringLiteral("witnessName"), orNull(r.witnessName)},
        {QStringLiteral("witnessOriginParish"), orNull(r.witnessOriginParish)},
        {QStringLiteral("bookNumber"), orNull(r.bookNumber)},
        {QStringLiteral("pageNumber"), orNull(r.pageNumber)},
        {QStringLiteral("entryNumberInBook"), orNull(r.entryNumberInBook)},
        {QStringLiteral("notes"), orNull(r.notes)},
        {QStringLiteral("certificateNumber"), r.certificateNumber},
    };
}

QFuture<void> ConfirmationEditDialog::save()
{
    // One save at a time: a press while one runs does nothing.
    if (m_closed || m_saving || formErrorProvider(m_container).state().isLoading)
        return QtFuture::makeReadyFuture();
    // Checked before anything is built or marked as saving, so a refused form can be corrected and
    // saved again at once.
    if (!validateAll()) {
        revealFirstFault(this);
        return QtFuture::makeReadyFuture();
    }

    auto trimmed = [this](const char *name) { return text(QString::fromLatin1(name)).trimmed(); };
    // Used for the optional fields: text of spaces alone, once trimmed, is stored as no value. The
    // first name, last name and act number are plain strings and are taken as they are.
    auto orNone = [](const QString &t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
    // The act keeps its own parish; the current one stands in only for an act without one.
    QString parish = m_act.parishId;
    // Tries the current parish first and the parish setup second. If both give nothing the id
    // stays empty, and the action below turns that into an error message.
    if (parish.isEmpty()) {
        if (const auto &current = currentParishProvider(m_container).state())
            parish = current->id;
        if (parish.isEmpty())
            if (const auto config = parishSetupSourceProvider(m_container).parishConfiguration())
                parish = config->id;
    }
    // Starts from the opened act so that its id and whatever the form does not show are carried
    // over.
    Confirmation r = m_act;
    r.parishId = parish;
    r.firstName = trimmed("firstName");
    r.lastName = trimmed("lastName");
    r.certificateNumber = trimmed("certificateNumber");
    r.confirmationName = orNone(trimmed("confirmationName"));
    r.birthPlace = orNone(trimmed("birthPlace"));
    r.confirmationPlace = orNone(trimmed("confirmationPlace"));
    r.bishopPerforming = orNone(trimmed("bishopPerforming"));
    r.witnessName = orNone(trimmed("witnessName"));
    r.witnessOriginParish = orNone(trimmed("witnessOriginParish"));
    r.bookNumber = orNone(trimmed("bookNumber"));
    r.pageNumber = orNone(trimmed("pageNumber"));
    r.entryNumberInBook = orNone(trimmed("entryNumberInBook"));
    r.notes = orNone(trimmed("notes"));
    if (m_heldDate) {
        r.confirmationDate = *m_heldDate;
    } else {
        // Reached when no date is held. Text that cannot be read as a date falls back to the act's
        // own date, because this field must have a value.
        const auto read = readDate(text(QStringLiteral("confirmationDate")));
        r.confirmationDate = read ? *read : m_act.confirmationDate;
    }
    r.birthDate = m_heldBirth ? m_heldBirth : readDate(text(QStringLiteral("birthDate")));
    r.updatedAt = db::DateTime::nowLocal();
    r.isSynced = false;
    // Saving also clears a deletion mark the act may have carried.
    r.isDeleted = false;

    // Set before the work starts, as the loading state checked above is changed by the handler and
    // not here; this closes the gap for a second press.
    m_saving = true;
    QPointer<ConfirmationEditDialog> self(this);
    ProviderContainer *c = &m_container;
    // Captures a guarded pointer, the container's address and its own copy of the act, so a save
    // under way finishes even if the dialog is destroyed. Just the closing is then skipped.
    auto action = [self, c, r]() -> QFuture<void> {
        // Returned as a failed future, so the handler shows it in the same way as a failed save.
        if (r.parishId.isEmpty())
            return QtFuture::makeExceptionalFuture(
                std::make_exception_ptr(QStringLiteral("Brak przypisanej parafii. Ukończ konfigurację parafii.")));
        auto &notifier = confirmations::confirmationNotifierProvider(*c);
        // updateConfirmation() drops its result, so this future finishes normally even when the
        // save was refused; the outcome has to be read from the notifier's state. With the
        // notifier as context, the step runs on its thread and not after its destruction.
        return finishedHere(notifier.updateConfirmation(r)).then(&notifier, [self, c, r] {
            auto &n = confirmations::confirmationNotifierProvider(*c);
            // Must be read before getConfirmations() below, because the reload can replace the
            // error state. The throw turns the future into a failed one and stops the patch, the
            // reload and the closing, so the form stays open with its text.
            if (n.state().status == RegisterListStatus::error)
                throw n.state().errorMessage.value_or(QStringLiteral("Wystąpił błąd zapisu"));
            // The server's copy is patched only once the act is stored here; its failure
            // changes nothing.
            if (!r.id.isEmpty() && !isTestModeOrEnv(*c)) {
                // Started but not waited for. The two nets catch different things: onFailed a
                // failure that arrives later through the future, the catch an exception thrown
                // while the call is being made.
                try {
                    finishedHere(applyPatchServiceProvider(*c).applyPatch(table, r.id, patchOf(r))).onFailed([] { return QJsonObject(); });
                } catch (...) {
                }
            }
            n.getConfirmations();
            if (self)
                self->close(true);
        });
    };
    auto handler = std::make_shared<ConsumerFormErrorHandlerMixin>(m_container, this);
    // The continuation holds the handler, which would otherwise be destroyed when save() returns
    // with its work still running. The flag is released here, after success and after a handled
    // error alike, so the user can try again.
    return finishedHere(handler->handleFormError(action)).then([handler, self] {
        if (self)
            self->m_saving = false;
    });
}

// Cancelling and a finished save both leave this way, so the closed flag and the session are dealt
// with in one place.
void ConfirmationEditDialog::close(bool saved) { closeRegisterForm(this, m_closed, m_session, saved); }
