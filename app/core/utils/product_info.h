#pragma once

#include <QString>

// The product's public web address, quoted in user-facing advice.
inline QString productWebAddress() { return QStringLiteral("https://sorvia.pl"); }
