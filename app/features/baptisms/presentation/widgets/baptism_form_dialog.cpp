#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "core/domain/parish_place.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/suggest_next_sacrament_number_provider.h"
#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/form_error_handler.h"
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/form_fault_reveal.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/validated_fields.h"
#include "features/baptisms/presentation/widgets/validated_dropdown_field.h"
#include "kit/widgets/validated_form_fields.h"
#include "data/remote/supabase/supabase_auth.h"
#include "data/remote/supabase_client.h"
#include "features/baptisms/presentation/baptism_register_ui.h"
#include "features/baptisms/presentation/notifiers/baptism_form_notifier.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/sacraments/common/presentation/record_edit_session.h"
#include "features/sacraments/common/presentation/register_form_parts.h"
#include "features/sync/data/realtime/collab_channels_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using baptisms::Baptism;
using baptisms::BaptismModel;

namespace {

const QString dateFormat = QStringLiteral("dd.MM.yyyy");

std::optional<QDate> readDate(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), dateFormat);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

db::DateTime localMidnight(const QDate &d) { return db::DateTime(d.startOfDay()); }

QString shownDate(const db::DateTime &dt) { return dt.toQDateTime().toString(dateFormat); }

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString joinedName(const std::optional<QString> &title, const QString &first, const QString &last)
{
    QStringList parts;
    for (const QString &p : {title.value_or(QString()).trimmed(), first.trimmed(), last.trimmed()})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QLatin1Char(' '));
}

QString lowerTrim(const QString &s) { return s.trimmed().toLower(); }

// The person keys of dictation and of the snapshot, by the form's person.
struct PersonKeys {
    QString dictated; // "father", "mother", "godfather", "godmother"
    QString field;    // "father", "mother", "godfather", "godmother" as the field keys start
    bool hasMaidenName;
    bool takesChildLastName;
};
const QList<PersonKeys> persons{{"father", "father", false, true},
                                {"mother", "mother", true, true},
                                {"godfather", "godfather", false, false},
                                {"godmother", "godmother", false, false}};

} // namespace

BaptismFormDialog::BaptismFormDialog(ProviderContainer &container, const std::optional<Baptism> &act, QWidget *parent)
    : BaptismFormDialog(container, act, RegisterFormButtons::make(!act), parent)
{
}

BaptismFormDialog::BaptismFormDialog(ProviderContainer &container, const std::optional<Baptism> &act, Buttons buttons,
                                     QWidget *parent)
    : AppDialog(act ? QStringLiteral("Edytuj Chrzest") : QStringLiteral("Dodaj Nowy Chrzest"), new QScrollArea,
                {buttons.scan, buttons.cancel, buttons.save}, 640, std::nullopt, parent),
      m_container(container), m_act(act), m_form(baptismFormNotifierProvider(container)), m_alive(this),
      m_scan(buttons.scan), m_cancel(buttons.cancel), m_save(buttons.save)
{
    setObjectName(QStringLiteral("baptismFormDialog"));
    setMaximumWidth(640);
    // Opening: the form state first, then the fields filled from it.
    if (m_act)
        m_form.setState(BaptismModel::fromEntity(*m_act));
    else
        m_form.reset();

    auto *scroll = static_cast<QScrollArea *>(content());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildContent());

    initializeControllers();
    if (!m_act) {
        setupBaptismPlace();
        if (const QList<::Priest> list = priests(); !list.isEmpty())
            selectDefaultPriest(list);
    } else {
        m_connectionType = m_act->parentsConnection;
        m_sameAddressFlag = m_act->isMotherAddressSameAsFather;
        // An imported act lacks what the import's columns do not carry: correcting it needs no
        // made-up values, the empty fields show as missing.
        allowMissingWhereEmpty(m_textFields.values());
    }

    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_scan, &QPushButton::clicked, this, [this] { openOcrSheet(); });
    for (const char *keys : {"Ctrl+S", "Meta+S"})
        connect(new QShortcut(QKeySequence(QString::fromLatin1(keys)), this), &QShortcut::activated, this,
                [this] { save(); });
    for (const char *keys : {"Ctrl+O", "Meta+O"})
        connect(new QShortcut(QKeySequence(QString::fromLatin1(keys)), this), &QShortcut::activated, this,
                [this] { openOcrSheet(); });
    connect(&activePriestsProvider(container), &ActivePriests::changed, this, &BaptismFormDialog::refreshPriestChoices);
    FormErrorNotifier &errors = formErrorProvider(container);
    connect(&errors, &FormErrorNotifier::stateChanged, this,
            [this] { m_save->setEnabled(!formErrorProvider(m_container).state().isLoading); });

    startRegisterForm(this, container, &BaptismFormDialog::startUp);
    refresh();
}

BaptismFormDialog::~BaptismFormDialog()
{
    m_closed = true;
    releaseRegisterForm(m_container, m_session);
}

QFuture<bool> BaptismFormDialog::open(ProviderContainer &container, QWidget *context, const std::optional<Baptism> &act)
{
    return showRegisterForm(context, new BaptismFormDialog(container, act));
}

// ---------------------------------------------------------------- building

QWidget *BaptismFormDialog::section(const QString &title) { return registerFormSection(title); }

QWidget *BaptismFormDialog::keyed(const QString &key, QWidget *widget, std::function<QString()> get,
                                  std::function<void(const QString &)> set, bool highlightable)
{
    if (highlightable)
        return m_fields.add(key, widget, {.get = std::move(get), .set = std::move(set)});
    m_fields.keep(key, {.widget = widget, .get = std::move(get), .set = std::move(set)});
    return widget;
}

ValidatedTextField *BaptismFormDialog::textField(const QString &key, ValidatedTextField *field)
{
    m_textFields.insert(key, field);
    m_validated.insert(key, field);
    return field;
}

QWidget *BaptismFormDialog::religionField(const QString &key, const QString &label,
                                          std::function<void(const QString &)> onChanged)
{
    auto *controller = new TextController(QString(), this);
    m_controllers.insert(key, controller);
    auto *field = new ValidatedReligionSelectField(m_container, key, label, controller, std::move(onChanged));
    m_validated.insert(key, field);
    return keyed(
        key, field, [controller] { return controller->text(); },
        [controller, field](const QString &text) {
            const QString option = ValidatedReligionSelectField::initialSelection(text);
            if (option == ValidatedReligionSelectField::otherValue) {
                controller->setText(text);
                field->choose(option);
            } else if (!text.trimmed().isEmpty()) {
                field->choose(option);
                controller->setText(text);
            } else {
                controller->setText(text);
            }
        });
}

QWidget *BaptismFormDialog::dateField(const QString &key, const QString &label, bool required)
{
    auto *controller = new TextController(QString(), this);
    m_controllers.insert(key, controller);
    Validator validator;
    if (required)
        validator = [](const QString &text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return QStringLiteral("Data chrztu jest wymagana");
            return std::nullopt;
        };
    const bool isBaptism = key == QLatin1String("baptismDate");
    auto *field = new ValidatedDateField(m_container, key, label, controller, validator, [this, isBaptism](const QDate &d) {
        if (isBaptism)
            m_form.updateBaptismDate(localMidnight(d));
        else
            m_form.updateBirthDate(localMidnight(d));
    });
    m_validated.insert(key, field);
    return keyed(key, field, [controller] { return controller->text(); },
                 [controller](const QString &text) { controller->setText(text); });
}

QWidget *BaptismFormDialog::buildContent()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    ProviderContainer &c = m_container;
    BaptismFormNotifier *form = &m_form;

    column->addWidget(new FormErrorDisplay(c, std::nullopt));
    column->addWidget(new FormLoadingIndicator(c, nullptr, QStringLiteral("Zapisywanie...")));
    column->addWidget(new FormSuccessMessage(c,
                                             m_act ? QStringLiteral("Chrzest został pomyślnie zaktualizowany")
                                                   : QStringLiteral("Chrzest został pomyślnie dodany"),
                                             [&c] { formErrorProvider(c).clearSuccess(); }));
    QPointer<BaptismFormDialog> self(this);
    m_dictation = inlineDictationFor(c, QStringLiteral("baptism"), this, QStringLiteral("Dyktuj treść aktu chrztu"));
    column->addWidget(m_dictation);

    auto addText = [&](const QString &key, ValidatedTextField *f) {
        textField(key, f);
        column->addWidget(keyed(key, f, [f] { return f->text(); }, [f](const QString &t) { f->setText(t); }));
    };
    auto name = [&](const QString &key, const QString &label, bool required, std::function<void(const QString &)> on) {
        addText(key, new ValidatedNameField(c, key, label, required, std::move(on)));
    };
    using P = BaptismFormNotifier::PersonPatch;

    column->addWidget(section(QStringLiteral("Dane ochrzczonego")));
    addText(QStringLiteral("baptismNumber"),
            new ValidatedSacramentNumberField(c, QStringLiteral("baptismNumber"), QStringLiteral("chrztu"), true,
                                              [form](const QString &t) { form->updateBaptismNumber(t); }));
    name(QStringLiteral("baptizedFirstName"), QStringLiteral("Imię Ochrzczonego"), true,
         [form](const QString &t) { form->updateBaptizedFirstName(t); });
    name(QStringLiteral("baptizedLastName"), QStringLiteral("Nazwisko Ochrzczonego"), true,
         [form](const QString &t) { form->updateBaptizedLastName(t); });
    column->addWidget(dateField(QStringLiteral("baptismDate"), QStringLiteral("Data Chrztu"), true));
    column->addWidget(dateField(QStringLiteral("birthDate"), QStringLiteral("Data Urodzenia (opcjonalnie)"), false));
    addText(QStringLiteral("birthCertificateNumber"),
            new ValidatedDocumentNumberField(c, [form](const QString &t) { form->updateBirthCertificateNumber(t); }));

    column->addWidget(section(QStringLiteral("Szafarz i miejsce chrztu")));
    column->addWidget(validated_field::label(QStringLiteral("Kapłan (parafia)")));
    m_priestCombo = new QComboBox;
    m_priestCombo->setObjectName(QStringLiteral("priestCombo"));
    m_priestCombo->setAccessibleName(QStringLiteral("Kapłan (parafia)"));
    connect(m_priestCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            choosePriest(m_priestCombo->itemData(index).toString());
    });
    column->addWidget(m_priestCombo);
    m_noPriests = new QLabel(QStringLiteral("Brak kapłanów w parafii. Dodaj w Ustawieniach Parafii lub wybierz \"Inny\"."));
    m_noPriests->setObjectName(QStringLiteral("noPriestsNote"));
    m_noPriests->setWordWrap(true);
    column->addWidget(m_noPriests);
    auto *fullName = new ValidatedNameField(c, QStringLiteral("priestFullName"), QStringLiteral("Kapłan udzielający"), true);
    textField(QStringLiteral("priestFullName"), fullName);
    m_priestFullNameBox = keyed(QStringLiteral("priestFullName"), fullName, [fullName] { return fullName->text(); },
                                [fullName](const QString &t) { fullName->setText(t); });
    column->addWidget(m_priestFullNameBox);

    column->addWidget(validated_field::label(QStringLiteral("Miejsce chrztu")));
    m_placeCombo = new QComboBox;
    m_placeCombo->setObjectName(QStringLiteral("placeCombo"));
    m_placeCombo->setAccessibleName(QStringLiteral("Miejsce chrztu"));
    m_placeCombo->addItem(QStringLiteral("Bieżąca parafia"), parishPlace);
    m_placeCombo->addItem(QStringLiteral("Inne"), otherPlace);
    connect(m_placeCombo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            choosePlace(m_placeCombo->itemData(index).toString());
    });
    column->addWidget(m_placeCombo);
    const QString placeLabel = QStringLiteral("Miejsce chrztu");
    auto *place = new ValidatedTextField(
        c, {.fieldKey = QStringLiteral("birthPlace"),
            .label = placeLabel,
            .validator = [placeLabel](const QString &t) -> std::optional<QString> {
                if (t.trimmed().isEmpty())
                    return placeLabel + QStringLiteral(" jest wymagane");
                return std::nullopt;
            },
            .hint = QStringLiteral("nazwa, adres"),
            .onChanged = [form](const QString &t) { form->updateBirthPlace(t); }});
    textField(QStringLiteral("birthPlace"), place);
    m_placeBox = keyed(QStringLiteral("birthPlace"), place, [place] { return place->text(); },
                       [place](const QString &t) { place->setText(t); });
    column->addWidget(m_placeBox);

    column->addWidget(section(QStringLiteral("Rodzice dziecka")));
    name(QStringLiteral("fatherFirstName"), QStringLiteral("Imię Ojca"), true,
         [form](const QString &t) { form->updateFather(P{.firstName = t}); });
    name(QStringLiteral("fatherLastName"), QStringLiteral("Nazwisko Ojca"), true,
         [form](const QString &t) { form->updateFather(P{.lastName = t}); });
    addText(QStringLiteral("fatherAge"), new ValidatedAgeField(c, QStringLiteral("fatherAge"), QStringLiteral("Wiek Ojca"),
                                                               [form](const QString &t) {
                                                                   form->updateFather(P{.age = wholeNumber(t)});
                                                               }));
    column->addWidget(religionField(QStringLiteral("fatherReligion"), QStringLiteral("Wyznanie Ojca"),
                                    [form](const QString &t) { form->updateFather(P{.religion = t}); }));
    addText(QStringLiteral("fatherAddress"),
            new ValidatedAddressField(c, QStringLiteral("fatherAddress"), QStringLiteral("Adres Ojca"),
                                      [self, form](const QString &t) {
                                          form->updateFather(P{.address = t});
                                          // The mother's address follows while it is marked the same.
                                          if (self && self->m_sameAddressFlag) {
                                              self->setText(QStringLiteral("motherAddress"), t);
                                              form->updateMother(P{.address = t});
                                          }
                                      }));
    name(QStringLiteral("motherFirstName"), QStringLiteral("Imię Matki"), true,
         [form](const QString &t) { form->updateMother(P{.firstName = t}); });
    name(QStringLiteral("motherLastName"), QStringLiteral("Nazwisko Matki"), true,
         [form](const QString &t) { form->updateMother(P{.lastName = t}); });
    name(QStringLiteral("motherMaidenName"), QStringLiteral("Nazwisko Panieńskie Matki"), false,
         [form](const QString &t) { form->updateMother(P{.maidenName = std::optional<QString>(t)}); });
    addText(QStringLiteral("motherAge"), new ValidatedAgeField(c, QStringLiteral("motherAge"), QStringLiteral("Wiek Matki"),
                                                               [form](const QString &t) {
                                                                   form->updateMother(P{.age = wholeNumber(t)});
                                                               }));
    column->addWidget(religionField(QStringLiteral("motherReligion"), QStringLiteral("Wyznanie Matki"),
                                    [form](const QString &t) { form->updateMother(P{.religion = t}); }));
    m_sameAddress = new QCheckBox(QStringLiteral("Adres matki jest taki sam jak ojca"));
    m_sameAddress->setObjectName(QStringLiteral("sameAddressCheck"));
    connect(m_sameAddress, &QCheckBox::clicked, this, [this](bool on) { setSameAddress(on); });
    column->addWidget(m_sameAddress);
    auto *motherAddress = new ValidatedAddressField(c, QStringLiteral("motherAddress"), QStringLiteral("Adres Matki"),
                                                    [form](const QString &t) { form->updateMother(P{.address = t}); });
    textField(QStringLiteral("motherAddress"), motherAddress);
    m_motherAddressBox = keyed(QStringLiteral("motherAddress"), motherAddress,
                               [motherAddress] { return motherAddress->text(); },
                               [motherAddress](const QString &t) { motherAddress->setText(t); });
    column->addWidget(m_motherAddressBox);
    m_connection = new ValidatedDropdownField(
        c, m_act ? std::optional<ParentsConnectionType>(m_act->parentsConnection)
                 : std::optional<ParentsConnectionType>(ParentsConnectionType::catholicMarriage),
        [](std::optional<ParentsConnectionType> v) -> std::optional<QString> {
            if (!v)
                return QStringLiteral("Wybierz typ połączenia");
            return std::nullopt;
        },
        [self](std::optional<ParentsConnectionType> v) {
            if (self)
                self->chooseConnection(v);
        });
    m_validated.insert(ValidatedDropdownField::fieldKey, m_connection);
    column->addWidget(m_connection);
    auto *other = new ValidatedTextField(
        c, {.fieldKey = QStringLiteral("parentsConnectionOther"),
            .label = QStringLiteral("Inny typ związku (opisz)"),
            .validator = [](const QString &t) -> std::optional<QString> {
                if (t.trimmed().isEmpty())
                    return QStringLiteral("Podaj opis dla pola Inne");
                return std::nullopt;
            },
            .onChanged = [form](const QString &t) { form->updateParentsConnectionOther(t.trimmed()); }});
    textField(QStringLiteral("parentsConnectionOther"), other);
    m_connectionOtherBox = keyed(QStringLiteral("parentsConnectionOther"), other, [other] { return other->text(); },
                                 [other](const QString &t) { other->setText(t); }, false);
    column->addWidget(m_connectionOtherBox);

    column->addWidget(section(QStringLiteral("Chrzestni")));
    auto godparent = [&](const QString &who, const QString &nameLabel, const QString &title,
                         void (BaptismFormNotifier::*update)(const P &)) {
        name(who + QStringLiteral("FirstName"), QStringLiteral("Imię ") + nameLabel, true,
             [form, update](const QString &t) { (form->*update)(P{.firstName = t}); });
        name(who + QStringLiteral("LastName"), QStringLiteral("Nazwisko ") + nameLabel, true,
             [form, update](const QString &t) { (form->*update)(P{.lastName = t}); });
        addText(who + QStringLiteral("Age"),
                new ValidatedAgeField(c, who + QStringLiteral("Age"), QStringLiteral("Wiek ") + title,
                                      [form, update](const QString &t) { (form->*update)(P{.age = wholeNumber(t)}); }));
        column->addWidget(religionField(who + QStringLiteral("Religion"), QStringLiteral("Wyznanie ") + title,
                                        [form, update](const QString &t) { (form->*update)(P{.religion = t}); }));
        addText(who + QStringLiteral("Address"),
                new ValidatedAddressField(c, who + QStringLiteral("Address"), QStringLiteral("Adres ") + title,
                                          [form, update](const QString &t) { (form->*update)(P{.address = t}); }));
    };
    godparent(QStringLiteral("godfather"), QStringLiteral("Ojca Chrzestnego"), QStringLiteral("Ojca Chrzestnego"),
              &BaptismFormNotifier::updateGodfather);
    godparent(QStringLiteral("godmother"), QStringLiteral("Matki Chrzestnej"), QStringLiteral("Matki Chrzestnej"),
              &BaptismFormNotifier::updateGodmother);

    column->addWidget(section(QStringLiteral("Adnotacje i uwagi")));
    addText(QStringLiteral("priestEntries"),
            new ValidatedTextField(c, {.fieldKey = QStringLiteral("priestEntries"),
                                       .label = QStringLiteral(
                                           "Wpisy (Bierzmowanie, małżeństwa, święceń wyższych, profesje zakonne)"),
                                       .lines = 3,
                                       .onChanged = [form](const QString &t) { form->updatePriestEntries(t); }}));
    addText(QStringLiteral("notes"),
            new ValidatedNotesField(c, QStringLiteral("UWAGI"), [form](const QString &t) { form->updateNotes(t); }));
    column->addStretch(1);
    return body;
}

// ---------------------------------------------------------------- opening

void BaptismFormDialog::initializeControllers()
{
    const BaptismModel &s = m_form.state();
    auto set = [this](const QString &key, const QString &v) { setText(key, v); };
    set(QStringLiteral("baptismNumber"), s.baptismNumber);
    set(QStringLiteral("baptizedFirstName"), s.baptizedFirstName);
    set(QStringLiteral("baptizedLastName"), s.baptizedLastName);
    set(QStringLiteral("baptismDate"), shownDate(s.baptismDate));
    set(QStringLiteral("birthDate"), s.birthDate ? shownDate(*s.birthDate) : QString());
    set(QStringLiteral("birthCertificateNumber"), s.birthCertificateNumber);
    set(QStringLiteral("birthPlace"), s.birthPlace);
    auto person = [&](const QString &who, const auto &p) {
        set(who + QStringLiteral("FirstName"), p.firstName);
        set(who + QStringLiteral("LastName"), p.lastName);
        set(who + QStringLiteral("Age"), p.age ? QString::number(*p.age) : QString());
        m_controllers.value(who + QStringLiteral("Religion"))->setText(p.religion);
        set(who + QStringLiteral("Address"), p.address);
    };
    person(QStringLiteral("father"), s.father);
    person(QStringLiteral("mother"), s.mother);
    set(QStringLiteral("motherMaidenName"), s.mother.maidenName.value_or(QString()));
    person(QStringLiteral("godfather"), s.godfather);
    person(QStringLiteral("godmother"), s.godmother);
    set(QStringLiteral("parentsConnectionOther"), s.parentsConnectionOther.value_or(QString()));
    set(QStringLiteral("priestEntries"), s.priestEntries.value_or(QString()));
    set(QStringLiteral("notes"), s.notes.value_or(QString()));
    m_priestTitle = s.priest.title.value_or(QString()).trimmed();
    m_priestFirst = s.priest.firstName.trimmed();
    m_priestLast = s.priest.lastName.trimmed();
    m_openedFullName = joinedName(s.priest.title, s.priest.firstName, s.priest.lastName);
    set(QStringLiteral("priestFullName"), m_openedFullName);
}

void BaptismFormDialog::startUp()
{
    if (m_closed)
        return;
    const bool quiet = isTestModeOrEnv(m_container);
    formErrorProvider(m_container).reset();
    setupBaptismPlace();
    // Local and immediate here, so it runs in test mode too.
    setupPriest();
    setupParentsState();
    if (!quiet && !m_act)
        suggestNumber();
    refresh();
    if (!quiet && m_act && !m_act->id.isEmpty())
        startEditSession();
}

QString BaptismFormDialog::formatParish(const std::optional<QString> &name, const std::optional<QString> &street,
                                        const std::optional<QString> &postalCode, const std::optional<QString> &city)
{
    return parishPlaceText(name, street, postalCode, city);
}

QString BaptismFormDialog::parishText() const
{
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

void BaptismFormDialog::setupBaptismPlace()
{
    const QString parish = parishText();
    const QString stored = m_form.state().birthPlace.trimmed();
    if (!m_act) {
        m_placeOption = parishPlace;
        if (!parish.isEmpty()) {
            setText(QStringLiteral("birthPlace"), parish);
            m_form.updateBirthPlace(parish);
        }
        return;
    }
    if (!parish.isEmpty() && !stored.isEmpty() && stored != parish) {
        m_placeOption = otherPlace;
        setText(QStringLiteral("birthPlace"), stored);
    } else if (!parish.isEmpty()) {
        m_placeOption = parishPlace;
        setText(QStringLiteral("birthPlace"), parish);
        if (stored.isEmpty())
            m_form.updateBirthPlace(parish);
    } else {
        m_placeOption = otherPlace;
    }
}

QList<::Priest> BaptismFormDialog::priests() const { return activePriestsProvider(m_container).priests(); }

std::optional<::Priest> BaptismFormDialog::matchPriest(const QList<::Priest> &priests, const QString &firstName,
                                                      const QString &lastName, const std::optional<QString> &title)
{
    const QString first = lowerTrim(firstName);
    const QString last = lowerTrim(lastName);
    const QString wantedTitle = lowerTrim(title.value_or(QString()));
    if (first.isEmpty() || last.isEmpty())
        return std::nullopt;
    std::optional<::Priest> fallback;
    for (const ::Priest &p : priests) {
        if (lowerTrim(p.firstName) != first || lowerTrim(p.lastName) != last)
            continue;
        if (wantedTitle.isEmpty())
            return p;
        if (lowerTrim(p.title.value_or(QString())) == wantedTitle)
            return p;
        if (!fallback)
            fallback = p;
    }
    return fallback;
}

QList<::Priest> BaptismFormDialog::sortedPriests(QList<::Priest> list)
{
    std::stable_sort(list.begin(), list.end(), [](const ::Priest &a, const ::Priest &b) {
        if (a.isMain != b.isMain)
            return a.isMain;
        if (a.lastName != b.lastName)
            return a.lastName < b.lastName;
        return a.firstName < b.firstName;
    });
    return list;
}

QString BaptismFormDialog::priestLabel(const ::Priest &p)
{
    QString label;
    if (p.title && !p.title->isEmpty())
        label = *p.title + QLatin1Char(' ');
    label += p.firstName + QLatin1Char(' ') + p.lastName;
    if (p.isMain)
        label += QStringLiteral(" (proboszcz)");
    return label;
}

void BaptismFormDialog::setupPriest()
{
    const QList<::Priest> list = priests();
    if (list.isEmpty()) {
        if (m_act) {
            m_selectedPriestId = otherPriest;
            m_otherPriest = true;
        } else {
            m_selectedPriestId.reset();
            m_otherPriest = false;
        }
        return;
    }
    const baptisms::Priest &stored = m_form.state().priest;
    if (auto match = matchPriest(list, stored.firstName, stored.lastName, stored.title)) {
        m_selectedPriestId = match->id;
        m_otherPriest = false;
        return;
    }
    if (!m_act) {
        selectDefaultPriest(list);
        return;
    }
    m_selectedPriestId = otherPriest;
    m_otherPriest = true;
}

void BaptismFormDialog::selectDefaultPriest(const QList<::Priest> &list)
{
    // The pastor, else the first priest of the list.
    ::Priest chosen = list.first();
    for (const ::Priest &p : list)
        if (p.isMain) {
            chosen = p;
            break;
        }
    m_selectedPriestId = chosen.id;
    m_otherPriest = false;
    setOfficiantControls(chosen.title, chosen.firstName, chosen.lastName);
    m_form.updatePriest(chosen.firstName, chosen.lastName, chosen.title);
}

void BaptismFormDialog::setupParentsState()
{
    m_connectionType = m_form.state().parentsConnection;
    m_sameAddressFlag = m_form.state().isMotherAddressSameAsFather;
    if (m_sameAddressFlag)
        setText(QStringLiteral("motherAddress"), text(QStringLiteral("fatherAddress")));
}

void BaptismFormDialog::suggestNumber()
{
    QPointer<BaptismFormDialog> self(this);
    finishedHere(suggestNextSacramentNumber(m_container, SacramentType::baptism)).then(this, [self](const QString &number) {
        if (!self || self->m_closed || number.isEmpty())
            return;
        // A number typed meanwhile is never overwritten.
        if (!self->text(QStringLiteral("baptismNumber")).isEmpty())
            return;
        self->setText(QStringLiteral("baptismNumber"), number);
        self->m_form.updateBaptismNumber(number);
    });
}

void BaptismFormDialog::startEditSession()
{
    std::optional<QString> userId;
    if (auto user = supabaseProvider(m_container).auth().currentUser())
        userId = user->id;
    m_session = RecordEditSession::start(
        RecordEditSession::backendPorts(m_container, QStringLiteral("baptisms"), m_act->id), m_act->id, userId);
}

// ---------------------------------------------------------------- controls

void BaptismFormDialog::setOfficiantControls(const std::optional<QString> &title, const QString &first,
                                             const QString &last)
{
    m_priestTitle = title.value_or(QString());
    m_priestFirst = first;
    m_priestLast = last;
    setText(QStringLiteral("priestFullName"), joinedName(title, first, last));
}

void BaptismFormDialog::refreshPriestChoices()
{
    const QList<::Priest> list = sortedPriests(priests());
    if (!m_act && !m_selectedPriestId && !list.isEmpty() && m_otherPriest
        && !text(QStringLiteral("priestFullName")).trimmed().isEmpty()) {
        // A name typed under "Inny" before the priests arrived stays the officiant.
        m_selectedPriestId = otherPriest;
    } else if (!m_act && !m_selectedPriestId && !list.isEmpty()) {
        // The priests arrived after opening: the first is the officiant of a new act.
        const ::Priest first = list.first();
        m_selectedPriestId = first.id;
        m_otherPriest = false;
        if (text(QStringLiteral("priestFullName")).isEmpty()) {
            setOfficiantControls(first.title, first.firstName, first.lastName);
            QPointer<BaptismFormDialog> self(this);
            QTimer::singleShot(0, this, [self, first] {
                if (self && !self->m_closed)
                    self->m_form.updatePriest(first.firstName, first.lastName, first.title);
            });
        }
    }
    m_priestCombo->clear();
    for (const ::Priest &p : list)
        m_priestCombo->addItem(priestLabel(p), p.id);
    m_priestCombo->addItem(QStringLiteral("Inny"), otherPriest);
    QString shown = otherPriest;
    if (m_selectedPriestId && m_priestCombo->findData(*m_selectedPriestId) >= 0)
        shown = *m_selectedPriestId;
    else if (!m_act && !list.isEmpty())
        shown = list.first().id;
    m_priestCombo->setCurrentIndex(m_priestCombo->findData(shown));
    // "Inny" shown (no priests yet, or the chosen one gone) is "Inny" chosen: its name field shows.
    if (shown == otherPriest)
        m_otherPriest = true;
    m_noPriests->setVisible(list.isEmpty());
}

void BaptismFormDialog::choosePriest(const QString &value)
{
    if (value == otherPriest) {
        m_selectedPriestId = otherPriest;
        m_otherPriest = true;
        setOfficiantControls(std::nullopt, QString(), QString());
        m_form.updatePriest(QString(), QString(), std::nullopt);
        refresh();
        return;
    }
    const QList<::Priest> list = priests();
    m_selectedPriestId = value;
    m_otherPriest = false;
    ::Priest chosen;
    bool found = false;
    for (const ::Priest &p : list)
        if (p.id == value) {
            chosen = p;
            found = true;
            break;
        }
    if (!found && !list.isEmpty())
        chosen = list.first();
    setOfficiantControls(chosen.title, chosen.firstName, chosen.lastName);
    m_form.updatePriest(chosen.firstName, chosen.lastName, chosen.title);
    refresh();
}

void BaptismFormDialog::choosePlace(const QString &value)
{
    m_placeOption = value;
    const QString parish = parishText();
    if (value == parishPlace) {
        setText(QStringLiteral("birthPlace"), parish);
        m_form.updateBirthPlace(parish);
    } else if (text(QStringLiteral("birthPlace")).trimmed() == parish) {
        // "Inne" starts empty for the other place.
        setText(QStringLiteral("birthPlace"), QString());
    }
    refresh();
}

void BaptismFormDialog::setSameAddress(bool same)
{
    m_sameAddressFlag = same;
    m_form.updateIsMotherAddressSameAsFather(same);
    const QString address = same ? text(QStringLiteral("fatherAddress")) : QString();
    setText(QStringLiteral("motherAddress"), address);
    m_form.updateMother(BaptismFormNotifier::PersonPatch{.address = address});
    refresh();
}

void BaptismFormDialog::chooseConnection(std::optional<ParentsConnectionType> type)
{
    m_connectionType = type;
    if (type)
        m_form.updateParentsConnection(*type);
    if (type != ParentsConnectionType::other) {
        setText(QStringLiteral("parentsConnectionOther"), QString());
        m_form.updateParentsConnectionOther(std::nullopt);
    }
    refresh();
}

void BaptismFormDialog::refresh()
{
    refreshPriestChoices();
    m_priestFullNameBox->setVisible(m_otherPriest);
    m_placeCombo->setCurrentIndex(m_placeCombo->findData(m_placeOption));
    m_placeBox->setVisible(m_placeOption == otherPlace);
    m_sameAddress->setChecked(m_sameAddressFlag);
    m_motherAddressBox->setVisible(!m_sameAddressFlag);
    m_connectionOtherBox->setVisible(m_connectionType == ParentsConnectionType::other);
    m_fields.showDictated(m_dictationState);
}

// ---------------------------------------------------------------- field access

QString BaptismFormDialog::text(const QString &key) const { return m_fields.text(key); }

void BaptismFormDialog::setText(const QString &key, const QString &value) { m_fields.setText(key, value); }

ValidatedTextField *BaptismFormDialog::field(const QString &key) const { return m_textFields.value(key); }

AiFieldHighlight *BaptismFormDialog::highlight(const QString &key) const { return m_fields.highlight(key); }

bool BaptismFormDialog::isHighlighted(const QString &key) const { return m_dictationState.isMarked(key); }

// ---------------------------------------------------------------- saving

bool BaptismFormDialog::validateAll()
{
    bool ok = true;
    auto visible = [this](const QString &key) {
        if (key == QLatin1String("priestFullName"))
            return m_otherPriest;
        if (key == QLatin1String("birthPlace"))
            return m_placeOption == otherPlace;
        if (key == QLatin1String("motherAddress"))
            return !m_sameAddressFlag;
        if (key == QLatin1String("parentsConnectionOther"))
            return m_connectionType == ParentsConnectionType::other;
        return true;
    };
    for (auto it = m_validated.cbegin(); it != m_validated.cend(); ++it) {
        if (!visible(it.key()))
            continue;
        std::optional<QString> message;
        if (auto *t = qobject_cast<ValidatedTextField *>(it.value()))
            message = t->validate();
        else if (auto *d = qobject_cast<ValidatedDateField *>(it.value()))
            message = d->validate();
        else if (auto *r = qobject_cast<ValidatedReligionSelectField *>(it.value()))
            message = r->validate();
        else if (auto *c = qobject_cast<ValidatedDropdownField *>(it.value()))
            message = c->validate();
        if (message)
            ok = false;
    }
    return ok;
}

void BaptismFormDialog::updatePerson(const QString &who, const BaptismFormNotifier::PersonPatch &patch)
{
    if (who == QLatin1String("father"))
        m_form.updateFather(patch);
    else if (who == QLatin1String("mother"))
        m_form.updateMother(patch);
    else if (who == QLatin1String("godfather"))
        m_form.updateGodfather(patch);
    else
        m_form.updateGodmother(patch);
}

void BaptismFormDialog::storePerson(const QString &who, const std::function<QString(const QString &)> &text)
{
    const QString age = text(who + QStringLiteral("Age"));
    BaptismFormNotifier::PersonPatch patch{.firstName = text(who + QStringLiteral("FirstName")),
                                           .lastName = text(who + QStringLiteral("LastName")),
                                           .age = age.isEmpty() ? std::optional<int>() : wholeNumber(age),
                                           .religion = text(who + QStringLiteral("Religion")),
                                           .address = text(who + QStringLiteral("Address"))};
    if (who == QLatin1String("mother")) {
        const QString maiden = text(QStringLiteral("motherMaidenName"));
        patch.maidenName = maiden.isEmpty() ? std::optional<QString>() : std::optional<QString>(maiden);
    }
    updatePerson(who, patch);
}

void BaptismFormDialog::writeStateFromFields()
{
    auto t = [this](const QString &key) { return text(key).trimmed(); };
    m_form.updateBaptismNumber(t(QStringLiteral("baptismNumber")));
    m_form.updateBaptizedFirstName(t(QStringLiteral("baptizedFirstName")));
    m_form.updateBaptizedLastName(t(QStringLiteral("baptizedLastName")));
    m_form.updateBirthPlace(t(QStringLiteral("birthPlace")));
    m_form.updateBirthCertificateNumber(t(QStringLiteral("birthCertificateNumber")));
    if (auto d = readDate(t(QStringLiteral("baptismDate"))))
        m_form.updateBaptismDate(localMidnight(*d));
    const QString birth = t(QStringLiteral("birthDate"));
    if (birth.isEmpty())
        m_form.updateBirthDate(std::nullopt);
    else if (auto d = readDate(birth))
        m_form.updateBirthDate(localMidnight(*d));
    for (const PersonKeys &p : persons)
        storePerson(p.field, t);
    if (m_connectionType)
        m_form.updateParentsConnection(*m_connectionType);
    if (m_connectionType == ParentsConnectionType::other)
        m_form.updateParentsConnectionOther(t(QStringLiteral("parentsConnectionOther")));
    m_form.updatePriestEntries(t(QStringLiteral("priestEntries")));
    m_form.updateNotes(t(QStringLiteral("notes")));

    if (m_otherPriest || m_selectedPriestId == otherPriest) {
        const QString full = t(QStringLiteral("priestFullName"));
        // An officiant text left as it opened keeps the stored title and names.
        if (!(m_act && full == m_openedFullName.trimmed())) {
            const QStringList words = full.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            m_form.updatePriest(words.value(0), words.mid(1).join(QLatin1Char(' ')), std::nullopt);
        }
    } else if (m_selectedPriestId) {
        for (const ::Priest &p : priests())
            if (p.id == *m_selectedPriestId) {
                m_form.updatePriest(p.firstName, p.lastName, p.title);
                break;
            }
    }
}

QFuture<void> BaptismFormDialog::save()
{
    if (m_closed || formErrorProvider(m_container).state().isLoading)
        return QtFuture::makeReadyFuture();
    if (!validateAll()) {
        revealFirstFault(this);
        return QtFuture::makeReadyFuture();
    }
    const auto birth = readDate(text(QStringLiteral("birthDate")));
    const auto baptism = readDate(text(QStringLiteral("baptismDate")));
    if (birth && baptism && *baptism < *birth) {
        formErrorProvider(m_container)
            .setGeneralError(QStringLiteral("Data chrztu nie może być wcześniejsza niż data urodzenia dziecka."));
        revealFirstFault(this);
        return QtFuture::makeReadyFuture();
    }
    writeStateFromFields();

    QPointer<BaptismFormDialog> self(this);
    ProviderContainer *c = &m_container;
    BaptismFormNotifier *form = &m_form;
    const bool existing = m_act && !m_act->id.isEmpty();
    const QString actId = m_act ? m_act->id : QString();
    auto action = [self, c, form, existing, actId]() -> QFuture<void> {
        QFuture<void> patched = QtFuture::makeReadyFuture();
        if (existing && !isTestModeOrEnv(*c)) {
            // Best effort: the server's copy is patched first, and a failure changes nothing here.
            try {
                patched = finishedHere(applyPatchServiceProvider(*c)
                              .applyPatch(QStringLiteral("baptisms"), actId, form->state().toJson().toQJsonObject()))
                              .then([](const QJsonObject &) {})
                              .onFailed([] {});
            } catch (...) {
            }
        }
        return unwrappedHere(finishedHere(patched).then(form, [form] { return form->saveBaptism(); })
            )
            .then(form, [self, c, form](const std::optional<QString> &notSaved) {
                if (notSaved)
                    throw *notSaved;
                std::optional<QString> parish = currentParishProvider(*c).state()
                                                     ? std::optional<QString>(currentParishProvider(*c).state()->id)
                                                     : std::nullopt;
                if (!parish) {
                    const auto &data = parishSetupNotifierProvider(*c).data();
                    if (data && data->parishConfiguration)
                        parish = data->parishConfiguration->id;
                }
                if (parish)
                    reloadBaptismList(*c, *parish);
                if (self) {
                    Q_EMIT self->saved();
                    self->close(true);
                }
                Q_UNUSED(form);
            });
    };
    auto handler = std::make_shared<ConsumerFormErrorHandlerMixin>(m_container, this);
    return finishedHere(handler->handleFormError(action)).then([handler] {});
}

void BaptismFormDialog::close(bool saved) { closeRegisterForm(this, m_closed, m_session, saved); }

// ---------------------------------------------------------------- dictation and scan

DictationSnapshot::Values BaptismFormDialog::captureSnapshot() const
{
    DictationSnapshot::Values v;
    const QStringList keys{"baptismNumber", "baptizedFirstName", "baptizedLastName", "birthDate", "baptismDate",
                           "birthCertificateNumber", "priestFullName", "priestEntries", "notes", "motherMaidenName"};
    for (const QString &k : keys)
        v.insert(k, text(k));
    for (const PersonKeys &p : persons)
        for (const char *part : {"FirstName", "LastName", "Age", "Religion", "Address"})
            v.insert(p.field + QLatin1String(part), text(p.field + QLatin1String(part)));
    v.insert(QStringLiteral("baptismPlace"), text(QStringLiteral("birthPlace")));
    v.insert(QStringLiteral("selectedPriestId"), m_selectedPriestId ? QVariant(*m_selectedPriestId) : QVariant());
    v.insert(QStringLiteral("isOtherPriest"), m_otherPriest);
    return v;
}

void BaptismFormDialog::applyDictatedFields(const DictationFieldMap &fields)
{
    if (fields.isEmpty() || m_closed)
        return;
    m_dictationState.takeOnce([this] { return captureSnapshot(); });
    auto fill = [this](const QString &key, const QString &value) {
        setText(key, value);
        m_dictationState.mark(key);
    };
    auto first = [&fields](const QStringList &keys) { return DictationSnapshot::firstText(fields, keys); };

    if (auto v = first({"baptism_number", "act_number", "number"})) {
        fill(QStringLiteral("baptismNumber"), *v);
        m_form.updateBaptismNumber(*v);
    }
    if (auto v = first({"first_name", "baptized_first_name"})) {
        fill(QStringLiteral("baptizedFirstName"), *v);
        m_form.updateBaptizedFirstName(*v);
    }
    if (auto v = first({"last_name", "baptized_last_name"})) {
        fill(QStringLiteral("baptizedLastName"), *v);
        m_form.updateBaptizedLastName(*v);
    }
    if (auto v = first({"birth_date"})) {
        fill(QStringLiteral("birthDate"), *v);
        if (auto d = readDate(*v))
            m_form.updateBirthDate(localMidnight(*d));
    }
    if (auto v = first({"birth_place", "place", "baptism_place"})) {
        fill(QStringLiteral("birthPlace"), *v);
        m_placeOption = otherPlace;
        m_form.updateBirthPlace(*v);
    }
    if (auto v = first({"event_date"})) {
        fill(QStringLiteral("baptismDate"), *v);
        if (auto d = readDate(*v))
            m_form.updateBaptismDate(localMidnight(*d));
    }
    if (auto v = first({"birth_certificate_number", "usc_act_number", "usc_number"})) {
        fill(QStringLiteral("birthCertificateNumber"), *v);
        m_form.updateBirthCertificateNumber(*v);
    }
    const std::optional<QString> childLast = [&]() -> std::optional<QString> {
        for (const char *k : {"last_name", "baptized_last_name"}) {
            const QVariant v = fields.value(QString::fromLatin1(k));
            if (v.isValid() && !v.isNull())
                return DictationFieldMap::text(v);
        }
        return std::nullopt;
    }();
    for (const PersonKeys &p : persons) {
        BaptismFormNotifier::PersonPatch patch;
        bool any = false;
        auto part = [&](const char *dictatedPart, const char *fieldPart) -> std::optional<QString> {
            const QString key = p.dictated + QLatin1Char('_') + QLatin1String(dictatedPart);
            const QVariant v = fields.value(key);
            if (!v.isValid() || v.isNull())
                return std::nullopt;
            const QString text = DictationFieldMap::text(v);
            const QString fieldKey = p.field + QLatin1String(fieldPart);
            // An age that is present fills its field even when empty.
            if (text.isEmpty() && QLatin1String(dictatedPart) != QLatin1String("age"))
                return std::nullopt;
            fill(fieldKey, text);
            any = true;
            return text;
        };
        if (auto v = part("first_name", "FirstName"))
            patch.firstName = *v;
        if (auto v = part("last_name", "LastName"))
            patch.lastName = *v;
        else if (p.takesChildLastName && !fields.contains(p.dictated + QStringLiteral("_last_name")) && childLast &&
                 !childLast->isEmpty()) {
            fill(p.field + QStringLiteral("LastName"), *childLast);
            patch.lastName = *childLast;
            any = true;
        }
        if (p.hasMaidenName)
            if (auto v = part("maiden_name", "MaidenName"))
                patch.maidenName = std::optional<QString>(*v);
        if (auto v = part("age", "Age"))
            if (auto n = wholeNumber(*v))
                patch.age = std::optional<int>(*n);
        if (auto v = part("religion", "Religion"))
            patch.religion = *v;
        if (auto v = part("address", "Address"))
            patch.address = *v;
        if (any)
            updatePerson(p.field, patch);
    }
    if (auto v = first({"priest", "priest_full_name"})) {
        fill(QStringLiteral("priestFullName"), *v);
        m_otherPriest = true;
        m_selectedPriestId = otherPriest;
    }
    if (auto v = first({"priest_entries", "annotations"})) {
        const QString merged = DictationSnapshot::appended(text(QStringLiteral("priestEntries")), *v);
        fill(QStringLiteral("priestEntries"), merged);
        m_form.updatePriestEntries(merged);
    }
    if (auto v = first({"notes"})) {
        const QString merged = DictationSnapshot::appended(text(QStringLiteral("notes")), *v);
        fill(QStringLiteral("notes"), merged);
        m_form.updateNotes(merged);
    }
    refresh();
}

void BaptismFormDialog::undoDictation()
{
    auto values = m_dictationState.takeForUndo();
    if (!values)
        return;
    auto snap = [&](const QString &key) { return values->value(key).toString(); };
    static const QStringList fieldKeys{"baptismNumber", "baptizedFirstName", "baptizedLastName", "birthDate",
                                       "baptismDate", "birthCertificateNumber", "priestFullName", "priestEntries",
                                       "notes", "motherMaidenName"};
    for (const QString &k : fieldKeys)
        setText(k, snap(k));
    setText(QStringLiteral("birthPlace"), snap(QStringLiteral("baptismPlace")));
    for (const PersonKeys &p : persons)
        for (const char *part : {"FirstName", "LastName", "Age", "Religion", "Address"})
            setText(p.field + QLatin1String(part), snap(p.field + QLatin1String(part)));

    m_form.updateBaptismNumber(snap(QStringLiteral("baptismNumber")));
    m_form.updateBaptizedFirstName(snap(QStringLiteral("baptizedFirstName")));
    m_form.updateBaptizedLastName(snap(QStringLiteral("baptizedLastName")));
    m_form.updateBirthCertificateNumber(snap(QStringLiteral("birthCertificateNumber")));
    m_form.updateBirthPlace(snap(QStringLiteral("baptismPlace")));
    for (const PersonKeys &p : persons)
        storePerson(p.field, snap);
    for (const char *k : {"birthDate", "baptismDate"}) {
        const QString v = snap(QString::fromLatin1(k));
        if (auto d = readDate(v); d && !v.isEmpty()) {
            if (QLatin1String(k) == QLatin1String("birthDate"))
                m_form.updateBirthDate(localMidnight(*d));
            else
                m_form.updateBaptismDate(localMidnight(*d));
        }
    }
    const QVariant selected = values->value(QStringLiteral("selectedPriestId"));
    m_selectedPriestId = selected.isValid() && !selected.isNull() ? std::optional<QString>(selected.toString())
                                                                  : std::nullopt;
    m_otherPriest = values->value(QStringLiteral("isOtherPriest")).toBool();
    refresh();
}

int BaptismFormDialog::fillFromScan(const ParishRecordDto &entry)
{
    using P = BaptismFormNotifier::PersonPatch;
    int filled = 0;
    auto present = [](const std::optional<QString> &v) { return v && !v->isEmpty(); };
    if (present(entry.firstName)) {
        setText(QStringLiteral("baptizedFirstName"), *entry.firstName);
        m_form.updateBaptizedFirstName(*entry.firstName);
        ++filled;
    }
    if (present(entry.lastName)) {
        setText(QStringLiteral("baptizedLastName"), *entry.lastName);
        m_form.updateBaptizedLastName(*entry.lastName);
        ++filled;
    }
    if (present(entry.actNumber)) {
        setText(QStringLiteral("baptismNumber"), *entry.actNumber);
        m_form.updateBaptismNumber(*entry.actNumber);
        ++filled;
    }
    if (present(entry.fatherName)) {
        setText(QStringLiteral("fatherFirstName"), *entry.fatherName);
        m_form.updateFather(P{.firstName = *entry.fatherName});
        ++filled;
    }
    if (present(entry.motherName)) {
        setText(QStringLiteral("motherFirstName"), *entry.motherName);
        m_form.updateMother(P{.firstName = *entry.motherName});
        ++filled;
    }
    // Dates show exactly as read; the state takes them when they read as ISO or dd.MM.yyyy.
    auto scannedDate = [](const QString &text) -> std::optional<db::DateTime> {
        if (auto iso = db::DateTime::parseIso8601(text.trimmed()))
            return iso;
        if (auto d = readDate(text))
            return localMidnight(*d);
        return std::nullopt;
    };
    if (present(entry.dateOfBirth)) {
        setText(QStringLiteral("birthDate"), *entry.dateOfBirth);
        if (auto d = scannedDate(*entry.dateOfBirth))
            m_form.updateBirthDate(*d);
        ++filled;
    }
    if (present(entry.dateOfSacrament)) {
        setText(QStringLiteral("baptismDate"), *entry.dateOfSacrament);
        if (auto d = scannedDate(*entry.dateOfSacrament))
            m_form.updateBaptismDate(*d);
        ++filled;
    }
    return filled;
}

QFuture<void> BaptismFormDialog::openOcrSheet()
{
    return scanIntoRegisterForm(this, m_container, QStringLiteral("chrzest"), [this] { return m_closed; },
                                [this](const ParishRecordDto &entry) { SorviaToast::info(this, scanFilledText(fillFromScan(entry), QStringLiteral("aktu metrykalnego. Sprawdź i zapisz."))); });
}
