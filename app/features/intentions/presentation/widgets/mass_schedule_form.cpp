/*
 * Edits one entry of the Mass schedule, either in a dialog or on a page, with the same set of
 * fields in both. The fields keep a MassScheduleForm as their state: most edits change it and then
 * call render(), which copies it to the widgets and emits changed(). Saving takes a copy of that
 * form, checks it, hands the write to the database and resumes when it has ended. The dialog then
 * reports through its modal host, whose result showMassFormDialog() turns into a bool, while the
 * page emits saved(). With an id given, both load the entry into the fields first.
 */
#include "features/intentions/presentation/widgets/mass_schedule_form.h"

#include "core/providers/current_parish_provider.h"
#include "base/async/future_utils.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/time_field.h"
#include "data/local/app_database.h"
#include "kit/widgets/kit_calendar.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace intentions {

namespace {

QProgressBar *busyBar()
{
    auto *bar = new QProgressBar;
    // A range of 0 to 0 gives a busy indicator without a percentage. It starts hidden, and
    // loadFrom() shows it for the length of a load.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(4);
    bar->hide();
    return bar;
}

QPushButton *button(const QString &text, const QString &variant)
{
    auto *b = new QPushButton(text);
    b->setProperty("variant", variant);
    return b;
}

std::optional<QString> currentParishId(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    // No parish and a parish with an empty id are treated alike, so callers have a single case to
    // refuse.
    if (!parish || parish->id.isEmpty())
        return std::nullopt;
    return parish->id;
}

// Whether Enter should run the form's main action (not inside a line edit's own completer etc.).
bool isSubmitKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier;
}

} // namespace

// The position in this list is the day number used in the form's days: 0 is "Pon" and 6 is "Nd".
const QStringList &MassScheduleFormFields::dayLabels()
{
    static const QStringList labels{QStringLiteral("Pon"), QStringLiteral("Wt"),  QStringLiteral("Śr"), QStringLiteral("Czw"),
                                    QStringLiteral("Pt"),  QStringLiteral("Sob"), QStringLiteral("Nd")};
    return labels;
}

// Builds the fields in one of two layouts. Only the page has the label for a missing time and only
// the dialog has the name field, which is why render() tests both pointers before using them.
MassScheduleFormFields::MassScheduleFormFields(Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    if (style == Style::Page)
        l->addWidget(new QLabel(QStringLiteral("Godzina mszy *")));
    m_timeButton = button(QString(), QStringLiteral("outlined"));
    m_timeButton->setObjectName(QStringLiteral("massTimeButton"));
    m_timeButton->setIcon(QIcon(sorviaIcon(QStringLiteral("access_time"), themeOf(this).colors.primary, 18)));
    connect(m_timeButton, &QPushButton::clicked, this, &MassScheduleFormFields::pickTime);
    if (style == Style::Page) {
        auto *row = new QHBoxLayout;
        auto *pick = button(QStringLiteral("Wybierz"), QStringLiteral("text"));
        connect(pick, &QPushButton::clicked, this, &MassScheduleFormFields::pickTime);
        row->addWidget(m_timeButton, 1);
        row->addWidget(pick);
        l->addLayout(row);
        m_timeError = new QLabel(QStringLiteral("Godzina jest wymagana"));
        m_timeError->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(this).colors.error)));
        l->addWidget(m_timeError);
    } else {
        l->addWidget(m_timeButton);
        m_name = new QLineEdit;
        m_name->setObjectName(QStringLiteral("massNameField"));
        m_name->setPlaceholderText(QStringLiteral("Nazwa / opis (np. Msza dla dzieci)"));
        m_name->setAccessibleName(m_name->placeholderText());
        // textEdited fires for typing only, not for the setText() in render(), so there is no
        // loop. The name goes straight into the form without render(), and therefore without
        // changed().
        connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.name = text; });
        l->addWidget(m_name);
    }
    l->addWidget(new QLabel(QStringLiteral("Dni tygodnia *")));
    auto *chips = new QHBoxLayout;
    for (int day = 0; day < 7; ++day) {
        auto *chip = button(dayLabels()[day], QStringLiteral("outlined"));
        chip->setCheckable(true);
        chip->setAutoDefault(false); // Space toggles a day; Enter is the dialog's "Zapisz"
        // Seven equal chips share the row: the buttons' wide padding would push the last out of it.
        chip->setSizePolicy(QSizePolicy::Ignored, chip->sizePolicy().verticalPolicy());
        chip->setStyleSheet(QStringLiteral("padding: 0 4px; min-width: 0px;"));
        chip->setObjectName(QStringLiteral("dayChip%1").arg(day));
        // clicked is not sent by setChecked(), so render() can set the chips without toggling
        // days.
        connect(chip, &QPushButton::clicked, this, [this, day] { toggleDay(day); });
        chips->addWidget(chip);
        m_chips << chip;
    }
    l->addLayout(chips);
    if (style == Style::Page)
        l->addWidget(new QLabel(QStringLiteral("Okres obowiązywania")));
    auto *dates = new QHBoxLayout;
    m_from = button(QString(), QStringLiteral("outlined"));
    m_from->setObjectName(QStringLiteral("validFromButton"));
    m_to = button(QString(), QStringLiteral("outlined"));
    m_to->setObjectName(QStringLiteral("validToButton"));
    connect(m_from, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(m_to, &QPushButton::clicked, this, [this] { pickDate(false); });
    dates->addWidget(m_from);
    dates->addWidget(m_to);
    l->addLayout(dates);
    m_enabled = new QCheckBox(QStringLiteral("Aktywna"));
    m_enabled->setObjectName(QStringLiteral("enabledSwitch"));
    // Unlike clicked, toggled also fires when code changes the box, which is why render() blocks
    // its signals.
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) { setEnabled(on); });
    l->addWidget(m_enabled);
    render();
}

void MassScheduleFormFields::render()
{
    m_timeButton->setText(m_form.time ? m_form.time->toString(QStringLiteral("HH:mm"))
                                      : (m_style == Style::Dialog ? QStringLiteral("Wybierz godzinę *")
                                                                  : QStringLiteral("Wybierz godzinę")));
    if (m_timeError)
        m_timeError->setVisible(!m_form.time);
    // Setting the same text again would move the cursor to the end, so the field is touched only
    // when it differs from the form.
    if (m_name && m_name->text() != m_form.name)
        m_name->setText(m_form.name);
    // The chips follow the form, not their own click state: toggleDay() has already changed the
    // form when this runs.
    for (int day = 0; day < m_chips.size(); ++day)
        m_chips[day]->setChecked(m_form.days.contains(day));
    m_from->setText(m_form.validFrom ? m_form.validFrom->date().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("Data od"));
    m_to->setText(m_form.validTo ? m_form.validTo->date().toString(QStringLiteral("yyyy-MM-dd"))
                                 : QStringLiteral("Data do (opcjonalnie)"));
    // Without the blocker a changed check mark would call setEnabled(), which renders again from
    // inside this call and emits changed() a second time.
    const QSignalBlocker blocker(m_enabled);
    m_enabled->setChecked(m_form.isEnabled);
    Q_EMIT changed();
}

void MassScheduleFormFields::setForm(const MassScheduleForm &form)
{
    m_form = form;
    render();
}

void MassScheduleFormFields::setTime(const QTime &time)
{
    // Seconds are dropped, so 07:30:45 is kept as 07:30.
    m_form.time = QTime(time.hour(), time.minute());
    render();
}

void MassScheduleFormFields::toggleDay(int day)
{
    if (m_form.days.contains(day))
        m_form.days.removeAll(day);
    else
        m_form.days << day;
    // The days stay in week order whatever the order of clicks: choosing "Nd" and then "Pon" gives
    // 0, 6.
    std::sort(m_form.days.begin(), m_form.days.end());
    render();
}

void MassScheduleFormFields::setValidFrom(const QDate &date)
{
    m_form.validFrom = QDateTime(date, QTime(0, 0));
    // The end may not lie before the new start, so it moves along: with an end of 1 May, choosing
    // 10 May as the start makes both 10 May. Without an end date the period stays open.
    if (m_form.validTo && m_form.validTo->date() < date)
        m_form.validTo = m_form.validFrom;
    render();
}

void MassScheduleFormFields::setValidTo(const QDate &date)
{
    m_form.validTo = QDateTime(date, QTime(0, 0));
    render();
}

void MassScheduleFormFields::setEnabled(bool enabled)
{
    m_form.isEnabled = enabled;
    render();
}

void MassScheduleFormFields::clearForNext()
{
    // Only the active flag is carried over to the next entry; time, days, name and dates go back
    // to the form's defaults.
    const bool enabled = m_form.isEnabled;
    m_form = MassScheduleForm{};
    m_form.isEnabled = enabled;
    render();
}

// Asks for a time in a modal dialog and passes the answer to setTime(). The answer travels as a
// std::any through the dialog's host, and an empty one, as after cancelling, leaves the form as it
// was.
void MassScheduleFormFields::pickTime()
{
    auto *edit = new TimeField(QTime::currentTime());
    edit->setObjectName(QStringLiteral("massTimePicker"));
    auto *cancel = button(QStringLiteral("Anuluj"), QStringLiteral("text"));
    auto *pick = button(QStringLiteral("Wybierz"), QStringLiteral("filled"));
    auto *dialog = new AppDialog(QStringLiteral("Godzina mszy"), edit, {cancel, pick}, 320);
    ModalDialogHost::setMainAction(pick);
    connect(cancel, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    connect(pick, &QPushButton::clicked, dialog, [dialog, edit] {
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(edit->time());
    });
    // Both may be destroyed while the dialog is open or being shown, so they are held weakly from
    // here on.
    QPointer<MassScheduleFormFields> self(this);
    QPointer<TimeField> field(edit);
    QFuture<std::any> picked = showModal(this, dialog);
    // The hour is typed at once: the first keys go to the field, not to the dialog around it.
    if (field)
        field->setFocus(Qt::OtherFocusReason);
    picked.then(this, [self](const std::any &result) {
        // any_cast throws unless the stored type is exactly QTime, so the value given to finish()
        // and this cast must change together.
        if (self && result.has_value())
            self->setTime(std::any_cast<QTime>(result));
    });
}

void MassScheduleFormFields::pickDate(bool isFrom)
{
    auto *calendar = new KitCalendar;
    calendar->setObjectName(QStringLiteral("massDatePicker"));
    calendar->setDateRange(QDate(2020, 1, 1), QDate(2100, 12, 31));
    // In the dialog layout both pickers open at the start date if there is one, so an end date is
    // sought from there. The page opens at today.
    const QDate start = m_style == Style::Dialog && m_form.validFrom ? m_form.validFrom->date() : QDate::currentDate();
    calendar->setSelectedDate(start);
    auto *cancel = button(QStringLiteral("Anuluj"), QStringLiteral("text"));
    auto *pick = button(QStringLiteral("Wybierz"), QStringLiteral("filled"));
    auto *dialog = new AppDialog(isFrom ? QStringLiteral("Data od") : QStringLiteral("Data do"), calendar, {cancel, pick}, 420);
    connect(cancel, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    auto finish = [dialog, calendar] {
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(calendar->selectedDate());
    };
    connect(pick, &QPushButton::clicked, dialog, finish);
    // activated comes from a double click or Enter on a day and ends the dialog just as "Wybierz"
    // does.
    connect(calendar, &QCalendarWidget::activated, dialog, finish);
    QPointer<MassScheduleFormFields> self(this);
    showModal(this, dialog).then(this, [self, isFrom](const std::any &result) {
        // Closing without a choice gives an empty result, and the date stays as it was.
        if (!self || !result.has_value())
            return;
        const QDate date = std::any_cast<QDate>(result);
        if (isFrom)
            self->setValidFrom(date);
        else
            self->setValidTo(date);
    });
}

// Loads an entry through the database and puts it into the fields. The fields are hidden
// meanwhile, so nothing can be typed that the loaded form would then overwrite. The busy widget
// belongs to the caller and may vanish first, hence its own weak pointer.
void MassScheduleFormFields::loadFrom(ProviderContainer &container, const QString &id, QWidget *busy,
                                      std::function<void()> done)
{
    hide();
    busy->show();
    QPointer<MassScheduleFormFields> self(this);
    QPointer<QWidget> indicator(busy);
    auto finish = [self, indicator, done](const std::optional<MassScheduleForm> &form) {
        // If the fields are gone, done is not called either: the callers' callbacks write to the
        // widget that owns the fields.
        if (!self)
            return;
        // Without a form, whether none was found or the load failed, the fields keep their
        // content; they are shown again and done runs in either case.
        if (form)
            self->setForm(*form);
        if (indicator)
            indicator->hide();
        self->show();
        done();
    };
    finishedHere(appDatabaseProvider(container)
        .submit([id](db::Connection &c) { return mass_schedule_store::load(c, id); }))
        .then(this, finish)
        .onFailed(this, [finish] { finish(std::nullopt); });
}

// ---- the dialog ---------------------------------------------------------------------------

MassFormDialog::MassFormDialog(ProviderContainer &container, const std::optional<QString> &id, QWidget *parent)
    : QWidget(parent), m_container(container), m_id(id)
{
    setObjectName(QStringLiteral("massFormDialog"));
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    m_progress = busyBar();
    l->addWidget(m_progress);
    m_fields = new MassScheduleFormFields(MassScheduleFormFields::Style::Dialog);
    l->addWidget(m_fields);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("massFormError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(this).colors.error)));
    m_error->hide();
    l->addWidget(m_error);
    // A refusal speaks of the form as it was: once the form changes it no longer holds.
    connect(m_fields, &MassScheduleFormFields::changed, this, [this] { showError(QString()); });

    auto *cancel = button(QStringLiteral("Anuluj"), QStringLiteral("text"));
    m_save = button(QStringLiteral("Zapisz"), QStringLiteral("filled"));
    m_save->setObjectName(QStringLiteral("massFormSave"));
    QList<QWidget *> actions{cancel};
    // Saving and going on is offered for new entries only. When editing, m_id would stay set, and
    // the next save would write to the same entry again.
    if (!m_id) {
        m_saveNext = button(QStringLiteral("Zapisz i dodaj kolejną"), QStringLiteral("outlined"));
        m_saveNext->setObjectName(QStringLiteral("massFormSaveNext"));
        connect(m_saveNext, &QPushButton::clicked, this, [this] { save(true); });
        actions << m_saveNext;
    }
    actions << m_save;
    auto *frame = new AppDialog(m_id ? QStringLiteral("Edytuj mszę świętą") : QStringLiteral("Dodaj mszę świętą"), content,
                                actions, 620);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    connect(cancel, &QPushButton::clicked, this, [this] { close(false); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(false); });
    // This comes last because loading uses the progress bar and the fields created above.
    if (m_id)
        loadForEdit();
}

void MassFormDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter arrives here only if the focused child has not used it. Other keys go on to QWidget.
    if (isSubmitKey(event)) {
        save(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void MassFormDialog::loadForEdit()
{
    m_loading = true;
    m_fields->loadFrom(m_container, *m_id, m_progress, [this] { m_loading = false; });
}

void MassFormDialog::showError(const QString &message)
{
    m_error->setText(message);
    // An empty message hides the label, which is how callers clear an error.
    m_error->setVisible(!message.isEmpty());
}

void MassFormDialog::close(bool saved)
{
    // The value must be a bool, since showMassFormDialog() casts it to one. Outside a modal host
    // the call does nothing.
    if (auto *host = ModalDialogHost::of(this))
        host->finish(saved);
}

// Checks the parish, the time and the days in that order and shows the first problem in the
// dialog. The result is true once the entry is written, whether the dialog then closes or is
// cleared for another entry.
QFuture<bool> MassFormDialog::save(bool addNext)
{
    // Taken before the wait, because the dialog can be closed while the database works; after
    // co_await members are reached only through self.
    QPointer<MassFormDialog> self(this);
    const auto parish = currentParishId(m_container);
    if (!parish) {
        showError(QStringLiteral("Brak wybranej parafii"));
        co_return false;
    }
    // A copy, so edits made during the write do not reach the entry being saved.
    const MassScheduleForm form = m_fields->form();
    if (!form.time) {
        showError(QStringLiteral("Godzina jest wymagana"));
        co_return false;
    }
    if (form.days.isEmpty()) {
        showError(QStringLiteral("Wybierz co najmniej jeden dzień tygodnia"));
        co_return false;
    }
    const std::optional<QString> id = m_id;
    const QString parishId = *parish;
    try {
        // The job captures its id, parish and form by value and never touches the dialog, which
        // may be gone before the job runs.
        auto job = appDatabaseProvider(m_container).submit(
            [id, parishId, form](db::Connection &c) { mass_schedule_store::save(c, id, parishId, form, true); });
        // An exception thrown by the job surfaces here and becomes a message in the dialog if that
        // still exists.
        co_await job;
    } catch (...) {
        if (self)
            self->showError(QStringLiteral("Błąd zapisu: ") + describeException(std::current_exception()));
        co_return false;
    }
    // The entry is stored even though the dialog has gone, so the answer is still true; there is
    // just nothing left to update.
    if (!self)
        co_return true;
    if (addNext) {
        self->m_fields->clearForNext();
        self->showError(QString());
        SorviaToast::success(self, QStringLiteral("Zapisano. Dodaj kolejną."));
    } else {
        self->close(true);
    }
    co_return true;
}

// Shows the dialog and waits for it to close. A dialog closed without a result counts as not
// saved. The context and the id are references and are used before the co_await only, since they
// may no longer be valid after it.
QFuture<bool> showMassFormDialog(ProviderContainer &container, QWidget *context, const std::optional<QString> &id)
{
    auto *dialog = new MassFormDialog(container, id);
    QFuture<std::any> closed = showModal(context, dialog);
    const std::any result = co_await closed;
    co_return result.has_value() && std::any_cast<bool>(result);
}

// ---- the page -----------------------------------------------------------------------------

MassFormPage::MassFormPage(ProviderContainer &container, const std::optional<QString> &id, QWidget *parent)
    : QWidget(parent), m_container(container), m_id(id)
{
    setObjectName(QStringLiteral("massFormPage"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 16, 24, 16);
    auto *bar = new QHBoxLayout;
    auto *title = new QLabel(m_id ? QStringLiteral("Edytuj godzinę Mszy") : QStringLiteral("Dodaj godzinę Mszy"));
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    title->setFont(font);
    auto *barSave = button(QStringLiteral("Zapisz"), QStringLiteral("text"));
    barSave->setIcon(QIcon(sorviaIcon(QStringLiteral("done"), themeOf(this).colors.primary, 18)));
    connect(barSave, &QPushButton::clicked, this, [this] { save(); });
    bar->addWidget(title, 1);
    bar->addWidget(barSave);
    l->addLayout(bar);
    m_progress = busyBar();
    l->addWidget(m_progress);
    m_fields = new MassScheduleFormFields(MassScheduleFormFields::Style::Page);
    l->addWidget(m_fields);
    auto *save = button(QStringLiteral("Zapisz"), QStringLiteral("filled"));
    save->setObjectName(QStringLiteral("massPageSave"));
    // The local button named save hides the method of that name, so the call needs this->.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    l->addWidget(save, 0, Qt::AlignLeft);
    l->addStretch(1);
    // As in the dialog, m_loading stays set until loadFrom() calls back.
    if (m_id) {
        m_loading = true;
        m_fields->loadFrom(m_container, *m_id, m_progress, [this] { m_loading = false; });
    }
}

void MassFormPage::keyPressEvent(QKeyEvent *event)
{
    if (isSubmitKey(event)) {
        save();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Follows the dialog's save, but problems appear as toasts, and success emits saved() and leaves
// the page itself as it is: closing it or moving on is up to the receiver.
QFuture<bool> MassFormPage::save()
{
    QPointer<MassFormPage> self(this);
    const auto parish = currentParishId(m_container);
    if (!parish) {
        SorviaToast::warning(this, QStringLiteral("Brak wybranej parafii"));
        co_return false;
    }
    const MassScheduleForm form = m_fields->form();
    // The days are checked before the time, so with both missing the user is first told about the
    // days.
    if (form.days.isEmpty()) {
        SorviaToast::warning(this, QStringLiteral("Wybierz co najmniej jeden dzień tygodnia"));
        co_return false;
    }
    if (!form.time) {
        SorviaToast::warning(this, QStringLiteral("Godzina jest wymagana"));
        co_return false;
    }
    const std::optional<QString> id = m_id;
    const QString parishId = *parish;
    try {
        auto job = appDatabaseProvider(m_container).submit(
            [id, parishId, form](db::Connection &c) { mass_schedule_store::save(c, id, parishId, form, false); });
        co_await job;
    } catch (...) {
        // The toast needs a living widget. If the page has gone the failure shows only in the
        // returned false.
        if (self)
            SorviaToast::error(self, QStringLiteral("Błąd zapisu: ") + describeException(std::current_exception()));
        co_return false;
    }
    // The page may have been closed during the write, in which case no signal is sent but the
    // result is still true.
    if (self)
        Q_EMIT self->saved();
    co_return true;
}

} // namespace intentions
