/*
 * Lists one day's intentions and offers an SMS reminder for each, to copy or to send. Choosing a
 * day goes through selectDay to reload, which queries the database and lets showList build one
 * panel per intention. Panels and m_items are matched by index, so they have to be refreshed
 * together. Work that waits holds a guarded pointer to the dialog, because the dialog may be
 * closed before the answer comes.
 */
#include "features/intentions/presentation/dialogs/daily_reminders_batch_dialog.h"

#include "kit/feedback/feedback_functions.h"
#include "core/providers/current_parish_provider.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_form_fields.h"
#include "data/local/app_database.h"
#include "features/intentions/presentation/dialogs/intention_print_support.h"
#include "features/intentions/presentation/services/intention_date_texts.h"
#include "features/intentions/presentation/services/intention_notification_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace intentions {

// The given moment is turned into local time before its date is taken, because near midnight the
// local day can differ from the day in another zone. The closing reload needs all the widgets
// built above it.
DailyRemindersBatchDialog::DailyRemindersBatchDialog(ProviderContainer &container, const QDateTime &initialDay, QWidget *parent)
    : QWidget(parent), m_c(container), m_day(initialDay.toLocalTime().date())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_dayLabel = new QLabel(this);
    m_dayLabel->setStyleSheet(QStringLiteral("font-weight: 600; color: #102C57;"));
    layout->addWidget(m_dayLabel);

    auto *choices = new QHBoxLayout;
    auto *today = new QPushButton(QStringLiteral("Dziś"), this);
    auto *tomorrow = new QPushButton(QStringLiteral("Jutro (Zalecane)"), this);
    auto *other = new QPushButton(QStringLiteral("Wybierz inną datę"), this);
    choices->addWidget(today);
    choices->addWidget(tomorrow);
    choices->addWidget(other);
    choices->addStretch();
    layout->addLayout(choices);

    // The order in which pages are added is their meaning elsewhere: 0 is the busy bar, 1 a single
    // sentence, 2 the list of panels. reload, showList and shownTexts use these numbers directly.
    m_states = new QStackedWidget(this);
    auto *busy = new QProgressBar(m_states);
    busy->setRange(0, 0);
    m_states->addWidget(busy);
    m_empty = new QLabel(m_states);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_states->addWidget(m_empty);
    auto *scroll = new QScrollArea(m_states);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    m_panels = new QVBoxLayout(list);
    m_panels->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(list);
    m_states->addWidget(scroll);
    layout->addWidget(m_states, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch();
    auto *close = new QPushButton(QStringLiteral("Zamknij"), this);
    footer->addWidget(close);
    layout->addLayout(footer);

    connect(today, &QPushButton::clicked, this, [this] { (void)selectDay(QDate::currentDate()); });
    connect(tomorrow, &QPushButton::clicked, this, [this] { (void)selectDay(QDate::currentDate().addDays(1)); });
    connect(other, &QPushButton::clicked, this, [this] {
        // The picker answers later, when the dialog may be gone. An answer without a date leaves
        // the day as it is.
        QPointer<DailyRemindersBatchDialog> self(this);
        showDatePickerDialog(this, QStringLiteral("Wybierz dzień"), QDate(2020, 1, 1), QDate(2040, 1, 1), m_day)
            .then(this, [self](const std::optional<QDate> &picked) {
                if (self && picked)
                    (void)self->selectDay(*picked);
            });
    });
    connect(close, &QPushButton::clicked, this, [this] { closeHostingDialog(this); });
    (void)reload();
}

QFuture<void> DailyRemindersBatchDialog::selectDay(const QDate &day)
{
    m_day = day;
    return reload();
}

QFuture<void> DailyRemindersBatchDialog::reload()
{
    m_dayLabel->setText(polishLongDate(m_day));
    // Numbers each reload so that a slow earlier read cannot overwrite a later one. If day A
    // starts as run 1 and day B as run 2, A's answer finds m_run at 2 and is dropped. The number
    // also rises when no parish is set, which discards a read still under way.
    const quint64 run = ++m_run;
    QPointer<DailyRemindersBatchDialog> self(this);
    const auto &parish = currentParishProvider(m_c).state();
    if (!parish) {
        // Reminders need the parish's name and address: without one there is nothing to send.
        m_items.clear();
        m_empty->setText(QStringLiteral("Brak konfiguracji parafii."));
        m_states->setCurrentIndex(1);
        co_return;
    }
    m_states->setCurrentIndex(0);
    // Copied because `parish` refers to the provider's own state, while the query runs later and
    // must not depend on it.
    const QString parishId = parish->id;
    const QDateTime from = startOfLocalDay(m_day);
    const QDateTime to = endOfLocalDay(m_day);
    QList<Intention> found;
    try {
        // The query captures values only, nothing of the dialog, so it can finish after the dialog
        // is closed. Both bounds are inclusive, and deleted intentions are left out.
        QFuture<QList<Intention>> reading = appDatabaseProvider(m_c).submit([parishId, from, to](db::Connection &c) {
            static const db::IntentionsTable table;
            QList<Intention> out;
            for (const db::Intention &row : c.select(table, {QStringLiteral("parish_id = ? AND intention_date >= ? AND intention_date <= ? AND is_deleted = 0"),
                                                             {parishId, from, to}},
                                                     QStringLiteral("time ASC")))
                out << Intention::fromRow(row);
            return out;
        });
        found = co_await reading;
    } catch (...) {
        // A failed read shows as an empty day.
        found.clear();
    }
    // From here on members are reached through `self`, as the dialog may have been destroyed
    // during the wait.
    if (!self || run != self->m_run)
        co_return;
    self->m_items = found;
    self->showList();
}

void DailyRemindersBatchDialog::showList()
{
    // Deleting a layout item does not delete its widget, so both are deleted. The stretch at the
    // end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_panels->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_items.isEmpty()) {
        m_empty->setText(QStringLiteral("Brak intencji mszalnych na wybrany dzień."));
        m_states->setCurrentIndex(1);
        return;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        const Intention &it = m_items[i];
        auto *panel = new QFrame;
        panel->setFrameShape(QFrame::StyledPanel);
        auto *pl = new QHBoxLayout(panel);
        const QString time = it.time.value_or(QString());
        auto *badge = new QLabel(time.isEmpty() ? QStringLiteral("—") : time, panel);
        badge->setStyleSheet(QStringLiteral("background: #102C57; color: white; border-radius: 6px; padding: 4px 8px; font-weight: 700;"));
        auto *texts = new QVBoxLayout;
        auto *description = new QLabel(it.description, panel);
        description->setWordWrap(true);
        auto *orderer = new QLabel(QStringLiteral("Zamawiający: ") + (it.orderedBy.isEmpty() ? QStringLiteral("Parafianin") : it.orderedBy), panel);
        orderer->setStyleSheet(QStringLiteral("color: #616161;"));
        texts->addWidget(description);
        texts->addWidget(orderer);
        auto *copy = new QToolButton(panel);
        copy->setText(QStringLiteral("⧉"));
        copy->setToolTip(QStringLiteral("Kopiuj SMS"));
        auto *send = new QToolButton(panel);
        send->setText(QStringLiteral("✉"));
        send->setToolTip(QStringLiteral("Wyślij przypomnienie"));
        pl->addWidget(badge, 0, Qt::AlignTop);
        pl->addLayout(texts, 1);
        pl->addWidget(copy);
        pl->addWidget(send);
        // The button remembers a position in m_items, not the intention. That holds because the
        // panels are rebuilt whenever the list is filled, and both actions check the range again
        // before using it.
        connect(copy, &QToolButton::clicked, this, [this, i] { (void)copyReminder(i); });
        connect(send, &QToolButton::clicked, this, [this, i] { (void)sendReminder(i); });
        m_panels->addWidget(panel);
    }
    m_panels->addStretch();
    m_states->setCurrentIndex(2);
}

QStringList DailyRemindersBatchDialog::shownTexts() const
{
    if (m_states->currentIndex() == 1)
        return {m_empty->text()};
    QStringList out;
    // Gives one text per panel in the form "07:00|description|Zamawiający: name". The trailing
    // stretch has no widget and is passed over.
    for (int i = 0; i < m_panels->count(); ++i)
        if (QWidget *w = m_panels->itemAt(i)->widget()) {
            QStringList parts;
            for (QLabel *l : w->findChildren<QLabel *>())
                parts << l->text();
            out << parts.join(QLatin1Char('|'));
        }
    return out;
}

void DailyRemindersBatchDialog::message(const QString &text)
{
    m_lastMessage = text;
    showInfoSuccess(this, m_c, text);
}

QFuture<void> DailyRemindersBatchDialog::copyReminder(int index)
{
    const auto &parish = currentParishProvider(m_c).state();
    if (!parish || index < 0 || index >= m_items.size())
        co_return;
    QPointer<DailyRemindersBatchDialog> self(this);
    // Taken as a copy since another day may replace m_items while the clipboard call is awaited;
    // the message must still name the right person.
    const Intention it = m_items[index];
    QFuture<void> copying = IntentionNotificationService::copyToClipboard(IntentionNotificationService::generateReminderSms(it, *parish));
    co_await copying;
    if (self)
        self->message(QStringLiteral("Skopiowano SMS dla: ") + it.orderedBy);
}

QFuture<void> DailyRemindersBatchDialog::sendReminder(int index)
{
    const auto &parish = currentParishProvider(m_c).state();
    if (!parish || index < 0 || index >= m_items.size())
        co_return;
    QPointer<DailyRemindersBatchDialog> self(this);
    // The text is made before the first wait, so the fallback copy below has the same words even
    // if the list has changed by then.
    const QString text = IntentionNotificationService::generateReminderSms(m_items[index], *parish);
    // No recipient: the SMS program opens with the text for the user to address.
    QFuture<bool> opening = IntentionNotificationService::launchSms(text, QString());
    const bool opened = co_await opening;
    // If the SMS program opened, nothing more is said. Otherwise the text goes to the clipboard,
    // and the user is told so.
    if (opened || !self)
        co_return;
    QFuture<void> copying = IntentionNotificationService::copyToClipboard(text);
    co_await copying;
    if (self)
        self->message(QStringLiteral("Skopiowano treść SMS do schowka."));
}

void showDailyRemindersBatchDialog(QWidget *parent, ProviderContainer &container, const QDateTime &initialDay)
{
    auto *dialog = new AppDialog(QStringLiteral("🔔 Powiadomienia i Przypomnienia na Dzień"),
                                 new DailyRemindersBatchDialog(container, initialDay), {}, 620, 640);
    (void)showModal(parent, dialog);
}

} // namespace intentions
