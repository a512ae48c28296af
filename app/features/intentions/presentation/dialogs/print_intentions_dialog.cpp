/*
 * Lets the user choose a period, reads its intentions and turns them into a PDF shown in the
 * preview. The row buttons and the two calendars end in setPeriod() or setCustomRange(), which
 * store the key and the range and then call refresh() to redraw the rows from them. print() works
 * on a copy of that range, in a coroutine that can outlive the dialog. Hence it checks a QPointer
 * after each wait and reports through the container, not through the widget.
 */
#include "features/intentions/presentation/dialogs/print_intentions_dialog.h"

#include "base/error/error_guard.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_form_fields.h"
#include "features/intentions/domain/entities/intentions_list_data.h"
#include "features/intentions/presentation/dialogs/intention_print_support.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/services/intentions_list_pdf_generator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace intentions {

// The order matters at both ends: m_changeDates must exist before the loop places it in the custom
// row, and setPeriod() comes last because refresh() touches the rows, that button and the range
// label.
PrintIntentionsDialog::PrintIntentionsDialog(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_c(container)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *lead = new QLabel(QStringLiteral("Wybierz okres do wygenerowania zestawienia intencji (PDF / Wydruk)"), this);
    lead->setWordWrap(true);
    layout->addWidget(lead);
    auto *caption = new QLabel(QStringLiteral("Zakres czasowy intencji"), this);
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(caption);

    const QList<std::tuple<QString, QString, QString>> rows{
        {QStringLiteral("current_week"), QStringLiteral("📅"), QStringLiteral("Bieżący tydzień")},
        {QStringLiteral("next_week"), QStringLiteral("⏭"), QStringLiteral("Przyszły tydzień")},
        {QStringLiteral("current_month"), QStringLiteral("🗓"), QStringLiteral("Bieżący miesiąc")},
        {QStringLiteral("custom"), QStringLiteral("↔"), QStringLiteral("Zakres niestandardowy")},
    };
    m_changeDates = new QPushButton(QStringLiteral("Zmień daty"), this);
    for (const auto &[key, icon, label] : rows) {
        auto *line = new QHBoxLayout;
        auto *b = new QPushButton(icon + QStringLiteral("  ") + label, this);
        b->setCheckable(true);
        // The bare label is kept as a property because refresh() rewrites the button text with a
        // marker in front; building on text() instead would add one more marker at each refresh.
        b->setProperty("periodLabel", QString(icon + QStringLiteral("  ") + label));
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px; border: 1px solid #E0E0E0; border-radius: 10px; }"
                                        "QPushButton:checked { font-weight: 700; border: 2px solid #102C57; }"));
        m_rows.insert(key, b);
        line->addWidget(b, 1);
        if (key == QLatin1String("custom"))
            line->addWidget(m_changeDates);
        layout->addLayout(line);
        // The init-capture copies the key into the lambda, which runs long after the loop and its
        // list are gone.
        connect(b, &QPushButton::clicked, this, [this, key = key] { setPeriod(key); });
    }
    m_rangeLabel = new QLabel(this);
    m_rangeLabel->setStyleSheet(QStringLiteral("background: rgba(16,44,87,0.06); padding: 8px; border-radius: 8px;"));
    layout->addWidget(m_rangeLabel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setFlat(true);
    m_generate = new QPushButton(QStringLiteral("📄 Generuj zestawienie PDF"), this);
    m_generate->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_generate);
    layout->addLayout(buttons);

    connect(m_changeDates, &QPushButton::clicked, this, &PrintIntentionsDialog::selectCustomRange);
    connect(cancel, &QPushButton::clicked, this, [this] { m_closed = closeHostingDialog(this) || true; });
    connect(m_generate, &QPushButton::clicked, this, [this] { (void)print(); });
    setPeriod(QStringLiteral("current_week"));
}

// Hands printPeriod() the days of the present range, whichever row they came from, so that
// choosing the custom row has dates to start with. Without a range yet, as on the call from the
// constructor, it passes none.
void PrintIntentionsDialog::setPeriod(const QString &key)
{
    std::optional<std::pair<QDate, QDate>> custom;
    if (m_range)
        custom = std::pair{m_range->first.date(), m_range->second.date()};
    m_range = printPeriod(key, QDate::currentDate(), custom);
    m_period = key;
    refresh();
}

// Takes the two days in either order: 20 March and 12 March give the range 12 to 20 March.
void PrintIntentionsDialog::setCustomRange(const QDate &first, const QDate &last)
{
    m_range = printPeriod(QStringLiteral("custom"), QDate::currentDate(), std::pair{std::min(first, last), std::max(first, last)});
    m_period = QStringLiteral("custom");
    refresh();
}

void PrintIntentionsDialog::selectCustomRange()
{
    // Two calendars in turn: the first day, then the last (not before the first).
    QPointer<PrintIntentionsDialog> self(this);
    // Both calendars open on the range in use. The values are read now, since the answers arrive
    // later.
    const QDate from = m_range ? m_range->first.date() : QDate::currentDate();
    const QDate to = m_range ? m_range->second.date() : QDate::currentDate();
    showDatePickerDialog(this, QStringLiteral("Początek zakresu"), QDate(2020, 1, 1), QDate(2030, 1, 1), from)
        .then(this, [self, to](const std::optional<QDate> &first) {
            // Dismissing either calendar leaves the former period and range untouched, because
            // setCustomRange() is called only once both days are known.
            if (!self || !first)
                return;
            const QDate start = *first;
            // The second calendar starts at the chosen first day, and its preselected day may not
            // lie before that. With an old end of 12 May and a new start of 20 May it opens on 20
            // May; with a start of 5 May it stays on 12 May.
            showDatePickerDialog(self, QStringLiteral("Koniec zakresu"), start, QDate(2030, 1, 1), std::max(start, to))
                .then(self, [self, start](const std::optional<QDate> &last) {
                    if (self && last)
                        self->setCustomRange(start, *last);
                });
        });
}

// Redraws everything from m_period and m_range, so call it after changing either.
void PrintIntentionsDialog::refresh()
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        const bool on = it.key() == m_period;
        // A click toggles a checkable button by itself. Setting the state here keeps the chosen
        // row checked when it is clicked again, and clears the others, which share no button
        // group.
        it.value()->setChecked(on);
        it.value()->setText((on ? QStringLiteral("◉  ") : QStringLiteral("○  ")) + it.value()->property("periodLabel").toString());
    }
    m_changeDates->setVisible(m_period == QLatin1String("custom"));
    m_rangeLabel->setVisible(m_range.has_value());
    if (m_range)
        m_rangeLabel->setText(QStringLiteral("Wybrany okres: ") + m_range->first.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" – ") +
                              m_range->second.toString(QStringLiteral("dd.MM.yyyy")));
}

void PrintIntentionsDialog::setGenerating(bool on)
{
    m_generating = on;
    m_generate->setEnabled(!on);
    m_generate->setText(on ? QStringLiteral("⏳ Generowanie...") : QStringLiteral("📄 Generuj zestawienie PDF"));
}

// Returns at once without a range or while a run is in progress. The busy flag is set before the
// first wait, so a second click cannot start a parallel run.
QFuture<void> PrintIntentionsDialog::print()
{
    if (!m_range || m_generating)
        co_return;
    setGenerating(true);
    QPointer<PrintIntentionsDialog> self(this);
    // The pointer and the copied range live in the coroutine frame: after a wait the dialog may be
    // gone, or another period may have been chosen. The container must outlive the run.
    ProviderContainer *c = &m_c;
    const auto range = *m_range;
    std::optional<QString> error;
    try {
        QFuture<Result<QList<Intention>>> reading = intentionRepositoryProvider(*c)->getIntentionsInRange(range.first, range.second);
        const Result<QList<Intention>> read = co_await reading;
        // Closing the dialog during the read ends the run silently: no message and no PDF.
        if (!self)
            co_return;
        if (!read) {
            // A failed read and an empty period only show a message; the dialog stays open for
            // another choice.
            snackBarMessengerProvider(*c).show(QStringLiteral("Błąd pobierania intencji: ") + read.error().message());
        } else if (read->isEmpty()) {
            snackBarMessengerProvider(*c).show(QStringLiteral("Brak intencji w wybranym okresie"));
        } else {
            const std::optional<ParishConfiguration> parish = printParish(*c);
            IntentionsListData data;
            data.startDate = range.first;
            data.endDate = range.second;
            // Without a parish the list is still made, with a general heading and an empty
            // diocese.
            data.parishName = parish ? parish->name : QStringLiteral("Parafia");
            data.diocese = parish ? parish->diocese.value_or(QString()) : QString();
            for (const Intention &i : *read)
                data.items << IntentionItemData::from(i);
            data.generatedAt = QDateTime::currentDateTime();
            // The list opens in the preview, which offers printing and saving: no save dialog first.
            PdfGeneratorNotifier &holder = pdfGeneratorNotifierProvider(*c);
            holder.enablePreviewMode();
            QFuture<void> building = IntentionsListPdfGenerator::generateIntentionsListPdf(holder, parish, data);
            co_await building;
            // If the dialog was closed while the PDF was being built, the preview is not opened.
            if (self) {
                self->m_closed = true;
                closeHostingDialog(self);
                // The preview opens from the event loop after a short delay, once this function
                // has gone on. The lambda holds the container and not the dialog, which may no
                // longer exist by then.
                QTimer::singleShot(50, [c] { openPdfPreview(*c); });
            }
        }
    } catch (...) {
        error = describeException(std::current_exception());
    }
    // Errors thrown by the read or the build are reported even if the dialog has gone; only the
    // button's reset needs it.
    if (error)
        snackBarMessengerProvider(*c).show(QStringLiteral("Błąd generowania: ") + *error);
    if (self)
        self->setGenerating(false);
}

// Wraps the form in a titled dialog and shows it. The result is dropped, since the form does its
// own reporting and needs no answer.
void showPrintIntentionsDialog(QWidget *parent, ProviderContainer &container)
{
    auto *dialog = new AppDialog(QStringLiteral("📅 Drukuj intencje mszalne"), new PrintIntentionsDialog(container), {}, 540);
    dialog->closeButton()->setToolTip(QStringLiteral("Zamknij"));
    (void)showModal(parent, dialog);
}

} // namespace intentions
