/*
 * Shows a data protection notice for the parish and lets the user print it or copy it as text.
 * Name, address and contact lines are worked out once from the optional parish configuration, and
 * the form, the printing call and the copied text use these same three strings. The form and the
 * copied text are assembled separately from shared constants and lists, so a new section has to be
 * added to both. The content widget makes the buttons, and the dialog around it places them.
 */
#include "features/settings/presentation/dialogs/kiodo_info_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/polish_address.h"
#include "base/utils/product_info.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/settings/presentation/documents/rodo_kiodo_pdf_generator.h"
#include "features/settings/presentation/settings_feedback.h"
#include "features/settings/presentation/widgets/settings_widgets.h"
#include "kit/l10n/settings_localizations.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString intro = QStringLiteral(
    "Poniżej znajduje się skrócona informacja o przetwarzaniu danych i zabezpieczeniach w aplikacji Sorvia.");
const QString noParishName = QStringLiteral("Parafia (brak nazwy w konfiguracji)");
const QString administratorTitle = QStringLiteral("Administrator danych");
const QString processorTitle = QStringLiteral("Podmiot przetwarzający / dostawca systemu");
const QString processorName = QStringLiteral("Sorvia (dostawca systemu)");
const QString purposesTitle = QStringLiteral("Cele i zakres przetwarzania");
const QString safeguardsTitle = QStringLiteral("Najważniejsze zabezpieczenia");
const QString closing = QStringLiteral("Jeżeli potrzebujesz pełnej informacji lub realizacji praw osoby, której dane "
                                       "dotyczą, skontaktuj się z administratorem danych (parafią).");

// Built on the first call and shared after that. The entries carry no bullet, since the form and
// plainText each add their own.
const QStringList &purposes()
{
    static const QStringList all{
        QStringLiteral("Obsługa kancelarii parafialnej i prowadzenie ewidencji zgodnie z zadaniami parafii."),
        QStringLiteral("Zarządzanie użytkownikami i uprawnieniami dostępu do danych."),
        QStringLiteral("Generowanie dokumentów i zestawień (np. wydruki, eksporty).")};
    return all;
}

const QStringList &safeguards()
{
    static const QStringList all{
        QStringLiteral("Szyfrowane połączenia z usługami zewnętrznymi (TLS)."),
        QStringLiteral("Kontrola dostępu po stronie serwera (polityki uprawnień i izolacja danych)."),
        QStringLiteral("Mechanizmy uwierzytelniania, w tym możliwość 2FA (TOTP) i biometrii zależnie od platformy."),
        QStringLiteral("Rejestrowanie zdarzeń administracyjnych i operacji na danych (audit log) dla rozliczalności."),
        QStringLiteral("Sanityzacja logów aplikacji w celu ograniczania ujawniania danych wrażliwych."),
        QStringLiteral("Bezpieczne przechowywanie sekretów w magazynach systemowych (Keychain/Keystore) tam, gdzie jest "
                       "to dostępne.")};
    return all;
}

// Being a function and not a constant, it asks for the support address at each use and not during
// static initialisation.
QString contactText() { return QStringLiteral("Kontakt: ") + productSupportEmail(); }

// The object name picks the rule in the style sheet of KiodoInfoContent: kiodoText for running
// text, kiodoSection for headings. Another name matches neither rule.
QLabel *bodyLabel(const QString &text, const QString &objectName = QStringLiteral("kiodoText"))
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Parts are trimmed and missing or blank ones dropped, so no stray comma appears: "a", none, "  "
// and " b " give "a, b". With nothing left the result is empty.
QString KiodoInfoContent::joinNonEmpty(const QList<std::optional<QString>> &parts)
{
    QStringList kept;
    for (const std::optional<QString> &part : parts)
        if (part && !part->trimmed().isEmpty())
            kept << part->trimmed();
    return kept.join(QStringLiteral(", "));
}

// Empty stands for both a missing configuration and a blank name; the form and plainText show
// noParishName instead.
QString KiodoInfoContent::parishNameOf(const std::optional<ParishConfiguration> &parish)
{
    return parish ? parish->name.trimmed() : QString();
}

QString KiodoInfoContent::addressLineOf(const std::optional<ParishConfiguration> &parish)
{
    if (!parish)
        return {};
    // The formatted address is one part and the country another, so if either is blank no
    // separator is left behind.
    return joinNonEmpty({polish_address::full(parish->addressStreet, {}, {}, parish->addressPostalCode, parish->addressCity),
                         parish->addressCountry});
}

QString KiodoInfoContent::contactLineOf(const std::optional<ParishConfiguration> &parish)
{
    if (!parish)
        return {};
    return joinNonEmpty({parish->phoneNumber, parish->email, parish->website});
}

QString KiodoInfoContent::plainText(const QString &parishName, const QString &addressLine, const QString &contactLine)
{
    // The empty strings are the blank lines between sections. An empty address or contact line
    // also keeps its place as a blank line here, while the form leaves it out.
    QStringList lines{intro,
                      QString(),
                      administratorTitle + QStringLiteral(":"),
                      parishName.isEmpty() ? noParishName : parishName,
                      addressLine,
                      contactLine,
                      QString(),
                      processorTitle + QStringLiteral(":"),
                      processorName,
                      contactText(),
                      QString(),
                      purposesTitle + QStringLiteral(":")};
    for (const QString &p : purposes())
        lines << QStringLiteral("• ") + p;
    lines << QString() << safeguardsTitle + QStringLiteral(":");
    for (const QString &s : safeguards())
        lines << QStringLiteral("• ") + s;
    lines << QString() << closing;
    return lines.join(QLatin1Char('\n')).trimmed();
}

// The three strings are computed here and kept, so a later change of the configuration does not
// reach an open dialog.
KiodoInfoContent::KiodoInfoContent(ProviderContainer &container, const std::optional<ParishConfiguration> &parish,
                                   QWidget *parent)
    : QWidget(parent), m_container(container), m_parishName(parishNameOf(parish)),
      m_addressLine(addressLineOf(parish)), m_contactLine(contactLineOf(parish))
{
    setObjectName(QStringLiteral("kiodoInfoContent"));
    const SorviaTheme theme = themeOf(parent);
    setStyleSheet(QStringLiteral("QLabel#kiodoText { color: %1; font-size: 14px; }"
                                 "QLabel#kiodoSection { color: %2; font-size: 15px; font-weight: 800; }")
                      .arg(cssColor(theme.colors.body), cssColor(theme.colors.heading)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Headings and lines differ only in the object name given to bodyLabel; the flag puts the
    // bullet in front of list entries.
    auto section = [column](const QString &title, const QStringList &lines, bool bullets) {
        column->addWidget(bodyLabel(title, QStringLiteral("kiodoSection")));
        column->addSpacing(4);
        for (const QString &line : lines)
            column->addWidget(bodyLabel(bullets ? QStringLiteral("• ") + line : line));
        column->addSpacing(12);
    };
    column->addWidget(bodyLabel(intro));
    column->addSpacing(12);
    // The first line is filled even without a parish name, by noParishName, while an empty address
    // or contact line is skipped so that no blank label takes up space.
    QStringList administrator{m_parishName.isEmpty() ? noParishName : m_parishName};
    for (const QString &line : {m_addressLine, m_contactLine})
        if (!line.isEmpty())
            administrator << line;
    section(administratorTitle, administrator, false);
    section(processorTitle, {processorName, contactText()}, false);
    section(purposesTitle, purposes(), true);
    section(safeguardsTitle, safeguards(), true);
    column->addWidget(bodyLabel(closing));

    const SettingsLocalizations &t = SettingsLocalizations::of(parent);
    m_print = settings_widgets::button(QStringLiteral("Drukuj Deklarację (PDF)"), QStringLiteral("outlined"),
                                       QStringLiteral("print"), QStringLiteral("kiodoPrint"));
    m_print->setStyleSheet(QStringLiteral("QPushButton { color: #10B981; border-color: #10B981; }"));
    m_copy = settings_widgets::button(QStringLiteral("Kopiuj informacje"), QStringLiteral("outlined"),
                                      QStringLiteral("content_copy"), QStringLiteral("kiodoCopy"));
    m_close = settings_widgets::button(t.close, QStringLiteral("filled"), {}, QStringLiteral("kiodoClose"));
    m_actions = {m_print, m_copy, m_close};
    // The future is dropped here, because printDeclaration catches failures and reports them
    // itself.
    connect(m_print, &QPushButton::clicked, this, [this] { printDeclaration(); });
    connect(m_copy, &QPushButton::clicked, this, &KiodoInfoContent::copyToClipboard);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // The widget is not yet inside a modal host while it is constructed, so the host is looked
        // up on the click; if none is found, nothing happens.
        if (auto *host = ModalDialogHost::of(this))
            host->dismiss();
    });
}

QFuture<void> KiodoInfoContent::printDeclaration()
{
    // The widget may be deleted while printing is awaited. Then self turns null, and c still
    // reaches the container without reading a member.
    QPointer<QWidget> self(this);
    ProviderContainer *c = &m_container;
    std::exception_ptr failure;
    try {
        auto printing = RodoKiodoPdfGenerator::printDeclaration(*c, this, m_addressLine, m_contactLine, m_parishName);
        co_await printing;
    } catch (...) {
        // Keeps the exception beyond the handler so it can be reported below; catch (...) also
        // takes types not derived from std::exception.
        failure = std::current_exception();
    }
    if (failure)
        settings_feedback::reportFailure(*c, self, QStringLiteral("Nie udało się wydrukować deklaracji: "),
                                         QStringLiteral("KiodoInfoDialog.printDeclaration"), failure);
}

void KiodoInfoContent::copyToClipboard()
{
    QApplication::clipboard()->setText(plainText(m_parishName, m_addressLine, m_contactLine));
    snackBarMessengerProvider(m_container).show(QStringLiteral("Skopiowano informacje o KIODO do schowka"),
                                                std::chrono::milliseconds(2000));
}

QFuture<void> showKiodoInfoDialog(ProviderContainer &container, QWidget *context,
                                  const std::optional<ParishConfiguration> &parish)
{
    auto *content = new KiodoInfoContent(container, parish, context);
    auto *scroll = widget_kit::transparentScrollArea(content);
    widget_kit::fitScrollToContent(scroll, 560);
    // The buttons go to the dialog and not into the scroll area, so they stay in view while the
    // text scrolls.
    auto *dialog = new AppDialog(SettingsLocalizations::of(context).kiodoDialogTitle, scroll, content->actions(), 760);
    dialog->setObjectName(QStringLiteral("kiodoInfoDialog"));
    // The continuation discards the modal's result, so the caller learns only that the dialog has
    // ended.
    return showModal(context, dialog).then([](const std::any &) {});
}
