/*
 * Builds the form for a Mass hour, fills it from the local row when an id is given, and writes it
 * back. A save checks the input on the dialog, then hands a self-contained write to the database,
 * which stores the row and its outbox entry together. The dialog may disappear during that write,
 * so the code after it goes through a guarded pointer. The editor at the end shows the dialog and
 * learns of a successful save through its signal, before the closing ends its wait.
 */
#include "features/parish_setup/presentation/dialogs/mass_hour_dialog.h"

#include "core/data/mixins/parish_mirror_mixin.h"
#include "core/providers/current_parish_provider.h"
#include "core/sync/outbox_writer.h"
#include "core/theme/app_theme.h"
#include "core/utils/future_coroutine.h"
#include "core/widgets/modal_dialog_host.h"
#include "data/local/app_database.h"
#include "data/local/converters.h"
#include "features/parish_setup/domain/entities/error_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTime>
#include <QUuid>
#include <QVBoxLayout>

namespace {
// The position is the stored day number, from 0 for "Pn" to 6 for "Nd". Reordering the names would
// change the meaning of the rows already saved.
const QStringList dayNames{QStringLiteral("Pn"), QStringLiteral("Wt"), QStringLiteral("Śr"), QStringLiteral("Cz"),
                           QStringLiteral("Pt"), QStringLiteral("So"), QStringLiteral("Nd")};

// One table description, built on first use and shared by the reads and writes here.
const db::MassSchedulesTable &schedules()
{
    static const db::MassSchedulesTable t;
    return t;
}
} // namespace

// Carries the widgets from the public constructor to the private one. They must exist before the
// AppDialog base is built, since its constructor takes the content and the buttons, and members
// can't be set before the base.
struct MassHourDialog::Parts {
    QWidget *content;
    QLineEdit *time;
    QLineEdit *name;
    QList<QCheckBox *> days;
    QLabel *error;
    QPushButton *cancel;
    QPushButton *save;
};

MassHourDialog::MassHourDialog(ProviderContainer &container, const std::optional<QString> &scheduleId, QWidget *parent)
    : MassHourDialog(container, scheduleId,
                     [] {
                         Parts p;
                         p.content = new QWidget;
                         auto *l = new QVBoxLayout(p.content);
                         l->setContentsMargins(0, 0, 0, 0);
                         l->addWidget(new QLabel(QStringLiteral("Godzina")));
                         p.time = new QLineEdit;
                         p.time->setObjectName(QStringLiteral("massTimeField"));
                         p.time->setPlaceholderText(QStringLiteral("np. 18:00"));
                         p.time->setMaxLength(8);
                         l->addWidget(p.time);
                         l->addWidget(new QLabel(QStringLiteral("Nazwa (opcjonalnie)")));
                         p.name = new QLineEdit;
                         p.name->setObjectName(QStringLiteral("massNameField"));
                         l->addWidget(p.name);
                         l->addWidget(new QLabel(QStringLiteral("Dni tygodnia")));
                         auto *row = new QHBoxLayout;
                         for (const QString &day : dayNames) {
                             auto *box = new QCheckBox(day);
                             // Appended in the order of dayNames, so the index of a box is its day
                             // number.
                             p.days << box;
                             row->addWidget(box);
                         }
                         l->addLayout(row);
                         p.error = new QLabel;
                         p.error->setObjectName(QStringLiteral("massDialogError"));
                         p.error->setWordWrap(true);
                         p.error->hide();
                         l->addWidget(p.error);
                         p.cancel = new QPushButton(QStringLiteral("Anuluj"));
                         p.cancel->setProperty("variant", QStringLiteral("text"));
                         p.save = new QPushButton(QStringLiteral("Zapisz"));
                         p.save->setProperty("variant", QStringLiteral("filled"));
                         return p;
                     }(),
                     parent)
{
}

MassHourDialog::MassHourDialog(ProviderContainer &container, const std::optional<QString> &scheduleId, Parts parts,
                               QWidget *parent)
    : AppDialog(scheduleId ? QStringLiteral("Edytuj godzinę mszy") : QStringLiteral("Nowa godzina mszy"), parts.content,
                {parts.cancel, parts.save}, 480, std::nullopt, parent),
      m_container(container), m_scheduleId(scheduleId), m_time(parts.time), m_name(parts.name), m_days(parts.days),
      m_error(parts.error), m_save(parts.save)
{
    setObjectName(QStringLiteral("massHourDialog"));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(this).colors.error)));
    // Cancel closes without emitting savedChanged, so the editor reports false.
    connect(parts.cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    if (m_scheduleId)
        load();
}

// Fills the form from the stored row. When the row is missing or reading it throws, the dialog
// still opens, without a message.
void MassHourDialog::load()
{
    try {
        const QString id = *m_scheduleId;
        const auto row = appDatabaseProvider(m_container).run(
            [id](db::Connection &c) { return c.selectById(schedules(), id); });
        if (!row)
            return;
        m_time->setText(row->time);
        m_name->setText(row->name.value_or(QString()));
        // value() gives a null pointer for a day outside 0 to 6, so such a number is skipped. Days
        // that can't be converted leave the boxes unchecked.
        for (int day : db::DaysOfWeekConverter::fromSql(row->daysOfWeek).value_or(QList<int>()))
            if (auto *box = m_days.value(day))
                box->setChecked(true);
    } catch (...) {
    }
}

// An empty message hides the label, which is how save() clears an earlier error.
void MassHourDialog::showError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

// Checks the parish, the time and the days in that order and stops at the first problem with its
// message. The future gives true once the row is written, and false after a failed check or write.
QFuture<bool> MassHourDialog::save()
{
    QPointer<MassHourDialog> self(this);
    const auto &parish = currentParishProvider(m_container).state();
    if (!parish || parish->id.isEmpty()) {
        showError(QStringLiteral("Brak wybranej parafii"));
        co_return false;
    }
    const QString typed = m_time->text().trimmed();
    if (typed.isEmpty()) {
        showError(QStringLiteral("Godzina jest wymagana"));
        co_return false;
    }
    // A time of day, kept as "HH:mm" ("7:30" becomes "07:30").
    const QTime parsed = QTime::fromString(typed, QStringLiteral("H:mm"));
    // Refuses text that is no time of day, such as "25:00" or "18.00".
    if (!parsed.isValid()) {
        showError(QStringLiteral("Podaj godzinę w formacie GG:MM, np. 18:00"));
        co_return false;
    }
    const QString time = parsed.toString(QStringLiteral("HH:mm"));
    QList<int> days;
    // Collects the day numbers in ascending order; "Pn" and "Nd" checked give 0 and 6.
    for (int i = 0; i < m_days.size(); ++i)
        if (m_days[i]->isChecked())
            days << i;
    if (days.isEmpty()) {
        showError(QStringLiteral("Wybierz co najmniej jeden dzień tygodnia"));
        co_return false;
    }
    showError(QString());
    const QString parishId = parish->id;
    const QString name = m_name->text().trimmed();
    const std::optional<QString> scheduleId = m_scheduleId;
    // Captures copies and nothing of the dialog, so the write can finish even if the dialog is
    // destroyed meanwhile.
    auto write = [parishId, time, name, days, scheduleId](db::Connection &c) {
        // Comes before the schedule is written, because the row refers to the parish by its id.
        ParishMirrorMixin::ensureParishExists(c, parishId);
        db::MassSchedule row;
        // An edit starts from the stored row, so the columns the form doesn't show, such as
        // validFrom and createdAt, keep their values.
        if (scheduleId) {
            if (auto existing = c.selectById(schedules(), *scheduleId))
                row = *existing;
        }
        const db::DateTime now = db::DateTime::nowUtc();
        // An edit keeps its id, so the upsert replaces the row; a new hour gets a fresh UUID
        // without braces.
        row.id = scheduleId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
        row.parishId = parishId;
        row.time = time;
        row.name = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
        row.daysOfWeek = db::DaysOfWeekConverter::toSql(days);
        if (!scheduleId)
            row.validFrom = now;
        // Each save enables the hour, also when the edited row was disabled.
        row.isEnabled = true;
        row.isSynced = false;
        if (!scheduleId)
            row.createdAt = now;
        row.updatedAt = now;
        // Both writes succeed or fail together. Otherwise a row could be stored without being
        // queued, or queued without being stored.
        c.transaction([&] {
            c.upsert(schedules(), row);
            OutboxWriter::enqueueOutbox(c, rowToSnakeMap(row), row.id, QStringLiteral("mass_schedules"));
        });
    };
    try {
        co_await appDatabaseProvider(m_container).submit(write);
    } catch (const std::exception &e) {
        // The dialog stays open with the typed values, so the user can try again.
        if (self)
            self->showError(QStringLiteral("Błąd zapisu: ") + errorTextForm(e));
        co_return false;
    }
    // The row is stored even though the dialog is gone, so the result is still true.
    if (!self)
        co_return true;
    // The flag is set before the signal so that listeners see saved() as true, and the signal
    // comes before closing because the editor reads its result once the dialog has closed.
    self->m_saved = true;
    Q_EMIT self->savedChanged();
    self->closeDialog();
    co_return true;
}

// Gives true only if a save succeeded before the dialog closed. The result lives in a shared flag,
// not in the dialog, which may no longer exist when the wait ends.
QFuture<bool> MassHourDialogEditor::edit(QWidget *context, const std::optional<QString> &scheduleId)
{
    auto *dialog = new MassHourDialog(m_container, scheduleId);
    auto saved = std::make_shared<bool>(false);
    QObject::connect(dialog, &MassHourDialog::savedChanged, dialog, [saved] { *saved = true; });
    QFuture<std::any> closed = showModal(context, dialog);
    co_await closed;
    co_return *saved;
}

const Provider<std::shared_ptr<MassHourEditor>> massHourEditorProvider{
    "massHourEditorProvider", [](ProviderContainer &c) {
        // The provider's value is itself a shared pointer to the interface, hence the two layers:
        // the outer holds the value, the inner the editor. Users depend on MassHourEditor and not
        // on the dialog.
        return std::make_shared<std::shared_ptr<MassHourEditor>>(std::make_shared<MassHourDialogEditor>(c));
    }};
