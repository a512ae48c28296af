/*
 * Shows a form filled from a parish's configuration, with the overview record as fallback, and
 * sends the edited values to the backend. The constructor notes for each text field whether it
 * held a value at the start; edit() later uses that to tell a cleared field from one that was
 * never filled. save() checks the name, locks the buttons and sends the result of edit(). The
 * dialog then closes with true, or stays open with the error shown so that the user can try again.
 */
#include "features/superadmin/presentation/dialogs/parish_details_editor.h"

#include "kit/widgets/app_dialog.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "features/superadmin/presentation/widgets/console_parts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace console;

namespace {

// The key also indexes m_fields and m_heldValue, so it has to be the same string that edit() and
// save() look up.
struct FieldDef {
    const char *key;   // configuration key
    const char *label;
};
// The constructor picks entries by position, 0 to 9, and fieldKeys() returns them in this order. A
// new entry in the middle shifts the later ones into the wrong sections unless those indices are
// changed too.
const FieldDef fieldDefs[] = {
    {"name", "Pełna nazwa parafii pw."},       {"parish_code", "Kod parafii (np. GD-OKS)"},
    {"deanery", "Dekanat"},                     {"address_street", "Ulica i numer"},
    {"address_postal_code", "Kod pocztowy"},    {"address_city", "Miejscowość"},
    {"phone_number", "Telefon kancelarii"},     {"email", "Adres e-mail"},
    {"parish_priest_name", "Proboszcz / Administrator"}, {"account_number", "Numer rachunku bankowego (IBAN)"},
};

} // namespace

// The list is built on the first call and then kept for the program's life, so the returned
// reference stays valid.
const QStringList &ParishDetailsEditor::fieldKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const FieldDef &d : fieldDefs)
            k << QString::fromLatin1(d.key);
        return k;
    }();
    return keys;
}

ParishDetailsEditor::ParishDetailsEditor(ProviderContainer &container, const SuperadminParishOverview &parish,
                                         const std::optional<QJsonObject> &configuration, QWidget *parent)
    : QWidget(parent), m_container(container), m_parishId(parish.parishId)
{
    // Without a configuration the lookups run on an empty object, and the fields are filled from
    // the overview record where it has a value.
    const QJsonObject config = configuration.value_or(QJsonObject());
    // The placeholder address of a parish without an account is never offered as its e-mail.
    const QString ownEmail = parish.userEmail == noAccountEmail ? QString() : parish.userEmail;
    // Four keys have a fallback; for the other six value() returns an empty string and the field
    // starts blank.
    const QMap<QString, QString> fallbacks{{QStringLiteral("name"), parish.parishName},
                                           {QStringLiteral("parish_code"), parish.parishCode.value_or(QString())},
                                           {QStringLiteral("deanery"), parish.deanery.value_or(QString())},
                                           {QStringLiteral("email"), ownEmail}};
    auto valueOf = [&](const QString &key) {
        const std::optional<QString> held = superadmin_read::text(config.value(key));
        QString value = held ? *held : fallbacks.value(key);
        // The configuration can hold the placeholder address as well, so the result is tested
        // again after the two sources are merged.
        if (key == QLatin1String("email") && value == noAccountEmail)
            value.clear();
        return value;
    };

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    m_error = console::errorBox();
    column->addWidget(m_error);
    // Builds a captioned field and registers it under its key. edit() dereferences the registered
    // pointers without a test, so each key it reads needs a makeField call.
    auto makeField = [&](const FieldDef &d) {
        const QString key = QString::fromLatin1(d.key);
        auto *box = new QWidget;
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(label(QString::fromUtf8(d.label), 12));
        auto *edit = new QLineEdit(valueOf(key));
        edit->setAccessibleName(QString::fromUtf8(d.label));
        m_fields.insert(key, edit);
        // Trimmed in the same way as in edit(), so a field that held only blanks counts as empty
        // at the start and at the end.
        m_heldValue.insert(key, !edit->text().trimmed().isEmpty());
        v->addWidget(edit);
        return box;
    };
    auto section = [&](const QString &title) { column->addWidget(label(title, 14, true)); };
    section(QStringLiteral("Identyfikacja instancji"));
    column->addWidget(makeField(fieldDefs[0]));
    auto *pair = new QGridLayout;
    pair->addWidget(makeField(fieldDefs[1]), 0, 0);
    pair->addWidget(makeField(fieldDefs[2]), 0, 1);
    column->addLayout(pair);
    column->addWidget(label(QStringLiteral("Diecezja"), 12));
    m_diocese = new QComboBox;
    m_diocese->setPlaceholderText(QStringLiteral("Wybierz diecezję..."));
    for (const QString &d : polishDioceses())
        m_diocese->addItem(d, d);
    // The configuration's diocese takes precedence over the one in the overview record.
    m_chosenDiocese = superadmin_read::text(config.value(QStringLiteral("diocese")));
    if (!m_chosenDiocese)
        m_chosenDiocese = parish.diocese;
    // A current diocese outside the built-in list stays chosen, shown as the hint.
    m_diocese->setCurrentIndex(m_chosenDiocese ? m_diocese->findData(*m_chosenDiocese) : -1);
    // findData() returns -1 for a name that is not in the list, and a combo box at index -1
    // displays its placeholder. m_chosenDiocese keeps the name, so a save still sends it.
    if (m_chosenDiocese && m_diocese->currentIndex() < 0)
        m_diocese->setPlaceholderText(*m_chosenDiocese);
    // activated is emitted for a choice by the user, not for setCurrentIndex(), so m_chosenDiocese
    // changes only when somebody picks an entry.
    connect(m_diocese, &QComboBox::activated, this, [this](int i) { m_chosenDiocese = m_diocese->itemData(i).toString(); });
    column->addWidget(m_diocese);
    section(QStringLiteral("Adres kancelarii i kościoła"));
    auto *address = new QGridLayout;
    address->addWidget(makeField(fieldDefs[3]), 0, 0);
    address->addWidget(makeField(fieldDefs[4]), 0, 1);
    address->setColumnStretch(0, 2);
    address->setColumnStretch(1, 1);
    column->addLayout(address);
    column->addWidget(makeField(fieldDefs[5]));
    section(QStringLiteral("Kontakt, zarządca i finanse"));
    auto *contact = new QGridLayout;
    contact->addWidget(makeField(fieldDefs[6]), 0, 0);
    contact->addWidget(makeField(fieldDefs[7]), 0, 1);
    column->addLayout(contact);
    column->addWidget(makeField(fieldDefs[8]));
    column->addWidget(makeField(fieldDefs[9]));

    m_cancel = new QPushButton(QStringLiteral("Anuluj"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeDialog(this, false); });
    m_save = new BusyPushButton(QStringLiteral("Zapisz zmiany"), navy);
    connect(m_save, &QPushButton::clicked, this, &ParishDetailsEditor::save);
    auto *frame = new AppDialog(QStringLiteral("Edycja danych parafii"), form, {m_cancel, m_save}, 580);
    // With the frame's own button hidden, the dialog's visible way out is "Anuluj", which save()
    // disables while a request is running.
    frame->closeButton()->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *subtitle = colouredLabel(QStringLiteral("Panel zarządzania danymi parafialnymi Sorvia"), grey, 12);
    // The cast holds because the form's layout is the QVBoxLayout created above. Index 0 puts the
    // subtitle over the error box.
    static_cast<QVBoxLayout *>(form->layout())->insertWidget(0, subtitle);
    layout->addWidget(frame);
}

QFuture<std::optional<bool>> ParishDetailsEditor::show(QWidget *context, ProviderContainer &container,
                                                       const SuperadminParishOverview &parish,
                                                       const std::optional<QJsonObject> &configuration)
{
    return showDialog(context, new ParishDetailsEditor(container, parish, configuration));
}

// Collects everything except the name, which save() reads and passes separately because it may not
// be empty.
ParishDetailsEdit ParishDetailsEditor::edit() const
{
    // Emptied fields that held a value go out as "" (cleared); fields empty before and after stay out.
    auto value = [this](const char *key) -> std::optional<QString> {
        const QString k = QString::fromLatin1(key);
        const QString text = m_fields.value(k)->text().trimmed();
        if (!text.isEmpty())
            return text;
        // For instance, a phone number that was deleted goes out as an empty string, while a phone
        // field that was blank all along gives std::nullopt.
        return m_heldValue.value(k) ? std::optional<QString>(QString()) : std::nullopt;
    };
    ParishDetailsEdit e;
    e.parishCode = value("parish_code");
    // Sent as held, without the cleared state of the text fields: it is std::nullopt only if the
    // parish had no diocese and none was picked.
    e.diocese = m_chosenDiocese;
    e.deanery = value("deanery");
    e.city = value("address_city");
    e.street = value("address_street");
    e.postalCode = value("address_postal_code");
    e.phone = value("phone_number");
    e.email = value("email");
    e.priestName = value("parish_priest_name");
    e.accountNumber = value("account_number");
    return e;
}

// Validates, locks the form and sends it. A repeated call while a save is running returns at once.
void ParishDetailsEditor::save()
{
    if (m_saving)
        return;
    const QString name = m_fields.value(QStringLiteral("name"))->text().trimmed();
    // Tested before m_saving is set, so this exit has no lock to undo.
    if (name.isEmpty()) {
        setError(m_error, QStringLiteral("Nazwa parafii nie może być pusta."));
        return;
    }
    m_saving = true;
    // Removes the message of an earlier failed attempt before the new one starts.
    setError(m_error, {});
    m_save->setBusy(true);
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    // The values are read when the request is made; typing during the save does not affect what is
    // sent. On success the dialog closes while still locked, and only the error handler restores
    // the buttons.
    onSettled<QJsonObject>(
        superadminServiceProvider(m_container).updateParishDetails(m_parishId, name, edit()), this,
        [this](const QJsonObject &) { closeDialog(this, true); },
        [this](const QString &error) {
            m_saving = false;
            setError(m_error, QStringLiteral("Błąd zapisu: ") + error);
            m_save->setBusy(false);
            m_save->setEnabled(true);
            m_cancel->setEnabled(true);
        });
}
