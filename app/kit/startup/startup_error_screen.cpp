/*
 * Builds the page shown when start-up cannot go on. The kind of failure selects icon, colour,
 * title and message; the two static functions hold the texts, so they can be read without creating
 * a widget.
 */
#include "kit/startup/startup_error_screen.h"

#include "kit/ui/status_icon.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {
const QColor red(0xF4, 0x43, 0x36);
const QColor orange(0xFF, 0x98, 0x00);
} // namespace

QString StartupErrorScreen::titleFor(StartupError kind)
{
    switch (kind) {
    case StartupError::encryption:
        return QStringLiteral("Błąd zabezpieczeń");
    case StartupError::configuration:
        return QStringLiteral("Brak konfiguracji");
    case StartupError::backend:
        return QStringLiteral("Błąd konfiguracji Supabase");
    }
    // Reached only for a value outside the enumeration. Without a default case, compilers can warn
    // when a new kind is not handled here.
    return {};
}

// The error detail follows on a line of its own for encryption and backend; for configuration it
// is ignored, as the text already names the two variables.
QString StartupErrorScreen::messageFor(StartupError kind, const QString &error)
{
    switch (kind) {
    case StartupError::encryption:
        return QStringLiteral("Nie udało się zainicjować modułu szyfrowania.\n") + error;
    case StartupError::configuration:
        return QStringLiteral("Nie znaleziono zmiennych środowiskowych SUPABASE_URL lub SUPABASE_ANON_KEY.\n"
                              "Utwórz plik .env lub skonfiguruj zmienne systemowe.");
    case StartupError::backend:
        return QStringLiteral("Nie udało się połączyć z bazą danych.\n") + error;
    }
    return {};
}

StartupErrorScreen::StartupErrorScreen(StartupError kind, const QString &error, QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("startupErrorScreen"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    // Starts with the encryption look. Configuration changes both icon and colour, while backend
    // changes the icon and stays red.
    StatusIcon icon = StatusIcon::securityShield;
    QColor color = red;
    if (kind == StartupError::configuration) {
        icon = StatusIcon::warningTriangle;
        color = orange;
    } else if (kind == StartupError::backend) {
        icon = StatusIcon::cloudOff;
    }

    QVBoxLayout *column = beginStatusPage(this, icon, color, titleFor(kind));

    auto *message = new QLabel(messageFor(kind, error));
    message->setObjectName(QStringLiteral("message"));
    // Error text can hold angle brackets; as plain text they are shown literally and not read as
    // markup.
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    // Lets the user select the error text and copy it.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message);
    column->addStretch(1);
}
