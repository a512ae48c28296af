#pragma once

#include "core/config/environment.h"

#include <QCoreApplication>
#include <QString>

// The product's public web address, quoted in user-facing advice and on exported reports; a
// deployment setting ("PRODUCT_WEB_ADDRESS" in the environment file).
inline QString productWebAddress() { return Environment::productWebAddress(); }

// The version of the running package: the program's own when it set one, else this build's.
inline QString packageVersion()
{
    const QString set = QCoreApplication::applicationVersion();
    return set.isEmpty() ? QStringLiteral("2.0.1") : set;
}
inline QString packageBuildNumber() { return QStringLiteral("1"); }
