/*
 * Shows the form for one funeral act, new or existing, and stores what was entered. The
 * constructor builds the fields and fills them from the act; startUp() then adds parish defaults,
 * a suggested number for a new act and an edit session for a stored one. Fields are reached by
 * string key through m_fields, so typing, dictation, scanning and saving work on the same texts.
 * save() validates, builds a fresh record, stores it through the funeral list and closes the
 * dialog on success. Asynchronous steps hold the dialog by QPointer or test m_closed, since it may
 * go away before they finish.
 */
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/suggest_next_sacrament_number_provider.h"
#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/form_error_handler.h"
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/time_field.h"
#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/form_fault_reveal.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/validated_fields.h"
#include "kit/widgets/validated_form_fields.h"
#include "data/remote/supabase/supabase_auth.h"
#include "data/remote/supabase_client.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/sacraments/common/presentation/record_edit_session.h"
#include "features/sacraments/common/presentation/register_form_parts.h"
#include "features/sync/data/realtime/collab_channels_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

using funerals::Funeral;

namespace {

// Both formats are among the patterns readDateTime() accepts, so a date the form writes can be
// read back on saving.
const QString dayFormat = QStringLiteral("dd.MM.yyyy");
const QString dayTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");

QString dayText(const db::DateTime &dt) { return dt.toQDateTime().toString(dayFormat); }
QString dayTimeText(const db::DateTime &dt) { return dt.toQDateTime().toString(dayTimeFormat); }

// Tests for empty text without trimming, so a text of spaces still counts as a value here.
std::optional<QString> orNone(const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); }

// An unset value becomes a JSON null, so its key stays in the patch instead of being left out.
QJsonValue orNull(const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(); }

// The parish that gives the defaults: the current one, else the one of the parish setup.
std::optional<ParishConfiguration> defaultsParish(ProviderContainer &c)
{
    if (auto parish = currentParishProvider(c).state())
        return parish;
    const auto &data = parishSetupNotifierProvider(c).data();
    if (data && data->parishConfiguration)
        return data->parishConfiguration;
    return std::nullopt;
}

QWidget *beside(QWidget *left, QWidget *right) { return registerFormRow({{left, 1}, {right, 1}}); }

} // namespace

std::optional<db::DateTime> FuneralFormDialog::readDateTime(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (auto iso = db::DateTime::parseIso8601(text))
        return iso;
    for (const char *pattern : {"dd.MM.yyyy HH:mm", "yyyy-MM-dd HH:mm"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(pattern));
        if (dt.isValid())
            return db::DateTime(dt);
    }
    for (const char *pattern : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(pattern));
        if (d.isValid())
            return db::DateTime(d.startOfDay());
    }
    return std::nullopt;
}

// Joins the stored title and name into the one text the form edits: "ks." and "Jan Kowalski" give
// "ks. Jan Kowalski". The prefix test matters because buildRecord() puts the joined text into
// priestPerforming and keeps priestTitle; without it the next opening would show "ks. ks. Jan
// Kowalski".
QString FuneralFormDialog::priestText(const QString &storedTitle, const std::optional<QString> &performing)
{
    const QString title = storedTitle.trimmed();
    const QString name = performing.value_or(QString()).trimmed();
    if (!title.isEmpty() && !name.startsWith(title))
        return (title + QLatin1Char(' ') + name).trimmed();
    return name;
}

// Makes the field map sent to the server after an edit. Birth and death go out as bare days, the
// funeral with hour and minute, and the rosary and church times as ISO text in local time. The
// record's id is not in it; save() passes that separately.
QJsonObject FuneralFormDialog::patchOf(const Funeral &f)
{
    auto localIso = [](const std::optional<db::DateTime> &dt) {
        return dt ? QJsonValue(dt->toLocal().toIso8601()) : QJsonValue();
    };
    // QJsonObject keeps keys sorted; the server reads them by name.
    QJsonObject p;
    p.insert(QStringLiteral("funeralActNumber"), f.funeralActNumber);
    p.insert(QStringLiteral("deceasedFirstName"), f.deceasedFirstName);
    p.insert(QStringLiteral("deceasedLastName"), f.deceasedLastName);
    p.insert(QStringLiteral("birthDate"), f.birthDate.toQDateTime().toString(QStringLiteral("yyyy-MM-dd")));
    p.insert(QStringLiteral("birthPlace"), f.birthPlace);
    p.insert(QStringLiteral("deathDate"), f.deathDate.toQDateTime().toString(QStringLiteral("yyyy-MM-dd")));
    p.insert(QStringLiteral("deathPlace"), f.deathPlace);
    p.insert(QStringLiteral("causeOfDeath"), f.causeOfDeath);
    p.insert(QStringLiteral("diocese"), f.diocese);
    p.insert(QStringLiteral("priestTitle"), f.priestTitle);
    p.insert(QStringLiteral("funeralDate"), f.funeralDate.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    p.insert(QStringLiteral("burialPlace"), orNull(f.burialPlace));
    p.insert(QStringLiteral("cemeteryName"), orNull(f.cemeteryName));
    p.insert(QStringLiteral("cemeteryPlot"), orNull(f.cemeteryPlot));
    p.insert(QStringLiteral("rosaryDateTime"), localIso(f.rosaryDateTime));
    p.insert(QStringLiteral("churchCeremonyDateTime"), localIso(f.churchCeremonyDateTime));
    p.insert(QStringLiteral("allowOnlineIntentions"), f.allowOnlineIntentions);
    p.insert(QStringLiteral("isPublishedOnWeb"), f.isPublishedOnWeb);
    p.insert(QStringLiteral("priestPerforming"), orNull(f.priestPerforming));
    p.insert(QStringLiteral("notes"), orNull(f.notes));
    return p;
}

// The buttons are needed twice, by the AppDialog base and by the members, so they are made first
// and passed to the constructor below.
FuneralFormDialog::FuneralFormDialog(ProviderContainer &container, const std::optional<Funeral> &act, QWidget *parent,
                                     std::optional<RecordEditSession::Ports> ports)
    : FuneralFormDialog(container, act, RegisterFormButtons::make(!act), parent, std::move(ports))
{
}

FuneralFormDialog::FuneralFormDialog(ProviderContainer &container, const std::optional<Funeral> &act, Buttons buttons,
                                     QWidget *parent, std::optional<RecordEditSession::Ports> ports)
    : AppDialog(act ? QStringLiteral("Edytuj Pogrzeb") : QStringLiteral("Dodaj Pogrzeb"), new QScrollArea,
                {buttons.scan, buttons.cancel, buttons.save}, 680, std::nullopt, parent),
      m_container(container), m_act(act), m_ports(std::move(ports)), m_scan(buttons.scan), m_cancel(buttons.cancel), m_save(buttons.save)
{
    setObjectName(QStringLiteral("funeralFormDialog"));
    setMaximumWidth(680);
    // The cast relies on the content given to AppDialog above being a QScrollArea; change both
    // together.
    auto *scroll = static_cast<QScrollArea *>(content());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fields and the two switches come into being in buildContent(), so it has to run before
    // fillFromAct(), which writes to them.
    scroll->setWidget(buildContent());
    fillFromAct();

    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_scan, &QPushButton::clicked, this, [this] { openOcrSheet(); });

    startRegisterForm(this, container, &FuneralFormDialog::startUp);
}

// Covers a dialog destroyed without close(): the flag is raised before the session is released, so
// later steps that test it stop.
FuneralFormDialog::~FuneralFormDialog()
{
    m_closed = true;
    releaseRegisterForm(m_container, m_session);
}

QFuture<bool> FuneralFormDialog::open(ProviderContainer &container, QWidget *context, const std::optional<Funeral> &act)
{
    return showRegisterForm(context, new FuneralFormDialog(container, act));
}

// ---------------------------------------------------------------- building

QWidget *FuneralFormDialog::textField(const QString &key, const QString &label, const QString &hint, int lines)
{
    return m_fields.addChecked(key, new ValidatedTextField(m_container, {.fieldKey = key, .label = label, .lines = lines, .hint = hint}));
}

// Makes a date field that takes typed text or a picked day. The funeral date also gets a clock
// beside it, and then the returned widget is the row holding both.
QWidget *FuneralFormDialog::dateField(const QString &key, const QString &label, const QString &wrongMessage)
{
    auto *controller = new TextController(QString(), this);
    // A blank date saves as the moment of saving; a text that reads as no date is refused.
    Validator validator = [wrongMessage](const QString &text) -> std::optional<QString> {
        // Blank text passes here, and buildRecord() decides what it means: the moment of saving
        // for the death and funeral dates, an unknown date for the birth.
        if (!text.trimmed().isEmpty() && !readDateTime(text))
            return wrongMessage;
        return std::nullopt;
    };
    // There is a single m_time member, so just one date field can have a clock.
    const bool withTime = key == QLatin1String("funeralDate");
    // The clock is created further down, after this callback, so the callback looks it up through
    // the dialog when a day is picked. With the clock at 14:30, picking 20 May 2024 writes
    // "20.05.2024 14:30".
    QPointer<FuneralFormDialog> self(this);
    auto *field = new ValidatedDateField(m_container, key, label, controller, validator,
                                         [self, controller, withTime](const QDate &day) {
                                             // The picked day keeps the hour already chosen.
                                             if (withTime && self && self->m_time)
                                                 controller->setText(day.toString(dayFormat) + QLatin1Char(' ') +
                                                                     self->m_time->time().toString(QStringLiteral("HH:mm")));
                                         });
    QWidget *shown = m_fields.addControlled(key, field, controller);
    if (!withTime)
        return shown;
    m_time = new TimeField;
    m_time->setObjectName(QStringLiteral("funeralTime"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_time->setAccessibleName(QStringLiteral("Godzina pogrzebu"));
    // Noon agrees with the 12:00 that fillFromAct() writes for a new act. It is set before the
    // signals are connected, so it rewrites no text.
    m_time->setTime(QTime(12, 0));
    // Text and clock follow each other in both directions. Each side compares before it writes,
    // which ends the exchange; without these tests the two handlers would keep prompting each
    // other. Text that reads as no date leaves the clock alone.
    connect(controller, &TextController::textChanged, m_time, [this, controller] {
        if (const auto dt = readDateTime(controller->text()); dt && m_time->time() != dt->toQDateTime().time())
            m_time->setTime(dt->toQDateTime().time());
    });
    // Keeps the day and replaces the hour: with "19.05.2024 11:00" in the field, moving the clock
    // to 11:30 writes "19.05.2024 11:30". The text handler then finds the clock already right and
    // stops. With no readable day there is nothing to attach the hour to, so the text stays.
    connect(m_time, &QTimeEdit::timeChanged, this, [controller](const QTime &time) {
        const auto dt = readDateTime(controller->text());
        if (!dt)
            return;
        const QString wanted = dt->toQDateTime().date().toString(dayFormat) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm"));
        if (controller->text() != wanted)
            controller->setText(wanted);
    });
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shown, 1);
    layout->addWidget(m_time, 0, Qt::AlignBottom);
    return row;
}

// Creates the form's widgets from top to bottom and registers the fields under their keys. The
// same keys are repeated in fillFromAct(), buildRecord(), the dictation tables and fillFromScan(),
// so a renamed key has to change in all of them.
QWidget *FuneralFormDialog::buildContent()
{
    auto *body = new QWidget;
    auto *column = registerFormColumn(body);
    ProviderContainer &c = m_container;

    column->addWidget(new FormErrorDisplay(c, std::nullopt));
    column->addWidget(new FormLoadingIndicator(c, nullptr, QStringLiteral("Zapisywanie...")));
    m_dictationButton = inlineDictationFor(c, QStringLiteral("funeral"), this, QStringLiteral("Dyktuj treść aktu zgonu / pogrzebu"));
    column->addWidget(m_dictationButton);

    // For fields with a type or validator of their own; plain ones go through textField().
    auto validated = [this](const QString &key, ValidatedTextField *f) { return m_fields.addChecked(key, f); };

    column->addWidget(registerFormSection(QStringLiteral("Dane osoby zmarłej")));
    column->addWidget(validated(QStringLiteral("funeralActNumber"),
                                new ValidatedSacramentNumberField(c, QStringLiteral("funeralActNumber"),
                                                                  QStringLiteral("aktu zgonu"), true)));
    column->addWidget(beside(validated(QStringLiteral("deceasedFirstName"),
                                       new ValidatedNameField(c, QStringLiteral("deceasedFirstName"),
                                                              QStringLiteral("Imię zmarłego"), true)),
                             validated(QStringLiteral("deceasedLastName"),
                                       new ValidatedNameField(c, QStringLiteral("deceasedLastName"),
                                                              QStringLiteral("Nazwisko zmarłego"), true))));
    column->addWidget(beside(dateField(QStringLiteral("birthDate"), QStringLiteral("Data urodzenia"),
                                       QStringLiteral("Nieprawidłowa data urodzenia")),
                             textField(QStringLiteral("birthPlace"), QStringLiteral("Miejsce urodzenia"),
                                       QStringLiteral("np. Warszawa"))));
    column->addWidget(beside(dateField(QStringLiteral("deathDate"), QStringLiteral("Data zgonu"),
                                       QStringLiteral("Nieprawidłowa data zgonu")),
                             textField(QStringLiteral("deathPlace"), QStringLiteral("Miejsce zgonu"),
                                       QStringLiteral("np. Szpital Miejski, Gdańsk"))));
    column->addWidget(textField(QStringLiteral("causeOfDeath"), QStringLiteral("Przyczyna zgonu (opcjonalnie)"),
                                QStringLiteral("np. ze starości, niewydolność krążenia")));

    column->addWidget(registerFormSection(QStringLiteral("Liturgia pogrzebowa")));
    const QString priestLabel = QStringLiteral("Kapłan / Celebrans (z tytułem)");
    auto *priest = new ValidatedTextField(
        c, {.fieldKey = QStringLiteral("priestPerforming"),
            .label = priestLabel,
            .validator = [](const QString &t) -> std::optional<QString> {
                // Spaces alone count as missing, because the test is made on the trimmed text.
                if (t.trimmed().isEmpty())
                    return QStringLiteral("Kapłan jest wymagane");
                return std::nullopt;
            },
            .hint = QStringLiteral("np. ks. proboszcz Jan Kowalski")});
    column->addWidget(beside(dateField(QStringLiteral("funeralDate"), QStringLiteral("Data i godzina pogrzebu"),
                                       QStringLiteral("Nieprawidłowa data pogrzebu")),
                             validated(QStringLiteral("priestPerforming"), priest)));
    column->addWidget(beside(textField(QStringLiteral("churchCeremonyDateTime"),
                                       QStringLiteral("Msza św. w kościele (data/godzina)"),
                                       QStringLiteral("np. 19.05.2024 11:00")),
                             textField(QStringLiteral("rosaryDateTime"), QStringLiteral("Modlitwa różańcowa (data/godzina)"),
                                       QStringLiteral("np. 18.05.2024 17:30"))));

    column->addWidget(registerFormSection(QStringLiteral("Cmentarz i miejsce pochówku")));
    column->addWidget(textField(QStringLiteral("burialPlace"), QStringLiteral("Miejsce pochówku (ogólne)"),
                                QStringLiteral("np. Cmentarz parafialny w Pucku")));
    column->addWidget(beside(textField(QStringLiteral("cemeteryName"), QStringLiteral("Nazwa cmentarza"),
                                       QStringLiteral("np. Cmentarz Komunalny")),
                             textField(QStringLiteral("cemeteryPlot"), QStringLiteral("Kwatera / Rząd / Grób"),
                                       QStringLiteral("np. Kwatera B, rząd 2, grób 15"))));

    column->addWidget(registerFormSection(QStringLiteral("Publikacja internetowa i uwagi")));
    // Adds a checkbox with its explanation below. It starts ticked, and fillFromAct() changes that
    // just for an existing act, so a new funeral is published and open to online intentions unless
    // the user unticks it.
    auto addSwitch = [column](const QString &name, const QString &label, const QString &subtitle) {
        auto *box = new QCheckBox(label);
        box->setObjectName(name);
        box->setChecked(true);
        column->addWidget(box);
        auto *hint = new QLabel(subtitle);
        hint->setWordWrap(true);
        hint->setProperty("role", QStringLiteral("caption"));
        column->addWidget(hint);
        return box;
    };
    m_published = addSwitch(QStringLiteral("publishedSwitch"), QStringLiteral("Publikuj informację o pogrzebie na WWW"),
                            QStringLiteral("Umożliwia parafianom podgląd terminów mszy i różańca na stronie parafii"));
    m_online = addSwitch(QStringLiteral("onlineSwitch"), QStringLiteral("Włącz kondolencje i intencje online"),
                         QStringLiteral("Pozwala wiernym składać intencje mszalne i kondolencje przez internet"));
    column->addWidget(textField(QStringLiteral("notes"), QStringLiteral("Uwagi i adnotacje duszpasterskie"),
                                QStringLiteral("np. Wiek, zaopatrzenie sakramentami, rodzina"), 3));
    // The diocese is kept without a field of its own.
    m_fields.keep(QStringLiteral("diocese"), Field{.get = [this] { return m_diocese; },
                                                     .set = [this](const QString &t) { m_diocese = t; },
                                                     .validate = {}});
    column->addStretch(1);
    return body;
}

// ---------------------------------------------------------------- opening

void FuneralFormDialog::fillFromAct()
{
    // A new act starts with today as the day of death and today at 12:00 as the funeral. The birth
    // date is left blank on purpose of the save rule: blank is stored as unknown. The early return
    // leaves the switches as buildContent() set them.
    if (!m_act) {
        const QDate today = QDate::currentDate();
        setText(QStringLiteral("deathDate"), today.toString(dayFormat));
        setText(QStringLiteral("funeralDate"), today.toString(dayFormat) + QStringLiteral(" 12:00"));
        return;
    }
    const Funeral &f = *m_act;
    setText(QStringLiteral("funeralActNumber"), f.funeralActNumber);
    setText(QStringLiteral("deceasedFirstName"), f.deceasedFirstName);
    setText(QStringLiteral("deceasedLastName"), f.deceasedLastName);
    // The placeholder for an unknown birth date is shown as blank, and buildRecord() turns blank
    // back into the placeholder, so opening and saving does not invent a date.
    setText(QStringLiteral("birthDate"), funerals::isUnknownBirthDate(f.birthDate) ? QString() : dayText(f.birthDate));
    setText(QStringLiteral("birthPlace"), f.birthPlace);
    setText(QStringLiteral("deathDate"), dayText(f.deathDate));
    setText(QStringLiteral("deathPlace"), f.deathPlace);
    setText(QStringLiteral("causeOfDeath"), f.causeOfDeath);
    setText(QStringLiteral("funeralDate"), dayTimeText(f.funeralDate));
    // Title and name share one field; priestText() adds the title when the name does not already
    // begin with it.
    setText(QStringLiteral("priestPerforming"), priestText(f.priestTitle, f.priestPerforming));
    setText(QStringLiteral("churchCeremonyDateTime"), f.churchCeremonyDateTime ? dayTimeText(*f.churchCeremonyDateTime) : QString());
    setText(QStringLiteral("rosaryDateTime"), f.rosaryDateTime ? dayTimeText(*f.rosaryDateTime) : QString());
    setText(QStringLiteral("burialPlace"), f.burialPlace.value_or(QString()));
    setText(QStringLiteral("cemeteryName"), f.cemeteryName.value_or(QString()));
    setText(QStringLiteral("cemeteryPlot"), f.cemeteryPlot.value_or(QString()));
    setText(QStringLiteral("notes"), f.notes.value_or(QString()));
    // Set directly, as the diocese has no widget; applyParishDefaults() fills it later if it is
    // blank.
    m_diocese = f.diocese;
    m_published->setChecked(f.isPublishedOnWeb);
    m_online->setChecked(f.allowOnlineIntentions);
    // An imported act lacks what the import's columns do not carry: correcting it needs no
    // made-up values, the empty fields show as missing.
    allowMissingWhereEmpty(findChildren<ValidatedTextField *>());
}

// Runs after the fields hold the act's values, which lets the defaults below fill gaps without
// replacing anything. The error state lives in the container rather than in the dialog, so it is
// cleared first to keep earlier messages out of this form.
void FuneralFormDialog::startUp()
{
    if (m_closed)
        return;
    formErrorProvider(m_container).reset();
    applyParishDefaults();
    if (!m_act)
        suggestNumber();
    // An edit session needs a stored act with an id. In test mode it starts only when ports were
    // passed to the constructor.
    if (m_act && !m_act->id.isEmpty() && (m_ports || !isTestModeOrEnv(m_container)))
        startEditSession();
}

// Fills blanks from the parish and its priests. The diocese and the burial place are completed for
// existing acts too, and are stored with them if the form is then saved; the priest is suggested
// for a new act only.
void FuneralFormDialog::applyParishDefaults()
{
    if (const auto parish = defaultsParish(m_container)) {
        const QString diocese = parish->diocese.value_or(QString()).trimmed();
        if (!diocese.isEmpty() && m_diocese.trimmed().isEmpty())
            m_diocese = diocese;
        const QString name = parish->name.trimmed();
        // The parish name serves as the default burial place, and a place already entered is kept.
        if (!name.isEmpty() && text(QStringLiteral("burialPlace")).trimmed().isEmpty())
            setText(QStringLiteral("burialPlace"), name);
    }
    // An existing act without a priest stays without one, so that the form does not credit
    // somebody who may not have led the funeral.
    if (m_act || !text(QStringLiteral("priestPerforming")).trimmed().isEmpty())
        return;
    const QList<::Priest> priests = activePriestsProvider(m_container).priests();
    if (priests.isEmpty())
        return;
    ::Priest chosen = priests.first();
    // The first priest marked as main wins; with none marked, the first of the list stays chosen.
    // The list is known not to be empty at this point.
    for (const ::Priest &p : priests)
        if (p.isMain) {
            chosen = p;
            break;
        }
    // Title "ks.", first name "Jan" and last name "Kowalski" give "ks. Jan Kowalski"; without a
    // title the trim removes the leading space.
    const QString title = chosen.title.value_or(QString()).trimmed();
    setText(QStringLiteral("priestPerforming"),
            (title + QLatin1Char(' ') + chosen.firstName + QLatin1Char(' ') + chosen.lastName).trimmed());
}

// Asks for the next act number and fills it in when the answer arrives. The user can type or close
// the dialog meanwhile, so the conditions are tested on arrival and not before asking. An empty
// answer leaves the field blank.
void FuneralFormDialog::suggestNumber()
{
    QPointer<FuneralFormDialog> self(this);
    finishedHere(suggestNextSacramentNumber(m_container, SacramentType::funeral)).then(this, [self](const QString &number) {
        // A number typed meanwhile is never overwritten.
        if (!self || self->m_closed || number.isEmpty() || !self->text(QStringLiteral("funeralActNumber")).isEmpty())
            return;
        self->setText(QStringLiteral("funeralActNumber"), number);
    });
}

// Requires m_act, which startUp() checks before calling. Without a signed-in user the session
// starts with no user id.
void FuneralFormDialog::startEditSession()
{
    std::optional<QString> userId;
    if (auto user = supabaseProvider(m_container).auth().currentUser())
        userId = user->id;
    // Ports given to the constructor take the place of the backend ones for this act.
    m_session = RecordEditSession::start(m_ports ? *m_ports
                                                 : RecordEditSession::backendPorts(m_container, QStringLiteral("funerals"), m_act->id),
                                         m_act->id, userId);
}

// ---------------------------------------------------------------- field access

QString FuneralFormDialog::text(const QString &key) const { return m_fields.text(key); }

void FuneralFormDialog::setText(const QString &key, const QString &value) { m_fields.setText(key, value); }

AiFieldHighlight *FuneralFormDialog::highlight(const QString &key) const { return m_fields.highlight(key); }

// Builds the record from scratch instead of changing a copy of the act. A value that has no field
// on the form must therefore be carried over from m_act here, as id, priestTitle and createdAt
// are, or an edit would drop it.
Funeral FuneralFormDialog::buildRecord(const QString &parishId) const
{
    // Read once, so that the creation and change times of a new act, and any blank date that falls
    // back to now, are the same moment.
    const db::DateTime now = db::DateTime::nowLocal();
    auto when = [&](const QString &key) { return readDateTime(text(key)).value_or(now); };
    Funeral f;
    // An edited act keeps its id, which save() also uses to address the server's copy; a new one
    // gets a fresh UUID without braces.
    f.id = m_act ? m_act->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // An act keeps its own parish; the current parish fills only an empty one.
    f.parishId = m_act && !m_act->parishId.isEmpty() ? m_act->parishId : parishId;
    f.funeralActNumber = text(QStringLiteral("funeralActNumber"));
    f.deceasedFirstName = text(QStringLiteral("deceasedFirstName"));
    f.deceasedLastName = text(QStringLiteral("deceasedLastName"));
    // An empty birth date stays unknown, never the day of saving.
    f.birthDate = readDateTime(text(QStringLiteral("birthDate"))).value_or(funerals::unknownBirthDate());
    f.birthPlace = text(QStringLiteral("birthPlace"));
    f.deathDate = when(QStringLiteral("deathDate"));
    f.deathPlace = text(QStringLiteral("deathPlace"));
    f.causeOfDeath = text(QStringLiteral("causeOfDeath"));
    // The title is carried over unchanged even though the priest text may already contain it;
    // priestText() allows for that when the act is opened again.
    f.priestTitle = m_act ? m_act->priestTitle : QString();
    // The form's diocese comes first, then the act's own; a new act with neither is stored with an
    // empty one.
    f.diocese = !m_diocese.isEmpty() ? m_diocese : m_act ? m_act->diocese : QString();
    f.funeralDate = when(QStringLiteral("funeralDate"));
    f.burialPlace = orNone(text(QStringLiteral("burialPlace")));
    f.priestPerforming = orNone(text(QStringLiteral("priestPerforming")));
    f.notes = orNone(text(QStringLiteral("notes")));
    // Unlike the death and funeral dates, a blank rosary or church time stays unset and does not
    // fall back to now.
    f.rosaryDateTime = readDateTime(text(QStringLiteral("rosaryDateTime")));
    f.churchCeremonyDateTime = readDateTime(text(QStringLiteral("churchCeremonyDateTime")));
    f.cemeteryName = orNone(text(QStringLiteral("cemeteryName")));
    f.cemeteryPlot = orNone(text(QStringLiteral("cemeteryPlot")));
    f.allowOnlineIntentions = m_online->isChecked();
    f.isPublishedOnWeb = m_published->isChecked();
    f.createdAt = m_act ? m_act->createdAt : now;
    f.updatedAt = now;
    f.isSynced = false;
    f.isDeleted = false;
    return f;
}

// Validates, then runs the storing step through the form error handler. The returned future
// finishes when that handling has finished, and is ready at once when nothing was started.
QFuture<void> FuneralFormDialog::save()
{
    // A second click while a save is running is ignored, so a new act is not stored twice under
    // two ids.
    if (m_closed || m_saving)
        return QtFuture::makeReadyFuture();
    if (!m_fields.validateAll()) {
        revealFirstFault(this);
        return QtFuture::makeReadyFuture();
    }
    QPointer<FuneralFormDialog> self(this);
    // Later steps reach the container through this pointer and not through the dialog, so the
    // container must outlive the whole operation.
    ProviderContainer *c = &m_container;
    auto action = [self, c]() -> QFuture<void> {
        if (!self)
            return QtFuture::makeReadyFuture();
        const auto parish = defaultsParish(*c);
        // Checked for edits as well, although buildRecord() prefers the parish the act already
        // has. The thrown text is the message meant for the user.
        if (!parish || parish->id.isEmpty())
            throw QStringLiteral("Nie udało się pobrać ID parafii. Spróbuj ponownie.");
        const QString parishId = parish->id;
        // The record is a snapshot: the steps below capture it by value, so typing after this
        // point does not alter what is stored, patched or reloaded.
        const Funeral record = self->buildRecord(parishId);
        const bool isNew = !self->m_act;
        // Raised after the checks that can throw, so a missing parish does not leave the form
        // locked.
        self->m_saving = true;
        funerals::FuneralNotifier &list = funerals::funeralNotifierProvider(*c);
        return unwrappedHere(finishedHere(list.save(record, isNew))
            .then(self.data(), [self, c, record, isNew](const Result<Unit> &stored) -> QFuture<void> {
                // Cleared before the result is examined, so that after a failed store the user can
                // correct the form and save again.
                if (self)
                    self->m_saving = false;
                // A failed store ends here: no patch, no reload, and the dialog stays open with
                // what was typed. The store's own message is preferred, with a general one if it
                // is empty.
                if (!stored)
                    throw stored.error().message().isEmpty() ? QStringLiteral("Wystąpił błąd podczas zapisu aktu zgonu.")
                                                             : stored.error().message();
                // The server's copy is patched only once the act is safely stored here; its
                // failure changes nothing.
                if (!isNew) {
                    // Two nets are needed: onFailed() takes a failure that arrives later through
                    // the future, while the catch takes one thrown before there is a future.
                    // Either would otherwise turn a stored act into a failed save.
                    try {
                        finishedHere(applyPatchServiceProvider(*c)
                            .applyPatch(QStringLiteral("funerals"), record.id, patchOf(record)))
                            .then([](const QJsonObject &) {})
                            .onFailed([] {});
                    } catch (...) {
                    }
                }
                // Reloads the parish of the record, which for an edited act may differ from the
                // one that gave the defaults.
                funerals::funeralNotifierProvider(*c).getFunerals(record.parishId);
                if (self) {
                    // Emitted before closing, so listeners are told while the dialog still stands.
                    Q_EMIT self->saved();
                    self->close(true);
                }
                return QtFuture::makeReadyFuture();
            })
            )
            .onFailed(self.data(), [self](const std::exception &) {
                // Reached when storing fails with a std::exception instead of returning a failed
                // result. The flag is lowered here because the step above did not run, and the
                // exception is passed on for the handler. The texts thrown above are not of this
                // type and go past.
                if (self)
                    self->m_saving = false;
                std::rethrow_exception(std::current_exception());
            });
    };
    // The last step holds a copy of this pointer just to keep the handler alive until its work is
    // done.
    auto handler = std::make_shared<ConsumerFormErrorHandlerMixin>(m_container, this);
    return finishedHere(handler->handleFormError(action)).then([handler] {});
}

void FuneralFormDialog::close(bool saved) { closeRegisterForm(this, m_closed, m_session, saved); }

// ---------------------------------------------------------------- dictation and scan

namespace {

// The dictated keys of each field, in order of preference.
const QList<std::pair<QString, QStringList>> &dictatedKeys()
{
    // More specific names stand before general ones, so "deceased_first_name" is considered before
    // "first_name". The notes are missing on purpose: applyDictatedFields() appends to them, while
    // the fields listed here are replaced.
    static const QList<std::pair<QString, QStringList>> keys{
        {QStringLiteral("funeralActNumber"), {"funeral_act_number", "act_number", "number"}},
        {QStringLiteral("deceasedFirstName"), {"deceased_first_name", "first_name"}},
        {QStringLiteral("deceasedLastName"), {"deceased_last_name", "last_name"}},
        {QStringLiteral("birthDate"), {"birth_date"}},
        {QStringLiteral("birthPlace"), {"birth_place"}},
        {QStringLiteral("deathDate"), {"death_date"}},
        {QStringLiteral("deathPlace"), {"death_place"}},
        {QStringLiteral("funeralDate"), {"funeral_date", "event_date"}},
        {QStringLiteral("burialPlace"), {"burial_place"}},
        {QStringLiteral("cemeteryName"), {"cemetery_name", "cemetery"}},
        {QStringLiteral("cemeteryPlot"), {"cemetery_plot", "plot"}},
        {QStringLiteral("rosaryDateTime"), {"rosary_date_time", "rosary"}},
        {QStringLiteral("churchCeremonyDateTime"), {"church_ceremony_date_time", "church_ceremony"}},
        {QStringLiteral("causeOfDeath"), {"cause_of_death"}},
        {QStringLiteral("priestPerforming"), {"priest", "celebrant", "priest_performing"}},
        {QStringLiteral("diocese"), {"diocese", "parish"}},
    };
    return keys;
}

// Must name every field dictation can write, meaning those in dictatedKeys() plus the notes. A
// field left out would keep its dictated text after an undo.
const QStringList snapshotKeys{"funeralActNumber", "deceasedFirstName", "deceasedLastName", "birthDate", "birthPlace",
                               "deathDate", "deathPlace", "funeralDate", "burialPlace", "cemeteryName", "cemeteryPlot",
                               "rosaryDateTime", "churchCeremonyDateTime", "causeOfDeath", "priestPerforming",
                               "diocese", "notes"};

} // namespace

// Writes the dictated values into the form and marks the fields they reached. Fields for which no
// text was dictated keep what they have.
void FuneralFormDialog::applyDictatedFields(const DictationFieldMap &fields)
{
    if (fields.isEmpty() || m_closed)
        return;
    // Has to come before the first setText() below, otherwise the snapshot would hold dictated
    // text and undo would have nothing to go back to.
    m_dictation.takeOnce([this] {
        DictationSnapshot::Values v;
        for (const QString &key : snapshotKeys)
            v.insert(key, text(key));
        return v;
    });
    for (const auto &[field, keys] : dictatedKeys())
        if (auto v = DictationSnapshot::firstText(fields, keys)) {
            setText(field, *v);
            m_dictation.mark(field);
        }
    if (auto v = DictationSnapshot::firstText(fields, {QStringLiteral("notes")})) {
        // Dictated notes are joined to those already present, so remarks typed by hand are not
        // lost.
        setText(QStringLiteral("notes"), DictationSnapshot::appended(text(QStringLiteral("notes")), *v));
        m_dictation.mark(QStringLiteral("notes"));
    }
    m_fields.showDictated(m_dictation);
}

// Puts back the texts from the snapshot, and does nothing if there is none. The whole set of keys
// is restored, so changes typed by hand after the dictation are reverted with it.
void FuneralFormDialog::undoDictation()
{
    const auto values = m_dictation.takeForUndo();
    if (!values)
        return;
    for (const QString &key : snapshotKeys)
        setText(key, values->value(key).toString());
    // Run after the snapshot is taken out, so the highlights follow the state left by the undo.
    m_fields.showDictated(m_dictation);
}

// Offers the scanned values to the fields and returns how many were filled, a number
// openOcrSheet() shows to the user.
int FuneralFormDialog::fillFromScan(const ParishRecordDto &entry)
{
    int filled = 0;
    auto fill = [&](const QString &key, const std::optional<QString> &value) { m_fields.fillScanned(key, value, filled); };
    fill(QStringLiteral("deceasedFirstName"), entry.firstName);
    fill(QStringLiteral("deceasedLastName"), entry.lastName);
    // The scanned entry is a death record, so its main date is taken as the day of death; the
    // funeral date is not touched.
    fill(QStringLiteral("deathDate"), entry.dateOfSacrament);
    fill(QStringLiteral("birthDate"), entry.dateOfBirth);
    fill(QStringLiteral("funeralActNumber"), entry.actNumber);
    fill(QStringLiteral("notes"), entry.notes);
    return filled;
}

QFuture<void> FuneralFormDialog::openOcrSheet()
{
    // Whether the dialog is closed is passed as a function, not a value, so that it can be asked
    // again once the scan is over.
    return scanIntoRegisterForm(this, m_container, QStringLiteral("zgon"), [this] { return m_closed; },
                                [this](const ParishRecordDto &entry) { SorviaToast::info(this, scanFilledText(fillFromScan(entry), QStringLiteral("aktu zgonu."))); });
}
