/*
 * Fills the English table that lookupAppLocalizations returns for the code "en".
 */
#include "kit/l10n/app_localizations.h"

// The designated initialisers must follow the field order of Texts, and a field left out would
// silently become an empty text. The issue parts are joined without separators, so their leading
// and trailing spaces belong to the sentence.
AppLocalizationsEn::AppLocalizationsEn()
    : AppLocalizations({
          .localeName = QStringLiteral("en"),
          .dashboard = QStringLiteral("Dashboard"),
          .settings = QStringLiteral("Settings"),
          .help = QStringLiteral("Help"),
          .parishes = QStringLiteral("Parishes"),
          .dioceses = QStringLiteral("Dioceses"),
          .finances = QStringLiteral("Finances & Offerings"),
          .accountsManagement = QStringLiteral("Account Management"),
          .administrationCategory = QStringLiteral("Administration"),
          .backups = QStringLiteral("Backups"),
          .add = QStringLiteral("Add"),
          .logout = QStringLiteral("Log out"),
          .issuesFixesBefore = QStringLiteral("Found "),
          .issuesFixesAfter = QStringLiteral(" automatic fixes (standardization of places, surnames, and postal codes)"),
          .issuesManualConnector = QStringLiteral(" and "),
          .issuesManualClosing = QStringLiteral(" records requiring manual completion."),
      })
{
}
