/*
 * Collects the data of a receipt for a series of Masses, generates its PDF and opens the preview.
 * The choices and fields are read when generation starts and copied into one data value, from
 * which the continuation works without the widget. On success the dialog closes first, then the
 * bytes go to the PDF notifier together with a function that can make the receipt again in another
 * language, and the preview opens. On failure the dialog stays open with a message, ready for
 * another try.
 */
#include "features/intentions/presentation/dialogs/print_intention_receipt_dialog.h"

#include "base/error/error_guard.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/money_format.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_form_fields.h"
#include "features/intentions/presentation/dialogs/intention_print_support.h"
#include "features/intentions/presentation/services/intention_series_receipt_pdf_generator.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace intentions {

namespace {
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return l;
}
// Hidden from the start; generateAndPreview() gives it a text and decides whether it shows.
QLabel *errorLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: #C62828; font-size: 12px;"));
    l->hide();
    return l;
}
} // namespace

PrintIntentionReceiptDialog::PrintIntentionReceiptDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_c(container), m_start(QDateTime::currentDateTime())
{
    // Kept as a callable member, so the first print and later ones in other languages go through
    // the same function.
    m_generator = [](const ParishConfiguration &p, const IntentionReceiptData &d, const QString &language) {
        return IntentionSeriesReceiptPdfGenerator::generate(p, d, language);
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *subtitle = new QLabel(QStringLiteral("Wygeneruj pokwitowanie z harmonogramem i pouczeniem KKK"), this);
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);

    layout->addWidget(caption(QStringLiteral("Rodzaj intencji mszalnej:"), this));
    m_types = new QButtonGroup(this);
    // The order of the labels must match the values of IntentionSeriesType, since seriesType()
    // casts the button's id directly. The frequency row below depends on ScheduleFrequency in the
    // same way.
    layout->addWidget(segmentedChoice({QStringLiteral("Gregoriańskie (30)"), QStringLiteral("Suplikacyjne (7)"), QStringLiteral("Zbiorcze")},
                                      m_types, this));

    m_frequencyRow = new QWidget(this);
    auto *fl = new QVBoxLayout(m_frequencyRow);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(caption(QStringLiteral("Częstotliwość odprawiania Mszy świętych:"), m_frequencyRow));
    m_frequencies = new QButtonGroup(this);
    fl->addWidget(segmentedChoice({QStringLiteral("Codziennie"), QStringLiteral("Dni powszednie (bez niedziel)"), QStringLiteral("Co tydzień")},
                                  m_frequencies, m_frequencyRow));
    layout->addWidget(m_frequencyRow);

    layout->addWidget(caption(QStringLiteral("Zamawiający (Ofiarodawca)"), this));
    m_donor = new QLineEdit(this);
    m_donor->setPlaceholderText(QStringLiteral("np. Anna Kowalska z rodziną"));
    layout->addWidget(m_donor);
    m_donorError = errorLabel(this);
    layout->addWidget(m_donorError);

    layout->addWidget(caption(QStringLiteral("Treść intencji mszalnej"), this));
    m_content = new QPlainTextEdit(this);
    m_content->setPlaceholderText(QStringLiteral("np. Za śp. Jana Kowalskiego o dar życia wiecznego"));
    m_content->setFixedHeight(64);
    layout->addWidget(m_content);
    m_contentError = errorLabel(this);
    layout->addWidget(m_contentError);

    auto *dateRow = new QHBoxLayout;
    auto *dateCol = new QVBoxLayout;
    dateCol->addWidget(caption(QStringLiteral("Data rozpoczęcia"), this));
    m_startButton = new QPushButton(this);
    dateCol->addWidget(m_startButton);
    auto *hourCol = new QVBoxLayout;
    hourCol->addWidget(caption(QStringLiteral("Godzina Mszy św."), this));
    m_hour = new QLineEdit(QStringLiteral("07:00"), this);
    m_hour->setPlaceholderText(QStringLiteral("07:00"));
    hourCol->addWidget(m_hour);
    dateRow->addLayout(dateCol, 1);
    dateRow->addLayout(hourCol, 1);
    layout->addLayout(dateRow);

    layout->addWidget(caption(QStringLiteral("Złożona ofiara / stypendium (PLN) - opcjonalnie"), this));
    m_stipend = new QLineEdit(this);
    m_stipend->setPlaceholderText(QStringLiteral("np. 2000"));
    m_stipend->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(m_stipend);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setFlat(true);
    m_generate = new QPushButton(QStringLiteral("📄 Generuj Druk PDF"), this);
    m_generate->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_generate);
    layout->addLayout(buttons);

    connect(m_types, &QButtonGroup::idClicked, this, [this] { refresh(); });
    connect(m_startButton, &QPushButton::clicked, this, &PrintIntentionReceiptDialog::selectDate);
    // The dialog counts as closed even when no host is found around it.
    connect(cancel, &QPushButton::clicked, this, [this] { m_closed = closeHostingDialog(this) || true; });
    // The future can be dropped, as generation errors are caught and shown inside the
    // continuation.
    connect(m_generate, &QPushButton::clicked, this, [this] { (void)generateAndPreview(); });
    refresh();
}

// checkedId() is -1 when nothing is checked; the max turns that into 0, the first choice.
IntentionSeriesType PrintIntentionReceiptDialog::seriesType() const { return IntentionSeriesType(std::max(0, m_types->checkedId())); }
ScheduleFrequency PrintIntentionReceiptDialog::frequency() const { return ScheduleFrequency(std::max(0, m_frequencies->checkedId())); }

// Checking a button from code does not emit idClicked, so the refresh that a user's click would
// trigger has to be called here.
void PrintIntentionReceiptDialog::setSeriesType(IntentionSeriesType type)
{
    m_types->button(int(type))->setChecked(true);
    refresh();
}
void PrintIntentionReceiptDialog::setFrequency(ScheduleFrequency f) { m_frequencies->button(int(f))->setChecked(true); }

// Replaces only the date and keeps the time of day m_start already had. That time does not reach
// the receipt: generateDates() takes the hour from its own field.
void PrintIntentionReceiptDialog::setStartDate(const QDate &date)
{
    m_start = QDateTime(date, m_start.time());
    refresh();
}

void PrintIntentionReceiptDialog::refresh()
{
    // The frequency still applies to a collective intention, only its choice is hidden.
    m_frequencyRow->setVisible(seriesType() != IntentionSeriesType::collective);
    m_startButton->setText(QStringLiteral("📅 ") + m_start.date().toString(QStringLiteral("dd.MM.yyyy")));
}

QList<QDateTime> PrintIntentionReceiptDialog::generateDates() const
{
    // Computed afresh from the current inputs on each call, so there is no stored schedule to keep
    // in step with them.
    return receiptDates(seriesType(), frequency(), m_start.date(), m_hour->text());
}

void PrintIntentionReceiptDialog::selectDate()
{
    // The picker answers later, when this dialog may be gone, so the continuation checks the
    // pointer. An empty answer leaves the date unchanged.
    QPointer<PrintIntentionReceiptDialog> self(this);
    showDatePickerDialog(this, QStringLiteral("Data rozpoczęcia"), QDate(2020, 1, 1), QDate(2035, 1, 1), m_start.date())
        .then(this, [self](const std::optional<QDate> &picked) {
            if (self && picked)
                self->setStartDate(*picked);
        });
}

// Keeps the flag and the button together: the button blocks a second click, while the flag also
// blocks a direct call of generateAndPreview().
void PrintIntentionReceiptDialog::setGenerating(bool on)
{
    m_generating = on;
    m_generate->setEnabled(!on);
    m_generate->setText(on ? QStringLiteral("⏳ Generowanie...") : QStringLiteral("📄 Generuj Druk PDF"));
}

// Steps run in order: refuse a second run, check the fields, find the parish, generate, then close
// and preview. A call that stops early returns a finished future, so callers can wait on it in
// every case.
QFuture<void> PrintIntentionReceiptDialog::generateAndPreview()
{
    if (m_generating)
        return QtFuture::makeReadyFuture();
    const QString donor = m_donor->text().trimmed();
    const QString content = m_content->toPlainText().trimmed();
    // Both fields are checked before returning, so two empty ones show both errors at once, and a
    // field filled since the last try loses its message.
    m_donorError->setText(QStringLiteral("Wpisz zamawiającego"));
    m_donorError->setVisible(donor.isEmpty());
    m_contentError->setText(QStringLiteral("Wpisz treść intencji"));
    m_contentError->setVisible(content.isEmpty());
    if (donor.isEmpty() || content.isEmpty())
        return QtFuture::makeReadyFuture();

    // From here on each way out has to switch this off again, or the button would stay disabled.
    setGenerating(true);
    const std::optional<ParishConfiguration> parish = printParish(m_c);
    if (!parish) {
        snackBarMessengerProvider(m_c).show(QStringLiteral("Brak skonfigurowanej parafii."));
        setGenerating(false);
        return QtFuture::makeReadyFuture();
    }
    // A snapshot: edits made while the PDF is being generated change neither this print nor a
    // later one in another language.
    const IntentionReceiptData data{seriesType(), content, donor, parseDecimalAmount(m_stipend->text()), generateDates()};
    QFuture<QByteArray> making;
    try {
        making = m_generator(*parish, data, QStringLiteral("pl"));
    } catch (...) {
        // A generator may throw at once instead of returning a failed future. Turning that into a
        // failed future sends both kinds of error to the one catch in the continuation.
        making = QtFuture::makeExceptionalFuture<QByteArray>(std::current_exception());
    }
    QPointer<PrintIntentionReceiptDialog> self(this);
    // The container and the generator are captured apart from the widget, because they are needed
    // after the dialog has closed and may have been destroyed.
    ProviderContainer *c = &m_c;
    const Generator generator = m_generator;
    // Takes the future rather than the bytes, so it also runs after a failure; result() then
    // rethrows the error into the catch below. Passing this as context runs it in the widget's
    // thread.
    return making.then(this, [self, c, data, parish, generator](QFuture<QByteArray> done) {
        if (!self)
            return;
        try {
            const QByteArray bytes = done.result();
            // Set before closing, since the widget may not survive finishing its host.
            self->m_closed = true;
            closeHostingDialog(self);
            const ParishConfiguration p = *parish;
            pdfGeneratorNotifierProvider(*c).setPdfBytes(
                bytes, data.donor, IntentionSeriesReceiptPdfGenerator::previewTitle(data.seriesType), true,
                [generator, p, data](const QString &language) { return generator(p, data, language); });
            openPdfPreview(*c);
        } catch (...) {
            snackBarMessengerProvider(*c).show(QStringLiteral("Błąd generowania PDF: ") + describeException(std::current_exception()));
        }
        // Tested again because closing the host may have deleted the dialog in the meantime.
        if (self)
            self->setGenerating(false);
    });
}

// The frame gets an empty button list because the content brings its own Cancel and Generate
// buttons, which scroll with the form. The scroll area takes ownership of the content.
void showPrintIntentionReceiptDialog(QWidget *parent, ProviderContainer &container)
{
    auto *content = new PrintIntentionReceiptDialog(container);
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    // Lets the form follow the width of the viewport instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *dialog = new AppDialog(QStringLiteral("🖨 Druk potwierdzenia intencji"), scroll, {}, 580, 720);
    dialog->closeButton()->setToolTip(QStringLiteral("Zamknij"));
    (void)showModal(parent, dialog);
}

} // namespace intentions
