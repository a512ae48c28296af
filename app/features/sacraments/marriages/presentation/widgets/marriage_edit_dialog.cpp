/*
 * Runs the form that adds or corrects one marriage act, from opening to storage. The constructor
 * builds the fields and fills them from the act or from defaults, then startUp follows on the next
 * turn of the event loop with the number suggestion or the edit session. Texts live in m_fields
 * under string keys, while the place and priest choices are separate members, and refresh has to
 * follow a change of those to bring the combos in line. Dictation and scans write to the same
 * keys; save turns them into a Marriage, and store writes it, reloads the list and closes.
 */
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "core/domain/parish_place.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/suggest_next_sacrament_number_provider.h"
#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "kit/theme/icon_view.h"
#include "core/validation/form_error_notifier.h"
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
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/sacraments/common/presentation/record_edit_session.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/sync/data/realtime/collab_channels_service.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

using marriages::Marriage;

namespace {

// Used for both showing and reading, so a date written into a field by shownDate can be read back
// by readDate on saving.
const QString dateFormat = QStringLiteral("dd.MM.yyyy");

QString shownDate(const db::DateTime &dt) { return dt.toQDateTime().toString(dateFormat); }

// ISO first, then yyyy-MM-dd and dd.MM.yyyy; none when nothing reads.
std::optional<db::DateTime> readDate(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (auto iso = db::DateTime::parseIso8601(text))
        return iso;
    // QDate checks the calendar: "31.02.2024" gives no date, while "05.03.2024" becomes 5 March
    // 2024 at the start of the day.
    for (const QString &pattern : {QStringLiteral("yyyy-MM-dd"), dateFormat}) {
        const QDate d = QDate::fromString(text, pattern);
        if (d.isValid())
            return db::DateTime(d.startOfDay());
    }
    return std::nullopt;
}

// Only a text of length zero becomes none; nothing is trimmed here.
std::optional<QString> orNone(const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); }

QString lowerTrim(const QString &s) { return s.trimmed().toLower(); }

// A missing value is written as an explicit null and not left out, so a patch also carries fields
// the user has emptied.
QJsonValue jsonText(const std::optional<QString> &t) { return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null); }

// Only the calendar day goes out, in year-month-day form; the time of day is dropped.
QJsonValue jsonDay(const std::optional<db::DateTime> &d)
{
    return d ? QJsonValue(d->toQDateTime().toString(QStringLiteral("yyyy-MM-dd"))) : QJsonValue(QJsonValue::Null);
}

// The snapshot keys of dictation, text fields only (the four choices are kept beside them).
const QStringList textKeys{"date",          "place",           "priest",          "husbandName",
                           "husbandReligion", "husbandBirthDate", "husbandBirthPlace", "wifeName",
                           "wifeReligion",  "wifeBirthDate",   "wifeBirthPlace",  "husbandWitness",
                           "wifeWitness",   "notes",           "certificateNumber"};

} // namespace

// Delegating creates the buttons before the base class is constructed, so the same three can be
// given to AppDialog and kept as members.
MarriageEditDialog::MarriageEditDialog(ProviderContainer &container, const std::optional<Marriage> &act, QWidget *parent)
    : MarriageEditDialog(container, act, RegisterFormButtons::make(QStringLiteral("Zapisz"), QStringLiteral("text")), parent)
{
}

MarriageEditDialog::MarriageEditDialog(ProviderContainer &container, const std::optional<Marriage> &act, Buttons buttons,
                                       QWidget *parent)
    : AppDialog(act ? QStringLiteral("Edytuj wpis ślubu") : QStringLiteral("Dodaj wpis ślubu"), new QScrollArea,
                {buttons.scan, buttons.cancel, buttons.save}, 640, std::nullopt, parent),
      m_container(container), m_act(act), m_scan(buttons.scan), m_cancel(buttons.cancel), m_save(buttons.save)
{
    setObjectName(QStringLiteral("marriageEditDialog"));
    setMaximumWidth(640);
    // The error state belongs to the container and is shared between forms, so what an earlier
    // form left must go before the fields of this one are built.
    formErrorProvider(container).reset();
    // The cast holds because the base constructor was given a new QScrollArea as its content.
    auto *scroll = static_cast<QScrollArea *>(content());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has to come before initialize, which sets texts by keys that are registered while the
    // content is built.
    scroll->setWidget(buildContent());
    initialize();

    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_scan, &QPushButton::clicked, this, [this] { openOcrSheet(); });
    // The priest list can change while the dialog is open; refresh then refills the combo and
    // selects the remembered priest again.
    connect(&activePriestsProvider(container), &ActivePriests::changed, this, &MarriageEditDialog::refresh);
    QPointer<MarriageEditDialog> self(this);
    // Waits for the event loop so that construction is complete first. A dialog deleted in between
    // is skipped.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->startUp();
    });
    refresh();
}

MarriageEditDialog::~MarriageEditDialog()
{
    // Set first, so that callbacks still under way which test this flag do nothing more.
    m_closed = true;
    // Presence, listeners and the lock go back whatever the way of closing; not awaited.
    if (m_session)
        m_session->close();
    // A destructor must not let an exception out, since that would end the program; failing to
    // clear the errors is therefore ignored.
    try {
        formErrorProvider(m_container).clearAllErrors();
    } catch (...) {
    }
}

QFuture<bool> MarriageEditDialog::open(ProviderContainer &container, QWidget *context, const std::optional<Marriage> &act)
{
    return showRegisterForm(context, new MarriageEditDialog(container, act));
}

// ---------------------------------------------------------------- display texts

QString MarriageEditDialog::formatPriest(const ::Priest &p)
{
    // Blank parts are left out before joining, so a priest without a title gives "Jan Nowak" with
    // no leading space.
    QStringList parts;
    for (const QString &part : {p.title.value_or(QString()).trimmed(), p.firstName.trimmed(), p.lastName.trimmed()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

QString MarriageEditDialog::formatParish(const std::optional<QString> &name, const std::optional<QString> &street,
                                         const std::optional<QString> &postalCode, const std::optional<QString> &city)
{
    return parishPlaceText(name, street, postalCode, city);
}

// Ignores case and accepts three spellings: title, first and last name; first and last; last and
// first. Both "jan nowak" and "Nowak Jan" find the same priest. When several match, the first in
// the given order wins.
std::optional<::Priest> MarriageEditDialog::matchPriestByFullName(const QList<::Priest> &priests, const QString &text)
{
    const QString t = lowerTrim(text);
    if (t.isEmpty())
        return std::nullopt;
    for (const ::Priest &p : priests) {
        const QString first = lowerTrim(p.firstName);
        const QString last = lowerTrim(p.lastName);
        if (t == formatPriest(p).toLower() || t == first + QLatin1Char(' ') + last || t == last + QLatin1Char(' ') + first)
            return p;
    }
    return std::nullopt;
}

// The weaker match: the surname only has to occur somewhere in the text, so "ślubu udzielił ks.
// Nowak" finds Nowak. The first hit wins, so the order of the list decides between priests of the
// same surname.
std::optional<::Priest> MarriageEditDialog::matchPriestFuzzy(const QList<::Priest> &priests, const QString &text)
{
    const QString t = lowerTrim(text);
    if (t.isEmpty())
        return std::nullopt;
    for (const ::Priest &p : priests) {
        const QString last = lowerTrim(p.lastName);
        // The empty surname has to be ruled out, because every text contains the empty string and
        // such a priest would match anything.
        if (!last.isEmpty() && t.contains(last))
            return p;
    }
    return std::nullopt;
}

// The main priest comes first and the rest follow by surname, then first name. selectDefaultPriest
// relies on this when it takes the first entry.
QList<::Priest> MarriageEditDialog::sortedPriests(QList<::Priest> list)
{
    std::stable_sort(list.begin(), list.end(), [](const ::Priest &a, const ::Priest &b) {
        if (a.isMain != b.isMain)
            return a.isMain;
        return a.lastName + QLatin1Char(' ') + a.firstName < b.lastName + QLatin1Char(' ') + b.firstName;
    });
    return list;
}

// Brings a dictated date into the form's own format: "2024-05-03" and "03/05/2024" (day first)
// both become "03.05.2024". A text that fits neither is returned trimmed, so the user sees it and
// can correct it.
QString MarriageEditDialog::formatDateValue(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return text;
    if (auto iso = db::DateTime::parseIso8601(text))
        return shownDate(*iso);
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(dateFormat) : text;
}

// The first word only; value(0) gives an empty string when the text is blank.
QString MarriageEditDialog::firstName(const QString &fullName)
{
    return fullName.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).value(0);
}

// Whatever follows the first word, joined by single spaces: "Anna Maria Nowak" gives "Anna" from
// firstName and "Maria Nowak" here. initialize joins the two again, so the full name comes back
// unchanged.
QString MarriageEditDialog::lastName(const QString &fullName)
{
    return fullName.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).mid(1).join(QLatin1Char(' '));
}

// Carries the value of each form field, changed or not, so it describes the act's full content and
// not a difference. The id, the parish and the timestamps are left out.
QJsonObject MarriageEditDialog::patchOf(const Marriage &m)
{
    // QJsonObject orders its keys; the patch function reads them by name.
    QJsonObject patch;
    patch.insert(QStringLiteral("marriageDate"), jsonDay(m.marriageDate));
    patch.insert(QStringLiteral("marriagePlace"), jsonText(m.marriagePlace));
    patch.insert(QStringLiteral("priestPerforming"), jsonText(m.priestPerforming));
    patch.insert(QStringLiteral("husbandFirstName"), m.husbandFirstName);
    patch.insert(QStringLiteral("husbandLastName"), m.husbandLastName);
    patch.insert(QStringLiteral("husbandReligion"), jsonText(m.husbandReligion));
    patch.insert(QStringLiteral("husbandBirthDate"), jsonDay(m.husbandBirthDate));
    patch.insert(QStringLiteral("husbandBirthPlace"), jsonText(m.husbandBirthPlace));
    patch.insert(QStringLiteral("wifeFirstName"), m.wifeFirstName);
    patch.insert(QStringLiteral("wifeLastName"), m.wifeLastName);
    patch.insert(QStringLiteral("wifeReligion"), jsonText(m.wifeReligion));
    patch.insert(QStringLiteral("wifeBirthDate"), jsonDay(m.wifeBirthDate));
    patch.insert(QStringLiteral("wifeBirthPlace"), jsonText(m.wifeBirthPlace));
    patch.insert(QStringLiteral("husbandWitnessName"), jsonText(m.husbandWitnessName));
    patch.insert(QStringLiteral("wifeWitnessName"), jsonText(m.wifeWitnessName));
    patch.insert(QStringLiteral("notes"), jsonText(m.notes));
    patch.insert(QStringLiteral("certificateNumber"), m.certificateNumber);
    return patch;
}

QString MarriageEditDialog::parishText() const
{
    // The current parish goes first and the parish setup's configuration is the fallback. The
    // result is empty when there is neither, which callers take as having no parish place to
    // offer.
    std::optional<ParishConfiguration> parish = currentParishProvider(m_container).state();
    if (!parish) {
        const auto &data = parishSetupNotifierProvider(m_container).data();
        if (data)
            parish = data->parishConfiguration;
    }
    if (!parish)
        return {};
    return formatParish(parish->name, parish->addressStreet, parish->addressPostalCode, parish->addressCity);
}

// ---------------------------------------------------------------- building

QWidget *MarriageEditDialog::textField(const QString &key, const QString &fieldKey, const QString &label,
                                       Validator validator, int lines, const QString &hint)
{
    // Two names are in use: key addresses the field within this dialog, fieldKey is the one its
    // errors are filed under. The place field, for instance, is "place" here and "placeOfMarriage"
    // there.
    return m_fields.addChecked(key, new ValidatedTextField(m_container, {.fieldKey = fieldKey,
                                                                         .label = label,
                                                                         .validator = std::move(validator),
                                                                         .lines = lines,
                                                                         .hint = hint}));
}

QWidget *MarriageEditDialog::nameField(const QString &key, const QString &label)
{
    return m_fields.addChecked(key, new ValidatedNameField(m_container, key, label, true));
}

QWidget *MarriageEditDialog::dateField(const QString &key, const QString &fieldKey, const QString &label, bool required)
{
    // The controller is a child of the dialog, so it is deleted with it and stays valid for the
    // callbacks of the field.
    auto *controller = new TextController(QString(), this);
    auto *f = new ValidatedDateField(m_container, fieldKey, label, controller,
                                     required ? FormValidators::required(label) : Validator{});
    return m_fields.addControlled(key, f, controller);
}

QWidget *MarriageEditDialog::religionField(const QString &key, const QString &label)
{
    auto *controller = new TextController(QString(), this);
    auto *f = new ValidatedReligionSelectField(m_container, key, label, controller);
    return m_fields.add(key, f,
                 {.get = [controller] { return controller->text(); },
                  .set =
                      [controller, f](const QString &text) {
                          const QString option = ValidatedReligionSelectField::initialSelection(text);
                          // The option is chosen first and the raw text written last, so the
                          // controller ends up with exactly the given text, even if it is not one
                          // of the listed options. A blank text chooses no option.
                          if (!text.trimmed().isEmpty())
                              f->choose(option);
                          controller->setText(text);
                      },
                  .validate = [f] { return f->validate(); }});
}

// Creates the inputs from top to bottom and registers each under its key as it is added. The
// combos and the two boxes that refresh shows or hides are also kept as members.
QWidget *MarriageEditDialog::buildContent()
{
    auto *body = new QWidget;
    auto *column = registerFormColumn(body);
    ProviderContainer &c = m_container;
    auto section = [column](const QString &title) { column->addWidget(registerFormSection(title)); };

    column->addWidget(new FormErrorDisplay(c, std::nullopt));
    m_dictationButton = inlineDictationFor(c, QStringLiteral("marriage"), this, QStringLiteral("Dyktuj treść aktu małżeństwa"));
    column->addWidget(m_dictationButton);

    section(QStringLiteral("Dane w księdze"));
    column->addWidget(textField(QStringLiteral("certificateNumber"), QStringLiteral("certificateNumber"),
                                QStringLiteral("Numer aktu"), FormValidators::required(QStringLiteral("Numer aktu"))));

    section(QStringLiteral("Ślub"));
    column->addWidget(dateField(QStringLiteral("date"), QStringLiteral("marriageDate"), QStringLiteral("Data ślubu"), true));
    column->addWidget(validated_field::label(QStringLiteral("Miejsce ślubu")));
    m_placeCombo = new QComboBox;
    m_placeCombo->setObjectName(QStringLiteral("placeCombo"));
    m_placeCombo->setAccessibleName(QStringLiteral("Miejsce ślubu"));
    // The item data and not the visible label identifies the choice, so a label can be reworded
    // without touching the logic.
    m_placeCombo->addItem(QStringLiteral("Bieżąca parafia"), parishPlace);
    m_placeCombo->addItem(QStringLiteral("Inne"), otherPlace);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex. That
    // lets refresh set the index without calling choosePlace again.
    connect(m_placeCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            choosePlace(m_placeCombo->itemData(index).toString());
    });
    column->addWidget(m_placeCombo);
    m_placeBox = textField(QStringLiteral("place"), QStringLiteral("placeOfMarriage"), QStringLiteral("Miejsce ślubu"), {}, 1,
                           QStringLiteral("nazwa, adres"));
    column->addWidget(m_placeBox);

    section(QStringLiteral("Kapłan"));
    column->addWidget(validated_field::label(QStringLiteral("Kapłan (parafia)")));
    m_priestCombo = new QComboBox;
    m_priestCombo->setObjectName(QStringLiteral("priestCombo"));
    m_priestCombo->setAccessibleName(QStringLiteral("Kapłan (parafia)"));
    // Also activated and not currentIndexChanged: refresh clears and refills this combo, and a
    // signal on each change would overwrite the officiant's text.
    connect(m_priestCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            choosePriest(m_priestCombo->itemData(index).toString());
    });
    column->addWidget(m_priestCombo);
    auto *priest = new ValidatedNameField(c, QStringLiteral("priest"), QStringLiteral("Kapłan udzielający"), true);
    // The field is used even while it is hidden: choosing a listed priest writes the formatted
    // name here, and save reads the officiant from this key in both cases.
    m_priestBox = m_fields.add(QStringLiteral("priest"), priest,
                        {.get = [priest] { return priest->text(); },
                         .set = [priest](const QString &t) { priest->setText(t); },
                         // Checked only while the free text is the officiant.
                         .validate = [this, priest]() -> std::optional<QString> {
                             return m_otherPriest ? priest->validate() : std::nullopt;
                         }});
    column->addWidget(m_priestBox);

    section(QStringLiteral("Pan Młody"));
    column->addWidget(nameField(QStringLiteral("husbandName"), QStringLiteral("Pan Młody (Imię i nazwisko)")));
    column->addWidget(religionField(QStringLiteral("husbandReligion"), QStringLiteral("Wyznanie Pana Młodego")));
    column->addWidget(dateField(QStringLiteral("husbandBirthDate"), QStringLiteral("husbandBirthDate"),
                                QStringLiteral("Data urodzenia Pana Młodego"), false));
    column->addWidget(textField(QStringLiteral("husbandBirthPlace"), QStringLiteral("husbandBirthPlace"),
                                QStringLiteral("Miejsce urodzenia Pana Młodego"), {}));

    section(QStringLiteral("Panna Młoda"));
    column->addWidget(nameField(QStringLiteral("wifeName"), QStringLiteral("Panna Młoda (Imię i nazwisko)")));
    column->addWidget(religionField(QStringLiteral("wifeReligion"), QStringLiteral("Wyznanie Panny Młodej")));
    column->addWidget(dateField(QStringLiteral("wifeBirthDate"), QStringLiteral("wifeBirthDate"),
                                QStringLiteral("Data urodzenia Panny Młodej"), false));
    column->addWidget(textField(QStringLiteral("wifeBirthPlace"), QStringLiteral("wifeBirthPlace"),
                                QStringLiteral("Miejsce urodzenia Panny Młodej"), {}));

    section(QStringLiteral("Świadkowie"));
    column->addWidget(textField(QStringLiteral("husbandWitness"), QStringLiteral("husbandWitness"),
                                QStringLiteral("Świadek I"), {}));
    column->addWidget(textField(QStringLiteral("wifeWitness"), QStringLiteral("wifeWitness"), QStringLiteral("Świadek II"), {}));

    section(QStringLiteral("Uwagi"));
    auto *notes = new ValidatedNotesField(c, QStringLiteral("Notatki"));
    column->addWidget(m_fields.addChecked(QStringLiteral("notes"), notes));
    m_inlineError = new QLabel;
    m_inlineError->setObjectName(QStringLiteral("inlineError"));
    m_inlineError->setWordWrap(true);
    m_inlineError->setStyleSheet(QStringLiteral("color: #D32F2F;"));
    m_inlineError->hide();
    column->addWidget(m_inlineError);
    column->addStretch(1);
    return body;
}

// ---------------------------------------------------------------- opening

QList<::Priest> MarriageEditDialog::priests() const { return sortedPriests(activePriestsProvider(m_container).priests()); }

// Keeps id, flag and text in step. It does not touch the combo, so the caller has to see to a
// refresh afterwards.
void MarriageEditDialog::selectPriest(const ::Priest &priest)
{
    m_selectedPriestId = priest.id;
    m_otherPriest = false;
    setText(QStringLiteral("priest"), formatPriest(priest));
}

void MarriageEditDialog::selectDefaultPriest()
{
    const QList<::Priest> list = priests();
    // With no priests to offer, the form switches to free text and leaves whatever the field
    // holds.
    if (list.isEmpty()) {
        m_selectedPriestId = otherPriest;
        m_otherPriest = true;
        return;
    }
    // The main priest sorts first.
    selectPriest(list.first());
}

void MarriageEditDialog::initialize()
{
    const QString parish = parishText();
    // A new act starts with today's date, the parish as place when one is known, and the default
    // priest. The number stays empty until startUp asks for a suggestion.
    if (!m_act) {
        setText(QStringLiteral("date"), QDate::currentDate().toString(dateFormat));
        if (!parish.isEmpty()) {
            m_placeOption = parishPlace;
            setText(QStringLiteral("place"), parish);
        } else {
            m_placeOption = otherPlace;
        }
        selectDefaultPriest();
        return;
    }
    const Marriage &m = *m_act;
    const auto opt = [](const std::optional<QString> &t) { return t.value_or(QString()); };
    const auto day = [](const std::optional<db::DateTime> &d) { return d ? shownDate(*d) : QString(); };
    setText(QStringLiteral("certificateNumber"), m.certificateNumber);
    setText(QStringLiteral("date"), shownDate(m.marriageDate));
    setText(QStringLiteral("place"), opt(m.marriagePlace));
    // The parish option is taken only when the stored place equals today's parish text. If the
    // parish's address has changed since, the act shows as "Inne" with its old text, which is thus
    // kept.
    m_placeOption = !parish.isEmpty() && parish == opt(m.marriagePlace).trimmed() ? parishPlace : otherPlace;
    setText(QStringLiteral("husbandName"), (m.husbandFirstName + QLatin1Char(' ') + m.husbandLastName).trimmed());
    setText(QStringLiteral("wifeName"), (m.wifeFirstName + QLatin1Char(' ') + m.wifeLastName).trimmed());
    setText(QStringLiteral("husbandReligion"), opt(m.husbandReligion));
    setText(QStringLiteral("wifeReligion"), opt(m.wifeReligion));
    setText(QStringLiteral("husbandBirthDate"), day(m.husbandBirthDate));
    setText(QStringLiteral("wifeBirthDate"), day(m.wifeBirthDate));
    setText(QStringLiteral("husbandBirthPlace"), opt(m.husbandBirthPlace));
    setText(QStringLiteral("wifeBirthPlace"), opt(m.wifeBirthPlace));
    setText(QStringLiteral("husbandWitness"), opt(m.husbandWitnessName));
    setText(QStringLiteral("wifeWitness"), opt(m.wifeWitnessName));
    setText(QStringLiteral("notes"), opt(m.notes));
    // The stored text is written first, so an officiant who is not on the list stays exactly as
    // recorded.
    setText(QStringLiteral("priest"), opt(m.priestPerforming));
    // Only the full-name match is used on a stored act; the surname match could replace the
    // recorded officiant with another priest of that surname.
    if (auto match = matchPriestByFullName(priests(), opt(m.priestPerforming))) {
        selectPriest(*match);
    } else {
        m_selectedPriestId = otherPriest;
        m_otherPriest = true;
    }
    // An imported act lacks what the import's columns do not carry: correcting it needs no
    // made-up values, the empty fields show as missing.
    allowMissingWhereEmpty(findChildren<ValidatedTextField *>());
}

void MarriageEditDialog::startUp()
{
    if (m_closed)
        return;
    // In test mode it ends here: no number is suggested and no edit session is opened.
    if (isTestModeOrEnv(m_container))
        return;
    if (!m_act) {
        // Repeats the defaults for data that was not there yet during construction. A listed
        // priest already selected and a place already filled in are left alone.
        if (!priests().isEmpty() && (!m_selectedPriestId || m_selectedPriestId == otherPriest))
            selectDefaultPriest();
        if (text(QStringLiteral("place")).isEmpty()) {
            const QString parish = parishText();
            if (!parish.isEmpty()) {
                m_placeOption = parishPlace;
                setText(QStringLiteral("place"), parish);
            }
        }
        refresh();
        QPointer<MarriageEditDialog> self(this);
        finishedHere(suggestNextSacramentNumber(m_container, SacramentType::marriage)).then(this, [self](const QString &number) {
            // A number typed meanwhile is never overwritten.
            if (self && !self->m_closed && !number.isEmpty() && self->text(QStringLiteral("certificateNumber")).isEmpty())
                self->setText(QStringLiteral("certificateNumber"), number);
        });
        return;
    }
    // The session is opened for the act's id, so an act without one cannot have it.
    if (m_act->id.isEmpty())
        return;
    // Stays none when nobody is signed in; the session is started all the same.
    std::optional<QString> userId;
    if (auto user = supabaseProvider(m_container).auth().currentUser())
        userId = user->id;
    m_session = RecordEditSession::start(RecordEditSession::backendPorts(m_container, QStringLiteral("marriages"), m_act->id),
                                         m_act->id, userId);
}

// ---------------------------------------------------------------- controls

void MarriageEditDialog::choosePriest(const QString &value)
{
    m_selectedPriestId = value;
    // An empty value is treated like "Inny", so the remembered id becomes the one the combo's last
    // entry carries.
    if (value.isEmpty() || value == otherPriest) {
        // The last priest's text stays, ready to be edited.
        m_selectedPriestId = otherPriest;
        m_otherPriest = true;
        refresh();
        return;
    }
    const QList<::Priest> list = priests();
    // first() below needs a list that is not empty.
    if (list.isEmpty())
        return;
    ::Priest chosen = list.first();
    for (const ::Priest &p : list)
        if (p.id == value) {
            chosen = p;
            break;
        }
    m_otherPriest = false;
    setText(QStringLiteral("priest"), formatPriest(chosen));
    refresh();
}

void MarriageEditDialog::choosePlace(const QString &value)
{
    // Switching to "Inne" clears the field only while it still holds the parish's own text; a
    // place typed by the user stays. Switching back to the parish overwrites the field.
    m_placeOption = value;
    const QString parish = parishText();
    if (value == parishPlace)
        setText(QStringLiteral("place"), parish);
    else if (text(QStringLiteral("place")).trimmed() == parish)
        setText(QStringLiteral("place"), QString());
    refresh();
}

// Redraws the combos, the visibility of the free-text boxes and the dictation marks from the
// members. It changes none of the choices, so it can be called after any of them.
void MarriageEditDialog::refresh()
{
    const QList<::Priest> list = priests();
    // Clearing also drops the combo's selection, which is why it is looked up again below by the
    // remembered id.
    m_priestCombo->clear();
    for (const ::Priest &p : list)
        m_priestCombo->addItem(formatPriest(p), p.id);
    m_priestCombo->addItem(QStringLiteral("Inny"), otherPriest);
    const int shown = m_selectedPriestId ? m_priestCombo->findData(*m_selectedPriestId) : -1;
    // findData gives -1 for an id no longer listed. The last entry is then shown, which is "Inny",
    // because it is added after the priests: with three priests that is index 3.
    m_priestCombo->setCurrentIndex(shown >= 0 ? shown : m_priestCombo->count() - 1);
    m_priestBox->setVisible(m_otherPriest);
    m_placeCombo->setCurrentIndex(m_placeCombo->findData(m_placeOption));
    m_placeBox->setVisible(m_placeOption == otherPlace);
    m_fields.showDictated(m_dictation);
}

QString MarriageEditDialog::text(const QString &key) const { return m_fields.text(key); }

void MarriageEditDialog::setText(const QString &key, const QString &value) { m_fields.setText(key, value); }

QWidget *MarriageEditDialog::field(const QString &key) const { return m_fields.widget(key); }

void MarriageEditDialog::showMessage(const QString &message, bool error)
{
    // The text is also kept in a member, since a toast does not stay on the screen.
    m_lastMessage = message;
    if (error)
        SorviaToast::error(this, message);
    else
        SorviaToast::info(this, message);
}

// Looks to the current parish first, then to the parish setup, and passes over empty ids. Test
// mode ends in a fixed id; otherwise the result is none and save refuses a new act.
std::optional<QString> MarriageEditDialog::parishId() const
{
    if (const auto &parish = currentParishProvider(m_container).state(); parish && !parish->id.isEmpty())
        return parish->id;
    const auto &data = parishSetupNotifierProvider(m_container).data();
    if (data && data->parishConfiguration && !data->parishConfiguration->id.isEmpty())
        return data->parishConfiguration->id;
    if (isTestModeOrEnv(m_container))
        return QStringLiteral("test-parish-id");
    return std::nullopt;
}

QFuture<void> MarriageEditDialog::save()
{
    // One save at a time: a second press while one runs does nothing.
    if (m_closed || m_saving)
        return QtFuture::makeReadyFuture();
    // Runs before anything is built, so a form with a fault creates no record; the first faulty
    // field is brought into view.
    if (!m_fields.validateAll()) {
        revealFirstFault(this);
        return QtFuture::makeReadyFuture();
    }
    const QString missingParish = QStringLiteral("Brak ID parafii! Ukończ konfigurację parafii.");
    const auto t = [this](const QString &key) { return text(key); };
    const bool isNew = !m_act;

    Marriage record;
    // A new act needs a parish to belong to and a readable date, and gets its id and creation time
    // here. An existing one brings these along.
    if (isNew) {
        const auto parish = parishId();
        if (!parish) {
            if (isTestModeOrEnv(m_container)) {
                m_lastMessage = missingParish;
                m_inlineError->setText(missingParish);
                m_inlineError->show();
            } else {
                showMessage(missingParish, false);
            }
            return QtFuture::makeReadyFuture();
        }
        const QString dateText = t(QStringLiteral("date"));
        const auto date = readDate(dateText);
        if (!date && !dateText.trimmed().isEmpty()) {
            // Never a silent "now" for a date that does not read.
            formErrorProvider(m_container).setFieldError(QStringLiteral("marriageDate"), QStringLiteral("Nieprawidłowa data ślubu"));
            m_lastMessage = QStringLiteral("Nieprawidłowa data ślubu");
            revealFirstFault(this);
            return QtFuture::makeReadyFuture();
        }
        const db::DateTime now = db::DateTime::nowLocal();
        // The id is made locally, so the act can be stored and referred to before any server has
        // seen it.
        record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        record.parishId = *parish;
        // The date can be none here only for a blank text, since an unreadable one has already
        // returned.
        record.marriageDate = date.value_or(now);
        record.createdAt = now;
    } else {
        if (m_act->parishId.isEmpty()) {
            showMessage(missingParish, false);
            return QtFuture::makeReadyFuture();
        }
        // Starting from a copy of the act keeps what the form does not show, such as its id,
        // parish and creation time.
        record = *m_act;
        // A date that does not read leaves the act's own marriage date in place.
        record.marriageDate = readDate(t(QStringLiteral("date"))).value_or(m_act->marriageDate);
    }
    // Built from the form: an emptied optional field is stored as none.
    record.husbandFirstName = firstName(t(QStringLiteral("husbandName")));
    record.husbandLastName = lastName(t(QStringLiteral("husbandName")));
    record.husbandReligion = orNone(t(QStringLiteral("husbandReligion")));
    // The birth dates are optional, so a blank one is stored as none.
    record.husbandBirthDate = readDate(t(QStringLiteral("husbandBirthDate")));
    record.husbandBirthPlace = orNone(t(QStringLiteral("husbandBirthPlace")));
    record.wifeFirstName = firstName(t(QStringLiteral("wifeName")));
    record.wifeLastName = lastName(t(QStringLiteral("wifeName")));
    record.wifeReligion = orNone(t(QStringLiteral("wifeReligion")));
    record.wifeBirthDate = readDate(t(QStringLiteral("wifeBirthDate")));
    record.wifeBirthPlace = orNone(t(QStringLiteral("wifeBirthPlace")));
    record.marriagePlace = orNone(t(QStringLiteral("place")));
    record.certificateNumber = t(QStringLiteral("certificateNumber"));
    // Taken from the text and not from the selected id, so a listed priest and a typed name are
    // stored in the same way.
    record.priestPerforming = orNone(t(QStringLiteral("priest")));
    record.husbandWitnessName = orNone(t(QStringLiteral("husbandWitness")));
    record.wifeWitnessName = orNone(t(QStringLiteral("wifeWitness")));
    record.notes = orNone(t(QStringLiteral("notes")));
    record.updatedAt = db::DateTime::nowLocal();
    // The changed act is marked as not synchronised, even if the loaded copy was.
    record.isSynced = false;
    return store(record, isNew);
}

QFuture<void> MarriageEditDialog::store(const Marriage &record, bool isNew)
{
    // Set before the write starts, so a second press of the save button is refused meanwhile. An
    // exception or a refused write releases it and the user can try again.
    m_saving = true;
    QPointer<MarriageEditDialog> self(this);
    ProviderContainer *c = &m_container;
    QFuture<Result<Unit>> write;
    // Catches what is thrown while the write is being started. A refusal by the repository arrives
    // later, through the Result.
    try {
        write = isNew ? marriages::addMarriageProvider(*c)(record) : marriages::updateMarriageProvider(*c)(record);
    } catch (const std::exception &e) {
        m_saving = false;
        showMessage(QStringLiteral("Błąd zapisu: ") + QString::fromUtf8(e.what()), true);
        return QtFuture::makeReadyFuture();
    }
    return finishedHere(write).then(this, [self, c, record, isNew](const Result<Unit> &stored) {
        // Closing the dialog does not cancel the write; only this follow-up is skipped, since it
        // would work on a form that is closed or gone.
        if (!self || self->m_closed)
            return;
        self->m_saving = false;
        if (!stored) {
            // A refused act (its number taken, a database error) keeps the dialog as it is.
            self->showMessage(stored.error().message(), true);
            return;
        }
        // Only a corrected act sends a patch. It goes out after the local write has succeeded, so
        // a refused change does not reach the server this way.
        if (!isNew) {
            // The server's copy follows only what was stored here; its failure changes nothing.
            try {
                finishedHere(applyPatchServiceProvider(*c)
                    .applyPatch(QStringLiteral("marriages"), record.id, patchOf(record)))
                    .then([](const QJsonObject &) {})
                    .onFailed([] {});
            } catch (...) {
            }
        }
        // The list is reloaded and saved is emitted before closing, so listeners hear of the act
        // while the dialog is still open.
        marriages::marriageNotifierProvider(*c).getMarriages();
        Q_EMIT self->saved();
        self->close(true);
    });
}

// Both ways out pass through here: the cancel button with false, a completed store with true.
void MarriageEditDialog::close(bool saved) { closeRegisterForm(this, m_closed, m_session, saved); }

// ---------------------------------------------------------------- dictation and scan

DictationSnapshot::Values MarriageEditDialog::captureSnapshot() const
{
    // Takes the texts and also the place and priest choices, because restoring the texts alone
    // would leave the combos pointing at what was dictated.
    DictationSnapshot::Values v;
    for (const QString &k : textKeys)
        v.insert(k, text(k));
    v.insert(QStringLiteral("selectedPlaceOption"), m_placeOption);
    v.insert(QStringLiteral("isOtherPlace"), m_placeOption == otherPlace);
    // No selection is stored as an invalid QVariant, so undoDictation can tell it from a real id.
    v.insert(QStringLiteral("selectedPriestId"), m_selectedPriestId ? QVariant(*m_selectedPriestId) : QVariant());
    v.insert(QStringLiteral("isOtherPriest"), m_otherPriest);
    return v;
}

void MarriageEditDialog::applyDictatedFields(const DictationFieldMap &fields)
{
    // An empty result takes no snapshot, so it leaves nothing to undo.
    if (fields.isEmpty() || m_closed)
        return;
    // Has to come before the first fill: a later snapshot would already hold dictated texts, and
    // undo would bring those back.
    m_dictation.takeOnce([this] { return captureSnapshot(); });
    // Writing and marking go together; the marks are what refresh passes on so that dictated
    // fields can be shown as such.
    auto fill = [this](const QString &key, const QString &value) {
        setText(key, value);
        m_dictation.mark(key);
    };
    auto first = [&fields](const QStringList &keys) { return DictationSnapshot::firstText(fields, keys); };
    // A whole name wins. Otherwise "Jan" and "Nowak" are joined to "Jan Nowak", a first name alone
    // is taken as it is, and a last name without a first name fills nothing.
    auto name = [&](const QString &key, const QStringList &whole, const QStringList &firsts, const QStringList &lasts) {
        if (auto v = first(whole)) {
            fill(key, *v);
        } else if (auto f = first(firsts)) {
            const auto l = first(lasts);
            fill(key, l ? *f + QLatin1Char(' ') + *l : *f);
        }
    };

    if (auto v = first({"certificate_number", "act_number", "number", "marriage_number"}))
        fill(QStringLiteral("certificateNumber"), *v);
    if (auto v = first({"event_date", "wedding_date", "marriage_date", "date_of_marriage", "date"}))
        fill(QStringLiteral("date"), formatDateValue(*v));
    if (auto v = first({"place", "wedding_place", "marriage_place", "place_of_marriage", "event_place"})) {
        const QString place = v->trimmed();
        const QString parish = parishText();
        const QString lower = place.toLower();
        // Decides whether the dictated place means the own parish: by the words for "local" or
        // "current", by equality, or because the parish text contains it. With the parish "Parafia
        // św. Anny, Kraków", a dictated "Kraków" counts as the parish. Without a parish text it is
        // always another place.
        const bool here = !parish.isEmpty() && (lower.contains(QStringLiteral("tutejsz")) ||
                                                lower.contains(QStringLiteral("bieżąc")) ||
                                                lower == parish.toLower() || parish.toLower().contains(lower));
        m_placeOption = here ? parishPlace : otherPlace;
        fill(QStringLiteral("place"), here ? parish : place);
    }
    if (auto v = first({"priest", "celebrant", "priest_full_name", "given_by", "priest_performing", "szafarz"})) {
        const QList<::Priest> list = priests();
        // The full-name match goes first, so that a shared surname cannot win over the exact
        // person. Dictated text often has words around the name, which is what the surname match
        // is for.
        auto match = matchPriestByFullName(list, *v);
        if (!match)
            match = matchPriestFuzzy(list, *v);
        if (match) {
            selectPriest(*match);
        } else {
            m_selectedPriestId = otherPriest;
            m_otherPriest = true;
            setText(QStringLiteral("priest"), v->trimmed());
        }
        // Marked once for both branches, because selectPriest and setText write the text without
        // marking it.
        m_dictation.mark(QStringLiteral("priest"));
    }
    name(QStringLiteral("husbandName"), {"groom_name", "husband_name", "groom_full_name"},
         {"groom_first_name", "husband_first_name"}, {"groom_last_name", "husband_last_name"});
    if (auto v = first({"groom_religion", "husband_religion"}))
        fill(QStringLiteral("husbandReligion"), *v);
    if (auto v = first({"groom_birth_date", "husband_birth_date", "husband_dob", "groom_dob"}))
        fill(QStringLiteral("husbandBirthDate"), formatDateValue(*v));
    if (auto v = first({"groom_birth_place", "husband_birth_place", "groom_birthplace"}))
        fill(QStringLiteral("husbandBirthPlace"), *v);
    name(QStringLiteral("wifeName"), {"bride_name", "wife_name", "bride_full_name"}, {"bride_first_name", "wife_first_name"},
         {"bride_last_name", "wife_last_name"});
    if (auto v = first({"bride_religion", "wife_religion"}))
        fill(QStringLiteral("wifeReligion"), *v);
    if (auto v = first({"bride_birth_date", "wife_birth_date", "wife_dob", "bride_dob"}))
        fill(QStringLiteral("wifeBirthDate"), formatDateValue(*v));
    if (auto v = first({"bride_birth_place", "wife_birth_place", "bride_birthplace"}))
        fill(QStringLiteral("wifeBirthPlace"), *v);
    const auto husbandWitness = first({"husband_witness", "witness_1", "first_witness", "witness_husband"});
    const auto wifeWitness = first({"wife_witness", "witness_2", "second_witness", "witness_wife"});
    if (husbandWitness)
        fill(QStringLiteral("husbandWitness"), *husbandWitness);
    if (wifeWitness)
        fill(QStringLiteral("wifeWitness"), *wifeWitness);
    // The combined text is used only when neither witness was given separately, so it cannot
    // overwrite a precise answer.
    if (!husbandWitness && !wifeWitness) {
        if (auto v = first({"witnesses"}); v && !v->trimmed().isEmpty()) {
            // Splits at commas and at the whole words "oraz" and "i": "Jan Nowak i Anna Lis" gives
            // two names. The Unicode option makes letters such as ł count as part of a word, so an
            // "i" next to one is not taken for the conjunction.
            static const QRegularExpression separators(QStringLiteral(",|\\boraz\\b|\\bi\\b"),
                                                       QRegularExpression::UseUnicodePropertiesOption);
            const QStringList pieces = v->split(separators);
            // value() gives an empty string for a missing piece, so a single name fills only the
            // first witness. Pieces after the second are not used.
            if (const QString a = pieces.value(0).trimmed(); !a.isEmpty())
                fill(QStringLiteral("husbandWitness"), a);
            if (const QString b = pieces.value(1).trimmed(); !b.isEmpty())
                fill(QStringLiteral("wifeWitness"), b);
        }
    }
    if (auto v = first({"notes", "comments", "uwagi", "adnotacje", "dispensation", "banns"})) {
        const QString current = text(QStringLiteral("notes")).trimmed();
        const QString added = v->trimmed();
        // Dictated notes are added on a new line below the existing ones and do not replace them,
        // unlike the other fields.
        fill(QStringLiteral("notes"), current.isEmpty() ? added : current + QLatin1Char('\n') + added);
    }
    // Comes last, since the place and priest choices may have changed above and the combos still
    // show the old ones.
    refresh();
}

void MarriageEditDialog::undoDictation()
{
    // Without a snapshot there is nothing to go back to and the form stays as it is.
    auto values = m_dictation.takeForUndo();
    if (!values)
        return;
    // Goes through each key of textKeys, not only the dictated ones, so text typed after the
    // snapshot goes back too. A new text field must be added to textKeys to take part.
    for (const QString &k : textKeys)
        setText(k, values->value(k).toString());
    m_placeOption = values->value(QStringLiteral("selectedPlaceOption")).toString();
    const QVariant selected = values->value(QStringLiteral("selectedPriestId"));
    // Turns the invalid QVariant of captureSnapshot back into no selection.
    m_selectedPriestId = selected.isValid() && !selected.isNull() ? std::optional<QString>(selected.toString())
                                                                  : std::nullopt;
    m_otherPriest = values->value(QStringLiteral("isOtherPriest")).toBool();
    refresh();
}

// Copies a scanned entry into the form and returns how many fields it filled, the number shown to
// the user afterwards.
int MarriageEditDialog::fillFromScan(const ParishRecordDto &entry)
{
    int filled = 0;
    auto put = [&](const QString &key, const std::optional<QString> &value) { m_fields.fillScanned(key, value, filled); };
    // For a marriage, firstName of the entry is read as the groom's name and motherName as the
    // bride's.
    put(QStringLiteral("husbandName"), entry.firstName);
    put(QStringLiteral("wifeName"), entry.motherName);
    put(QStringLiteral("date"), entry.dateOfSacrament);
    put(QStringLiteral("certificateNumber"), entry.actNumber);
    // The first listed person becomes the first witness and the second, if there is one, the
    // other: two names add 2 to the count. Further names are not used.
    if (!entry.godparentsOrWitnesses.isEmpty()) {
        setText(QStringLiteral("husbandWitness"), entry.godparentsOrWitnesses.first());
        ++filled;
        if (entry.godparentsOrWitnesses.size() >= 2) {
            setText(QStringLiteral("wifeWitness"), entry.godparentsOrWitnesses.at(1));
            ++filled;
        }
    }
    if (entry.placeOrParish) {
        setText(QStringLiteral("place"), *entry.placeOrParish);
        ++filled;
    }
    refresh();
    return filled;
}

QFuture<void> MarriageEditDialog::openOcrSheet()
{
    // m_closed is passed as a callback and not as a value, because the form may be closed while
    // the scan is still open.
    return scanIntoRegisterForm(this, m_container, QStringLiteral("slub"), [this] { return m_closed; },
                                [this](const ParishRecordDto &entry) { showMessage(scanFilledText(fillFromScan(entry), QStringLiteral("aktu ślubu.")), false); });
}
