/*
 * Runs the dialog in which a parish's priests are added, edited and deleted. The widgets hold no
 * list of their own: the notifier in the container owns the priests and the dialog redraws
 * whenever it, or the current parish, reports a change. One form serves both adding and editing,
 * and m_editedId decides which. Saving and deleting are coroutines that collect what they need
 * first, wait for the notifier, then check its error state before sending a mail.
 */
#include "features/settings/presentation/dialogs/priests_management_dialog.h"

#include "core/providers/current_parish_provider.h"
#include "core/services/listmonk_service.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/settings/presentation/widgets/priest_list_model.h"
#include "features/settings/presentation/widgets/settings_widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// These values are page positions in m_area. The constructor has to add the pages in this same
// order, because refresh() selects them by number.
enum AreaIndex { LoadingArea = 0, ErrorArea = 1, EmptyArea = 2, ListArea = 3 };

// Gives the address notifications go to, or nothing when the client is a placeholder, nobody is
// signed in or the user's address is empty. Callers read "nothing" as "send no mail"; the change
// to the list itself does not depend on it.
std::optional<QString> signedInEmail(ProviderContainer &c)
{
    SupabaseClient &client = supabaseProvider(c);
    if (client.isPlaceholder())
        return std::nullopt;
    const auto user = client.auth().currentUser();
    return user && !user->email.isEmpty() ? std::optional<QString>(user->email) : std::nullopt;
}

// Without a current parish the mails carry the general name "Kancelaria Parafialna".
QString parishNameOf(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    return parish ? parish->name : QStringLiteral("Kancelaria Parafialna");
}

} // namespace

// The language is looked up directly from parent here, because text() relies on m_languageContext,
// which is not yet set while the base class is being built. The base receives nullptr as its
// parent: the parent argument serves only as the source of language and theme. The empty widget
// passed as content is filled in below through content().
PriestsManagementDialog::PriestsManagementDialog(ProviderContainer &container, QWidget *parent)
    : AppDialog(widget_kit::byLanguage(parent, QStringLiteral("Kapłani i Duszpasterze Parafii"),
                                       QStringLiteral("Sacerdoti e Squadra Pastorale"), QStringLiteral("Priests & Pastoral Team")),
                new QWidget,
                {settings_widgets::button(widget_kit::byLanguage(parent, QStringLiteral("Zamknij"), QStringLiteral("Chiudi"),
                                                                 QStringLiteral("Close")),
                                          QStringLiteral("filled"), {}, QStringLiteral("closeDialogButton"))},
                720, 680, nullptr),
      m_container(container), m_languageContext(parent)
{
    setObjectName(QStringLiteral("priestsManagementDialog"));
    // The colours are copied once, from the opener if there is one, since the dialog has no parent
    // yet to take a theme from. Widgets styled below keep these colours for as long as the dialog
    // lives.
    const SorviaColors colors = themeOf(parent ? parent : this).colors;
    auto *column = new QVBoxLayout(this->content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    connect(findChild<QPushButton *>(QStringLiteral("closeDialogButton")), &QPushButton::clicked, this, &AppDialog::closeDialog);

    // The form.
    auto *form = new QFrame;
    form->setObjectName(QStringLiteral("priestForm"));
    // The selector names the form's object name, so the tinted background and rounding stay on the
    // frame and do not spread to the fields inside it.
    form->setStyleSheet(QStringLiteral("#priestForm { background: %1; border-radius: 14px; }")
                            .arg(cssColor(widget_kit::withAlpha(colors.primary, 0.05))));
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(16, 14, 16, 14);
    m_heading = settings_widgets::label(QString(), colors.heading, 15, true, QStringLiteral("formHeading"));
    formColumn->addWidget(m_heading);
    auto *fields = new QHBoxLayout;
    // Builds one labelled field and stores the new line edit in the member passed by reference, so
    // that member may be used only after the call. A null error pointer means the field is
    // optional and gets no "Wymagane" label; otherwise the label starts hidden.
    auto fieldBox = [&](const QString &label, QLineEdit *&edit, QLabel **error, const QString &name) {
        auto *box = new QVBoxLayout;
        box->setSpacing(3);
        box->addWidget(settings_widgets::label(label, colors.muted, 12));
        edit = new QLineEdit;
        edit->setObjectName(name);
        box->addWidget(edit);
        if (error) {
            *error = settings_widgets::label(QStringLiteral("Wymagane"), colors.error, 11, false, name + QStringLiteral("Error"));
            (*error)->hide();
            box->addWidget(*error);
        }
        // The stretch takes up spare height at the bottom, so when one field shows its error line
        // the neighbouring fields stay aligned at the top.
        box->addStretch(1);
        return box;
    };
    auto *titleBox = fieldBox(text("Tytuł", "Titolo", "Title"), m_title, nullptr, QStringLiteral("titleField"));
    m_title->setPlaceholderText(QStringLiteral("ks."));
    m_title->setFixedWidth(100);
    fields->addLayout(titleBox);
    fields->addLayout(fieldBox(text("Imię *", "Nome *", "First Name *"), m_firstName, &m_firstNameError, QStringLiteral("firstNameField")), 1);
    fields->addLayout(fieldBox(text("Nazwisko *", "Cognome *", "Last Name *"), m_lastName, &m_lastNameError, QStringLiteral("lastNameField")), 1);
    formColumn->addLayout(fields);
    auto *formActions = new QHBoxLayout;
    auto *pastorBox = new QVBoxLayout;
    m_pastor = new QCheckBox(text("Główny proboszcz", "Parroco titolare", "Parish Priest / Pastor"));
    m_pastor->setObjectName(QStringLiteral("pastorCheck"));
    pastorBox->addWidget(m_pastor);
    pastorBox->addWidget(settings_widgets::label(text("Automatyczny domyślny podpis na świadectwach i dokumentach",
                                                      "Firma predefinita automatica su certificati e documenti",
                                                      "Automatic default signature on certificates and documents"),
                                                 colors.muted, 11));
    formActions->addLayout(pastorBox, 1);
    LiquidHoverExpandButton::Options submit;
    submit.icon = QStringLiteral("add");
    submit.label = text("Dodaj", "Aggiungi", "Add");
    submit.filled = true;
    // The returned future is not kept here; a caller that has to know when the save ended calls
    // submitForm() itself.
    submit.onPressed = [this] { submitForm(); };
    m_submit = new LiquidHoverExpandButton(submit);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    formActions->addWidget(m_submit);
    m_cancelEdit = settings_widgets::button(text("Anuluj", "Annulla", "Cancel"), QStringLiteral("outlined"), {},
                                            QStringLiteral("cancelEditButton"));
    // Leaving edit mode and emptying the form are the same step, so cancelling discards the typed
    // changes and the next submit adds a new priest.
    connect(m_cancelEdit, &QPushButton::clicked, this, &PriestsManagementDialog::clearForm);
    formActions->addWidget(m_cancelEdit);
    formColumn->addLayout(formActions);
    column->addWidget(form);

    // The list.
    auto *header = new QHBoxLayout;
    m_listHeader = settings_widgets::label(QString(), colors.heading, 14, true, QStringLiteral("listHeader"));
    header->addWidget(m_listHeader, 1);
    auto *hint = settings_widgets::label(text("Przeciągnij, aby zmienić kolejność", "Trascina per riordinare", "Drag to reorder"),
                                         colors.muted, 12);
    hint->setWordWrap(false);
    header->addWidget(hint);
    column->addLayout(header);

    // Pages go in as loading, error, empty, list, matching AreaIndex. A page inserted between them
    // shifts every later one and needs the enum changed too.
    m_area = new QStackedWidget;
    auto *loading = new QWidget;
    (new QVBoxLayout(loading))->addWidget(new BusyIndicator(28, 3, colors.primary, true), 0, Qt::AlignCenter);
    m_area->addWidget(loading);
    auto *error = new QWidget;
    auto *errorColumn = new QVBoxLayout(error);
    auto *errorIcon = new IconView(QStringLiteral("error_outline"), 32);
    errorIcon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.error)));
    errorColumn->addWidget(errorIcon, 0, Qt::AlignCenter);
    m_errorText = settings_widgets::label(QString(), colors.error, 13, false, QStringLiteral("listError"));
    m_errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorText);
    m_area->addWidget(error);
    auto *empty = new QWidget;
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(new IconView(QStringLiteral("groups"), 40), 0, Qt::AlignCenter);
    auto *emptyTitle = settings_widgets::label(QStringLiteral("Brak wprowadzonych księży w parafii"), colors.heading, 14, true,
                                               QStringLiteral("emptyTitle"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle);
    auto *emptyHint = settings_widgets::label(QStringLiteral("Dodaj pierwszego kapłana w formularzu powyżej"), colors.muted, 12);
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyHint);
    emptyColumn->addStretch(1);
    m_area->addWidget(empty);
    PriestListNotifier &notifier = priestListNotifierProvider(container);
    // Model and delegate get the dialog as their parent because a Qt item view takes ownership of
    // neither.
    m_model = new PriestListModel(notifier, this);
    m_delegate = new PriestCardDelegate(this);
    m_delegate->pastorLabel = text("Główny proboszcz", "Parroco titolare", "Parish Priest / Pastor");
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("priestList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    // An ordinary drag counts as a move, not a copy, which is what reordering needs.
    m_list->setDefaultDropAction(Qt::MoveAction);
    // With tracking on, the view receives pointer moves even when no button is held.
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_area->addWidget(m_list);
    column->addWidget(m_area, 1);
    // The delegate reports only a row number. The row is turned into a priest at the moment of the
    // click, so the lookup uses the model's order as it is then, also after a reorder.
    connect(m_delegate, &PriestCardDelegate::editRequested, this, [this](int row) { editPriest(m_model->priest(row)); });
    connect(m_delegate, &PriestCardDelegate::deleteRequested, this, [this](int row) { confirmDelete(m_model->priest(row)); });

    // Both notifiers belong to the container and not to the dialog. Naming this as the receiver
    // ends the connections when the dialog is destroyed.
    connect(&notifier, &PriestListNotifier::stateChanged, this, &PriestsManagementDialog::refresh);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &PriestsManagementDialog::refresh);
    // clearForm() also gives the heading and the submit button their first texts and hides the
    // cancel button. It touches m_model, so it cannot run before the model exists. refresh() then
    // shows the state already present, as the signals report only later changes.
    clearForm();
    refresh();
    // The list is loaded once the dialog is there.
    QTimer::singleShot(0, this, [this] {
        // This runs from the event loop after the constructor has returned, and not at all if the
        // dialog is destroyed before that. Without a parish nothing is fetched.
        if (const auto id = parishId())
            priestListNotifierProvider(m_container).fetchPriests(*id);
    });
}

// Picks one of three texts by the language found from a context widget. The opener is held in a
// QPointer, which turns null when that widget is destroyed; the dialog itself then becomes the
// context.
QString PriestsManagementDialog::text(const QString &pl, const QString &it, const QString &en) const
{
    // Shown in a host, the dialog finds the language above it; before that, its opener's.
    const QWidget *context = parentWidget() || !m_languageContext ? static_cast<const QWidget *>(this) : m_languageContext.data();
    return widget_kit::byLanguage(context, pl, it, en);
}

// A parish with an empty id counts as no parish, so callers have a single case to check before
// they load, save or delete.
std::optional<QString> PriestsManagementDialog::parishId() const
{
    const auto &parish = currentParishProvider(m_container).state();
    if (!parish || parish->id.isEmpty())
        return std::nullopt;
    return parish->id;
}

// Redraws the header count and the visible page from the notifier's current state. With three
// priests the Polish header reads "Lista kapłanów (3)".
void PriestsManagementDialog::refresh()
{
    const PriestListState &state = priestListNotifierProvider(m_container).state();
    m_listHeader->setText(text("Lista kapłanów (", "Elenco sacerdoti (", "Priest list (") + QString::number(state.priests.size()) +
                          QLatin1Char(')'));
    // The order of the tests sets the priority. Loading hides an earlier error, and an error hides
    // the list even when priests are still held; the empty page appears only when neither applies.
    if (state.isLoading)
        m_area->setCurrentIndex(LoadingArea);
    else if (state.error) {
        m_errorText->setText(QStringLiteral("Błąd: ") + *state.error);
        m_area->setCurrentIndex(ErrorArea);
    } else if (state.priests.isEmpty())
        m_area->setCurrentIndex(EmptyArea);
    else
        m_area->setCurrentIndex(ListArea);
}

// Returns the form to "add" mode. submitForm() calls this before its save has finished, so
// everything it needs from the fields and from m_editedId has to be copied out beforehand.
void PriestsManagementDialog::clearForm()
{
    m_firstNameError->hide();
    m_lastNameError->hide();
    m_firstName->clear();
    m_lastName->clear();
    m_title->setText(QStringLiteral("ks."));
    m_editedId.reset();
    m_pastor->setChecked(false);
    m_heading->setText(text("Dodaj nowego kapłana", "Aggiungi nuovo sacerdote", "Add new priest"));
    m_submit->setLabel(text("Dodaj", "Aggiungi", "Add"));
    m_cancelEdit->hide();
    // The model keeps its own copy of the edited id. It has to change together with m_editedId,
    // here and in editPriest(), or the list and the form would disagree on which priest is being
    // edited.
    m_model->setEditedId(std::nullopt);
}

// Loads a priest into the form and switches it to "save" mode. Setting m_editedId is what makes
// the next submit update this record instead of creating one. Error labels left from an earlier
// failed submit are hidden, since they spoke of other input.
void PriestsManagementDialog::editPriest(const Priest &priest)
{
    m_editedId = priest.id;
    m_firstName->setText(priest.firstName);
    m_lastName->setText(priest.lastName);
    m_title->setText(priest.title.value_or(QStringLiteral("ks.")));
    m_pastor->setChecked(priest.isMain);
    m_firstNameError->hide();
    m_lastNameError->hide();
    m_heading->setText(text("Edycja danych kapłana", "Modifica dati sacerdote", "Edit priest details"));
    m_submit->setLabel(text("Zapisz", "Salva", "Save"));
    m_cancelEdit->show();
    m_model->setEditedId(priest.id);
}

// Checks the form, builds the whole record, saves it through the notifier and then sends at most
// one mail. A missing name or parish ends it early with the input left in place. Which mail is due
// is worked out before the save, because afterwards the list no longer shows who was pastor.
QFuture<void> PriestsManagementDialog::submitForm()
{
    // Names are trimmed before the test, so a field holding only spaces counts as missing. Both
    // labels are set before returning, so two empty fields are marked at once.
    const bool firstMissing = m_firstName->text().trimmed().isEmpty();
    const bool lastMissing = m_lastName->text().trimmed().isEmpty();
    m_firstNameError->setVisible(firstMissing);
    m_lastNameError->setVisible(lastMissing);
    if (firstMissing || lastMissing)
        co_return;
    const std::optional<QString> parish = parishId();
    if (!parish)
        co_return;
    // What follows the await uses only this reference and local values and reads no member of the
    // dialog. The container has to outlive the save.
    ProviderContainer &c = m_container;
    PriestListNotifier &notifier = priestListNotifierProvider(c);
    // A copy of the list, kept as it was before the save. The iterators found in it stay valid
    // even if the notifier replaces its own list.
    const QList<Priest> before = notifier.state().priests;
    // When adding, m_editedId is empty, so nothing matches and edited equals the end.
    const auto edited = std::find_if(before.begin(), before.end(), [this](const Priest &p) { return m_editedId && p.id == *m_editedId; });
    const db::DateTime now = db::DateTime::nowUtc();
    Priest record;
    // An edit keeps its id; a new priest gets a fresh UUID, written without braces.
    record.id = m_editedId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    record.parishId = *parish;
    record.firstName = m_firstName->text().trimmed();
    record.lastName = m_lastName->text().trimmed();
    const QString title = m_title->text().trimmed();
    record.title = title.isEmpty() ? QStringLiteral("ks.") : title;
    record.isMain = m_pastor->isChecked();
    record.updatedAt = now;
    // An edit keeps the original creation time. If the edited priest is no longer in the list,
    // there is no time to carry over and the current one is used.
    record.createdAt = m_editedId && edited != before.end() ? edited->createdAt : now;
    // Read now, because clearForm() below resets m_editedId.
    const bool adding = !m_editedId;
    const std::optional<QString> email = signedInEmail(c);
    const QString parishName = parishNameOf(c);
    const QString priestName = *record.title + QLatin1Char(' ') + record.firstName + QLatin1Char(' ') + record.lastName;
    // The pastor who steps down is the one of the list before the save.
    std::optional<QString> previousPastor;
    bool pastorChange = false;
    // Only an existing priest who goes from not pastor to pastor counts as a change. Say A is
    // edited and ticked while B is marked in the list: previousPastor becomes B's title and name.
    // If nobody else was marked, it becomes "Poprzedni proboszcz". Saving A again with the tick
    // already set changes nothing here.
    if (!adding && record.isMain && edited != before.end() && !edited->isMain) {
        pastorChange = true;
        const auto other = std::find_if(before.begin(), before.end(),
                                        [&record](const Priest &p) { return p.isMain && p.id != record.id; });
        previousPastor = other != before.end()
                             ? other->title.value_or(QStringLiteral("ks.")) + QLatin1Char(' ') + other->firstName +
                                   QLatin1Char(' ') + other->lastName
                             : QStringLiteral("Poprzedni proboszcz");
    }
    clearForm();
    auto saving = adding ? notifier.addPriest(record) : notifier.updatePriest(record);
    co_await saving;
    // A mail only tells of a change that was made.
    if (priestListNotifierProvider(c).state().error || !email)
        co_return;
    // The branches exclude one another, so one save sends one mail or none. A new pastor gets the
    // pastor mail and not the "added" one, with a fixed phrase for the predecessor. An edit that
    // makes nobody pastor sends nothing. previousPastor may be dereferenced in the last branch
    // because pastorChange is set only where it is filled.
    ListmonkService &mail = listmonkServiceProvider(c);
    if (adding && record.isMain)
        mail.sendPastorChangedEmail(QStringLiteral("Rejestracja w panelu kancelarii"), *email, priestName, parishName,
                                    QStringLiteral("Poprzedni zarządca"), *email);
    else if (adding)
        mail.sendPriestAddedEmail(parishName, priestName, *email);
    else if (pastorChange)
        mail.sendPastorChangedEmail(QStringLiteral("Aktualizacja urzędu w panelu Sorvia"), *email, priestName, parishName,
                                    *previousPastor, *email);
}

// Builds the question from the name, an extra warning paragraph when the priest is the pastor, and
// a closing line about the bin. The text needs no dialog state, hence static.
QString PriestsManagementDialog::deleteQuestion(const Priest &priest)
{
    QString message = QStringLiteral("Czy na pewno chcesz usunąć księdza ") + priest.firstName + QLatin1Char(' ') + priest.lastName +
                      QLatin1Char('?');
    if (priest.isMain)
        message += QStringLiteral("\n\n\u26A0\uFE0F UWAGA: Ten ksiądz jest obecnie oznaczony jako Główny Proboszcz parafii.");
    return message + QStringLiteral("\n\nTa operacja przeniesie wpis do kosza.");
}

// Asks first, then deletes, then mails. The parish id is read before the question opens, so the
// deletion uses the parish that was current when the user clicked, even if it changes while the
// question is on screen.
QFuture<void> PriestsManagementDialog::confirmDelete(Priest priest)
{
    const std::optional<QString> parish = parishId();
    if (!parish)
        co_return;
    ProviderContainer &c = m_container;
    auto asking = showCustomConfirmDialog(this, QStringLiteral("Potwierdź usunięcie"), deleteQuestion(priest));
    const std::optional<bool> answer = co_await asking;
    // The answer is optional: both "no" and a question closed without an answer differ from true
    // and end here.
    if (answer != true)
        co_return;
    auto deleting = priestListNotifierProvider(c).deletePriest(priest.id, *parish);
    co_await deleting;
    const std::optional<QString> email = signedInEmail(c);
    // As with saving, a recorded error or a missing address means no mail.
    if (priestListNotifierProvider(c).state().error || !email)
        co_return;
    listmonkServiceProvider(c).sendPriestRemovedEmail(
        *email, parishNameOf(c),
        priest.title.value_or(QStringLiteral("ks.")) + QLatin1Char(' ') + priest.firstName + QLatin1Char(' ') + priest.lastName, *email);
}

QFuture<void> showPriestsManagementDialog(ProviderContainer &container, QWidget *context)
{
    ModalOptions options;
    options.barrierDismissible = false;
    // The context goes to the constructor for language and theme, and to showModal() as the place
    // to open over. The dialog's result is discarded.
    return showModal(context, new PriestsManagementDialog(container, context), options).then([](const std::any &) {});
}
