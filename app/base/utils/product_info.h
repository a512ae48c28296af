#pragma once

#include "base/config/environment.h"

#include <QCoreApplication>
#include <QString>
#include <QUrl>

// The product's public web address, quoted in user-facing advice and on exported reports; a
// deployment setting ("PRODUCT_WEB_ADDRESS" in the environment file).
inline QString productWebAddress() { return Environment::productWebAddress(); }
// Its host alone, as the notices name it ("sorvia.pl").
inline QString productWebDomain()
{
    const QString host = QUrl(productWebAddress()).host();
    return host.isEmpty() ? productWebAddress() : host;
}
// Where parishes write about the product and their data.
inline QString productSupportEmail() { return QStringLiteral("kontakt@sorvia.pl"); }

// The version of the running package: the program's own when it set one, else this build's.
inline QString packageVersion()
{
    const QString set = QCoreApplication::applicationVersion();
    return set.isEmpty() ? QStringLiteral("2.0.1") : set;
}
inline QString packageBuildNumber() { return QStringLiteral("1"); }
