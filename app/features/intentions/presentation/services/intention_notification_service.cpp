/*
 * Composes Polish messages about a booked intention and turns them into links for mail, SMS and
 * chat programs. The generators only build text from the intention and the parish settings,
 * leaving out or replacing details that are not filled in. The link builders percent-encode that
 * text and clean the phone number, and the launch methods pass the finished link to the platform's
 * launcher. No state is kept between calls, so a text can be generated, shown or changed, and
 * launched or copied later.
 */
#include "features/intentions/presentation/services/intention_notification_service.h"

#include "base/config/environment.h"
#include "base/platform/platform_facilities.h"
#include "base/platform/url_launcher.h"
#include "base/utils/polish_address.h"
#include "base/utils/product_info.h"
#include "features/intentions/presentation/services/intention_date_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>

namespace intentions {

namespace {

// Makes a missing field and an empty one look the same. Where the result is not empty the optional
// is known to hold a value, which is what allows the plain dereferences further down.
QString value(const std::optional<QString> &v) { return v.value_or(QString()); }

// The date is taken after the change to local time, because the day can differ: 23:00 UTC on 18
// December is already 19 December in Poland. Taking the date first would announce the wrong day.
QString localDay(const Intention &i, bool longForm)
{
    const QDate d = i.intentionDate.toLocalTime().date();
    return longForm ? polishLongDate(d) : polishShortDate(d);
}

// Drops spaces, dashes and brackets from a phone number: "+48 12-34" becomes "+481234" with plus
// set and "481234" without. A text with no digits can come out empty.
QString keptOnly(const QString &text, bool plus)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit() || (plus && c == QLatin1Char('+')))
            out += c;
    return out;
}

// The chain stops at the first failure, so a platform without a launcher, or one that cannot
// handle the link, gives false and launch is not called. The future is already finished when it is
// returned.
QFuture<bool> open(const QUrl &url)
{
    const auto launcher = PlatformFacilities::instance().get<UrlLauncher>();
    return QtFuture::makeReadyFuture(launcher && launcher->canLaunch(url) && launcher->launch(url));
}

// Query values with everything but unreserved characters percent-encoded, so that "&", "+"
// and "=" in a message cannot end or change a parameter.
QString component(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

} // namespace

// The body comes first and the subject second. Both are QString, so the compiler will not notice
// if a caller swaps them.
std::pair<QString, QString> IntentionNotificationService::generateBookingConfirmationEmail(const Intention &i,
                                                                                           const ParishConfiguration &parish,
                                                                                           const std::optional<SeriesOffering> &series)
{
    // For a series the total replaces the amount of the single Mass, and the text below then also
    // names the number of Masses.
    const double amount = series ? series->total : i.amount;
    const QString p = parish.name.isEmpty() ? QStringLiteral("Parafia") : parish.name;
    const QString subject =
        QStringLiteral("Potwierdzenie przyjęcia intencji mszalnej – ") + p + QStringLiteral(" (") + localDay(i, false) + QLatin1Char(')');
    const QString separator(50, QLatin1Char('-'));
    const QString time = value(i.time);
    const QString orderedBy = i.orderedBy.trimmed();
    // The offering line depends on the amount. A paid 50 gives "50.00 PLN (OPŁACONA)", with two
    // decimals and a point, while zero or less gives a status line without a sum. The reference
    // number is the first eight characters of the id in upper case, or the whole id if it is
    // shorter.
    QStringList lines{
        QStringLiteral("Szczęść Boże,"),
        QString(),
        QStringLiteral("Dziękujemy za zamówienie intencji mszalnej w ") + p + QLatin1Char('.'),
        QStringLiteral("Poniżej przesyłamy szczegółowe potwierdzenie rezerwacji terminu:"),
        QString(),
        separator,
        QStringLiteral("SZCZEGÓŁY INTENCJI MSZALNEJ:"),
        separator,
        QStringLiteral("• Termin: ") + localDay(i, true) + QStringLiteral(" (") +
            (time.isEmpty() ? QStringLiteral("Godzina do potwierdzenia") : QStringLiteral("godz. ") + time) + QLatin1Char(')'),
        QStringLiteral("• Treść intencji: ") + i.description.trimmed(),
        QStringLiteral("• Zamawiający: ") + (orderedBy.isEmpty() ? QStringLiteral("Parafianin") : orderedBy),
        QStringLiteral("• Numer ewidencyjny: ") + i.id.left(8).toUpper(),
        QString(),
        QStringLiteral("PODSUMOWANIE OFIARY (STYPENDIUM):"),
        amount > 0 ? QStringLiteral("• Kwota stypendium") + (series ? QString(QLatin1Char(' ') + forMassesText(series->masses)) : QString()) +
                         QStringLiteral(": ") + QString::number(amount, 'f', 2) + QStringLiteral(" PLN (") +
                           (i.isPaid ? QStringLiteral("OPŁACONA") : QStringLiteral("DO UREGULOWANIA W KANCELARII/ZAKRYSTII")) + QLatin1Char(')')
                   : QStringLiteral("• Status stypendium: ") + (i.isPaid ? QStringLiteral("Złożona ofiara") : QStringLiteral("Dobrowolna ofiara")),
        separator,
        QString(),
        QStringLiteral("SŁOWO DUSZPASTERSKIE I ZACHĘTA DO MODLITWY:"),
        QStringLiteral("Ofiara Mszy Świętej jest najwspanialszym darem duchowym, jaki możemy ofiarować za naszych bliskich – zarówno "
                       "żyjących (z okazji jubileuszy, urodzin, rocznic ślubu, o zdrowie i błogosławieństwo Boże), jak i za zmarłych (o "
                       "dar życia wiecznego)."),
        QString(),
        QStringLiteral("Zachęcamy do regularnego polecania swoich intencji, a także do zamawiania wypominków i intencji dziękczynnych w "
                       "ważnych chwilach życia rodziny."),
        QString(),
        QStringLiteral("W razie potrzeby zmiany terminu lub dodatkowych pytań prosimy o kontakt z kancelarią parafialną:"),
    };
    // Contact details that are missing or empty get no line at all, so no label stands without its
    // value.
    if (!value(parish.phoneNumber).isEmpty())
        lines << QStringLiteral("• Telefon: ") + *parish.phoneNumber;
    if (!value(parish.email).isEmpty())
        lines << QStringLiteral("• E-mail: ") + *parish.email;
    if (!value(parish.website).isEmpty())
        lines << QStringLiteral("• Strona WWW: ") + *parish.website;
    lines << QString() << QStringLiteral("Z modlitwą i pasterskim błogosławieństwem,") << QStringLiteral("Duszpasterze ") + p << QString()
          << separator
          << QStringLiteral("Wiadomość wygenerowana przez Sorvia (") + productWebAddress() + QStringLiteral(") na zlecenie Parafii pw. ") + p +
                 QLatin1Char('.')
          << QStringLiteral("Odpowiedzi na tę wiadomość trafiają bezpośrednio do kancelarii parafialnej.");
    // Each line gets its own line break, the last one included, which a plain join would leave
    // out.
    QString body;
    for (const QString &l : lines)
        body += l + QLatin1Char('\n');
    return {body, subject};
}

// The fallback name is "Parafii" because it follows the preposition "w", which needs that case
// form.
QString IntentionNotificationService::generateReminderSms(const Intention &i, const ParishConfiguration &parish)
{
    const QString p = parish.name.isEmpty() ? QStringLiteral("Parafii") : parish.name;
    const QString time = value(i.time);
    return QStringLiteral("Szczęść Boże! Przypominamy, że w ") + localDay(i, true) + QLatin1Char(' ') +
           (time.isEmpty() ? QString() : QStringLiteral("o godz. ") + time) + QStringLiteral(" w ") + p + QLatin1Char(' ') +
           QStringLiteral("zostanie odprawiona Msza Święta w zamówionej intencji:\n") + QLatin1Char('"') + i.description.trimmed() +
           QStringLiteral("\".\n") + QStringLiteral("Serdecznie zapraszamy do wspólnej modlitwy i uczestnictwa w Eucharystii.");
}

QString IntentionNotificationService::generateWhatsAppMessage(const Intention &i, const ParishConfiguration &parish)
{
    const QString p = parish.name.isEmpty() ? QStringLiteral("Parafii") : parish.name;
    const QString time = value(i.time);
    // The asterisks and underscores are the messenger's marks for bold and italics, so they must
    // stay in pairs around the inserted text.
    QStringList lines{
        QStringLiteral("🕊️ *Przypomnienie o Mszy Świętej*"),
        QStringLiteral("Szczęść Boże!"),
        QString(),
        QStringLiteral("Przypominamy, że w *") + localDay(i, true) + QStringLiteral("* ") +
            (time.isEmpty() ? QString() : QStringLiteral("o godz. *") + time + QLatin1Char('*')) + QStringLiteral(" w *") + p +
            QStringLiteral("* zostanie odprawiona Msza Święta w zamówionej przez Pana/Panią intencji:"),
        QString(),
        QStringLiteral("📜 *Intencja:*"),
        QLatin1Char('_') + i.description.trimmed() + QLatin1Char('_'),
        QString(),
    };
    // The city decides whether the place is shown: a street or postal code without a city gives no
    // line.
    if (!value(parish.addressCity).isEmpty())
        lines << QStringLiteral("📍 *Miejsce:* ")
                     + polish_address::full(parish.addressStreet, {}, {}, parish.addressPostalCode, parish.addressCity);
    lines << QString() << QStringLiteral("Serdecznie zapraszamy do wspólnej modlitwy i przyjęcia Komunii Świętej w tej intencji.");
    if (!value(parish.phoneNumber).isEmpty())
        lines << QStringLiteral("📞 Kontakt do kancelarii: ") + *parish.phoneNumber;
    QString out;
    for (const QString &l : lines)
        out += l + QLatin1Char('\n');
    return out;
}

// The address is encoded like the other parts and only its "@" is put back. Spaces become "%20"
// and line breaks "%0A", so the multi-line body survives as one query value. Strict mode makes
// QUrl take the encoded text as it stands, without trying to repair it.
QUrl IntentionNotificationService::emailLink(const QString &body, const QString &address, const QString &subject)
{
    return QUrl(QStringLiteral("mailto:") + component(address.trimmed()).replace(QStringLiteral("%40"), QStringLiteral("@")) +
                    QStringLiteral("?subject=") + component(subject) + QStringLiteral("&body=") + component(body),
                QUrl::StrictMode);
}

// The plus is kept here, since it marks an international number.
QUrl IntentionNotificationService::smsLink(const QString &text, const QString &phone)
{
    return QUrl(QStringLiteral("sms:") + component(keptOnly(phone, true)) + QStringLiteral("?body=") + component(text), QUrl::StrictMode);
}

// A setting of blanks alone counts as not set. The phone number is appended directly to the
// result, so a configured address must end with whatever separator belongs before the number.
QString IntentionNotificationService::chatAddress()
{
    const auto v = Environment::fromDotEnv(QStringLiteral("MESSENGER_CHAT_ADDRESS"));
    return v && !v->trimmed().isEmpty() ? v->trimmed() : QStringLiteral("https://wa.me/");
}

// Only digits are kept, so the plus of an international number is dropped while its country code
// stays. A phone without digits yields a link that carries just the text.
QUrl IntentionNotificationService::whatsAppLink(const QString &text, const QString &phone)
{
    return QUrl(chatAddress() + keptOnly(phone, false) + QStringLiteral("?text=") + component(text), QUrl::StrictMode);
}

QFuture<bool> IntentionNotificationService::launchEmail(const QString &body, const QString &address, const QString &subject)
{
    return open(emailLink(body, address, subject));
}

QFuture<bool> IntentionNotificationService::launchSms(const QString &text, const QString &phone) { return open(smsLink(text, phone)); }

QFuture<bool> IntentionNotificationService::launchWhatsApp(const QString &text, const QString &phone)
{
    return open(whatsAppLink(text, phone));
}

// The future finishes normally even when there is no clipboard and nothing was copied, so callers
// cannot tell the two cases apart.
QFuture<void> IntentionNotificationService::copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
    return QtFuture::makeReadyFuture();
}

} // namespace intentions
