/*
 * Lets the user enter a new parish, creates its configuration and makes it the current parish. The
 * form is built from a table of field descriptions, whose names later serve as keys for reading
 * the texts. A submit checks the name and the postal code, locks the buttons, builds the
 * configuration and waits for the repository, then for the owner grant. Since the dialog may
 * vanish during these waits, everything needed afterwards is held in local variables and the
 * dialog is reached through a guarded pointer. On failure the form is unlocked with a message and
 * the texts stay as typed.
 */
#include "features/parish_setup/presentation/dialogs/new_parish_dialog.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/session_state.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/domain/entities/error_text.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"
#include "features/parish_setup/presentation/widgets/steps/parish_details_step.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Describes one text field of the form. The name is both the key in the field map and the start of
// the object name, so "city" gives "cityField". It must match the keys read in buildConfiguration.
struct FieldSpec {
    const char *name;
    const char *label;
    const char *hint;
    // Null for a field without a leading icon.
    const char *icon;
    int maxLength;
};

// The same limits as the setup wizard's fields.
const FieldSpec specs[] = {
    {"name", "Pełna nazwa parafii *", "np. Parafia pw. św. Marcina w Poznaniu", "church", 200},
    {"shortName", "Nazwa skrócona (do nagłówków i menu)", "np. Św. Marcin", "short_text", 100},
    {"diocese", "Diecezja", "np. Archidiecezja Poznańska", nullptr, 150},
    {"deanery", "Dekanat", "np. Dekanat Poznań-Stare Miasto", nullptr, 150},
    {"street", "Ulica i numer", "np. ul. Kościelna 1", nullptr, 200},
    {"postalCode", "Kod pocztowy", "00-000", nullptr, 6},
    {"city", "Miejscowość", "np. Poznań", nullptr, 100},
    {"phone", "Telefon kancelarii", "+48 123 456 789", "phone", 30},
    {"email", "Adres e-mail parafii", "np. kancelaria@parafia.pl", "mail", 254},
};

// Trims the text and turns a blank one into nullopt, so an optional column holds no value instead
// of an empty string.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

// Widgets made before the AppDialog base, which needs the content and the buttons in its
// constructor; the private constructor then copies the pointers into members.
struct NewParishDialog::Parts {
    QWidget *content;
    QHash<QString, QLineEdit *> fields;
    QLabel *error;
    QLabel *nameError;
    QPushButton *cancel;
    LiquidHoverExpandButton *submit;
};

NewParishDialog::NewParishDialog(ProviderContainer &container, QWidget *parent)
    : NewParishDialog(container,
                      [parent] {
                          Parts p;
                          p.content = new QWidget;
                          auto *column = new QVBoxLayout(p.content);
                          column->setContentsMargins(0, 0, 0, 0);
                          column->setSpacing(10);
                          p.error = setup_widgets::errorBox(QString(), QStringLiteral("newParishError"), parent);
                          p.error->hide();
                          column->addWidget(p.error);
                          auto section = [&](const QString &text) {
                              auto *l = new QLabel(text);
                              l->setStyleSheet(QStringLiteral("font-weight: 700; letter-spacing: 1px; font-size: 12px;"));
                              column->addWidget(l);
                          };
                          // Builds a label with its edit below, registers the edit under the
                          // field's name and returns the box for the caller to place.
                          auto labelled = [&](const FieldSpec &field) {
                              auto *box = new QWidget;
                              auto *l = new QVBoxLayout(box);
                              l->setContentsMargins(0, 0, 0, 0);
                              l->setSpacing(4);
                              l->addWidget(new QLabel(QString::fromUtf8(field.label)));
                              auto *edit = new QLineEdit;
                              edit->setObjectName(QString::fromLatin1(field.name) + QStringLiteral("Field"));
                              edit->setPlaceholderText(QString::fromUtf8(field.hint));
                              edit->setMaxLength(field.maxLength);
                              if (field.icon)
                                  edit->addAction(QIcon(sorviaIcon(QString::fromLatin1(field.icon), QColor(0x55, 0x55, 0x55), 18)),
                                                  QLineEdit::LeadingPosition);
                              l->addWidget(edit);
                              p.fields.insert(QString::fromLatin1(field.name), edit);
                              return box;
                          };
                          section(QStringLiteral("DANE GŁÓWNE"));
                          // The fields are picked by position, so the order of the specs table
                          // matters: an entry inserted in the middle shifts all the later ones to
                          // other places in the form.
                          column->addWidget(labelled(specs[0]));
                          // The name has its own message right under its field; other errors use
                          // the box at the top.
                          p.nameError = new QLabel;
                          p.nameError->setObjectName(QStringLiteral("newParishNameError"));
                          p.nameError->setStyleSheet(QStringLiteral("color: #C62828; font-size: 12px;"));
                          p.nameError->hide();
                          column->addWidget(p.nameError);
                          column->addWidget(labelled(specs[1]));
                          auto *row1 = new QHBoxLayout;
                          row1->addWidget(labelled(specs[2]));
                          row1->addWidget(labelled(specs[3]));
                          column->addLayout(row1);
                          section(QStringLiteral("ADRES I KONTAKT"));
                          auto *row2 = new QHBoxLayout;
                          // Stretch 2:1:2 gives the street and the city twice the share of the
                          // short postal code.
                          row2->addWidget(labelled(specs[4]), 2);
                          row2->addWidget(labelled(specs[5]), 1);
                          row2->addWidget(labelled(specs[6]), 2);
                          column->addLayout(row2);
                          auto *row3 = new QHBoxLayout;
                          row3->addWidget(labelled(specs[7]));
                          row3->addWidget(labelled(specs[8]));
                          column->addLayout(row3);
                          p.cancel = new QPushButton(QStringLiteral("Anuluj"));
                          p.cancel->setObjectName(QStringLiteral("cancelButton"));
                          p.cancel->setProperty("variant", QStringLiteral("text"));
                          LiquidHoverExpandButton::Options o;
                          o.icon = QStringLiteral("add_business");
                          o.label = QStringLiteral("Utwórz parafię");
                          o.filled = true;
                          o.alwaysExpanded = true;
                          p.submit = new LiquidHoverExpandButton(o);
                          p.submit->setObjectName(QStringLiteral("createParishButton"));
                          return p;
                      }(),
                      parent)
{
}

// Wires the finished widgets. The field lookups by key rely on the entries "name" and "postalCode"
// being in the specs table.
NewParishDialog::NewParishDialog(ProviderContainer &container, Parts parts, QWidget *parent)
    : AppDialog(QStringLiteral("Dodaj nową parafię lub kościół"), parts.content, {parts.cancel, parts.submit}, 620, std::nullopt,
                parent),
      m_container(container), m_fields(parts.fields), m_error(parts.error), m_nameError(parts.nameError),
      m_cancel(parts.cancel), m_submit(parts.submit)
{
    setObjectName(QStringLiteral("newParishDialog"));
    setTitleIcon(QStringLiteral("add_business"), setup_widgets::primary(this));
    connect(m_cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    // The button runs a stored action instead of a clicked connection, which lets setSubmitting
    // take the action away.
    m_submit->setAction([this] { handleSubmit(); });
    ParishDetailsStep::formatPostalCodeWhileTyping(m_fields[QStringLiteral("postalCode")]);
    // A message goes once its field is right again.
    connect(m_fields[QStringLiteral("name")], &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.trimmed().isEmpty())
            m_nameError->hide();
    });
    connect(m_fields[QStringLiteral("postalCode")], &QLineEdit::textChanged, this, [this](const QString &text) {
        // The box is shared with errors from creating the parish. The property tells whether it
        // shows the postal code message, so that correcting the code doesn't wipe another error.
        if (postalCodeError(text).isEmpty() && m_error->property("postalCode").toBool())
            showError(std::nullopt);
    });
}

// Gives an empty string when the text is acceptable. The code is optional, so blank passes;
// "60-101" passes too, while "60101" and "60-1" give the message.
QString NewParishDialog::postalCodeError(const QString &text)
{
    static const QRegularExpression format(QStringLiteral("^\\d{2}-\\d{3}$"));
    const QString t = text.trimmed();
    return t.isEmpty() || format.match(t).hasMatch() ? QString() : QStringLiteral("Kod pocztowy musi mieć format 00-000");
}

// Switches the form between ready and busy. While busy, the submit button has no action as well as
// being disabled, so a second click can't create a second parish.
void NewParishDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_cancel->setEnabled(!submitting);
    m_submit->setLabel(submitting ? QStringLiteral("Tworzenie...") : QStringLiteral("Utwórz parafię"));
    m_submit->setAction(submitting ? std::function<void()>() : std::function<void()>([this] { handleSubmit(); }));
    m_submit->setEnabled(!submitting);
}

// Shows the message, or hides the box for nullopt. The postal code mark is cleared each time, so a
// caller that wants it must set it after this call.
void NewParishDialog::showError(const std::optional<QString> &message)
{
    m_error->setProperty("postalCode", false);
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}

// Builds the record from its arguments alone, without touching the widgets or the clock, so the
// same input gives the same configuration. The name is trimmed but not checked here; handleSubmit
// has already refused a blank one.
ParishConfiguration NewParishDialog::buildConfiguration(const QHash<QString, QString> &t, const std::optional<QString> &userId,
                                                        const std::optional<QString> &userEmail, const QString &id,
                                                        const db::DateTime &now)
{
    ParishConfiguration c;
    c.id = id;
    c.userId = userId;
    c.name = t.value(QStringLiteral("name")).trimmed();
    c.shortName = trimmedOrNone(t.value(QStringLiteral("shortName")));
    c.diocese = trimmedOrNone(t.value(QStringLiteral("diocese")));
    c.deanery = trimmedOrNone(t.value(QStringLiteral("deanery")));
    c.addressStreet = trimmedOrNone(t.value(QStringLiteral("street")));
    c.addressCity = trimmedOrNone(t.value(QStringLiteral("city")));
    c.addressPostalCode = trimmedOrNone(t.value(QStringLiteral("postalCode")));
    c.addressCountry = QStringLiteral("Polska");
    c.phoneNumber = trimmedOrNone(t.value(QStringLiteral("phone")));
    c.email = trimmedOrNone(t.value(QStringLiteral("email")));
    // The user's own address stands in when no parish e-mail was typed. With neither, the field
    // stays empty.
    if (!c.email)
        c.email = userEmail;
    c.pdfStylePreference = QStringLiteral("classic");
    c.modulesEnabled = allModulesEnabled();
    c.createdAt = now;
    // Both timestamps take the same moment, so a new record starts with equal values.
    c.updatedAt = now;
    return c;
}

// Runs the whole submit. It returns early on a failed check, before the form is locked, so there
// is nothing to unlock on those paths.
QFuture<void> NewParishDialog::handleSubmit()
{
    QPointer<NewParishDialog> self(this);
    // Taken before the first wait, because m_container can't be read once the dialog is destroyed.
    ProviderContainer &container = m_container;
    if (m_fields[QStringLiteral("name")]->text().trimmed().isEmpty()) {
        m_nameError->setText(QStringLiteral("Podaj nazwę parafii"));
        m_nameError->show();
        co_return;
    }
    m_nameError->hide();
    if (const QString postal = postalCodeError(m_fields[QStringLiteral("postalCode")]->text()); !postal.isEmpty()) {
        showError(postal);
        // Has to follow showError, which resets the property; in the other order the message would
        // stay after the code is corrected.
        m_error->setProperty("postalCode", true);
        co_return;
    }
    // Locks the form before the first wait, when the event loop could deliver another click.
    setSubmitting(true);
    showError(std::nullopt);

    QHash<QString, QString> texts;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        texts.insert(it.key(), it.value()->text());
    std::optional<QString> failure;
    try {
        const AuthState &auth = sessionStateProvider(container).auth();
        const std::optional<QString> userId = auth.hasUser() ? std::optional<QString>(auth.user->id) : std::nullopt;
        // An empty account address counts as none, so it doesn't end up as the parish's e-mail.
        const std::optional<QString> userEmail =
            auth.hasUser() && !auth.user->email.isEmpty() ? std::optional<QString>(auth.user->email) : std::nullopt;
        const db::DateTime now = db::DateTime::nowUtc();
        const ParishConfiguration configuration =
            buildConfiguration(texts, userId, userEmail, QUuid::createUuid().toString(QUuid::WithoutBraces), now);

        std::shared_ptr<ParishConfigurationRepository> repository = parishConfigurationRepositoryProvider(container);
        // Calls create directly, as the new id is already set and SaveParishConfiguration would
        // treat a configuration with an id as an update.
        QFuture<void> creating = repository->createParishConfiguration(configuration);
        co_await creating;

        // The configuration's push made the parish on the backend (its row and the owner grant
        // come with a new configuration); the grant is asked for as well, as an identical one is
        // taken without change. Offline it fails like the push, and the engine carries the
        // configuration later.
        SupabaseClient &client = supabaseProvider(container);
        // The grant is skipped without a user, a configured client or a session. Its result isn't
        // inspected, so a refused grant doesn't turn the saved parish into a failure.
        if (userId && !client.isPlaceholder() && client.auth().currentSession()) {
            const QJsonObject grant{{QStringLiteral("user_id"), *userId},
                                    {QStringLiteral("parish_id"), configuration.id},
                                    {QStringLiteral("permission_level"), QStringLiteral("owner")},
                                    {QStringLiteral("granted_by"), *userId}};
            QFuture<PostgrestResult> granting = client.from(QStringLiteral("user_parish_permissions")).insert(grant).execute();
            co_await granting;
        }
        // Done even if the dialog is gone, since the parish exists by now. Invalidating the
        // assigned parishes makes the provider drop the list from before the creation.
        currentParishProvider(container).selectParish(configuration);
        container.invalidate(userAssignedParishesProvider);
        if (self) {
            // The success flag and the signal come before closing, because open() reads its result
            // as soon as the dialog has closed.
            self->m_succeeded = true;
            Q_EMIT self->submitted(configuration);
            self->closeDialog();
            snackBarMessengerProvider(container).show(QStringLiteral("Pomyślnie dodano parafię „") + configuration.name +
                                                      QStringLiteral("”."));
        }
        co_return;
    } catch (const std::exception &e) {
        failure = errorTextForm(e);
    }
    // Reached only after a caught exception, as success returns inside the try block, so failure
    // holds a text here.
    if (self) {
        self->showError(QStringLiteral("Błąd podczas tworzenia parafii: ") + *failure);
        // Unlocks the form for another attempt, which will generate a new id.
        self->setSubmitting(false);
    }
}

// Shows the dialog and gives true if a parish was created, false if it was closed otherwise. The
// shared flag outlives the dialog, so reading it after the wait doesn't depend on the dialog still
// existing.
QFuture<bool> NewParishDialog::open(ProviderContainer &container, QWidget *context)
{
    auto *dialog = new NewParishDialog(container);
    auto done = std::make_shared<bool>(false);
    QObject::connect(dialog, &NewParishDialog::submitted, dialog, [done](const ParishConfiguration &) { *done = true; });
    QFuture<std::any> shown = showModal(context, dialog);
    co_await shown;
    co_return *done;
}
