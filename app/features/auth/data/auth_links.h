#pragma once

#include <QString>
#include <QUrl>

// Addresses of the sign-in and sign-up. Settings: one place, values of this deployment.
namespace AuthLinks {

// The program's own link scheme (reverse domain, ending in the product word); the system
// hands links of this scheme back to the running program.
inline const QString callbackScheme = QStringLiteral("pl.sorvia");
inline const QString callbackHost = QStringLiteral("login-callback");

// Where the browser returns after the Google sign-in: "pl.sorvia://login-callback".
inline QUrl googleCallback() { return QUrl(callbackScheme + QStringLiteral("://") + callbackHost); }

// Whether a link that reached the program is the sign-in callback.
inline bool isCallback(const QUrl &url)
{
    return url.scheme().compare(callbackScheme, Qt::CaseInsensitive) == 0
           && url.host().compare(callbackHost, Qt::CaseInsensitive) == 0;
}

// The product's web site ("LANDING_URL" of the environment file when set).
QString productSite();
QUrl termsPage();   // <site>/regulamin
QUrl privacyPage(); // <site>/polityka-prywatnosci

} // namespace AuthLinks
