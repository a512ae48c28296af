/*
 * Fills the intention form's three choices (Mass time, intention type, priest) from providers and
 * writes what the user picks into the shared form state. Each widget follows one loop: a pick
 * updates the form notifier, its stateChanged signal calls render(), and render() rebuilds the
 * combo box from the providers and the form. The form therefore holds the truth, and the combo box
 * is only a view of it. Where render() itself has to correct the form, it does so through a zero
 * timer, so that the update does not call render() again from inside itself.
 */
#include "features/intentions/presentation/widgets/intention_pickers.h"

#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "features/intentions/presentation/notifiers/intention_form_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/intentions/presentation/widgets/intention_collision_banner.h"
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace intentions {

namespace {

// Item data that marks the "Inne" entry. picked() compares against it, so it must never equal the
// id of a type.
const QString customValue = QStringLiteral("__custom__");

QProgressBar *thinBar()
{
    auto *bar = new QProgressBar;
    // A range of 0 to 0 makes Qt show a moving busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(3);
    return bar;
}

QVBoxLayout *column(QWidget *w)
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    return l;
}

QLabel *fieldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("pickerLabel"));
    return label;
}

// Selects the item whose data is the value, or nothing.
void selectValue(QComboBox *combo, const QString &value)
{
    // An empty value clears the selection so that the placeholder shows, rather than looking up
    // the "Brak" entry, whose data is empty too. findData() gives -1 for an unknown value, with
    // the same effect.
    combo->setCurrentIndex(value.isEmpty() ? -1 : combo->findData(value));
}

} // namespace

// ---- Mass time ------------------------------------------------------------------------------

MassTimeDropdown::MassTimeDropdown(ProviderContainer &container, const QDate &day, const QString &presetTime, QWidget *parent)
    : QWidget(parent), m_container(container), m_form(intentionFormStateNotifierProvider(container)), m_day(day),
      m_preset(presetTime)
{
    auto *l = column(this);
    l->addWidget(fieldLabel(QStringLiteral("Godzina Mszy *")));
    m_progress = thinBar();
    l->addWidget(m_progress);
    m_error = new QLabel;
    m_error->setWordWrap(true);
    l->addWidget(m_error);
    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("massTimeDropdown"));
    m_combo->setPlaceholderText(QStringLiteral("Wybierz godzinę Mszy"));
    l->addWidget(m_combo);
    // activated fires for the user's choice only, not when render() sets the index, so rendering
    // never writes back to the form. m_options runs parallel to the combo box's items, which lets
    // the index serve both.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_options.size() && m_options[index].enabled)
            m_form.updateMassTime(m_options[index].time);
    });
    // A chip in the banner takes the same way as a pick in the combo box: into the form, then back
    // through render(). The time is left empty here because the render() at the end of the
    // constructor supplies it.
    m_banner = new IntentionCollisionBanner(container, day, QString(), [this](const QString &t) { m_form.updateMassTime(t); });
    l->addWidget(m_banner);
    m_emptyRow = new QWidget;
    auto *row = new QHBoxLayout(m_emptyRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto *info = new QLabel;
    info->setPixmap(sorviaIcon(QStringLiteral("info_outline"), themeOf(this).colors.muted, 16));
    auto *text = new QLabel(QStringLiteral("Brak zdefiniowanych godzin mszy dla tego dnia. Dodaj harmonogram w Ustawieniach."));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(this).colors.muted)));
    auto *add = new QPushButton(QStringLiteral("Dodaj"));
    add->setObjectName(QStringLiteral("addMassButton"));
    add->setProperty("variant", QStringLiteral("text"));
    // The dialog may outlive this widget, so its continuation holds a weak pointer and checks it
    // before use.
    QPointer<MassTimeDropdown> self(this);
    connect(add, &QPushButton::clicked, this, [this, self] {
        showMassFormDialog(m_container, this, std::nullopt).then(this, [self](bool saved) {
            if (self && saved)
                reloadMassTimesForDate(self->m_container, self->m_day);
        });
    });
    row->addWidget(info);
    row->addWidget(text, 1);
    row->addWidget(add);
    l->addWidget(m_emptyRow);

    // Both values are watched because render() uses both: the combined times fill the list, while
    // the schedule's own times decide the automatic choice.
    for (AsyncValueBase *source : std::initializer_list<AsyncValueBase *>{&combinedMassTimesForDate(container, day),
                                                                          &massTimesForDate(container, day)})
        connect(source, &AsyncValueBase::changed, this, &MassTimeDropdown::render);
    connect(&m_form, &IntentionFormStateNotifier::stateChanged, this, &MassTimeDropdown::render);
    render();
}

AsyncValue<QSet<QString>> &MassTimeDropdown::occupied()
{
    // The intention being edited does not take its own hour: it stays choosable once moved.
    const QString edited = m_form.state().id.value_or(QString());
    // The value is looked up again when the form turns to another intention or when the value held
    // so far has been destroyed, which sets the weak pointer to null.
    if (!m_occupied || edited != m_editedId) {
        // Without this a still living value for the previous intention would go on calling
        // render().
        disconnect(m_occupiedConnection);
        m_editedId = edited;
        m_occupied = &occupiedMassTimesForDate(m_container, m_day, edited);
        m_occupiedConnection = connect(m_occupied.data(), &AsyncValueBase::changed, this, &MassTimeDropdown::render);
    }
    return *m_occupied;
}

// Rebuilds the options, the empty row and the banner from the current values. It runs on every
// change of the form or of a watched value, so it must give the same result when repeated; only
// the automatic choice at the end is limited to one time.
void MassTimeDropdown::render()
{
    auto &combined = combinedMassTimesForDate(m_container, m_day);
    auto &occupiedTimes = occupied();
    const QSet<QString> taken = occupiedTimes.value().value_or(QSet<QString>());
    const QStringList scheduleTimes = massTimesForDate(m_container, m_day).value().value_or(QStringList());
    // The bar shows only while there is nothing to show yet; during a reload the earlier times
    // stay in view without it.
    m_progress->setVisible(combined.isLoading() && !combined.value());
    m_error->setVisible(combined.error().has_value());
    if (combined.error())
        m_error->setText(QStringLiteral("Błąd ładowania godzin mszy: ") + *combined.error());

    // The form's time wins and the preset only fills in while the form has none. The preset is
    // displayed here but not written to the form.
    const QString current = (m_form.state().massTime.isEmpty() ? m_preset : m_form.state().massTime).trimmed();
    QStringList times;
    for (const QString &t : combined.value().value_or(QStringList()))
        if (!times.contains(t.trimmed()))
            times << t.trimmed();
    // The chosen time stays on offer even if the day's list lacks it. With 07:00 and 09:00 in the
    // list and 08:15 in the form, the options are 07:00, 08:15 and 09:00.
    if (!current.isEmpty() && !times.contains(current))
        times << current;
    // This is plain text order, which equals time order as long as hours have two digits.
    times.sort();

    m_options.clear();
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    // The cast relies on the combo box keeping its default model, which is a QStandardItemModel;
    // giving it a model of another kind would break this.
    auto *model = static_cast<QStandardItemModel *>(m_combo->model());
    const QColor muted = themeOf(this).colors.muted;
    for (const QString &t : times) {
        // The current time is never marked as taken, or the form's own choice would be disabled.
        // With 07:00 and 09:00 taken and 09:00 current, 07:00 becomes "07:00 (zajęta)" and 09:00
        // stays choosable.
        const bool busy = taken.contains(t) && t != current;
        m_options.append({t, busy ? t + QStringLiteral(" (zajęta)") : t, !busy});
        m_combo->addItem(m_options.last().label, t);
        if (busy) {
            QStandardItem *item = model->item(m_combo->count() - 1);
            item->setEnabled(false);
            item->setForeground(muted);
        }
    }
    // Items were added in the order of times, so a position in that list is also the combo box
    // index.
    m_combo->setCurrentIndex(!current.isEmpty() && !times.isEmpty() ? times.indexOf(current) : -1);
    // The hint waits for a loaded value, so it does not flash up during loading. A current time
    // also keeps it away, since that time is itself an option.
    m_emptyRow->setVisible(combined.value().has_value() && times.isEmpty());
    m_banner->setDateAndTime(m_day, current);

    // One free time of the schedule: chosen for the user, once.
    const auto &schedule = massTimesForDate(m_container, m_day);
    // All of this must hold: no automatic choice made before, no time in the form or preset, the
    // schedule loaded, the taken times not loading, and exactly one scheduled time, which is free.
    // Two free times, or one that is taken, leave the choice to the user.
    if (!m_preselected && current.isEmpty() && schedule.value() && !occupiedTimes.isLoading()
        && scheduleTimes.size() == 1 && !taken.contains(scheduleTimes.first())) {
        // Set before the timer runs and never reset, so a later render() cannot queue a second
        // choice, and a time the user clears is not filled in again.
        m_preselected = true;
        const QString only = scheduleTimes.first();
        QPointer<MassTimeDropdown> self(this);
        // The form is checked once more when the timer fires, because a time may have been set in
        // the meantime and must not be overwritten.
        QTimer::singleShot(0, this, [self, only] {
            if (self && self->m_form.state().massTime.isEmpty())
                self->m_form.updateMassTime(only);
        });
    }
}

// ---- intention type -------------------------------------------------------------------------

IntentionTypeDropdown::IntentionTypeDropdown(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_form(intentionFormStateNotifierProvider(container))
{
    auto *l = column(this);
    l->addWidget(fieldLabel(QStringLiteral("Rodzaj intencji")));
    m_progress = thinBar();
    l->addWidget(m_progress);
    m_error = new QLabel;
    l->addWidget(m_error);
    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("intentionTypeDropdown"));
    m_combo->setPlaceholderText(QStringLiteral("Wybierz rodzaj intencji"));
    l->addWidget(m_combo);
    connect(m_combo, &QComboBox::activated, this, &IntentionTypeDropdown::picked);

    m_customBox = new QWidget;
    auto *cl = column(m_customBox);
    cl->addWidget(fieldLabel(QStringLiteral("Wpisz rodzaj intencji")));
    auto *row = new QHBoxLayout;
    m_custom = new QLineEdit;
    m_custom->setObjectName(QStringLiteral("customTypeField"));
    m_custom->setPlaceholderText(QStringLiteral("np. Błagalna o zdrowie"));
    m_custom->setMaxLength(120);
    auto *save = new QPushButton(QStringLiteral("Zapisz rodzaj"));
    save->setProperty("variant", QStringLiteral("outlined"));
    row->addWidget(m_custom, 1);
    row->addWidget(save);
    cl->addLayout(row);
    m_customError = new QLabel;
    m_customError->setObjectName(QStringLiteral("customTypeError"));
    m_customError->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(this).colors.error)));
    cl->addWidget(m_customError);
    m_customBox->hide();
    l->addWidget(m_customBox);
    connect(m_custom, &QLineEdit::returnPressed, this, &IntentionTypeDropdown::saveCustom);
    connect(save, &QPushButton::clicked, this, &IntentionTypeDropdown::saveCustom);

    connect(&intentionTypesListProvider(container), &AsyncValueBase::changed, this, &IntentionTypeDropdown::render);
    connect(&m_form, &IntentionFormStateNotifier::stateChanged, this, &IntentionTypeDropdown::render);
    render();
}

void IntentionTypeDropdown::render()
{
    const auto &types = intentionTypesListProvider(m_container);
    m_progress->setVisible(types.isLoading() && !types.value());
    m_error->setVisible(types.error().has_value());
    if (types.error())
        m_error->setText(QStringLiteral("Błąd ładowania typów: ") + *types.error());
    m_rendering = true;
    m_combo->clear();
    // The order is fixed: "Brak typu" with empty data first, then the types, and "Inne" last. The
    // selection below finds "Inne" as the last index.
    m_combo->addItem(QStringLiteral("Brak typu"), QString());
    QStringList ids;
    for (const db::IntentionType &t : types.value().value_or(QList<db::IntentionType>())) {
        m_combo->addItem(t.name, t.id);
        ids << t.id;
    }
    m_combo->addItem(QStringLiteral("Inne"), customValue);
    const QString selected = m_form.state().intentionTypeId.value_or(QString()).trimmed();
    // The type is judged missing only against a list that is loaded and not being reloaded;
    // otherwise a valid choice would be wiped while the types are still on their way.
    if (!selected.isEmpty() && types.value() && !types.isLoading() && !ids.contains(selected)) {
        // A type that is gone (deleted, another parish's) is cleared from the form.
        QPointer<IntentionTypeDropdown> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_form.updateIntentionType(std::nullopt);
        });
    }
    // A known type in the form decides the selection, even with the custom box open. Without one,
    // "Inne" is shown while the box is open, and otherwise the placeholder, also after "Brak typu"
    // was picked.
    if (ids.contains(selected))
        selectValue(m_combo, selected);
    else
        m_combo->setCurrentIndex(m_customOpen ? m_combo->count() - 1 : -1);
    m_customBox->setVisible(m_customOpen);
    m_customError->setVisible(!m_customError->text().isEmpty());
    m_rendering = false;
}

void IntentionTypeDropdown::picked(int index)
{
    const QString value = m_combo->itemData(index).toString();
    // Opening the custom box leaves the form alone: its present type stays until a new one has
    // been created or another entry is picked.
    if (value == customValue) {
        m_customOpen = true;
        render();
        m_custom->setFocus();
        return;
    }
    m_customOpen = false;
    // The empty data of "Brak typu" becomes nullopt, the form's way of saying that there is no
    // type.
    m_form.updateIntentionType(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    render();
}

// Checks the name, waits for the list of types, refuses a name already in it, then creates the
// type and puts its id into the form. Both waits may outlast the widget, so each continuation
// checks the weak pointer first.
void IntentionTypeDropdown::saveCustom()
{
    const QString name = m_custom->text().trimmed();
    // This captures the bare this pointer, so in the continuation it may be called only after the
    // check of self.
    auto setError = [this](const QString &e) {
        m_customError->setText(e);
        m_customError->setVisible(!e.isEmpty());
    };
    if (name.isEmpty()) {
        setError(QStringLiteral("Podaj nazwę rodzaju intencji"));
        return;
    }
    if (name.size() > 120) {
        setError(QStringLiteral("Nazwa może mieć maksymalnie 120 znaków"));
        return;
    }
    QPointer<IntentionTypeDropdown> self(this);
    auto &types = intentionTypesListProvider(m_container);
    // Waiting for the list, instead of reading its present value, keeps a list that is still
    // loading from passing as one without duplicates.
    finishedHere(types.future()).then(this, [self, name, setError](const QList<db::IntentionType> &list) {
        if (!self)
            return;
        for (const db::IntentionType &t : list)
            if (t.name.trimmed().toLower() == name.toLower()) {
                setError(QStringLiteral("Taki rodzaj już istnieje"));
                return;
            }
        // The box closes before the type is created. The form takes the new type only once its id
        // arrives, and an empty id leaves the form unchanged.
        self->m_customOpen = false;
        self->m_custom->clear();
        setError(QString());
        self->render();
        auto &created = self->m_container.read(createCustomIntentionTypeProvider, name);
        finishedHere(created.future()).then(self.data(), [self](const QString &id) {
            if (self && !id.isEmpty())
                self->m_form.updateIntentionType(id);
        });
    });
}

// ---- priest ---------------------------------------------------------------------------------

PriestDropdown::PriestDropdown(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_form(intentionFormStateNotifierProvider(container))
{
    auto *l = column(this);
    l->addWidget(fieldLabel(QStringLiteral("Kapłan")));
    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("priestDropdown"));
    m_combo->setPlaceholderText(QStringLiteral("Wybierz kapłana"));
    l->addWidget(m_combo);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QString id = m_combo->itemData(index).toString();
        m_form.updatePriest(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    connect(&activePriestsProvider(container), &ActivePriests::changed, this, &PriestDropdown::render);
    connect(&m_form, &IntentionFormStateNotifier::stateChanged, this, &PriestDropdown::render);
    render();
}

void PriestDropdown::render()
{
    QList<Priest> priests = activePriestsProvider(m_container).priests();
    // The main priest comes first, then last name and first name decide. The stable sort keeps the
    // provider's order for priests equal in all three. QString's < compares character codes, not
    // the rules of a language.
    std::stable_sort(priests.begin(), priests.end(), [](const Priest &a, const Priest &b) {
        if (a.isMain != b.isMain)
            return a.isMain;
        if (a.lastName != b.lastName)
            return a.lastName < b.lastName;
        return a.firstName < b.firstName;
    });
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItem(QStringLiteral("Brak kapłana"), QString());
    QStringList ids;
    for (const Priest &p : priests) {
        // Without a title the joined text begins with a space, which trimmed() removes.
        m_combo->addItem((p.title.value_or(QString()) + QLatin1Char(' ') + p.firstName + QLatin1Char(' ') + p.lastName).trimmed(), p.id);
        ids << p.id;
    }
    const QString selected = m_form.state().priestId.value_or(QString());
    const bool loading = priestListNotifierProvider(m_container).state().isLoading;
    // While the priests are loading, an absent id proves nothing, so the form's priest is cleared
    // only after that.
    if (!selected.isEmpty() && !ids.contains(selected) && !loading) {
        QPointer<PriestDropdown> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_form.updatePriest(std::nullopt);
        });
    }
    // A priest not in the list shows as the placeholder, also in the time before the form is
    // cleared.
    selectValue(m_combo, ids.contains(selected) ? selected : QString());
}

} // namespace intentions
