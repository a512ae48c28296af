/*
 * Builds the form for one priest and turns its fields into a Priest value. open() creates the
 * dialog, shows it and waits; the save button runs save(), which validates the names, emits
 * saved() and closes, and the handler connected in open() keeps the value to return. Loading,
 * error and success messages live in the container's FormErrorNotifier rather than in the dialog,
 * so they are cleared after construction and again on destruction.
 */
#include "features/parish_setup/presentation/dialogs/priest_form_dialog.h"

#include "base/utils/future_coroutine.h"
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_fields.h"
#include "features/parish_setup/domain/entities/error_text.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

// The widgets must exist before the AppDialog base is constructed, because the base takes the
// content and the buttons as arguments. This struct carries them from makeParts() through the
// delegating constructor to both the base and the members.
struct PriestFormDialog::Parts {
    QWidget *content;
    ValidatedNameField *firstName;
    ValidatedNameField *lastName;
    ValidatedTextField *title;
    QCheckBox *main;
    QPushButton *cancel;
    QPushButton *save;
};

// Runs before the dialog object exists, so it is static and creates its widgets without a dialog
// parent.
PriestFormDialog::Parts PriestFormDialog::makeParts(ProviderContainer &c, const std::optional<Priest> &priest)
{
    Parts parts;
    parts.content = new QWidget;
    auto *column = new QVBoxLayout(parts.content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QString first = QStringLiteral("Imię*");
    const QString last = QStringLiteral("Nazwisko*");
    const QString title = QStringLiteral("Tytuł (np. Ks., O.)");
    parts.firstName = new ValidatedNameField(c, first, first);
    parts.lastName = new ValidatedNameField(c, last, last);
    // The label text doubles as the field's key, so rewording the label changes the key as well.
    parts.title = new ValidatedTextField(c, {.fieldKey = title, .label = title});
    parts.main = new QCheckBox(QStringLiteral("Główny Proboszcz"));
    parts.main->setObjectName(QStringLiteral("mainPriestCheck"));
    if (priest) {
        parts.firstName->setText(priest->firstName);
        parts.lastName->setText(priest->lastName);
        // A missing title shows as empty text, and save() turns empty text back into no title.
        parts.title->setText(priest->title.value_or(QString()));
        parts.main->setChecked(priest->isMain);
    }
    column->addWidget(parts.firstName);
    column->addWidget(parts.lastName);
    column->addWidget(parts.title);
    column->addWidget(parts.main);
    column->addWidget(new FormErrorDisplay(c, std::nullopt));
    column->addWidget(new FormLoadingIndicator(c));
    column->addWidget(new FormSuccessMessage(c, QStringLiteral("Zapisano pomyślnie!")));
    parts.cancel = new QPushButton(QStringLiteral("Anuluj"));
    parts.cancel->setObjectName(QStringLiteral("cancelButton"));
    parts.cancel->setProperty("variant", QStringLiteral("text"));
    parts.save = new QPushButton(QStringLiteral("Zapisz"));
    parts.save->setObjectName(QStringLiteral("saveButton"));
    parts.save->setProperty("variant", QStringLiteral("filled"));
    return parts;
}

PriestFormDialog::PriestFormDialog(ProviderContainer &container, const std::optional<Priest> &priest, const QString &parishId,
                                   QWidget *parent)
    : PriestFormDialog(container, priest, parishId, makeParts(container, priest), parent)
{
}

PriestFormDialog::PriestFormDialog(ProviderContainer &container, const std::optional<Priest> &priest, const QString &parishId,
                                   Parts parts, QWidget *parent)
    : AppDialog(priest ? QStringLiteral("Edytuj Księdza") : QStringLiteral("Dodaj Księdza"), parts.content,
                {parts.cancel, parts.save}, 580, std::nullopt, parent),
      m_container(container), m_priest(priest), m_parishId(parishId), m_firstName(parts.firstName),
      m_lastName(parts.lastName), m_title(parts.title), m_main(parts.main), m_cancel(parts.cancel), m_save(parts.save)
{
    setObjectName(QStringLiteral("priestFormDialog"));
    connect(m_cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    connect(m_save, &QPushButton::clicked, this, &PriestFormDialog::save);
    FormErrorNotifier &form = formErrorProvider(container);
    // Passing this as the context ends the connection with the dialog, so the handler cannot reach
    // a deleted button.
    connect(&form, &FormErrorNotifier::stateChanged, this,
            [this] { m_save->setEnabled(!formErrorProvider(m_container).state().isLoading); });
    // A form opened earlier must not show its messages here; the success flag goes too.
    QPointer<PriestFormDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        FormErrorNotifier &f = formErrorProvider(self->m_container);
        f.clearAllErrors();
        f.clearSuccess();
    });
}

PriestFormDialog::~PriestFormDialog()
{
    // An exception leaving a destructor would end the program. The child widgets still exist while
    // this body runs, so a stateChanged handler triggered here can still use m_save.
    try {
        FormErrorNotifier &form = formErrorProvider(m_container);
        form.clearAllErrors();
        form.clearSuccess();
    } catch (...) {
    }
}

void PriestFormDialog::save()
{
    FormErrorNotifier &form = formErrorProvider(m_container);
    // validate() returns something that tests true when there is an error, hence the negation.
    // Both fields are validated before the check, so a bad first name does not keep the last name
    // from being validated.
    const bool firstValid = !m_firstName->validate();
    const bool lastValid = !m_lastName->validate();
    if (!firstValid || !lastValid) {
        form.setGeneralError(QStringLiteral("Proszę poprawić błędy w formularzu."));
        return;
    }
    form.clearAllErrors();
    form.setLoading(true);
    try {
        Priest p;
        // An edited priest keeps its id and its creation time; a new one gets a random id and the
        // current time for both timestamps.
        p.id = m_priest ? m_priest->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
        p.parishId = m_parishId;
        p.firstName = m_firstName->text();
        p.lastName = m_lastName->text();
        const QString title = m_title->text();
        if (!title.isEmpty())
            p.title = title;
        const db::DateTime now = db::DateTime::nowUtc();
        p.createdAt = m_priest ? m_priest->createdAt : now;
        p.updatedAt = now;
        p.isMain = m_main->isChecked();
        form.setLoading(false);
        form.setSuccess();
        // The result is set before the signal, so a slot that calls result() already sees it. The
        // signal comes before closing, so open() has its value when the wait for the dialog ends.
        m_result = p;
        Q_EMIT saved(p);
        closeDialog();
    } catch (const std::exception &e) {
        // This path does not close the dialog, so the typed values remain for another attempt.
        form.setLoading(false);
        form.setGeneralError(QStringLiteral("Błąd podczas zapisywania: ") + errorTextForm(e));
    }
}

QFuture<std::optional<Priest>> PriestFormDialog::open(ProviderContainer &container, QWidget *context,
                                                      const std::optional<Priest> &priest, const QString &parishId)
{
    auto *dialog = new PriestFormDialog(container, priest, parishId);
    QPointer<PriestFormDialog> watched(dialog);
    // Shared with the handler, so the answer can be read after the wait without touching the
    // dialog. It stays empty when the dialog closes without saved(), which is how a cancel is
    // reported.
    auto result = std::make_shared<std::optional<Priest>>();
    QObject::connect(dialog, &PriestFormDialog::saved, dialog, [result](const Priest &p) { *result = p; });
    // Named first: GCC 12 destroys a default argument's temporary (the options) twice when the
    // call sits inside the co_await.
    QFuture<std::any> shown = showModal(context, dialog);
    co_await shown;
    co_return *result;
}
