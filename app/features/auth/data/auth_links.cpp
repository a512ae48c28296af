/*
 * Builds the links to the product's public pages from one base address, which comes from the
 * environment file or a built-in default.
 */
#include "features/auth/data/auth_links.h"

#include "base/config/environment.h"

namespace AuthLinks {

QString productSite()
{
    QString site = Environment::cleanEnv(Environment::fromDotEnv(QStringLiteral("LANDING_URL")))
                       .value_or(QStringLiteral("https://sorvia.pl"));
    // Removes all trailing slashes, so a setting ending in "//" still joins with "/regulamin"
    // through a single slash.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QUrl termsPage() { return QUrl(productSite() + QStringLiteral("/regulamin")); }

QUrl privacyPage() { return QUrl(productSite() + QStringLiteral("/polityka-prywatnosci")); }

} // namespace AuthLinks
