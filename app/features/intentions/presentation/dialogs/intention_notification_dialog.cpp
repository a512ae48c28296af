/*
 * Shows a form with a reminder, a confirmation e-mail and a receipt for one intention, and sends,
 * copies or prints them. The texts are rebuilt from the intention, the current parish and, once
 * read from the database, the offering of the whole series. Each action is a coroutine that takes
 * the parish state afresh and ends quietly when none is configured. The e-mail and receipt actions
 * first wait for the series read, while the reminder actions start at once. The dialog may be
 * destroyed during any wait, so code that touches it afterwards checks a QPointer first.
 */
#include "features/intentions/presentation/dialogs/intention_notification_dialog.h"

#include "kit/feedback/feedback_functions.h"
#include "core/providers/current_parish_provider.h"
#include "base/async/future_utils.h"
#include "core/services/listmonk_service.h"
#include "kit/printing/print_service.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "data/local/app_database.h"
#include "features/intentions/data/datasources/intention_series.h"
#include "features/intentions/presentation/dialogs/intention_print_support.h"
#include "features/intentions/presentation/services/intention_date_texts.h"
#include "features/intentions/presentation/services/intention_notification_service.h"
#include "features/intentions/presentation/services/intention_receipt_pdf_generator.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace intentions {

namespace {
// Builds the read-only, fixed-width text box shared by the reminder and e-mail tabs.
QPlainTextEdit *preview(QWidget *parent)
{
    auto *p = new QPlainTextEdit(parent);
    p->setReadOnly(true);
    // Must follow setReadOnly, which resets the interaction flags itself; in the other order
    // keyboard selection would be lost.
    p->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    p->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return p;
}
QPushButton *button(const QString &text, QWidget *parent)
{
    return new QPushButton(text, parent);
}
} // namespace

// Builds the widgets, then connects them, then fills them through refresh, and only then starts
// the series read. refresh writes to the header, both previews and the subject, so it cannot run
// before they exist. The container is kept by reference and must outlive the dialog.
IntentionNotificationDialog::IntentionNotificationDialog(ProviderContainer &container, const Intention &intention, QWidget *parent)
    : QWidget(parent), m_c(container), m_intention(intention)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget(this);
    outer->addWidget(m_body);
    auto *none = new QLabel(QStringLiteral("Brak konfiguracji parafii."), m_body);
    none->setAlignment(Qt::AlignCenter);
    // Added first, so it is page 0 of the stack, and the main page added later is page 1. refresh
    // switches by these numbers, so a page inserted before either of them would break the choice.
    m_body->addWidget(none);

    auto *main = new QWidget(m_body);
    auto *layout = new QVBoxLayout(main);
    layout->setContentsMargins(0, 0, 0, 0);
    m_header = new QLabel(main);
    m_header->setStyleSheet(QStringLiteral("color: #616161;"));
    layout->addWidget(m_header);

    auto *contact = new QHBoxLayout;
    auto *phoneCol = new QVBoxLayout;
    phoneCol->addWidget(new QLabel(QStringLiteral("Nr telefonu zamawiającego"), main));
    m_phone = new QLineEdit(main);
    m_phone->setPlaceholderText(QStringLiteral("+48 000 000 000"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    phoneCol->addWidget(m_phone);
    auto *mailCol = new QVBoxLayout;
    mailCol->addWidget(new QLabel(QStringLiteral("E-mail zamawiającego"), main));
    m_email = new QLineEdit(main);
    m_email->setPlaceholderText(QStringLiteral("jan.kowalski@example.pl"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    mailCol->addWidget(m_email);
    contact->addLayout(phoneCol);
    contact->addLayout(mailCol);
    layout->addLayout(contact);

    m_tabs = new QTabWidget(main);
    // Tab pages are created without a parent; addTab hands them to the tab widget, which then owns
    // and deletes them.
    auto *reminder = new QWidget;
    auto *rl = new QVBoxLayout(reminder);
    rl->addWidget(new QLabel(QStringLiteral("Treść przypomnienia (SMS / Komunikator):"), reminder));
    m_smsPreview = preview(reminder);
    rl->addWidget(m_smsPreview, 1);
    auto *rb = new QHBoxLayout;
    auto *copySms = button(QStringLiteral("Kopiuj treść"), reminder);
    auto *whatsApp = button(QStringLiteral("WhatsApp"), reminder);
    auto *sms = button(QStringLiteral("Wyślij SMS"), reminder);
    rb->addWidget(copySms);
    rb->addStretch();
    rb->addWidget(whatsApp);
    rb->addWidget(sms);
    rl->addLayout(rb);
    m_tabs->addTab(reminder, QStringLiteral("Przypomnienie przed Mszą"));

    auto *confirmation = new QWidget;
    auto *cl = new QVBoxLayout(confirmation);
    m_subject = new QLabel(confirmation);
    m_subject->setWordWrap(true);
    m_subject->setStyleSheet(QStringLiteral("font-weight: 600;"));
    cl->addWidget(m_subject);
    m_emailPreview = preview(confirmation);
    cl->addWidget(m_emailPreview, 1);
    auto *cb = new QHBoxLayout;
    auto *copyMail = button(QStringLiteral("Kopiuj E-mail"), confirmation);
    auto *mailProgram = button(QStringLiteral("Program pocztowy"), confirmation);
    auto *cloud = button(QStringLiteral("Wyślij przez Chmurę Sorvia"), confirmation);
    cloud->setDefault(true);
    cb->addWidget(copyMail);
    cb->addStretch();
    cb->addWidget(mailProgram);
    cb->addWidget(cloud);
    cl->addLayout(cb);
    m_tabs->addTab(confirmation, QStringLiteral("Potwierdzenie i Ofiara"));

    auto *receipt = new QWidget;
    auto *pl = new QVBoxLayout(receipt);
    auto *mark = new QLabel(QStringLiteral("▦"), receipt);
    mark->setStyleSheet(QStringLiteral("font-size: 36px;"));
    pl->addWidget(mark, 0, Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("Elektroniczne potwierdzenie intencji"), receipt);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    pl->addWidget(title, 0, Qt::AlignCenter);
    auto *lead = new QLabel(
        QStringLiteral("Generuje estetyczny bloczek z kodem QR, podsumowaniem stypendium mszalnego i pieczęcią kancelarii."), receipt);
    lead->setWordWrap(true);
    lead->setAlignment(Qt::AlignCenter);
    pl->addWidget(lead);
    auto *formats = new QHBoxLayout;
    m_card = new QRadioButton(QStringLiteral("Format A6 (Karta)"), receipt);
    m_card->setChecked(true);
    // Both radio buttons share one parent, which makes them exclusive without a button group. The
    // receipt actions therefore read only this one: unchecked means the A6 card, which is the
    // initial choice.
    m_thermal = new QRadioButton(QStringLiteral("Termiczny 80mm"), receipt);
    formats->addStretch();
    formats->addWidget(m_card);
    formats->addWidget(m_thermal);
    formats->addStretch();
    pl->addLayout(formats);
    auto *pb = new QHBoxLayout;
    auto *print = button(QStringLiteral("Drukuj bezpośrednio"), receipt);
    auto *pdf = button(QStringLiteral("Podgląd PDF"), receipt);
    pb->addStretch();
    pb->addWidget(print);
    pb->addWidget(pdf);
    pb->addStretch();
    pl->addLayout(pb);
    pl->addStretch();
    m_tabs->addTab(receipt, QStringLiteral("Bilet / Bloczek PDF"));
    layout->addWidget(m_tabs, 1);
    m_body->addWidget(main);

    // The future returned by each action is dropped here, so the user learns the outcome only from
    // what the action itself shows.
    connect(copySms, &QPushButton::clicked, this, [this] { (void)copyReminder(); });
    connect(whatsApp, &QPushButton::clicked, this, [this] { (void)sendWhatsApp(); });
    connect(sms, &QPushButton::clicked, this, [this] { (void)sendSms(); });
    connect(copyMail, &QPushButton::clicked, this, [this] { (void)copyEmail(); });
    connect(mailProgram, &QPushButton::clicked, this, [this] { (void)openMailProgram(); });
    connect(cloud, &QPushButton::clicked, this, [this] { (void)sendThroughCloud(); });
    connect(print, &QPushButton::clicked, this, [this] { (void)printReceipt(); });
    connect(pdf, &QPushButton::clicked, this, [this] { (void)previewReceipt(); });
    // A parish that is loaded or changed while the dialog is open swaps the page and rewrites the
    // texts without reopening it.
    connect(&currentParishProvider(m_c), &CurrentParishNotifier::stateChanged, this, &IntentionNotificationDialog::refresh);
    refresh();

    // A Mass of a series: the receipt and the confirmation state the offering of the whole series.
    const QString id = m_intention.id;
    // The id is copied into the database job and the dialog is held weakly, so the job itself
    // never reaches into the widget.
    QPointer<IntentionNotificationDialog> self(this);
    // Finished here before it reaches the dialog: a continuation bound to the dialog and run from
    // the database's thread may post to it while it is being destroyed.
    m_seriesRead = finishedHere(appDatabaseProvider(m_c).submit([id](db::Connection &c) { return seriesOfferingOf(c, id); }))
                       .onFailed([] { return std::optional<SeriesOffering>(); })
                       .then(this, [self](const std::optional<SeriesOffering> &series) {
                           // Nothing is redrawn for an empty result, since the first refresh
                           // already showed the text without a series.
                           if (self && series) {
                               self->m_series = series;
                               self->refresh();
                           }
                       });
}

// Waits for the series read begun in the constructor and swallows its failure, so callers need no
// try block for it. It does not tell whether the dialog survived; they check their own guard
// afterwards.
QFuture<void> IntentionNotificationDialog::seriesKnown()
{
    // A copy held by the coroutine: the wait no longer depends on the member, which goes away with
    // the dialog.
    QFuture<void> reading = m_seriesRead;
    try {
        co_await reading;
    } catch (...) {
        // Read or not, the texts go out: without the series they state the Mass's own offering.
    }
}

bool IntentionNotificationDialog::hasParish() const { return currentParishProvider(m_c).state().has_value(); }

// Both previews return what is on screen, so they are empty until refresh has run with a parish.
QString IntentionNotificationDialog::reminderPreview() const { return m_smsPreview->toPlainText(); }
QString IntentionNotificationDialog::emailPreview() const { return m_emailPreview->toPlainText(); }

// Rewrites all parish-dependent texts from current state. It is safe to repeat: it runs at
// construction, on each parish change and when the series arrives.
void IntentionNotificationDialog::refresh()
{
    const auto &parish = currentParishProvider(m_c).state();
    m_body->setCurrentIndex(parish ? 1 : 0);
    // Without a parish the old texts stay in the hidden page, and the next refresh with a parish
    // overwrites them.
    if (!parish)
        return;
    // Converted to local time before the date is taken, otherwise the day could be off by one:
    // 22:30 UTC on 4 May is already 00:30 on 5 May at UTC+2.
    const QDate day = m_intention.intentionDate.toLocalTime().date();
    m_header->setText(QStringLiteral("Termin: ") + polishShortDate(day) + QLatin1Char(' ') + m_intention.time.value_or(QString()) +
                      QStringLiteral(" · ") + (m_intention.orderedBy.isEmpty() ? QStringLiteral("Parafianin") : m_intention.orderedBy));
    m_smsPreview->setPlainText(IntentionNotificationService::generateReminderSms(m_intention, *parish));
    // The generator returns the body first and the subject second; the same order is unpacked in
    // every e-mail action. An unset m_series yields the text with this Mass's own offering.
    const auto [body, subject] = IntentionNotificationService::generateBookingConfirmationEmail(m_intention, *parish, m_series);
    m_subject->setText(QStringLiteral("Temat: ") + subject);
    m_emailPreview->setPlainText(body);
}

void IntentionNotificationDialog::success(const QString &message)
{
    m_lastMessage = message;
    showInfoSuccess(this, m_c, message);
}

void IntentionNotificationDialog::failure(const QString &message)
{
    m_lastMessage = message;
    showInfoError(this, m_c, message);
}

void IntentionNotificationDialog::closeDialog()
{
    m_closed = true;
    closeHostingDialog(this);
}

// The text is generated afresh, not taken from the preview box, and before the wait, so the parish
// reference is not used after it.
QFuture<void> IntentionNotificationDialog::copyReminder()
{
    const auto &parish = currentParishProvider(m_c).state();
    if (!parish)
        co_return;
    QPointer<IntentionNotificationDialog> self(this);
    QFuture<void> copying = IntentionNotificationService::copyToClipboard(IntentionNotificationService::generateReminderSms(m_intention, *parish));
    co_await copying;
    if (self)
        self->success(QStringLiteral("Skopiowano treść przypomnienia do schowka."));
}

// Reads the phone number and builds the message before waiting and touches no member afterwards,
// so it needs no guard.
QFuture<void> IntentionNotificationDialog::sendWhatsApp()
{
    const auto &parish = currentParishProvider(m_c).state();
    if (!parish)
        co_return;
    // Nothing to say when no messenger opens.
    QFuture<bool> opening = IntentionNotificationService::launchWhatsApp(IntentionNotificationService::generateWhatsAppMessage(m_intention, *parish),
                                                                         m_phone->text().trimmed());
    (void)co_await opening;
}

QFuture<void> IntentionNotificationDialog::sendSms()
{
    const auto &parish = currentParishProvider(m_c).state();
    if (!parish)
        co_return;
    QPointer<IntentionNotificationDialog> self(this);
    // Built once and kept, so the clipboard fallback holds exactly the text that the SMS
    // application would have been given.
    const QString text = IntentionNotificationService::generateReminderSms(m_intention, *parish);
    QFuture<bool> opening = IntentionNotificationService::launchSms(text, m_phone->text().trimmed());
    const bool opened = co_await opening;
    // The fallback runs only when no application opened and the dialog is still there; once it is
    // closed, the clipboard is left alone.
    if (opened || !self)
        co_return;
    QFuture<void> copying = IntentionNotificationService::copyToClipboard(text);
    co_await copying;
    if (self)
        self->success(QStringLiteral("Skopiowano SMS do schowka (brak domyślnej aplikacji SMS)."));
}

// Copies the subject line, a blank line and then the body, so one paste carries the whole message.
QFuture<void> IntentionNotificationDialog::copyEmail()
{
    QPointer<IntentionNotificationDialog> guard(this);
    QFuture<void> known = seriesKnown();
    co_await known;
    if (!guard)
        co_return;
    // Looked up after the wait, not before it: the reference points into the provider's state,
    // which may change while the series is being read. m_series is read after it for the same
    // reason.
    const auto &parish = currentParishProvider(m_c).state();
    if (!parish)
        co_return;
    QPointer<IntentionNotificationDialog> self(this);
    const auto [body, subject] = IntentionNotificationService::generateBookingConfirmationEmail(m_intention, *parish, m_series);
    QFuture<void> copying = IntentionNotificationService::copyToClipboard(QStringLiteral("Temat: ") + subject + QStringLiteral("\n\n") + body);
    co_await copying;
    if (self)
        self->success(QStringLiteral("Skopiowano treść wiadomości e-mail."));
}

// Nothing follows the launch, so the dialog is not checked again; the address may be empty here,
// unlike when sending through the cloud.
QFuture<void> IntentionNotificationDialog::openMailProgram()
{
    QPointer<IntentionNotificationDialog> guard(this);
    QFuture<void> known = seriesKnown();
    co_await known;
    if (!guard)
        co_return;
    const auto &parish = currentParishProvider(m_c).state();
    if (!parish)
        co_return;
    const auto [body, subject] = IntentionNotificationService::generateBookingConfirmationEmail(m_intention, *parish, m_series);
    QFuture<bool> opening = IntentionNotificationService::launchEmail(body, m_email->text().trimmed(), subject);
    (void)co_await opening;
}

QFuture<void> IntentionNotificationDialog::sendThroughCloud()
{
    QPointer<IntentionNotificationDialog> guard(this);
    QFuture<void> known = seriesKnown();
    co_await known;
    if (!guard)
        co_return;
    const auto &parish = currentParishProvider(m_c).state();
    if (!parish)
        co_return;
    const QString address = m_email->text().trimmed();
    // The address is trimmed first, so one made of spaces counts as empty too; the method ends
    // here and nothing is sent.
    if (address.isEmpty()) {
        success(QStringLiteral("Podaj adres e-mail zamawiającego."));
        co_return;
    }
    QPointer<IntentionNotificationDialog> self(this);
    const auto [body, subject] = IntentionNotificationService::generateBookingConfirmationEmail(m_intention, *parish, m_series);
    // The mailing service takes HTML: the plain text kept as written.
    const QString html = QStringLiteral("<div style=\"white-space: pre-wrap; font-family: sans-serif;\">") + body.toHtmlEscaped() +
                         QStringLiteral("</div>");
    QFuture<QVariantMap> sending = listmonkServiceProvider(m_c).sendHybridTransactionalEmail(html, subject, address);
    const QVariantMap result = co_await sending;
    // Closing the dialog during sending does not recall the message; only the notice of its
    // outcome is dropped.
    if (!self)
        co_return;
    // A missing key reads as false, so an empty result map counts as a failure and is reported
    // with the unknown-error text.
    if (result.value(QStringLiteral("success")).toBool()) {
        self->success(QStringLiteral("Potwierdzenie intencji zostało pomyślnie wysłane przez Chmurę Sorvia na adres ") + address +
                      QLatin1Char('.'));
        // Comes after the message, which is shown with this dialog as its context.
        self->closeDialog();
    } else {
        const QString reason = result.value(QStringLiteral("error")).toString();
        self->failure(QStringLiteral("Nie udało się wysłać potwierdzenia przez Chmurę Sorvia: ") +
                      (reason.isEmpty() ? QStringLiteral("nieznany błąd") : reason));
    }
}

QFuture<void> IntentionNotificationDialog::printReceipt()
{
    QPointer<IntentionNotificationDialog> guard(this);
    QFuture<void> known = seriesKnown();
    co_await known;
    if (!guard)
        co_return;
    // A copy, unlike the references in the text actions, because the receipt is generated across a
    // wait during which the provider's state may change.
    const std::optional<ParishConfiguration> parish = currentParishProvider(m_c).state();
    if (!parish)
        co_return;
    QPointer<IntentionNotificationDialog> self(this);
    // Taken before the waits, as m_c can be reached only through the dialog, while the printing
    // and the failure report may come after it has closed.
    ProviderContainer *c = &m_c;
    try {
        QFuture<QByteArray> making = IntentionReceiptPdfGenerator::generate(m_intention, m_thermal->isChecked(), *parish, m_series);
        const QByteArray bytes = co_await making;
        // The weak pointer becomes null if the dialog closed during generation; printing is still
        // requested with the finished bytes.
        QFuture<void> printing = printOrOfferSave(*c, self, bytes, QStringLiteral("Potwierdzenie_intencji.pdf"));
        co_await printing;
    } catch (const std::exception &e) {
        // The dialog stays as it is; the failure is said, not swallowed.
        reportPrintFailure(*c, e, {});
    } catch (...) {
    }
}

QFuture<void> IntentionNotificationDialog::previewReceipt()
{
    QPointer<IntentionNotificationDialog> guard(this);
    QFuture<void> known = seriesKnown();
    co_await known;
    if (!guard)
        co_return;
    const std::optional<ParishConfiguration> parish = currentParishProvider(m_c).state();
    if (!parish)
        co_return;
    ProviderContainer *c = &m_c;
    // Copied because the orderer and the date are needed for the title after the wait, when the
    // dialog may no longer exist.
    const Intention intention = m_intention;
    try {
        QFuture<QByteArray> making = IntentionReceiptPdfGenerator::generate(intention, m_thermal->isChecked(), *parish, m_series);
        // No guard check follows: the rest uses only the coroutine's own copies and the container,
        // so the preview opens even if the dialog was closed meanwhile.
        const QByteArray bytes = co_await making;
        // The bytes and titles go into the shared notifier before the preview is opened, so that
        // it has this receipt to show.
        pdfGeneratorNotifierProvider(*c).setPdfBytes(
            bytes, intention.orderedBy + QStringLiteral(" · ") + polishShortDate(intention.intentionDate.toLocalTime().date()),
            QStringLiteral("Potwierdzenie Przyjęcia Intencji Mszalnej"));
        openPdfPreview(*c);
    } catch (...) {
    }
}

// Wraps the form in the application's dialog frame and shows it modally. The result is discarded,
// so the caller is not told whether anything was sent or printed.
void showIntentionNotificationDialog(QWidget *parent, ProviderContainer &container, const Intention &intention)
{
    auto *dialog = new AppDialog(QStringLiteral("🔔 Powiadomienia i Potwierdzenia Intencji"),
                                 new IntentionNotificationDialog(container, intention), {}, 680, 640);
    (void)showModal(parent, dialog);
}

} // namespace intentions
