/*
 * Guides the office through planning, saving and printing a series of thirty Masses. The form's
 * values go to the scheduler in generate, its plan is kept in m_schedule and drawn by
 * rebuildSchedule, single days can be changed there, and save writes that same list before print
 * makes a card from it. m_step, m_busy and m_saved decide what is shown, and showStep alone turns
 * them into pages and buttons. Answers that arrive later check that the wizard still exists before
 * they touch it.
 */
#include "features/intentions/presentation/dialogs/gregorian_series_wizard_dialog.h"

#include "base/error/error_guard.h"
#include "core/providers/current_parish_provider.h"
#include "base/async/future_utils.h"
#include "base/utils/money_format.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_form_fields.h"
#include "features/intentions/data/datasources/gregorian_series_scheduler.h"
#include "features/intentions/presentation/dialogs/intention_print_support.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/intentions/presentation/services/intention_date_texts.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/services/gregorian_schedule_pdf_generator.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace intentions {

namespace {


// Starts hidden; generate gives it its text and shows it when the field above it is blank.
QLabel *fieldError(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: #C62828; font-size: 12px;"));
    l->hide();
    return l;
}

// A priest with no title, or a blank one, is listed as "ks.". The entry is more than a label: the
// combo's handler stores it as m_priestName, which goes to the scheduler and onto the printed
// card.
QString priestEntry(const Priest &p)
{
    const QString title = p.title.value_or(QString()).trimmed();
    return (title.isEmpty() ? QStringLiteral("ks.") : title) + QLatin1Char(' ') + p.firstName + QLatin1Char(' ') + p.lastName;
}

// The Mass time of one day, in its own small dialog.
class DayTimeDialog : public QWidget {
public:
    DayTimeDialog(const QString &time, QWidget *parent = nullptr) : QWidget(parent)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Godzina Mszy (HH:mm)"), this));
        field = new QLineEdit(time, this);
        l->addWidget(field);
    }
    // Public so that editDay can read the typed time at the moment the dialog is confirmed. It is
    // a child of this widget and dies with it.
    QLineEdit *field;
};

} // namespace

// Builds all pages up front, then wires the buttons and fills in the first values. Without a given
// start the series begins 24 hours from now.
GregorianSeriesWizardDialog::GregorianSeriesWizardDialog(ProviderContainer &container, std::optional<QDateTime> startDate,
                                                         QWidget *parent)
    : QWidget(parent), m_c(container)
{
    const QDateTime now = QDateTime::currentDateTime();
    m_start = startDate.value_or(now.addSecs(24 * 3600));
    // Gives ids of the form GREG-2030-1A2B3C: the current year and the first six hex digits of a
    // random UUID. It is made once per wizard, so a repeated save after an error, the summary and
    // each printed card all bear the same id.
    m_seriesId = QStringLiteral("GREG-") + QString::number(now.date().year()) + QLatin1Char('-') +
                 QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toUpper();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *lead = new QLabel(QStringLiteral("Automatyczny podział i harmonogramowanie 30 kolejnych dni (Dekret 1967 r.)"), this);
    lead->setWordWrap(true);
    lead->setStyleSheet(QStringLiteral("color: #616161;"));
    layout->addWidget(lead);

    auto *steps = new QHBoxLayout;
    for (const QString &s : {QStringLiteral("1. Dane serii"), QStringLiteral("2. Harmonogram 30 dni"), QStringLiteral("3. Zapis i Karta PDF")}) {
        auto *label = new QLabel(s, this);
        m_stepLabels << label;
        steps->addWidget(label, 1);
    }
    layout->addLayout(steps);

    // Pages 0 to 2 line up with m_step, and the busy page added last is number 3. showStep picks
    // pages by these numbers, so a new page cannot be put in between without changing it.
    m_pages = new QStackedWidget(this);
    auto *form = new QWidget;
    buildForm(form);
    m_pages->addWidget(form);

    auto *schedulePage = new QWidget;
    auto *sl = new QVBoxLayout(schedulePage);
    sl->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    m_scheduleTitle = new QLabel(schedulePage);
    m_scheduleTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_collisions = new QLabel(schedulePage);
    head->addWidget(m_scheduleTitle, 1);
    head->addWidget(m_collisions);
    sl->addLayout(head);
    auto *scroll = new QScrollArea(schedulePage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *rows = new QWidget;
    m_dayRows = new QVBoxLayout(rows);
    m_dayRows->setContentsMargins(0, 0, 0, 0);
    m_dayRows->setSpacing(4);
    scroll->setWidget(rows);
    sl->addWidget(scroll, 1);
    m_pages->addWidget(schedulePage);

    auto *summary = new QWidget;
    auto *su = new QVBoxLayout(summary);
    auto *tick = new QLabel(QStringLiteral("✔"), summary);
    tick->setAlignment(Qt::AlignCenter);
    tick->setStyleSheet(QStringLiteral("font-size: 48px; color: #2E7D32;"));
    auto *done = new QLabel(QStringLiteral("Utworzono 30 mszy gregoriańskich"), summary);
    done->setAlignment(Qt::AlignCenter);
    done->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    m_summaryName = new QLabel(summary);
    m_summaryPeriod = new QLabel(summary);
    m_summaryId = new QLabel(summary);
    auto *printAgain = new QPushButton(QStringLiteral("Drukuj kartę PDF"), summary);
    su->addWidget(tick);
    su->addWidget(done);
    for (QLabel *l : {m_summaryName, m_summaryPeriod, m_summaryId}) {
        l->setAlignment(Qt::AlignCenter);
        su->addWidget(l);
    }
    su->addWidget(printAgain, 0, Qt::AlignCenter);
    su->addStretch();
    m_pages->addWidget(summary);

    auto *busy = new QWidget;
    auto *bl = new QVBoxLayout(busy);
    auto *bar = new QProgressBar(busy);
    bar->setRange(0, 0);
    bl->addStretch();
    bl->addWidget(bar);
    bl->addStretch();
    m_pages->addWidget(busy);
    layout->addWidget(m_pages, 1);

    // Sits below the pages rather than on one of them, so a message stays in view when the step
    // changes or the busy page comes up.
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);

    auto *bottom = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("Wstecz"), this);
    m_back->setFlat(true);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_cancel->setFlat(true);
    m_action = new QPushButton(this);
    m_action->setDefault(true);
    bottom->addWidget(m_back);
    bottom->addStretch();
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_action);
    layout->addLayout(bottom);

    connect(m_back, &QPushButton::clicked, this, &GregorianSeriesWizardDialog::back);
    connect(m_cancel, &QPushButton::clicked, this, &GregorianSeriesWizardDialog::closeWizard);
    connect(printAgain, &QPushButton::clicked, this, [this] { (void)print(); });
    // One button serves all steps: it plans on the form, saves on the schedule and prints on the
    // summary. Its caption is set from the same m_step in showStep, and the two have to agree.
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (m_step == 0)
            (void)generate();
        else if (m_step == 1)
            (void)save();
        else
            (void)print();
    });
    // These calls need the finished widgets: loadPriests fills the combo, setStartDate writes the
    // two date labels and starts reading the parish's Mass times, and showStep sets the pages and
    // the bottom buttons.
    loadPriests();
    setStartDate(m_start.date());
    showStep();
}

void GregorianSeriesWizardDialog::buildForm(QWidget *page)
{
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto add = [&](const QString &label, QWidget *w) {
        auto *caption = new QLabel(label, page);
        caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
        l->addWidget(caption);
        l->addWidget(w);
    };
    m_deceased = new QLineEdit(page);
    m_deceased->setPlaceholderText(QStringLiteral("np. Jan Kowalski"));
    add(QStringLiteral("Imię i Nazwisko Zmarłego *"), m_deceased);
    m_deceasedError = fieldError(page);
    l->addWidget(m_deceasedError);
    m_orderedBy = new QLineEdit(page);
    m_orderedBy->setPlaceholderText(QStringLiteral("np. Żona z dziećmi"));
    add(QStringLiteral("Zamawiający *"), m_orderedBy);
    m_orderedByError = fieldError(page);
    l->addWidget(m_orderedByError);

    auto *panel = new QFrame(page);
    panel->setStyleSheet(QStringLiteral("QFrame { background: rgba(16,44,87,0.06); border-radius: 10px; }"));
    auto *pl = new QHBoxLayout(panel);
    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("Data rozpoczęcia serii (Dzień 1/30):"), panel));
    m_startLabel = new QLabel(panel);
    m_startLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(m_startLabel);
    m_endLabel = new QLabel(panel);
    texts->addWidget(m_endLabel);
    pl->addLayout(texts, 1);
    auto *change = new QPushButton(QStringLiteral("Zmień datę"), panel);
    pl->addWidget(change);
    l->addWidget(panel);
    connect(change, &QPushButton::clicked, this, [this] {
        // The date picker answers later, so the wizard is held by a guarded pointer. When no date
        // comes back, the start stays as it was.
        QPointer<GregorianSeriesWizardDialog> self(this);
        showDatePickerDialog(this, QStringLiteral("Data rozpoczęcia serii"), QDate(2020, 1, 1), QDate(2035, 1, 1), m_start.date())
            .then(this, [self](const std::optional<QDate> &picked) {
                if (self && picked)
                    self->setStartDate(*picked);
            });
    });

    auto *times = new QHBoxLayout;
    auto *wd = new QVBoxLayout;
    wd->addWidget(new QLabel(QStringLiteral("Godzina w Dni Powszednie *"), page));
    m_weekdayTime = new QLineEdit(QStringLiteral("07:00"), page);
    m_weekdayTime->setPlaceholderText(QStringLiteral("np. 07:00"));
    wd->addWidget(m_weekdayTime);
    auto *su = new QVBoxLayout;
    su->addWidget(new QLabel(QStringLiteral("Godzina w Niedziele i Święta *"), page));
    m_sundayTime = new QLineEdit(QStringLiteral("08:00"), page);
    m_sundayTime->setPlaceholderText(QStringLiteral("np. 08:00"));
    su->addWidget(m_sundayTime);
    // textEdited reports typing by the user but not setText. That is what lets loadScheduleTimes
    // fill these fields without marking them as typed, while a single keystroke in either one
    // stops later fills of both.
    for (QLineEdit *field : {m_weekdayTime, m_sundayTime})
        connect(field, &QLineEdit::textEdited, this, [this] { m_timesTyped = true; });
    times->addLayout(wd);
    times->addLayout(su);
    l->addLayout(times);

    m_priest = new QComboBox(page);
    m_priestLoading = new QProgressBar(page);
    m_priestLoading->setRange(0, 0);
    m_priestLoading->setMaximumHeight(4);
    m_priestLoading->setTextVisible(false);
    auto *priestCaption = new QLabel(QStringLiteral("Główny Celebrans (Opcjonalnie)"), page);
    priestCaption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    l->addWidget(priestCaption);
    l->addWidget(m_priestLoading);
    l->addWidget(m_priest);
    // The first entry means any priest and carries no id, so choosing it clears both id and name.
    // Otherwise the two are set together, and the scheduler receives a matching pair.
    connect(m_priest, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant id = m_priest->itemData(index);
        if (index <= 0 || !id.isValid()) {
            m_priestId.reset();
            m_priestName.reset();
        } else {
            m_priestId = id.toString();
            m_priestName = m_priest->itemText(index);
        }
    });

    // The amount stays plain text here and is read only in save, so a wrong one does not hold up
    // the planning.
    m_offering = new QLineEdit(QStringLiteral("1500.00"), page);
    m_offering->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    add(QStringLiteral("Suma ofiar (PLN)"), m_offering);
    m_paid = new QCheckBox(QStringLiteral("Ofiara za całą serię została opłacona (stypendium przyjęte)"), page);
    l->addWidget(m_paid);
    l->addStretch();
}

// Fills the combo now and again on each change of the provider, so priests that arrive after the
// wizard has opened still appear. While they load, the thin bar stands in for the combo; after an
// error neither is shown.
void GregorianSeriesWizardDialog::loadPriests()
{
    auto &priests = priestsListProvider(m_c);
    auto fill = [this, &priests] {
        m_priestLoading->setVisible(priests.isLoading());
        m_priest->setVisible(!priests.isLoading() && !priests.error());
        // The choice is remembered by id because positions can shift between fills. The signal
        // blocker keeps clear() from reaching the combo's handler, which would reset m_priestId;
        // so the choice survives a refill with an empty list and is selected again once its entry
        // is back.
        const QString kept = m_priestId.value_or(QString());
        QSignalBlocker block(m_priest);
        m_priest->clear();
        m_priest->addItem(QStringLiteral("— Dowolny kapłan / wg grafiku —"));
        for (const Priest &p : priests.value().value_or(QList<Priest>()))
            m_priest->addItem(priestEntry(p), p.id);
        const int at = kept.isEmpty() ? 0 : m_priest->findData(kept);
        m_priest->setCurrentIndex(std::max(0, at));
    };
    connect(&priests, &AsyncValueBase::changed, this, fill);
    fill();
}

// Keeps the time of day and replaces only the date. The first day counts as day 1, so the last is
// 29 days later: a series starting on 1 March ends on 30 March. The Mass times are looked up anew,
// as they are asked for by start date.
void GregorianSeriesWizardDialog::setStartDate(const QDate &date)
{
    m_start = QDateTime(date, m_start.time());
    m_startLabel->setText(polishDateWithWeekday(date));
    m_endLabel->setText(QStringLiteral("Zakończenie (Dzień 30/30): ") + polishDateWithWeekday(date.addDays(29)));
    loadScheduleTimes();
}

// Replaces the preset times with those the scheduler reports for the parish and start date.
// Nothing is asked without a parish id or once a time has been typed. A time absent from the
// answer leaves its field alone, and a failed read leaves both.
void GregorianSeriesWizardDialog::loadScheduleTimes()
{
    const std::optional<ParishConfiguration> &parish = currentParishProvider(m_c).state();
    if (!parish || parish->id.isEmpty() || m_timesTyped)
        return;
    QFuture<GregorianSeriesScheduler::ScheduleTimes> reading;
    try {
        reading = gregorianSeriesSchedulerProvider(m_c).scheduleTimes(parish->id, m_start);
    } catch (...) {
        return; // the fields keep their times
    }
    const int run = ++m_timesRuns;
    QPointer<GregorianSeriesWizardDialog> self(this);
    finishedHere(reading).then(this, [self, run](QFuture<GregorianSeriesScheduler::ScheduleTimes> done) {
        if (!self || run != self->m_timesRuns)
            return;
        self->m_timesRuns = 0;
        GregorianSeriesScheduler::ScheduleTimes times;
        try {
            times = done.result();
        } catch (...) {
            return;
        }
        // What the office typed meanwhile stays.
        if (self->m_timesTyped)
            return;
        if (times.weekday)
            self->m_weekdayTime->setText(*times.weekday);
        if (times.sunday)
            self->m_sundayTime->setText(*times.sunday);
    });
}

void GregorianSeriesWizardDialog::showStep()
{
    // Once the series is saved all steps count as done, the last one included, so none is drawn as
    // current.
    for (int i = 0; i < m_stepLabels.size(); ++i) {
        const bool done = i < m_step || m_saved;
        const bool current = i == m_step && !m_saved;
        // The old tick is taken off before a new one may be put on; otherwise repeated calls would
        // pile up ticks in front of the text.
        m_stepLabels[i]->setText((done ? QStringLiteral("✓ ") : QString()) + m_stepLabels[i]->text().remove(QStringLiteral("✓ ")));
        m_stepLabels[i]->setStyleSheet(done      ? QStringLiteral("color: #2E7D32; font-weight: 700; border-bottom: 2px solid #2E7D32;")
                                       : current ? QStringLiteral("color: #102C57; font-weight: 700; border-bottom: 2px solid #102C57;")
                                                 : QStringLiteral("color: #9E9E9E; border-bottom: 2px solid #E0E0E0;"));
    }
    // The busy page covers whichever step is active without changing m_step, so the same step
    // returns when the work fails.
    m_pages->setCurrentIndex(m_busy ? 3 : m_step);
    m_back->setVisible(m_step == 1 && !m_saved);
    m_cancel->setText(m_saved ? QStringLiteral("Zamknij") : QStringLiteral("Anuluj"));
    m_action->setText(m_step == 0 ? QStringLiteral("Dalej (Generuj 30 dni)")
                      : m_step == 1 ? QStringLiteral("Zapisz serię")
                                    : QStringLiteral("Drukuj kartę PDF"));
    m_action->setStyleSheet(m_step == 1 ? QStringLiteral("background: #2E7D32; color: white;") : QString());
    m_action->setEnabled(!m_busy);
}

// Also serves as the redraw at the end of work: generate and save first set m_step and m_saved,
// and setBusy(false) then shows the result.
void GregorianSeriesWizardDialog::setBusy(bool on)
{
    m_busy = on;
    showStep();
}

void GregorianSeriesWizardDialog::message(const QString &text, bool error)
{
    m_lastMessage = text;
    m_message->setText(text);
    m_message->setStyleSheet(error ? QStringLiteral("color: white; background: #C62828; padding: 6px; border-radius: 6px;")
                                   : QStringLiteral("color: white; background: #2E7D32; padding: 6px; border-radius: 6px;"));
    m_message->show();
    // Only good news fades, after four seconds; an error stays until another message replaces it.
    // The timer compares texts so that it does not hide a different message that has come up in
    // the meantime.
    if (!error) {
        QPointer<QLabel> label(m_message);
        QTimer::singleShot(4000, m_message, [label, text] {
            if (label && label->text() == text)
                label->hide();
        });
    }
}

// Works only from an unsaved schedule, so a saved series cannot be planned again from the same
// wizard. The plan itself is kept, but the next generate replaces it, together with any times
// changed by hand.
void GregorianSeriesWizardDialog::back()
{
    if (m_step != 1 || m_saved)
        return;
    m_step = 0;
    showStep();
}

// Plans the thirty days from the form and moves on to the schedule. Without a parish, during other
// work or with a blank required field, it does nothing more and returns a finished future, so
// callers can wait on it in each case.
QFuture<void> GregorianSeriesWizardDialog::generate()
{
    const std::optional<ParishConfiguration> &parish = currentParishProvider(m_c).state();
    if (!parish || m_busy)
        return QtFuture::makeReadyFuture();
    // Both fields are checked before returning, so one click marks everything that is blank.
    // Spaces alone count as blank.
    const bool noName = m_deceased->text().trimmed().isEmpty();
    const bool noOrderer = m_orderedBy->text().trimmed().isEmpty();
    m_deceasedError->setText(QStringLiteral("Podaj dane zmarłego"));
    m_deceasedError->setVisible(noName);
    m_orderedByError->setText(QStringLiteral("Podaj zamawiającego"));
    m_orderedByError->setVisible(noOrderer);
    if (noName || noOrderer)
        return QtFuture::makeReadyFuture();
    setBusy(true);
    QFuture<QList<GregorianDayEntry>> planning;
    // Asking the scheduler can throw before there is a future. Turning that into a failed future
    // leaves one place, the continuation below, to report errors and end the busy state.
    try {
        planning = gregorianSeriesSchedulerProvider(m_c).generate30DaysSchedule(
            m_priestId, m_priestName, m_sundayTime->text().trimmed(), m_weekdayTime->text().trimmed(), parish->id, m_start);
    } catch (...) {
        planning = QtFuture::makeExceptionalFuture<QList<GregorianDayEntry>>(std::current_exception());
    }
    QPointer<GregorianSeriesWizardDialog> self(this);
    return finishedHere(planning).then(this, [self](QFuture<QList<GregorianDayEntry>> done) {
        if (!self)
            return;
        // The result is read before anything is assigned, so a failed plan leaves the old schedule
        // and step in place, and the form comes back with the message below it.
        try {
            self->m_schedule = done.result();
            self->m_step = 1;
            self->rebuildSchedule();
        } catch (...) {
            self->message(QStringLiteral("Błąd generowania harmonogramu: ") + describeException(std::current_exception()), true);
        }
        self->setBusy(false);
    });
}

// Draws the whole list anew from m_schedule, after planning and after each changed time. The rows
// hold no data of their own, and the counts in the heading are taken afresh each time.
void GregorianSeriesWizardDialog::rebuildSchedule()
{
    while (QLayoutItem *item = m_dayRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int collisions = 0;
    int outside = 0;
    for (int i = 0; i < m_schedule.size(); ++i) {
        const GregorianDayEntry &d = m_schedule[i];
        // The two marks are independent: a day can have both, and is then counted in both totals.
        collisions += d.hasCollision ? 1 : 0;
        outside += d.isOutsideSchedule ? 1 : 0;
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("day%1").arg(d.dayNumber));
        if (d.isSunday) {
            // A palette tint: a style sheet here would reset the fonts of the row's labels.
            row->setAutoFillBackground(true);
            QPalette tint = row->palette();
            tint.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xE1));
            row->setPalette(tint);
        }
        auto *rl = new QHBoxLayout(row);
        auto *number = new QLabel(QString::number(d.dayNumber), row);
        number->setFixedSize(28, 28);
        number->setAlignment(Qt::AlignCenter);
        number->setStyleSheet(QStringLiteral("border-radius: 14px; color: white; background: %1;").arg(d.isSunday ? "#D97706" : "#102C57"));
        auto *texts = new QVBoxLayout;
        auto *date = new QLabel(polishDateWithWeekday(d.date.date()), row);
        if (d.isSunday) {
            QFont strong = date->font();
            strong.setBold(true);
            date->setFont(strong);
        }
        auto *when = new QLabel(QStringLiteral("Godzina: ") + d.time + QStringLiteral(" · ") + d.priestName.value_or(QStringLiteral("Dowolny kapłan")), row);
        texts->addWidget(date);
        texts->addWidget(when);
        rl->addWidget(number);
        rl->addLayout(texts, 1);
        if (d.hasCollision) {
            auto *warn = new QLabel(QStringLiteral("⚠"), row);
            warn->setStyleSheet(QStringLiteral("color: #C62828; font-size: 16px;"));
            warn->setToolTip(QStringLiteral("Na tę godzinę istnieje już inna intencja w bazie"));
            rl->addWidget(warn);
        }
        if (d.isOutsideSchedule) {
            auto *noMass = new QLabel(QStringLiteral("⚠"), row);
            noMass->setObjectName(QStringLiteral("outsideScheduleMark"));
            noMass->setStyleSheet(QStringLiteral("color: #D97706; font-size: 16px;"));
            // The tooltip tells two cases apart: a day with no Mass at all, and a day whose Masses
            // are at other hours, which are then listed.
            noMass->setToolTip(d.massTimes.isEmpty()
                                   ? QStringLiteral("W tym dniu nie ma Mszy w porządku nabożeństw parafii")
                                   : QStringLiteral("O tej godzinie nie ma Mszy w tym dniu; Msze: ")
                                         + d.massTimes.join(QStringLiteral(", ")));
            rl->addWidget(noMass);
        }
        auto *edit = new QToolButton(row);
        edit->setText(QStringLiteral("✎"));
        edit->setToolTip(QStringLiteral("Zmień godzinę dla tego dnia"));
        // The button passes the position in m_schedule, counted from 0, whereas the row's name and
        // number use dayNumber. Each rebuild makes new buttons, so positions match the list they
        // were drawn from.
        connect(edit, &QToolButton::clicked, this, [this, i] { editDay(i); });
        rl->addWidget(edit);
        m_dayRows->addWidget(row);
    }
    m_dayRows->addStretch();
    m_scheduleTitle->setText(QStringLiteral("Harmonogram 30 Dni (Seria ") + m_seriesId + QLatin1Char(')'));
    if (collisions == 0 && outside == 0) {
        m_collisions->setText(QStringLiteral("Wszystkie 30 terminów wolne"));
        m_collisions->setStyleSheet(QStringLiteral("color: #2E7D32; font-weight: 600;"));
    } else {
        // Only counts above zero are named: 2 collisions and 3 days outside give "2 kolizji
        // godzinowych · 3 dni bez Mszy o tej godzinie".
        QStringList parts;
        if (collisions > 0)
            parts << QString::number(collisions) + QStringLiteral(" kolizji godzinowych");
        if (outside > 0)
            parts << QString::number(outside) + QStringLiteral(" dni bez Mszy o tej godzinie");
        m_collisions->setText(parts.join(QStringLiteral(" · ")));
        m_collisions->setStyleSheet(QStringLiteral("color: #D97706; font-weight: 600;"));
    }
}

void GregorianSeriesWizardDialog::editDay(int index)
{
    if (index < 0 || index >= m_schedule.size())
        return;
    const GregorianDayEntry &d = m_schedule[index];
    auto *content = new DayTimeDialog(d.time);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    auto *ok = new QPushButton(QStringLiteral("Zapisz"));
    auto *dialog = new AppDialog(QStringLiteral("Dzień ") + QString::number(d.dayNumber) + QStringLiteral("/30: ") +
                                     polishDateWithWeekday(d.date.date()),
                                 content, {cancel, ok}, 380);
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { closeHostingDialog(dialog); });
    // The typed text is read before the closing call runs, while the field still exists, and
    // travels as the dialog's result.
    connect(ok, &QPushButton::clicked, dialog, [dialog, content] { closeHostingDialog(dialog, content->field->text().trimmed()); });
    QPointer<GregorianSeriesWizardDialog> self(this);
    showModal(this, dialog).then(this, [self, index](const std::any &result) {
        // The pointer form of any_cast gives null instead of throwing when the result holds no
        // QString, so closing without saving changes nothing. changeDayTime checks the index
        // again, because the plan may have changed meanwhile.
        if (const QString *time = std::any_cast<QString>(&result); self && time)
            self->changeDayTime(index, *time);
    });
}

// Replaces the time of one day in the plan; a blank time or an index outside the plan is ignored.
// The day's date and priest are not asked for again, and the change reaches the database only
// through save.
void GregorianSeriesWizardDialog::changeDayTime(int index, const QString &time)
{
    if (index < 0 || index >= m_schedule.size() || time.trimmed().isEmpty())
        return;
    // The collision mark stays as planned; whether the day has a Mass at the new time is known.
    const bool parishHasSchedule = std::any_of(m_schedule.cbegin(), m_schedule.cend(),
                                               [](const GregorianDayEntry &d) { return !d.massTimes.isEmpty(); });
    // The change is made on a copy, which goes back into the list only after its mark fits the new
    // time. parishHasSchedule becomes true as soon as one planned day has Mass times, so it speaks
    // for the parish and not for this day.
    GregorianDayEntry changed = m_schedule[index].copyWith(time.trimmed());
    changed.isOutsideSchedule = GregorianSeriesScheduler::outsideSchedule(changed, changed.time, parishHasSchedule);
    m_schedule[index] = changed;
    rebuildSchedule();
}

// Writes the plan as it stands, hand-made changes included. The guards stop a second click while
// saving, and after success m_step is 2, so the same series is not written twice from here. After
// a failure the schedule stays open, and another attempt uses the same series id.
QFuture<void> GregorianSeriesWizardDialog::save()
{
    const std::optional<ParishConfiguration> &parish = currentParishProvider(m_c).state();
    if (!parish || m_busy || m_step != 1)
        return QtFuture::makeReadyFuture();
    const AmountReading offering = readAmount(m_offering->text());
    if (!offering.error.isEmpty()) {
        // A total that is no amount saves nothing: thirty intentions at 0 zł are no series.
        message(QStringLiteral("Suma ofiar: ") + offering.error, true);
        return QtFuture::makeReadyFuture();
    }
    const double total = offering.amount.value_or(0);
    setBusy(true);
    QFuture<QStringList> saving;
    try {
        saving = gregorianSeriesSchedulerProvider(m_c).saveGregorianSeries(m_deceased->text().trimmed(), m_paid->isChecked(), QString(),
                                                                           m_orderedBy->text().trimmed(), parish->id, total, m_schedule,
                                                                           m_seriesId);
    } catch (...) {
        saving = QtFuture::makeExceptionalFuture<QStringList>(std::current_exception());
    }
    QPointer<GregorianSeriesWizardDialog> self(this);
    ProviderContainer *c = &m_c;
    return finishedHere(saving).then(this, [self, c](QFuture<QStringList> done) {
        if (!self)
            return;
        try {
            (void)done.result();
            // The calendar on show reloads its month (it is not thrown away under the page).
            if (c->exists(intentionCalendarStateProvider))
                (void)intentionCalendarStateProvider(*c).refreshData();
            // The state is set before the signal goes out, so a listener that asks the wizard
            // finds it already saved. The pages follow only with setBusy(false) at the end.
            self->m_saved = true;
            self->m_step = 2;
            Q_EMIT self->seriesSaved();
            // The period comes from the plan's first and last day; an empty plan falls back to the
            // chosen start and the 29 days after it.
            const QDate first = self->m_schedule.isEmpty() ? self->m_start.date() : self->m_schedule.first().date.date();
            const QDate last = self->m_schedule.isEmpty() ? first.addDays(29) : self->m_schedule.last().date.date();
            self->m_summaryName->setText(QStringLiteral("Intencja: śp. ") + self->m_deceased->text());
            self->m_summaryPeriod->setText(QStringLiteral("Okres: ") + polishShortDate(first) + QStringLiteral(" – ") + polishShortDate(last));
            self->m_summaryId->setText(QStringLiteral("Identyfikator serii: ") + self->m_seriesId);
            self->message(QStringLiteral("Pomyślnie zapisano serię 30 Mszy Gregoriańskich!"), false);
        } catch (...) {
            self->message(QStringLiteral("Błąd zapisu intencji: ") + describeException(std::current_exception()), true);
        }
        self->setBusy(false);
    });
}

// Makes the card in Polish and opens it in the preview. The parish is copied, unlike in the other
// methods, because the generating function keeps it and can run long after this call has returned.
QFuture<void> GregorianSeriesWizardDialog::print()
{
    const std::optional<ParishConfiguration> parish = currentParishProvider(m_c).state();
    if (!parish)
        return QtFuture::makeReadyFuture();
    QPointer<GregorianSeriesWizardDialog> self(this);
    struct Values {
        QString deceased, orderedBy;
        std::optional<QString> priest;
        QList<GregorianDayEntry> days;
        QString seriesId;
    };
    const Values atPrint{m_deceased->text().trimmed(), m_orderedBy->text().trimmed(), m_priestName, m_schedule, m_seriesId};
    // Each generation takes the wizard's values of its moment; once the wizard is closed, those
    // it had when the card was printed.
    auto make = [self, parish, atPrint](const QString &language) -> QFuture<QByteArray> {
        const Values v = self ? Values{self->m_deceased->text().trimmed(), self->m_orderedBy->text().trimmed(), self->m_priestName,
                                       self->m_schedule, self->m_seriesId}
                              : atPrint;
        return GregorianSchedulePdfGenerator::generate(v.deceased, v.orderedBy, *parish, v.priest, v.days, v.seriesId, language);
    };
    // The container is reached by pointer rather than through the wizard, so the continuation uses
    // no wizard member. It must outlive the printing.
    ProviderContainer *c = &m_c;
    const QString id = m_seriesId;
    return make(QStringLiteral("pl")).then(this, [c, make, id](QFuture<QByteArray> done) {
        try {
            // Besides the finished bytes the notifier gets `make` itself, which can produce the
            // card again in another language.
            pdfGeneratorNotifierProvider(*c).setPdfBytes(done.result(), QStringLiteral("Seria: ") + id,
                                                         QStringLiteral("Msze gregoriańskie"), true, make);
            openPdfPreview(*c);
        } catch (...) {
            // A failed card ends the print quietly; the summary stays.
        }
    });
}

// The signal is sent first, while the wizard certainly still exists; closing the host may end its
// life. Both carry whether a series was saved.
void GregorianSeriesWizardDialog::closeWizard()
{
    Q_EMIT finished(m_saved);
    closeHostingDialog(this, m_saved);
}

QFuture<bool> showGregorianSeriesWizard(QWidget *parent, ProviderContainer &container, std::optional<QDateTime> startDate)
{
    auto *wizard = new GregorianSeriesWizardDialog(container, startDate);
    auto *dialog = new AppDialog(QStringLiteral("📅 Kreator Mszy Gregoriańskich"), wizard, {}, 720, 760);
    // However it is closed (buttons, Esc, outside), the answer is whether a series was saved.
    auto saved = std::make_shared<bool>(false);
    // The flag is shared because the wizard may already be deleted when the answer is read.
    // Closing with Esc after a save therefore still gives true, and the result that closeWizard
    // passes to the host is not needed here.
    QObject::connect(wizard, &GregorianSeriesWizardDialog::seriesSaved, wizard, [saved] { *saved = true; });
    return showModal(parent, dialog).then([saved](const std::any &) { return *saved; });
}

} // namespace intentions
