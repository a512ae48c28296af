/*
 * Builds the entry form for one confirmation act and saves what it holds. The constructor lays out
 * the fields inside a scroll area, wires the three buttons and queues startUp(), which proposes a
 * place and a certificate number while those fields are empty. Text typed, or put in by
 * fillFromScan(), stays in the fields until save() validates it, gathers it into a Confirmation
 * and hands that to the list notifier. m_closed and m_saving are the shared guards: the
 * asynchronous steps look at them because the dialog may be dismissed while a future is pending.
 */
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"

#include "core/domain/sacrament_type.h"
#include "base/async/future_utils.h"
#include "kit/theme/icon_view.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/suggest_next_sacrament_number_provider.h"
#include "core/providers/test_switch.h"
#include "kit/ui/snack_bar.h"
#include "core/validation/form_error_notifier.h"
#include "core/validation/form_validators.h"
#include "kit/widgets/form_fault_reveal.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_fields.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"

#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

using confirmations::Confirmation;

// The buttons are made before the base class is built, because the private constructor needs the
// same three pointers twice: for the base dialog's button list and for its own members.
ConfirmationFormDialog::ConfirmationFormDialog(ProviderContainer &container, const std::optional<QString> &parishId,
                                               QWidget *parent)
    : ConfirmationFormDialog(container, parishId, RegisterFormButtons::make(true), parent)
{
}

// The base gets a still empty QScrollArea as its content. The fields are put in from the body,
// since buildContent() uses members that the base has to set up first.
ConfirmationFormDialog::ConfirmationFormDialog(ProviderContainer &container, const std::optional<QString> &parishId,
                                               Buttons buttons, QWidget *parent)
    : ConfirmationFieldsDialog(container, QStringLiteral("Dodaj bierzmowanie"), new QScrollArea,
                               {buttons.scan, buttons.cancel, buttons.save}, parent),
      m_parishId(parishId), m_scan(buttons.scan), m_cancel(buttons.cancel), m_save(buttons.save)
{
    setObjectName(QStringLiteral("confirmationFormDialog"));
    // The unchecked cast relies on content() being the QScrollArea passed to the base above;
    // another content widget there needs a change here too.
    auto *scroll = static_cast<QScrollArea *>(content());
    // The form takes the width of the viewport. With the horizontal bar off, nothing wider can be
    // scrolled to, so every row has to fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildContent());

    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    // The returned future is dropped: a QFuture neither blocks nor cancels when it goes out of
    // scope, and the user learns the outcome from the snack bar or the closing dialog.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_scan, &QPushButton::clicked, this, [this] { openOcrSheet(); });

    // The place and the number are proposed once the dialog shows.
    QPointer<ConfirmationFormDialog> self(this);
    // A zero delay queues the call for the event loop, so it runs after the constructor has
    // finished, not in the middle of it.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->startUp();
    });
}

// Set before the base destructors run, so that whatever checks m_closed during them finds the
// dialog closed.
ConfirmationFormDialog::~ConfirmationFormDialog() { m_closed = true; }

QFuture<bool> ConfirmationFormDialog::open(ProviderContainer &container, QWidget *context,
                                           const std::optional<QString> &parishId)
{
    // The dialog is made without a parent and handed over; nothing here keeps or deletes it.
    return showRegisterForm(context, new ConfirmationFormDialog(container, parishId));
}

// Builds the form from top to bottom. Each input is registered through addText() or addDate(), and
// the first name given there is the key by which save(), startUp() and fillFromScan() reach the
// field with text() and setText(); renaming one here means renaming it there.
QWidget *ConfirmationFormDialog::buildContent()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    ProviderContainer &c = m_container;
    column->addWidget(makeDictationButton());
    column->addWidget(new FormErrorDisplay(c, std::nullopt));

    // Inside this method the local `text` makes a field and hides the member text(name), which
    // reads one.
    auto text = [&c](const QString &key, const QString &label, const QString &hint = {}, Validator validator = {}) {
        return new ValidatedTextField(c, {.fieldKey = key, .label = label, .validator = std::move(validator), .hint = hint});
    };
    // Equal stretch gives both columns the same share of the row, however different their contents
    // are.
    auto pair = [](QWidget *a, QWidget *b) {
        auto *row = new QWidget;
        auto *grid = new QGridLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->addWidget(a, 0, 0);
        grid->addWidget(b, 0, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        return row;
    };

    column->addWidget(section(QStringLiteral("Kandydat")));
    column->addWidget(pair(addText(QStringLiteral("firstName"), QStringLiteral("firstName"),
                                   new ValidatedNameField(c, QStringLiteral("firstName"), QStringLiteral("Imię"))),
                           addText(QStringLiteral("lastName"), QStringLiteral("lastName"),
                                   new ValidatedNameField(c, QStringLiteral("lastName"), QStringLiteral("Nazwisko")))));
    // Left empty, this name is stored by save() as none, not as empty text.
    column->addWidget(addText(QStringLiteral("confirmationName"), QStringLiteral("confirmationName"),
                              new ValidatedNameField(c, QStringLiteral("confirmationName"),
                                                     QStringLiteral("Imię z bierzmowania (Patron)"), false)));
    column->addWidget(pair(addDate(QStringLiteral("birthDate"), QStringLiteral("birthDate"), QStringLiteral("birthDate"),
                                   QStringLiteral("Data urodzenia"), false),
                           addText(QStringLiteral("birthPlace"), QStringLiteral("birthPlace"),
                                   text(QStringLiteral("birthPlace"), QStringLiteral("Miejsce urodzenia"),
                                        QStringLiteral("np. Zakopane")))));

    column->addWidget(section(QStringLiteral("Bierzmowanie")));
    column->addWidget(pair(addDate(QStringLiteral("confirmationDate"), QStringLiteral("confirmationDate"),
                                   QStringLiteral("confirmationDate"), QStringLiteral("Data bierzmowania"), true),
                           addText(QStringLiteral("confirmationPlace"), QStringLiteral("confirmationPlace"),
                                   text(QStringLiteral("confirmationPlace"), QStringLiteral("Miejsce bierzmowania"),
                                        QStringLiteral("np. Katedra Wawelska")))));

    column->addWidget(section(QStringLiteral("Dane w księdze")));
    // startUp() may write a suggested number here, but only while the field is empty; a scanned
    // number replaces what is there.
    column->addWidget(pair(addText(QStringLiteral("certificateNumber"), QStringLiteral("certificateNumber"),
                                   new ValidatedSacramentNumberField(c, QStringLiteral("certificateNumber"),
                                                                     QStringLiteral("świadectwa"), false)),
                           addText(QStringLiteral("bookNumber"), QStringLiteral("bookNumber"),
                                   text(QStringLiteral("bookNumber"), QStringLiteral("Numer księgi"), QStringLiteral("np. 15")))));
    // The entry number is registered with two different names. The first, entryNumberInBook, is
    // the one save() reads.
    column->addWidget(pair(addText(QStringLiteral("pageNumber"), QStringLiteral("pageNumber"),
                                   text(QStringLiteral("pageNumber"), QStringLiteral("Numer strony"), QStringLiteral("np. 45"))),
                           addText(QStringLiteral("entryNumberInBook"), QStringLiteral("entryNumber"),
                                   text(QStringLiteral("entryNumberInBook"), QStringLiteral("Numer wpisu w księdze"),
                                        QStringLiteral("np. 123")))));

    column->addWidget(section(QStringLiteral("Biskup udzielający")));
    // Of the fields made by the local text(), this is the only one given a validator.
    column->addWidget(addText(QStringLiteral("bishopPerforming"), QStringLiteral("bishopPerforming"),
                              text(QStringLiteral("bishopPerforming"), QStringLiteral("Biskup udzielający"),
                                   QStringLiteral("np. Bp Jan Kowalski"),
                                   FormValidators::name(QStringLiteral("Biskup udzielający")))));

    column->addWidget(section(QStringLiteral("Świadek")));
    column->addWidget(pair(addText(QStringLiteral("witnessName"), QStringLiteral("witnessName"),
                                   new ValidatedNameField(c, QStringLiteral("witnessName"),
                                                          QStringLiteral("Imię i nazwisko świadka"))),
                           addText(QStringLiteral("witnessOriginParish"), QStringLiteral("witnessParish"),
                                   text(QStringLiteral("witnessOriginParish"), QStringLiteral("Parafia pochodzenia świadka"),
                                        QStringLiteral("np. Parafia św. Józefa")))));

    column->addWidget(section(QStringLiteral("Uwagi")));
    column->addWidget(addText(QStringLiteral("notes"), QStringLiteral("notes"), new ValidatedNotesField(c, QStringLiteral("Uwagi"))));
    // Takes up the spare height, so the sections stay together at the top when the viewport is
    // taller than the form.
    column->addStretch(1);
    return body;
}

QString ConfirmationFormDialog::defaultPlace(const QString &name, const QString &city)
{
    // "Parafia" with "Zakopane" gives "Parafia, Zakopane"; with an empty city it gives "Parafia",
    // without a dangling comma.
    return city.isEmpty() ? name : name + QStringLiteral(", ") + city;
}

// Makes two proposals without overwriting input. The place comes from state already at hand and is
// set at once; the number comes from a future, so its field is checked only when the number
// arrives.
void ConfirmationFormDialog::startUp()
{
    if (m_closed)
        return;
    // With no current parish the place stays as it is. A city of none is turned into empty text,
    // so defaultPlace() treats both alike.
    if (const auto &parish = currentParishProvider(m_container).state();
        parish && text(QStringLiteral("confirmationPlace")).isEmpty())
        setText(QStringLiteral("confirmationPlace"),
                defaultPlace(parish->name, parish->addressCity.value_or(QString())));
    QPointer<ConfirmationFormDialog> self(this);
    // The number may arrive after close() while the dialog object still exists, hence the test of
    // m_closed beside the pointer. An empty number proposes nothing.
    finishedHere(suggestNextSacramentNumber(m_container, SacramentType::confirmation)).then(this, [self](const QString &number) {
        // A number typed meanwhile stays.
        if (self && !self->m_closed && !number.isEmpty() && self->text(QStringLiteral("certificateNumber")).isEmpty())
            self->setText(QStringLiteral("certificateNumber"), number);
    });
}

// Both kinds stay for four seconds. save() uses the failure style only for a write that failed; a
// missing date or parish is shown as a plain message.
void ConfirmationFormDialog::snack(const QString &message, bool error)
{
    auto &messenger = snackBarMessengerProvider(m_container);
    if (error)
        messenger.showFailure(message, std::chrono::seconds(4));
    else
        messenger.show(message, std::chrono::seconds(4));
}

// Checks the input, builds the act and writes it through the notifier. The future also finishes
// when nothing was saved, so a caller has to look at the dialog or the list state for the outcome,
// not at the future.
QFuture<void> ConfirmationFormDialog::save()
{
    // One save at a time: a press while one runs does nothing.
    if (m_closed || m_saving)
        return QtFuture::makeReadyFuture();
    if (!validateAll()) {
        revealFirstFault(this);
        return QtFuture::makeReadyFuture();
    }
    // A held date wins over the text in the field. Without one the text is parsed, and text that
    // gives no date stops the save here.
    const auto date = m_heldDate ? m_heldDate : readDate(text(QStringLiteral("confirmationDate")));
    if (!date) {
        snack(QStringLiteral("Wybierz datę bierzmowania"), false);
        return QtFuture::makeReadyFuture();
    }
    // An empty id counts as none, both for the parish given to the constructor and for the current
    // one, so an act is never stored with an empty parishId.
    std::optional<QString> parish = m_parishId && !m_parishId->isEmpty() ? m_parishId : std::nullopt;
    if (!parish) {
        const auto &current = currentParishProvider(m_container).state();
        if (current && !current->id.isEmpty())
            parish = current->id;
    }
    if (!parish) {
        snack(QStringLiteral("Brak ID parafii"), false);
        return QtFuture::makeReadyFuture();
    }
    auto trimmed = [this](const char *name) { return text(QString::fromLatin1(name)).trimmed(); };
    auto orNone = [](const QString &t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
    // Taken once, so createdAt and updatedAt of a new act are exactly equal.
    const db::DateTime now = db::DateTime::nowLocal();
    Confirmation c;
    // The id is made here, on each attempt: a retry after a failed write carries a new one.
    c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.parishId = *parish;
    c.firstName = trimmed("firstName");
    c.lastName = trimmed("lastName");
    c.confirmationName = orNone(trimmed("confirmationName"));
    c.confirmationDate = *date;
    c.birthDate = m_heldBirth ? m_heldBirth : readDate(text(QStringLiteral("birthDate")));
    c.birthPlace = orNone(trimmed("birthPlace"));
    // The book's texts are kept as typed, an empty one as empty.
    c.confirmationPlace = trimmed("confirmationPlace");
    c.certificateNumber = trimmed("certificateNumber");
    c.bookNumber = trimmed("bookNumber");
    c.pageNumber = trimmed("pageNumber");
    c.entryNumberInBook = trimmed("entryNumberInBook");
    c.bishopPerforming = trimmed("bishopPerforming");
    c.witnessName = trimmed("witnessName");
    c.witnessOriginParish = trimmed("witnessOriginParish");
    c.notes = trimmed("notes");
    c.createdAt = now;
    c.updatedAt = now;

    // Set only after every early return above. Set sooner, a failed check would leave the form
    // refusing all later presses.
    m_saving = true;
    QPointer<ConfirmationFormDialog> self(this);
    ProviderContainer *container = &m_container;
    auto &notifier = confirmations::confirmationNotifierProvider(m_container);
    // The result is read from the notifier's state, as the future carries no value. The
    // continuation runs in the dialog's context, and the pointer is tested before any member is
    // touched.
    return finishedHere(notifier.addConfirmation(c)).then(this, [self, container] {
        if (!self)
            return;
        auto &n = confirmations::confirmationNotifierProvider(*container);
        // Clearing m_saving lets the user correct the input and press save again. A dialog closed
        // meanwhile shows no message. After a success the flag stays set, so no second act can be
        // written from this form.
        if (n.state().status == RegisterListStatus::error) {
            self->m_saving = false;
            if (!self->m_closed)
                self->snack(n.state().errorMessage.value_or(QStringLiteral("Wystąpił błąd zapisu")), true);
            return;
        }
        // The list is reloaded even if the user cancelled while the write ran, because the act is
        // stored by then; close(true) does nothing in that case.
        n.getConfirmations();
        self->close(true);
    });
}

// Ends the dialog once; later calls return at once. Without a host around the widget nothing
// happens and m_closed stays false.
void ConfirmationFormDialog::close(bool saved)
{
    if (m_closed)
        return;
    if (auto *host = ModalDialogHost::of(this)) {
        // Set before the host is told, so that a call coming back into close() from there, or a
        // check of m_closed, already finds it closed.
        m_closed = true;
        if (saved)
            host->finish(true);
        else
            host->dismiss();
    }
}

// Copies the values the scan found into the fields, over whatever they hold, and counts them. An
// entry with both names and a date, but no number and no witness, returns 3.
int ConfirmationFormDialog::fillFromScan(const ParishRecordDto &entry)
{
    int filled = 0;
    auto put = [&](const QString &name, const std::optional<QString> &value) {
        // A missing or empty value leaves the field alone, so a partial scan does not erase typed
        // text.
        if (!value || value->isEmpty())
            return;
        setText(name, *value);
        ++filled;
    };
    put(QStringLiteral("firstName"), entry.firstName);
    put(QStringLiteral("lastName"), entry.lastName);
    if (entry.dateOfSacrament && !entry.dateOfSacrament->isEmpty()) {
        setText(QStringLiteral("confirmationDate"), *entry.dateOfSacrament);
        // Saving reads the scanned text, not a date picked before.
        m_heldDate.reset();
        ++filled;
    }
    put(QStringLiteral("certificateNumber"), entry.actNumber);
    // Only the first person of the list is used, since the form has one witness field. The test
    // comes first because first() needs a non-empty list.
    if (!entry.godparentsOrWitnesses.isEmpty())
        put(QStringLiteral("witnessName"), entry.godparentsOrWitnesses.first());
    return filled;
}

QFuture<void> ConfirmationFormDialog::openOcrSheet()
{
    // The scan gets a way to ask whether the dialog has closed and a callback that fills the form.
    // The count from fillFromScan() goes into the message shown afterwards; nothing is saved until
    // save() runs.
    return scanIntoRegisterForm(this, m_container, QStringLiteral("bierzmowanie"), [this] { return m_closed; },
                                [this](const ParishRecordDto &entry) { snack(scanFilledText(fillFromScan(entry), QStringLiteral("aktu bierzmowania.")), false); });
}
