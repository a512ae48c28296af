/*
 * Builds the security settings page: cards for the second factor, biometric sign-in, the session
 * and the activity log. The two switches mirror shared flags: a toggle starts an action, the
 * action changes the flag, and the flag's change signal brings the page back to refresh. The
 * biometric card also waits for an asynchronous answer on what the device offers and shows a
 * status line until then. Actions that ask for confirmation finish in continuations, which check
 * that the page still exists before they touch it.
 */
#include "features/security/presentation/pages/security_settings_page.h"

#include "kit/router/router.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/logging/secure_logger.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/sorvia_toast.h"
#include "features/auth/data/repositories/biometric_credentials.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/auth/presentation/widgets/auth_styles.h"
#include "features/security/presentation/pages/verify_2fa_page.h"
#include "features/security/presentation/providers/biometric_providers.h"
#include "features/security/presentation/providers/two_factor_providers.h"
#include "features/security/presentation/widgets/security_switch.h"
#include "features/security/presentation/widgets/titled_page.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A row of a section: icon, title and subtitle, and a control or an arrow at its end.
class SecurityRow : public QAbstractButton {
public:
    // The trailing control decides what the row is. With one, the row stays plain and the control
    // does the work; with nullptr it gets an arrow, a hand cursor and a hover ground, and its user
    // connects clicked.
    SecurityRow(const QString &icon, const QString &title, const QString &subtitle, QWidget *trailing)
    {
        setObjectName(QStringLiteral("securityRow"));
        setAccessibleName(title);
        // The button's own text is not painted, since paintEvent draws only the hover ground; the
        // labels show the title.
        setText(title);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 10, 8, 10);
        row->setSpacing(14);
        auto *iconView = new IconView(icon, 22);
        iconView->setObjectName(QStringLiteral("securityRowIcon"));
        row->addWidget(iconView);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *titleLabel = new QLabel(title);
        titleLabel->setObjectName(QStringLiteral("securityRowTitle"));
        titleLabel->setWordWrap(true);
        auto *subtitleLabel = new QLabel(subtitle);
        subtitleLabel->setObjectName(QStringLiteral("securityRowSubtitle"));
        subtitleLabel->setWordWrap(true);
        subtitleLabel->setVisible(!subtitle.isEmpty());
        texts->addWidget(titleLabel);
        texts->addWidget(subtitleLabel);
        row->addLayout(texts, 1);
        if (trailing) {
            row->addWidget(trailing, 0, Qt::AlignVCenter);
        } else {
            m_clickable = true;
            setCursor(Qt::PointingHandCursor);
            auto *arrow = new IconView(QStringLiteral("chevron_right"), 20);
            arrow->setObjectName(QStringLiteral("securityRowIcon"));
            row->addWidget(arrow);
        }
        // Lets clicks on the texts reach the button beneath them.
        for (QLabel *label : {titleLabel, subtitleLabel})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Rows with a control of their own get no hover ground, so they do not look clickable as a
        // whole. Icons and labels are child widgets and paint themselves over this.
        if (!m_clickable || !underMouse())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(themeOf(this).colors.hover);
        p.drawRoundedRect(rect(), 10, 10);
    }
    // paintEvent looks up the hover state only when it runs, so entering and leaving must each ask
    // for a repaint, or the ground would appear late or stay behind.
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    bool m_clickable = false;
};

// A section card: an icon and a bold title over a thin divider, then its rows.
QWidget *section(const QString &icon, const QString &title, const QList<QWidget *> &rows)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("authCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 12);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *iconView = new IconView(icon, 22);
    iconView->setObjectName(QStringLiteral("authIcon"));
    header->addWidget(iconView);
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("sectionTitle"));
    header->addWidget(label, 1);
    column->addLayout(header);
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("authDividerLine"));
    column->addWidget(line);
    // The card shows the rows in list order and becomes their parent through the layout, so
    // callers hand over widgets without one.
    for (QWidget *row : rows)
        column->addWidget(row);
    return card;
}

QPushButton *dialogButton(const QString &text, const QString &variant, const QString &icon = {})
{
    auto *button = new QPushButton(text);
    // Set before the button is first shown, so style rules that select on the property apply
    // without polishing the button again.
    button->setProperty("variant", variant);
    button->setCursor(Qt::PointingHandCursor);
    // The icon is drawn in a fixed colour and does not follow the style sheet: white for the
    // filled variant, dark blue for the others.
    if (!icon.isEmpty())
        button->setIcon(QIcon(sorviaIcon(icon, variant == QLatin1String("filled") ? QColor(Qt::white) : QColor(0x10, 0x2C, 0x57), 18)));
    return button;
}

} // namespace

TimeoutOption::TimeoutOption(const QString &label, int minutes, QWidget *parent) : QWidget(parent), m_minutes(minutes)
{
    setObjectName(QStringLiteral("timeoutOption"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 8, 6, 8);
    row->setSpacing(12);
    m_dot = new IconView(QStringLiteral("radio_button_unchecked"), 20);
    row->addWidget(m_dot);
    m_label = new QLabel(label);
    row->addWidget(m_label, 1);
    // Starts unselected and gives the label its first style. The value must match no option: 0
    // would not do, because it is the minutes value of the "Nigdy" row.
    setSelectedMinutes(-1);
}

// Each row compares the chosen minutes with its own, so sending one value to all rows checks the
// matching one and clears the rest. Two rows with equal minutes would both be checked.
void TimeoutOption::setSelectedMinutes(int selected)
{
    m_selected = selected == m_minutes;
    // The cast relies on the constructor having made m_dot an IconView.
    static_cast<IconView *>(m_dot)->setIconName(m_selected ? QStringLiteral("radio_button_checked")
                                                           : QStringLiteral("radio_button_unchecked"));
    m_label->setStyleSheet(m_selected ? QStringLiteral("font-weight: 600;") : QStringLiteral("font-weight: 400;"));
}

// A press that is dragged off the row and released outside does nothing. The row does not select
// itself either: it only reports its minutes and waits for setSelectedMinutes.
void TimeoutOption::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()))
        Q_EMIT tapped(m_minutes);
}

SecuritySettingsPage::SecuritySettingsPage(ProviderContainer &container, Router &router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router)
{
    setObjectName(QStringLiteral("securitySettingsPage"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the page's ground colour would not appear.
    setAttribute(Qt::WA_StyledBackground);
    const SorviaTheme theme = themeOf(parent);
    // The page's own rules come after the shared ones, so they win where selectors are equally
    // specific. Colours are filled in once, from the parent's theme at construction.
    setStyleSheet(authPageStyleSheet(theme)
                  + QStringLiteral("#securitySettingsPage { background: %1; }"
                                   "QLabel#pageBarTitle, QLabel#sectionTitle { color: %2; font-weight: 700; }"
                                   "QLabel#pageBarTitle { font-size: 20px; } QLabel#sectionTitle { font-size: 16px; }"
                                   "QLabel#securityRowTitle { color: %3; font-size: 14px; font-weight: 600; }"
                                   "QLabel#securityRowSubtitle { color: %4; font-size: 12px; }"
                                   "IconView#securityRowIcon { color: %4; }"
                                   "IconView#biometricUnavailable { color: %5; }")
                        .arg(cssColor(theme.colors.surface), cssColor(theme.colors.heading), cssColor(theme.colors.body),
                             cssColor(theme.colors.muted), cssColor(theme.colors.error)));

    QVBoxLayout *column = addTitledPage(this, QStringLiteral("Bezpieczeństwo i logowanie"), 720);

    // 1. The second factor.
    m_twoFactor = new SecuritySwitch;
    auto *twoFactorRow = new SecurityRow(QStringLiteral("security"), QStringLiteral("Weryfikacja dwuetapowa (2FA)"),
                                         QStringLiteral("Wymagaj kodu jednorazowego przy każdym logowaniu"), m_twoFactor);
    m_renew = new SecurityRow(QStringLiteral("refresh"), QStringLiteral("Wygeneruj nowe kody zapasowe"),
                              QStringLiteral("Zastąp dotychczasowe kody odzyskiwania dostępu"), nullptr);
    column->addWidget(section(QStringLiteral("verified_user"), QStringLiteral("Weryfikacja dwuetapowa (2FA)"),
                              {twoFactorRow, m_renew}));
    // The handler does not set the switch. It moves when refresh copies the flag into it, so a
    // refused or cancelled change leaves it showing the real state.
    connect(m_twoFactor, &SecuritySwitch::toggleRequested, this, [this](bool on) { setTwoFactor(on); });
    connect(m_renew, &QAbstractButton::clicked, this, [this] { renewBackupCodes(); });

    // 2. Biometric sign-in.
    m_biometric = new SecuritySwitch;
    // The title stays empty until refreshBiometric knows the name of the device's method.
    auto *biometricRow = new SecurityRow(QStringLiteral("fingerprint"), QString(),
                                         QStringLiteral("Szybkie logowanie odciskiem palca lub skanem twarzy"), m_biometric);
    m_biometricRow = biometricRow;
    m_biometricStatusRow = new QWidget;
    auto *statusLayout = new QHBoxLayout(m_biometricStatusRow);
    statusLayout->setContentsMargins(8, 10, 8, 10);
    statusLayout->setSpacing(12);
    auto *statusIcon = new IconView(QStringLiteral("cancel"), 20);
    statusIcon->setObjectName(QStringLiteral("biometricUnavailable"));
    statusLayout->addWidget(statusIcon);
    m_biometricStatus = new QLabel;
    statusLayout->addWidget(m_biometricStatus, 1);
    // Both rows sit in the card from the start, and refreshBiometric shows one and hides the
    // other.
    column->addWidget(section(QStringLiteral("fingerprint"), QStringLiteral("Logowanie biometryczne"),
                              {m_biometricStatusRow, m_biometricRow}));
    connect(m_biometric, &SecuritySwitch::toggleRequested, this, [this](bool on) { setBiometric(on); });

    // 3. The session.
    m_timeout = new SecurityRow(QStringLiteral("timer"), QStringLiteral("Automatyczne wylogowanie po bezczynności"),
                                QStringLiteral("Zabezpiecz aplikację w razie odejścia od stanowiska"), nullptr);
    column->addWidget(section(QStringLiteral("access_time"), QStringLiteral("Kontrola sesji"), {m_timeout}));
    connect(m_timeout, &QAbstractButton::clicked, this, [this] { openTimeoutDialog(); });

    // 4. The activity log.
    m_audit = new SecurityRow(QStringLiteral("list_alt"), QStringLiteral("Przeglądaj dziennik zdarzeń"),
                              QStringLiteral("Rejestr logowań i operacji na danych parafii"), nullptr);
    column->addWidget(section(QStringLiteral("menu_book"), QStringLiteral("Dziennik aktywności i audyt"), {m_audit}));
    connect(m_audit, &QAbstractButton::clicked, this, [this] { m_router.push(QStringLiteral("/settings/audit-logs")); });
    // Takes up the spare height, so the cards stay together at the top on a tall window.
    column->addStretch(1);

    // Connected before the flag is set below. The page is the receiver, so the connections end
    // with it although the flags live on in the container.
    connect(&is2FAEnabledProvider(container), &FlagState::stateChanged, this, &SecuritySettingsPage::refresh);
    connect(&isBiometricEnabledProvider(container), &FlagState::stateChanged, this, &SecuritySettingsPage::refresh);

    // The flag follows this computer's store when the page opens.
    const AuthState &auth = authNotifierProvider(container).state();
    if (auth.hasUser()) {
        // Without a signed-in user there is no id to look up and the flag stays as it is. The same
        // holds when the store cannot be read: an unknown state is logged and not shown as
        // switched off.
        const Result<bool> enabled = twoFactorAuthServiceProvider(container).is2FAEnabled(auth.user->id);
        if (enabled)
            is2FAEnabledProvider(container).set(*enabled);
        else
            logWarning(QStringLiteral("[Security] Stan weryfikacji dwuetapowej nieznany"), enabled.error().message());
    }
    // Called outright, because the switches need their first state even if no flag changed above.
    refresh();
    refreshBiometric();
}

// Copies both flags into the switches. It reads everything afresh and changes no flag, so it may
// run at any time and more than once. New backup codes are offered only while the second factor is
// on.
void SecuritySettingsPage::refresh()
{
    const bool twoFactor = is2FAEnabledProvider(m_container).state();
    m_twoFactor->setOn(twoFactor);
    m_renew->setVisible(twoFactor);
    m_biometric->setOn(isBiometricEnabledProvider(m_container).state());
}

// Puts the biometric card into one of three states: still checking, unavailable, or ready with the
// method's name. It may be called again at any time, as each path sets both rows.
void SecuritySettingsPage::refreshBiometric()
{
    QFuture<QString> type = biometricTypeProvider(m_container);
    if (!type.isFinished()) {
        m_biometricRow->hide();
        m_biometricStatus->setText(QStringLiteral("Sprawdzanie dostępności biometrii…"));
        m_biometricStatusRow->show();
        // Success and failure both lead back here, where the finished future is then read below.
        // This counts on the provider handing out a finished future the second time; a new pending
        // one would start the wait again. With the page as context, nothing runs once it is gone.
        finishedHere(type).then(this, [this](const QString &) { refreshBiometric(); }).onFailed(this, [this] { refreshBiometric(); });
        return;
    }
    QString name;
    try {
        // result() rethrows what the future failed with. A failed check is then treated like an
        // empty name, so the card says biometrics are unavailable.
        name = type.result();
    } catch (...) {
        name.clear();
    }
    if (name.isEmpty()) {
        m_biometricRow->hide();
        m_biometricStatus->setText(QStringLiteral("Biometria niedostępna na tym urządzeniu"));
        m_biometricStatusRow->show();
        return;
    }
    m_biometricStatusRow->hide();
    // Found by the object name that SecurityRow gives its title label. The result is used
    // unchecked, so renaming the label there without changing it here would mean a null pointer.
    m_biometricRow->findChild<QLabel *>(QStringLiteral("securityRowTitle"))->setText(QStringLiteral("Włącz ") + name);
    // Keeps the button's own text in step with the label, which is the part that is seen.
    static_cast<QAbstractButton *>(m_biometricRow)->setText(QStringLiteral("Włącz ") + name);
    m_biometricRow->show();
}

// Switching on only opens the setup page and returns a finished future, which therefore does not
// mean that the factor is on. Switching off asks first, and its future finishes after the answer
// has been dealt with.
QFuture<void> SecuritySettingsPage::setTwoFactor(bool on)
{
    if (on) {
        // The switch follows the flag: it turns on once the setup page has enabled it.
        m_router.push(QStringLiteral("/security/setup-2fa"));
        return QtFuture::makeReadyFuture();
    }
    // Becomes null if the page is destroyed while the question is open; the continuation tests it
    // before using the page.
    QPointer<SecuritySettingsPage> self(this);
    return showCustomConfirmDialog(this, QStringLiteral("Wyłączyć weryfikację 2FA?"),
                                   QStringLiteral("Czy na pewno chcesz wyłączyć dwuskładnikową autoryzację? Logowanie będzie "
                                                  "chronione wyłącznie hasłem głównym."),
                                   QStringLiteral("Wyłącz 2FA"), true)
        .then(this, [self](const std::optional<bool> &confirmed) {
            // The answer has three forms. An empty optional and false both differ from true, so
            // only an explicit yes goes on.
            if (!self || confirmed != true)
                return;
            ProviderContainer &c = self->m_container;
            // The store comes first and the flags follow. If deletion is refused, the flag stays
            // on and so does the switch, and the message gives the reason.
            const Result<Unit> deleted = twoFactorAuthServiceProvider(c).deleteSecret(securityAccountId(c));
            if (!deleted) {
                SorviaToast::error(self, QStringLiteral("Nie udało się wyłączyć 2FA: ") + deleted.error().message());
                return;
            }
            // Lowering this flag makes refresh turn the switch off and hide the row for new backup
            // codes.
            is2FAEnabledProvider(c).set(false);
            // The session's mark goes with the factor, so that it does not outlast the secret it
            // was given for.
            is2FAVerifiedInSessionProvider(c).set(false);
            SorviaToast::info(self, QStringLiteral("Weryfikacja dwuetapowa została wyłączona"));
        });
}

// Replaces the backup codes after a confirmation and then displays the new ones. The secret is not
// touched, so one-time codes from the user's device go on working.
QFuture<void> SecuritySettingsPage::renewBackupCodes()
{
    QPointer<SecuritySettingsPage> self(this);
    return showCustomConfirmDialog(this, QStringLiteral("Wygenerować nowe kody zapasowe?"),
                                   QStringLiteral("Wszystkie wcześniej wygenerowane kody zapasowe przestaną działać "
                                                  "natychmiast po utworzeniu nowych."),
                                   QStringLiteral("Generuj nowe"), false)
        .then(this, [self](const std::optional<bool> &confirmed) {
            if (!self || confirmed != true)
                return;
            ProviderContainer &c = self->m_container;
            const QStringList codes = TwoFactorAuthService::generateBackupCodes();
            // Saved before they are shown, so the user does not write down codes that were never
            // stored. The whole list under the account's key is overwritten, which is what ends
            // the old codes. On failure the new ones are dropped and no dialog opens.
            const Result<Unit> saved = twoFactorAuthServiceProvider(c).saveBackupCodes(securityAccountId(c), codes);
            if (!saved) {
                SorviaToast::error(self, QStringLiteral("Nie udało się zapisać nowych kodów: ") + saved.error().message());
                return;
            }
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(12);
            auto *text = new QLabel(QStringLiteral("Zapisz te kody w bezpiecznym miejscu. Każdy kod może być użyty tylko raz:"));
            text->setWordWrap(true);
            column->addWidget(text);
            // One code to a line, built from the list just generated and not read back from the
            // store.
            auto *box = new QLabel(codes.join(QLatin1Char('\n')));
            box->setObjectName(QStringLiteral("newBackupCodes"));
            // Lets the user mark the codes with the mouse and copy them.
            box->setTextInteractionFlags(Qt::TextSelectableByMouse);
            box->setStyleSheet(QStringLiteral("QLabel { font-family: monospace; font-size: 16px; font-weight: 600; "
                                              "letter-spacing: 2px; border: 1px solid #DAC0A3; border-radius: 10px; "
                                              "padding: 12px 16px; }"));
            column->addWidget(box);
            auto *done = dialogButton(QStringLiteral("Zapisałem kody"), QStringLiteral("filled"), QStringLiteral("done"));
            auto *dialog = new AppDialog(QStringLiteral("Nowe kody zapasowe"), content, {done}, 440);
            dialog->setObjectName(QStringLiteral("newBackupCodesDialog"));
            QObject::connect(done, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
            ModalOptions options;
            // A stray click beside the dialog must not close it: this page has no way to show the
            // same codes again, and the user would have to generate another set.
            options.barrierDismissible = false;
            showModal(self, dialog, options);
        });
}

// Switching on is left to the account setup function, and refresh runs when that finishes,
// whatever it answered. A cancelled setup changes no flag and so sends no signal, and without that
// call the switch would not be set back to the flag.
QFuture<void> SecuritySettingsPage::setBiometric(bool on)
{
    ProviderContainer &c = m_container;
    if (!on) {
        // Off means nothing is kept for biometric sign-in any more.
        const Result<Unit> cleared = BiometricCredentials(secureStorageProvider(c)).clear();
        if (!cleared)
            SorviaToast::error(this, cleared.error().message());
        // The change signal of this flag brings refresh, which turns the switch off.
        isBiometricEnabledProvider(c).set(false);
        return QtFuture::makeReadyFuture();
    }
    // The dialog stores the credentials and raises the flag; cancelled, the switch stays off.
    return finishedHere(biometricAccountSetupProvider(c)(this)).then(this, [this](bool) { refresh(); });
}

AppDialog *SecuritySettingsPage::openTimeoutDialog()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *intro = new QLabel(QStringLiteral("Wybierz czas bezczynności, po którym nastąpi wylogowanie z systemu:"));
    intro->setWordWrap(true);
    column->addWidget(intro);
    // Held on the heap and shared, because the handlers that use it run after this function has
    // returned. It starts at 5, which preselects the row marked as default.
    auto selected = std::make_shared<int>(5);
    QList<TimeoutOption *> rows;
    // The label is only for display; the number is what identifies a row, and 0 stands for never.
    for (const auto &[label, minutes] : {std::pair{"2 minuty", 2}, std::pair{"5 minut (Domyślnie)", 5},
                                         std::pair{"10 minut", 10}, std::pair{"Nigdy (Nie zalecane)", 0}}) {
        // The labels are narrow literals with Polish letters, so they must be decoded as UTF-8.
        auto *option = new TimeoutOption(QString::fromUtf8(label), minutes);
        option->setSelectedMinutes(*selected);
        rows << option;
        column->addWidget(option);
    }
    // A second loop, because each handler takes a copy of the row list and needs it complete.
    // Connected in the first loop, the "2 minuty" row would know only itself, and tapping it would
    // leave "5 minut" checked as well. Now a tap on "10 minut" sends 10 to all four rows and only
    // that one stays checked.
    for (TimeoutOption *option : rows) {
        // The content widget is the context and also the parent of the rows, so the plain row
        // pointers are not used after the rows are gone.
        connect(option, &TimeoutOption::tapped, content, [rows, selected](int minutes) {
            *selected = minutes;
            for (TimeoutOption *row : rows)
                row->setSelectedMinutes(minutes);
        });
    }
    auto *cancel = dialogButton(QStringLiteral("Anuluj"), QStringLiteral("text"));
    auto *save = dialogButton(QStringLiteral("Zapisz"), QStringLiteral("filled"), QStringLiteral("save"));
    auto *dialog = new AppDialog(QStringLiteral("Automatyczne wylogowanie"), content, {cancel, save}, 420);
    dialog->setObjectName(QStringLiteral("timeoutDialog"));
    connect(cancel, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    QPointer<SecuritySettingsPage> self(this);
    connect(save, &QPushButton::clicked, dialog, [dialog, selected, self] {
        dialog->closeDialog();
        if (!self)
            return;
        SorviaToast::success(self, *selected == 0 ? QStringLiteral("Automatyczne wylogowanie wyłączone")
                                                  : QStringLiteral("Automatyczne wylogowanie ustawione na: ")
                                                        + QString::number(*selected) + QStringLiteral(" min"));
    });
    showModal(this, dialog);
    return dialog;
}
