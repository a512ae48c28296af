/*
 * Shows which OCR server is in use and lets the user enter, test, save or drop an address of their
 * own. The typed address lives only in the field until save() hands it to the custom-address
 * notifier; the notifier's signal then makes followActiveAddress() listen to the new
 * active-address value and show it. A test runs against the typed text without storing it, and its
 * progress and outcome sit in three members that refresh() turns into the button label and the
 * coloured box. The action buttons are created here but placed by the surrounding dialog.
 */
#include "features/settings/presentation/dialogs/ocr_settings_dialog.h"

#include "base/error/error_hooks.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/product_info.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/ocr/presentation/providers/ocr_providers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These colours are the same in the light and the dark theme. Where one is used in full, name()
// gives its hex text, such as #c5a059 for gold; tinted variants go through cssColor() because
// name() leaves out the alpha.
const QColor gold(0xC5, 0xA0, 0x59);
const QColor navy(0x10, 0x2C, 0x57);
const QColor success(0x10, 0xB9, 0x81);
const QColor failure(0xEF, 0x44, 0x44);
const QColor blueGrey(0x60, 0x7D, 0x8B);

// Both labels have names because refresh() switches the test button between them.
const QString testingLabel = QStringLiteral("Sprawdzam...");
const QString testLabel = QStringLiteral("Testuj połączenie");

// Makes a wrapping label without a parent; the layout it is added to becomes responsible for it.
// The background is set to transparent so that the tint of a surrounding box shows through.
QLabel *smallLabel(const QString &text, const QColor &color, int size = 12, bool bold = false)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                             .arg(cssColor(color))
                             .arg(size)
                             .arg(bold ? 700 : 400));
    return label;
}

} // namespace

// Builds the widgets first and connects them afterwards, because refresh() touches the field, the
// clear button, the test button and the outcome box without null tests. The timeout is kept for
// each later connection test.
OcrSettingsContent::OcrSettingsContent(ProviderContainer &container, QWidget *parent,
                                       std::chrono::milliseconds testTimeout)
    : QWidget(parent), m_container(container), m_testTimeout(testTimeout)
{
    setObjectName(QStringLiteral("ocrSettingsContent"));
    // The theme is read once for the parts that keep their look. The active address is styled in
    // showActiveAddress(), which reads the theme anew each time.
    const SorviaTheme theme = themeOf(parent);
    const OcrEndpointResolver &resolver = ocrEndpointResolverProvider(container);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(smallLabel(QStringLiteral("Konfiguracja serwera rozpoznawania pisma i ekstrakcji aktów parafialnych."),
                                 theme.colors.muted, 13));

    auto *activeBox = new QFrame;
    activeBox->setObjectName(QStringLiteral("ocrActiveBox"));
    activeBox->setStyleSheet(QStringLiteral("QFrame#ocrActiveBox { border: 1px solid %1; border-radius: 12px; }")
                                 .arg(cssColor(theme.colors.divider)));
    auto *activeRow = new QHBoxLayout(activeBox);
    activeRow->setContentsMargins(12, 10, 12, 10);
    activeRow->setSpacing(10);
    auto *server = new IconView(QStringLiteral("dns"), 22);
    server->setStyleSheet(QStringLiteral("color: %1;").arg(gold.name()));
    activeRow->addWidget(server);
    auto *activeTexts = new QVBoxLayout;
    activeTexts->setSpacing(2);
    activeTexts->addWidget(smallLabel(QStringLiteral("Aktywny adres serwera:"), theme.colors.muted, 11));
    m_active = new QLabel;
    m_active->setObjectName(QStringLiteral("ocrActiveAddress"));
    m_active->setWordWrap(true);
    m_active->setTextInteractionFlags(Qt::TextSelectableByMouse);
    activeTexts->addWidget(m_active);
    activeRow->addLayout(activeTexts, 1);
    column->addWidget(activeBox);

    column->addWidget(smallLabel(QStringLiteral("Niestandardowy adres serwera OCR (opcjonalny):"), theme.colors.heading, 12));
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(6);
    auto *link = new IconView(QStringLiteral("link"), 20);
    link->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
    fieldRow->addWidget(link);
    m_url = new QLineEdit;
    m_url->setObjectName(QStringLiteral("ocrUrlField"));
    // Serves only as the hint inside the empty field. When the resolver has no hosted address, an
    // example is put together from the product's domain; it is never used as an address to connect
    // to.
    const QString hostedExample =
        resolver.hostedUrl().isEmpty() ? QStringLiteral("https://ocr.") + productWebDomain() : resolver.hostedUrl();
    m_url->setPlaceholderText(hostedExample + QStringLiteral(" lub ") + resolver.localUrl());
    fieldRow->addWidget(m_url, 1);
    m_clear = new QToolButton;
    m_clear->setObjectName(QStringLiteral("ocrUrlClear"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.muted, 18)));
    m_clear->setToolTip(QStringLiteral("Wyczyść"));
    fieldRow->addWidget(m_clear);
    column->addLayout(fieldRow);
    column->addWidget(smallLabel(QStringLiteral("Pozostaw puste, aby automatycznie korzystać z chmury Sorvia lub lokalnego "
                                                "serwera na komputerze."),
                                 theme.colors.muted, 11));

    // Stays hidden until a test has ended; refresh() decides that and gives the box its colour.
    m_outcomeBox = new QFrame;
    m_outcomeBox->setObjectName(QStringLiteral("ocrOutcomeBox"));
    auto *outcomeRow = new QHBoxLayout(m_outcomeBox);
    outcomeRow->setContentsMargins(12, 8, 12, 8);
    m_outcome = new QLabel;
    m_outcome->setObjectName(QStringLiteral("ocrOutcome"));
    m_outcome->setWordWrap(true);
    outcomeRow->addWidget(m_outcome, 1);
    column->addWidget(m_outcomeBox);

    auto *info = new QFrame;
    info->setObjectName(QStringLiteral("ocrInfoBox"));
    info->setStyleSheet(QStringLiteral("QFrame#ocrInfoBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(cssColor(widget_kit::withAlpha(navy, theme.dark ? 0.25 : 0.05)),
                                 cssColor(widget_kit::withAlpha(gold, 0.5))));
    auto *infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(12, 10, 12, 10);
    infoColumn->setSpacing(4);
    auto *infoHeader = new QHBoxLayout;
    auto *sparkle = new IconView(QStringLiteral("auto_awesome"), 18);
    sparkle->setStyleSheet(QStringLiteral("color: %1;").arg(gold.name()));
    infoHeader->addWidget(sparkle);
    infoHeader->addWidget(smallLabel(QStringLiteral("Pipeline cyfrowy Sorvia:"), theme.colors.heading, 12, true), 1);
    infoColumn->addLayout(infoHeader);
    infoColumn->addWidget(smallLabel(
        QStringLiteral("• Etap 1: GLM-OCR (THUDM) – transkrypcja układu strony, tabel i pisma ręcznego"),
        theme.colors.body, 12));
    infoColumn->addWidget(smallLabel(
        QStringLiteral("• Etap 2: Kimi K3 (Moonshot) – normalizacja genealogiczna i ekstrakcja pól metrykalnych"),
        theme.colors.body, 12));
    column->addWidget(info);

    // The action given here is only the first one: refresh() takes it away during a test and puts
    // it back afterwards.
    m_test = new LiquidHoverExpandButton({QStringLiteral("sync"), testLabel, [this] { testConnection(); }, {}, navy});
    m_test->setObjectName(QStringLiteral("ocrTest"));
    m_default = new LiquidHoverExpandButton(
        {QStringLiteral("refresh"), QStringLiteral("Domyślne"), [this] { resetToDefault(); }, {}, blueGrey});
    m_default->setObjectName(QStringLiteral("ocrDefault"));
    LiquidHoverExpandButton::Options saveOptions{QStringLiteral("save"), QStringLiteral("Zapisz"), [this] { save(); },
                                                 {}, navy};
    saveOptions.filled = true;
    m_save = new LiquidHoverExpandButton(saveOptions);
    m_save->setObjectName(QStringLiteral("ocrSave"));

    // Clearing, typing and filling in the saved address all pass through this signal, so the clear
    // button follows the text without further calls.
    connect(m_url, &QLineEdit::textChanged, this, &OcrSettingsContent::refresh);
    connect(m_clear, &QToolButton::clicked, m_url, &QLineEdit::clear);
    // Queued: the notifier announces the new address before the active one is chosen anew.
    connect(&ocrCustomUrlNotifierProvider(container), &OcrCustomUrlNotifier::changed, this,
            &OcrSettingsContent::followActiveAddress, Qt::QueuedConnection);
    // The first call attaches to the present active-address value; without it the label would stay
    // empty until the custom address changes.
    followActiveAddress();
    refresh();

    // The saved address arrives in the field unless the dialog has gone by then.
    QPointer<OcrSettingsContent> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // With no saved address the field stays empty and shows its hint. Otherwise setText()
            // emits textChanged, which makes the clear button appear.
            if (auto saved = ocrEndpointResolverProvider(self->m_container).getSavedRuntimeUrl())
                self->m_url->setText(*saved);
        },
        Qt::QueuedConnection);
}

// The buttons are in no layout of this widget. Whoever shows the content has to place them, as
// OcrSettingsDialog::show() does by passing them to the AppDialog.
QList<QWidget *> OcrSettingsContent::actions() const { return {m_test, m_default, m_save}; }

// On the first call there is no connection yet, and disconnecting an empty one does nothing. Later
// calls drop the old one first, so that one change does not update the label twice.
void OcrSettingsContent::followActiveAddress()
{
    // A changed custom address makes a new active-address value: listen to that one.
    disconnect(m_activeConnection);
    AsyncValue<QString> &active = ocrActiveUrlProvider(m_container);
    m_activeConnection = connect(&active, &AsyncValueBase::changed, this, &OcrSettingsContent::showActiveAddress);
    // The value may already be settled, in which case no further signal would come, so its present
    // state is shown at once.
    showActiveAddress();
}

void OcrSettingsContent::showActiveAddress()
{
    const SorviaTheme theme = themeOf(this);
    AsyncValue<QString> &active = ocrActiveUrlProvider(m_container);
    // Loading is tested first, so while an address is being checked the label says so even if the
    // value still holds an error. A value that is neither loading nor failed but absent gives an
    // empty label.
    if (active.isLoading()) {
        m_active->setText(QStringLiteral("Weryfikacja dostępności..."));
        m_active->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
    } else if (active.error()) {
        m_active->setText(QStringLiteral("Błąd: ") + *active.error());
        m_active->setStyleSheet(QStringLiteral("color: %1;").arg(failure.name()));
    } else {
        m_active->setText(active.value().value_or(QString()));
        m_active->setStyleSheet(QStringLiteral("color: %1; font-family: 'DejaVu Sans Mono', monospace; font-weight: 700;")
                                    .arg(cssColor(theme.colors.heading)));
    }
}

// Draws the state of the field and of the test from the members, and so must be called after each
// change to m_testing, m_succeeded or m_message. Changes to the text arrive here by signal.
void OcrSettingsContent::refresh()
{
    m_clear->setVisible(!m_url->text().isEmpty());
    m_test->setLabel(m_testing ? testingLabel : testLabel);
    // An empty action keeps the button from starting another test while one is running; the check
    // at the top of testConnection() covers calls that do not come from the button.
    if (m_testing)
        m_test->setAction({});
    else
        m_test->setAction([this] { testConnection(); });
    // m_succeeded has three states: empty means no result to show and hides the box, true and
    // false show it in green or red. Text and border take the full colour, the background the same
    // colour at 8 %.
    m_outcomeBox->setVisible(m_succeeded.has_value());
    if (m_succeeded) {
        const QColor colour = *m_succeeded ? success : failure;
        m_outcome->setText(m_message);
        m_outcome->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
        m_outcomeBox->setStyleSheet(QStringLiteral("QFrame#ocrOutcomeBox { background: %1; border: 1px solid %2; "
                                                   "border-radius: 10px; }")
                                        .arg(cssColor(widget_kit::withAlpha(colour, 0.08)), colour.name()));
    }
}

// Dismisses the modal host around the content; outside such a host it does nothing.
void OcrSettingsContent::close()
{
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
}

// Tests the address in the field as it stands, without saving it. The result is kept in the
// members and drawn by refresh(); it does not affect the active address.
QFuture<void> OcrSettingsContent::testConnection()
{
    if (m_testing)
        co_return;
    // The wait can last up to the timeout and the dialog may be closed meanwhile, so the widget is
    // held by a pointer that turns null when it is destroyed.
    QPointer<OcrSettingsContent> self(this);
    const QString typed = m_url->text().trimmed();
    // An empty field tests the hosted service, not whatever the resolver would pick now.
    const QString address = typed.isEmpty() ? ocrEndpointResolverProvider(m_container).hostedUrl() : typed;
    // The flag is set and the old outcome dropped before the wait, so the box of an earlier test
    // disappears while the new one runs.
    m_testing = true;
    m_succeeded.reset();
    m_message.clear();
    refresh();
    auto testing = OcrEndpointResolver::testEndpoint(address, m_testTimeout);
    bool reachable = false;
    // For the user an exception means the same as a plain "no": the server was not reached.
    // Catching it here also makes sure that m_testing is reset below and the button works again.
    try {
        reachable = co_await testing;
    } catch (...) {
        reachable = false;
    }
    // Must come before the first access to a member after the wait.
    if (!self)
        co_return;
    self->m_testing = false;
    self->m_succeeded = reachable;
    self->m_message = reachable ? QStringLiteral("Połączenie z serwerem OCR nawiązane pomyślnie (kod 200 OK).")
                                : QStringLiteral("Nie można połączyć się z serwerem OCR pod wskazanym adresem.");
    self->refresh();
}

// No coroutine: all the work is done by the time it returns, and the future it hands back is
// already finished.
QFuture<void> OcrSettingsContent::resetToDefault()
{
    m_url->clear();
    try {
        // No value stands for "no address of the user's own", which is not the same as storing an
        // empty text.
        ocrCustomUrlNotifierProvider(m_container).updateUrl(std::nullopt);
    } catch (...) {
        ErrorHooks::reportUncaughtAsyncError(describeException(std::current_exception()));
        // After a failure the message about the restored server must not appear, so the method
        // ends here; the error goes to the common hook instead of to the caller.
        return QtFuture::makeReadyFuture();
    }
    // An earlier outcome belonged to the address that has just been dropped and would be
    // misleading beside the empty field.
    m_succeeded.reset();
    m_message.clear();
    refresh();
    SnackBarMessenger::Message message;
    message.text = QStringLiteral("Przywrócono domyślny serwer chmurowy (") + productWebDomain() + QStringLiteral(").");
    snackBarMessengerProvider(m_container).show(message);
    return QtFuture::makeReadyFuture();
}

// Stores the trimmed text whether or not it has been tested. A field that is empty or holds only
// spaces is stored as no custom address, the same as the default button does.
QFuture<void> OcrSettingsContent::save()
{
    const QString typed = m_url->text().trimmed();
    try {
        ocrCustomUrlNotifierProvider(m_container).updateUrl(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    } catch (...) {
        ErrorHooks::reportUncaughtAsyncError(describeException(std::current_exception()));
        // The dialog stays open on failure, so the typed address is still there for another
        // attempt.
        return QtFuture::makeReadyFuture();
    }
    SnackBarMessenger::Message message;
    message.text = QStringLiteral("Zaktualizowano konfigurację serwisu OCR.");
    message.kind = SnackBarMessenger::Kind::Success;
    message.background = success;
    snackBarMessengerProvider(m_container).show(message);
    // Reached only after a successful update, when the message has already been handed to the
    // messenger.
    close();
    return QtFuture::makeReadyFuture();
}

QFuture<void> OcrSettingsDialog::show(ProviderContainer &container, QWidget *context)
{
    // The context is the first parent, because the constructor reads its theme from there; the
    // AppDialog then receives the content together with its buttons.
    auto *content = new OcrSettingsContent(container, context);
    auto *dialog = new AppDialog(QStringLiteral("Digitalizacja i Serwer OCR"), content, content->actions(), 580);
    dialog->setObjectName(QStringLiteral("ocrSettingsDialog"));
    // The dialog's result carries nothing of use here. The continuation discards it and leaves a
    // future that finishes after the modal has ended.
    return showModal(context, dialog).then([](const std::any &) {});
}
