/*
 * Builds the dialog for choosing how notifications are delivered, and keeps it in step with the
 * stored delivery settings. A tap on a card or on the footer switch writes straight to the
 * settings notifier, whose stateChanged signal leads back to refresh(), the one place that marks
 * the chosen card and shows or hides the server panel. The SMTP and SMS fields work the other way:
 * they are filled once in the constructor and read back only by saveSettings(). The two
 * coroutines, saveSettings() and testConnection(), can outlast the dialog, so they hold it through
 * a QPointer and check that after each wait.
 */
#include "features/settings/presentation/dialogs/notification_settings_dialog.h"

#include "kit/feedback/feedback_functions.h"
#include "core/providers/current_parish_provider.h"
#include "core/services/listmonk_service.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/auth/data/auth_links.h"
#include "features/settings/presentation/providers/notification_delivery_settings_notifier.h"
#include "features/settings/presentation/widgets/settings_widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One row of the table below, which becomes one card. The badge may be null, and then no badge
// label is made; the other texts go into labels without a null test, so they must be set.
struct Option {
    NotificationDispatchMode mode;
    const char *icon, *title, *badge, *description;
};

// The order here is the order of the cards on screen. Titles, badges and descriptions hold Polish
// letters and are read as UTF-8, while the icon names are plain ASCII and are read as Latin-1.
const Option options[] = {
    {NotificationDispatchMode::sorviaCloud, "cloud_queue", "Chmura Sorvia", "ZALECANE DLA PARAFII",
     "Wysyłka natychmiastowa w tle bezpośrednio z certyfikowanych serwerów Sorvia. Gwarancja 100 % dostarczalności "
     "(SPF/DKIM/DMARC) bez lądowania w SPAM-ie. Zero konfiguracji technicznej – działa od razu."},
    {NotificationDispatchMode::deviceNative, "phone", "Aplikacje urządzenia", nullptr,
     "Otwiera domyślny program pocztowy (Outlook, Thunderbird, Apple Mail) lub systemową aplikację SMS/WhatsApp na telefonie "
     "z przygotowaną treścią."},
    {NotificationDispatchMode::customServer, "dns", "Własny serwer SMTP i SMS", nullptr,
     "Dla administratorów IT parafii: podłącz własną skrzynkę pocztową parafii oraz własne konto w SMSAPI / SerwerSMS."},
};

// A frame that acts as a button through a plain callback, so it needs no signal of its own. The
// dialog keeps the cards as QFrame pointers and therefore stores each card's mode in a dynamic
// property, not in this class.
class OptionCard : public QFrame {
public:
    // May stay empty: the release handler tests it before the call, and a card without it ignores
    // taps.
    std::function<void()> onTap;
    using QFrame::QFrame;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release and only inside the card, so a user who pressed by mistake can
        // drag off the card and let go without changing the channel.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
};

// Makes an input with no parent; the layout it is put into later gives it one. The object name is
// the handle by which the field can be found from outside.
QLineEdit *field(const QString &hint, const QString &name, bool secret = false)
{
    auto *f = new QLineEdit;
    f->setObjectName(name);
    f->setPlaceholderText(hint);
    // Password echo changes only what is drawn. text() still returns the real characters, which
    // saveSettings() relies on.
    if (secret)
        f->setEchoMode(QLineEdit::Password);
    return f;
}

// Puts a caption above the input and returns the box that holds both. The layout makes the input a
// child of the box, so the caller places only the box and must not add the input to a second
// layout.
QWidget *labelled(const QString &label, QLineEdit *edit)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(settings_widgets::label(label, themeOf(edit).colors.muted, 12));
    column->addWidget(edit);
    return box;
}

// What the Sorvia cloud card says when this installation has no mailing server to send with.
const char *const cloudNotConfigured =
    "Wysyłka w tle z serwera mailingowego Sorvia. W tej instalacji serwer mailingowy nie jest skonfigurowany: "
    "powiadomienia tym kanałem nie zostaną wysłane, dopóki administrator go nie skonfiguruje.";

// Tells whether the fallback mail route has what it needs: both a key and a base URL, so one of
// them alone gives false. The resend source is itself optional; when it is unset, default settings
// are judged instead of calling an empty function.
bool resendConfigured(const ListmonkConfig &config)
{
    const ResendSettings resend = config.resend ? config.resend() : ResendSettings{};
    return !resend.apiKey.isEmpty() && !resend.baseUrl.isEmpty();
}

QString productDomain()
{
    // Only the host part goes into the footer text, without scheme or path. An address written
    // without a scheme is parsed by QUrl as a path, leaves the host empty and so ends in the fixed
    // fallback name.
    const QString host = QUrl(AuthLinks::productSite()).host();
    return host.isEmpty() ? QStringLiteral("sorvia.pl") : host;
}

} // namespace

// Builds the parts from top to bottom and connects them, but leaves everything that depends on the
// current state to the refresh() at the end. The option cards and the fields sit in a scroll area,
// so the header and the buttons stay in view when the height limit is reached.
NotificationSettingsDialog::NotificationSettingsDialog(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container)
{
    setObjectName(QStringLiteral("notificationSettingsDialog"));
    const SorviaColors colors = themeOf(this).colors;
    setMaximumSize(720, 760);
    // The id selector limits background and border to this frame. Without it the rule would also
    // reach the child widgets, and each label would get a border of its own.
    setStyleSheet(QStringLiteral("#notificationSettingsDialog { background: %1; border: 1px solid %2; border-radius: 20px; }")
                      .arg(cssColor(colors.dialog), cssColor(widget_kit::withAlpha(colors.onSurface, 0.1))));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    auto *mark = new IconView(QStringLiteral("mail"), 24);
    mark->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px;")
                            .arg(cssColor(colors.primary), cssColor(widget_kit::withAlpha(colors.primary, 0.1))));
    header->addWidget(mark, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->addWidget(settings_widgets::label(QStringLiteral("Kanał powiadomień"), colors.heading, 20, true, QStringLiteral("dialogTitle")));
    titles->addWidget(settings_widgets::label(
        QStringLiteral("Wybierz sposób doręczania e-maili i SMS-ów do zamawiających intencje parafian."), colors.muted, 13));
    header->addLayout(titles, 1);
    auto *closeIcon = widget_kit::dialogCloseButton(QStringLiteral("closeIcon"), colors.muted, colors.hover, devicePixelRatioF());
    connect(closeIcon, &QToolButton::clicked, this, &NotificationSettingsDialog::close);
    header->addWidget(closeIcon, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(12);
    for (const Option &o : options) {
        auto *card = new OptionCard;
        // refresh() uses this name as the id selector in the card's style sheet, so it must be
        // unique among the cards and hold only characters a selector allows.
        card->setObjectName(QStringLiteral("option_") + dispatchModeName(o.mode));
        card->setCursor(Qt::PointingHandCursor);
        // The enum is stored as an int; optionCard() and refresh() compare against the same
        // conversion to find the card of a mode.
        card->setProperty("mode", int(o.mode));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto *marker = new QLabel;
        marker->setObjectName(QStringLiteral("marker"));
        marker->setFixedSize(18, 18);
        row->addWidget(marker, 0, Qt::AlignTop);
        row->addWidget(new IconView(QString::fromLatin1(o.icon), 24), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        auto *titleRow = new QHBoxLayout;
        auto *title = settings_widgets::label(QString::fromUtf8(o.title), colors.heading, 15, false, QStringLiteral("optionTitle"));
        // The title shares its row with the badge and a stretch, so it is kept on one line instead
        // of being wrapped into a narrow column.
        title->setWordWrap(false);
        titleRow->addWidget(title);
        if (o.badge) {
            auto *badge = settings_widgets::label(QString::fromUtf8(o.badge), QColor(0xFF, 0xA0, 0x00), 10, true, QStringLiteral("badge"));
            badge->setWordWrap(false);
            titleRow->addWidget(badge);
        }
        titleRow->addStretch(1);
        texts->addLayout(titleRow);
        // The cloud's promise holds only where its mailing server is set up.
        const bool cloudMissing = o.mode == NotificationDispatchMode::sorviaCloud && !listmonkServiceProvider(container).isConfigured();
        texts->addWidget(settings_widgets::label(QString::fromUtf8(cloudMissing ? cloudNotConfigured : o.description),
                                                 colors.muted, 12, false, QStringLiteral("optionDescription")));
        // Up to here the labels in the nested layouts have no parent. Joining the layouts to the
        // card's row makes them children of the card, which the loop below needs in order to find
        // them.
        row->addLayout(texts, 1);
        // The icon and the labels let the mouse through, so press and release both reach the card
        // itself and the position is in the card's own coordinates. A child added after this loop
        // would not be covered.
        for (QWidget *child : card->findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        const NotificationDispatchMode mode = o.mode;
        // The tap only stores the mode. The new look of the cards and the server panel follow from
        // the notifier's stateChanged signal, so a change made elsewhere is drawn in the same way.
        card->onTap = [this, mode] { notificationDeliverySettingsProvider(m_container).setDispatchMode(mode); };
        m_cards << card;
        bodyColumn->addWidget(card);
    }

    const NotificationDeliverySettings &settings = notificationDeliverySettingsProvider(container).state();
    m_serverPanel = new QFrame;
    m_serverPanel->setObjectName(QStringLiteral("serverPanel"));
    m_serverPanel->setStyleSheet(QStringLiteral("#serverPanel { background: %1; border-radius: 14px; }")
                                     .arg(cssColor(widget_kit::withAlpha(colors.primary, 0.05))));
    auto *grid = new QGridLayout(m_serverPanel);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // Four equal columns let the rows be divided differently: host and port take 3 + 1, while the
    // user and password row and the SMS row take 2 + 2.
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    grid->addWidget(settings_widgets::label(QStringLiteral("Konfiguracja SMTP"), colors.primary, 14, true), 0, 0, 1, 4);
    m_host = field(QStringLiteral("poczta.parafia.pl"), QStringLiteral("smtpHost"));
    m_port = field(QStringLiteral("587"), QStringLiteral("smtpPort"));
    // This only hints to on-screen keyboards which keys to offer. Other text can still be typed or
    // pasted, so parsePort() has to cope with it.
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);
    m_user = field(QStringLiteral("kancelaria@parafia.pl"), QStringLiteral("smtpUser"));
    m_password = field(QString(), QStringLiteral("smtpPassword"), true);
    m_smsKey = field(QStringLiteral("Bearer Token..."), QStringLiteral("smsApiKey"), true);
    m_smsSender = field(QStringLiteral("PARAFIA"), QStringLiteral("smsSender"));
    grid->addWidget(labelled(QStringLiteral("Serwer SMTP (Host)"), m_host), 1, 0, 1, 3);
    grid->addWidget(labelled(QStringLiteral("Port"), m_port), 1, 3);
    grid->addWidget(labelled(QStringLiteral("Użytkownik / E-mail"), m_user), 2, 0, 1, 2);
    grid->addWidget(labelled(QStringLiteral("Hasło / Hasło aplikacji"), m_password), 2, 2, 1, 2);
    grid->addWidget(settings_widgets::label(QStringLiteral("Bramka SMS API"), colors.primary, 14, true), 3, 0, 1, 4);
    grid->addWidget(labelled(QStringLiteral("Token / Klucz API SMS"), m_smsKey), 4, 0, 1, 2);
    grid->addWidget(labelled(QStringLiteral("Pole nadawcy"), m_smsSender), 4, 2, 1, 2);
    // Filled once at opening; only "Zapisz ustawienia" stores them.
    m_host->setText(settings.customSmtpHost);
    m_port->setText(QString::number(settings.customSmtpPort));
    m_user->setText(settings.customSmtpUser);
    m_password->setText(settings.customSmtpPassword);
    m_smsKey->setText(settings.customSmsApiKey);
    m_smsSender->setText(settings.customSmsSenderName);
    // The dialog has no control for TLS. The stored value is carried along unchanged, because
    // updateCustomSettings() takes the whole set of server data and needs a value for it.
    m_useTls = settings.customSmtpUseTls;
    bodyColumn->addWidget(m_serverPanel);

    auto *brandingRow = new QHBoxLayout;
    auto *brandingTexts = new QVBoxLayout;
    brandingTexts->addWidget(settings_widgets::label(QStringLiteral("Prestiżowa stopka duszpasterska Sorvia"), colors.heading, 14, true));
    m_brandingSubtitle = settings_widgets::label(QString(), colors.muted, 12, false, QStringLiteral("brandingSubtitle"));
    brandingTexts->addWidget(m_brandingSubtitle);
    brandingRow->addLayout(brandingTexts, 1);
    m_branding = new QCheckBox;
    m_branding->setObjectName(QStringLiteral("brandingSwitch"));
    // The comparison with the stored value ends the circle of state change, refresh, toggle and
    // store: a toggle that merely repeats the state writes nothing.
    connect(m_branding, &QCheckBox::toggled, this, [this](bool on) {
        if (notificationDeliverySettingsProvider(m_container).state().includeSorviaBranding != on)
            notificationDeliverySettingsProvider(m_container).setIncludeSorviaBranding(on);
    });
    brandingRow->addWidget(m_branding);
    bodyColumn->addLayout(brandingRow);
    bodyColumn->addStretch(1);
    column->addWidget(widget_kit::transparentScrollArea(body), 1);

    auto *actions = new QHBoxLayout;
    m_test = settings_widgets::button(QStringLiteral("Testuj połączenie"), QStringLiteral("outlined"), QStringLiteral("send"),
                                      QStringLiteral("testConnectionButton"));
    m_close = settings_widgets::button(QStringLiteral("Zamknij"), QStringLiteral("text"), {}, QStringLiteral("closeButton"));
    m_save = settings_widgets::button(QStringLiteral("Zapisz ustawienia"), QStringLiteral("filled"), QStringLiteral("done"),
                                      QStringLiteral("saveSettingsButton"));
    actions->addWidget(m_test);
    actions->addStretch(1);
    actions->addWidget(m_close);
    actions->addWidget(m_save);
    column->addLayout(actions);
    // The test's answer on a line of its own under the buttons.
    m_testResult = settings_widgets::label(QString(), colors.muted, 12, false, QStringLiteral("testResult"));
    // Hidden until the first test, so an empty line takes no room under the buttons.
    m_testResult->setVisible(false);
    column->addWidget(m_testResult);
    connect(m_test, &QPushButton::clicked, this, [this] { testConnection(); });
    connect(m_close, &QPushButton::clicked, this, &NotificationSettingsDialog::close);
    connect(m_save, &QPushButton::clicked, this, [this] { saveSettings(); });

    connect(&notificationDeliverySettingsProvider(container), &NotificationDeliverySettingsNotifier::stateChanged, this,
            &NotificationSettingsDialog::refresh);
    // The footer preview names the parish, so a parish that arrives or changes while the dialog is
    // open must be drawn too.
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &NotificationSettingsDialog::refresh);
    // Must stay last: refresh() uses the server panel, the switch and the subtitle without null
    // tests, and it gives them their first state.
    refresh();
}

// Returns null when no card carries the mode, so callers must test the result for a mode that is
// missing from the options table.
QWidget *NotificationSettingsDialog::optionCard(NotificationDispatchMode mode) const
{
    for (QFrame *card : m_cards)
        if (card->property("mode").toInt() == int(mode))
            return card;
    return nullptr;
}

// Redraws everything that follows from the provider states. It leaves the SMTP and SMS fields
// alone on purpose: it also runs when a card is tapped or the parish changes, and writing the
// fields here would wipe out text not yet saved.
void NotificationSettingsDialog::refresh()
{
    const SorviaColors colors = themeOf(this).colors;
    const NotificationDeliverySettings &s = notificationDeliverySettingsProvider(m_container).state();
    for (QFrame *card : m_cards) {
        const bool selected = card->property("mode").toInt() == int(s.dispatchMode);
        card->setProperty("selected", selected);
        // The first two arg() calls fill the name and the width, the last one fills both colours.
        // A selected card thus gets a 2px border in the primary colour over a 6 % tint, the others
        // a 1px muted border over the plain surface.
        card->setStyleSheet(QStringLiteral("#%1 { border: %2px solid %3; border-radius: 14px; background: %4; }")
                                .arg(card->objectName())
                                .arg(selected ? 2 : 1)
                                .arg(cssColor(selected ? colors.primary : widget_kit::withAlpha(colors.muted, 0.3)),
                                     cssColor(selected ? widget_kit::withAlpha(colors.primary, 0.06) : colors.surface)));
        // The marker is drawn as a radio button by its border alone. It is 18px wide with a radius
        // of 9, hence a circle; a 5px border leaves a hole of 18 - 2 * 5 = 8px when selected, a
        // 1px border leaves 16px otherwise.
        if (auto *marker = card->findChild<QLabel *>(QStringLiteral("marker")))
            marker->setStyleSheet(QStringLiteral("border-radius: 9px; border: %1px solid %2;")
                                      .arg(selected ? 5 : 1)
                                      .arg(cssColor(selected ? colors.primary : colors.muted)));
        if (auto *title = card->findChild<QLabel *>(QStringLiteral("optionTitle"))) {
            title->setFont(themeFont(15, selected ? QFont::Bold : QFont::DemiBold));
            title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(selected ? colors.primary : colors.heading)));
        }
    }
    m_serverPanel->setVisible(s.dispatchMode == NotificationDispatchMode::customServer);
    {
        // Setting the switch from the state must not look like a click by the user, so its toggled
        // signal is held back until the end of this block.
        const QSignalBlocker block(m_branding);
        m_branding->setChecked(s.includeSorviaBranding);
    }
    const auto &parish = currentParishProvider(m_container).state();
    m_brandingSubtitle->setText(QStringLiteral("Dołącza w stopce elegancką informację: „Wiadomość wygenerowana przez Sorvia (") +
                                productDomain() + QStringLiteral(") na zlecenie Parafii pw. ") +
                                (parish ? parish->name : QStringLiteral("...")) +
                                QStringLiteral("”. Buduje profesjonalny wizerunek kancelarii."));
}

// The number comes from toInt(), whose ok flag decides: " 465 " gives 465, while an empty field,
// "abc" or a number too large for an int all give 587.
int NotificationSettingsDialog::parsePort(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : 587;
}

// Takes the place of QWidget::close() for this class: the dialog is dismissed through the modal
// host around it. When it stands in no such host, nothing happens.
void NotificationSettingsDialog::close()
{
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
}

QFuture<void> NotificationSettingsDialog::saveSettings()
{
    QPointer<NotificationSettingsDialog> self(this);
    ProviderContainer &c = m_container;
    NotificationDeliverySettingsNotifier &notifier = notificationDeliverySettingsProvider(c);
    // Only the customer's own server has data waiting in the fields. For the other channels the
    // card tap has already stored the choice, so nothing is written and just the confirmation
    // follows.
    if (notifier.state().dispatchMode == NotificationDispatchMode::customServer) {
        // All fields are read here, before the wait, so later typing does not change what is
        // saved. Every text is trimmed, the password and the SMS key included, which drops spaces
        // picked up when pasting.
        auto saving = notifier.updateCustomSettings(m_host->text().trimmed(), parsePort(m_port->text()), m_user->text().trimmed(),
                                                    m_password->text().trimmed(), m_useTls, m_smsKey->text().trimmed(),
                                                    m_smsSender->text().trimmed());
        co_await saving;
    }
    // The user may have closed the dialog during the save. The settings have been handed over by
    // then, so only the message and the closing are skipped.
    if (!self)
        co_return;
    // The message takes the dialog as its context, so it comes before the dialog is dismissed.
    showInfoSuccess(self, c, QStringLiteral("Ustawienia kanału powiadomień zostały pomyślnie zapisane."));
    self->close();
}

QFuture<void> NotificationSettingsDialog::testConnection()
{
    QPointer<NotificationSettingsDialog> self(this);
    ProviderContainer &c = m_container;
    ListmonkService &mail = listmonkServiceProvider(c);
    // The answer stands in the dialog: a snack bar under the dialog is easily missed.
    const auto answer = [self](const QString &text, const QColor &colour) {
        // The lambda uses the dialog without testing it, so it may be called only before the wait
        // or after the check that follows it. It also ends the test by enabling the button again.
        self->m_testResult->setText(text);
        self->m_testResult->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colour)));
        self->m_testResult->setVisible(true);
        self->m_test->setEnabled(true);
    };
    // Without a configured server no request is made. The button has not been disabled yet on this
    // path, so it simply stays usable.
    if (!mail.isConfigured()) {
        answer(QStringLiteral("Serwer mailingowy Sorvia nie jest skonfigurowany w tej instalacji – nie ma czego testować."),
               QColor(0xE6, 0x51, 0x00));
        co_return;
    }
    // Disabled before the wait so that a second click cannot start a second check; answer()
    // enables it again.
    m_test->setEnabled(false);
    m_testResult->setText(QStringLiteral("Sprawdzanie połączenia…"));
    m_testResult->setVisible(true);
    auto checking = mail.checkHealth();
    const bool healthy = co_await checking;
    // Nothing below may run once the dialog is gone, since answer() writes to its labels.
    if (!self)
        co_return;
    if (healthy) {
        const QString text = QStringLiteral("Połączenie z serwerem mailingowym Sorvia aktywne i w 100% sprawne ✓");
        answer(text, QColor(0x2E, 0x7D, 0x32));
        showInfoSuccess(self, c, text);
    } else {
        // A silent server is reported in two ways: if the fallback has both key and base URL, the
        // text says that it takes over, otherwise that there is no fallback to send with.
        const QString text =
            resendConfigured(mail.config())
                ? QStringLiteral("Wewnętrzny silnik e-mail Sorvia nie odpowiada bezpośrednio – aktywny automatyczny tryb failover (Resend API).")
                : QStringLiteral("Wewnętrzny silnik e-mail Sorvia nie odpowiada, a zapasowa wysyłka (Resend API) nie jest skonfigurowana.");
        answer(text, QColor(0xE6, 0x51, 0x00));
        snackBarMessengerProvider(c).show(SnackBarMessenger::Message{text, std::chrono::milliseconds(4000), SnackBarMessenger::Kind::Warning});
    }
}

void showNotificationSettingsDialog(ProviderContainer &container, QWidget *context)
{
    // The dialog is created without a parent; showModal() receives it together with the context
    // widget.
    showModal(context, new NotificationSettingsDialog(container));
}
