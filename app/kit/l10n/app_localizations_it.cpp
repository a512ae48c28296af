/*
 * Fills the Italian table that lookupAppLocalizations returns for the code "it".
 */
#include "kit/l10n/app_localizations.h"

// The locale name must stay "it", because install stores it on the widget and the later lookup
// finds this table by it. With 3 fixes and manual "2" the issue parts give "Rilevate 3 correzioni
// automatiche (...) e 2 record che richiedono completamento."
AppLocalizationsIt::AppLocalizationsIt()
    : AppLocalizations({
          .localeName = QStringLiteral("it"),
          .dashboard = QStringLiteral("Cruscotto"),
          .settings = QStringLiteral("Impostazioni"),
          .help = QStringLiteral("Aiuto"),
          .parishes = QStringLiteral("Parrocchie"),
          .dioceses = QStringLiteral("Diocesi"),
          .finances = QStringLiteral("Finanze ed offerte"),
          .accountsManagement = QStringLiteral("Gestione account"),
          .administrationCategory = QStringLiteral("Amministrazione"),
          .backups = QStringLiteral("Copie di backup"),
          .add = QStringLiteral("Aggiungi"),
          .logout = QStringLiteral("Disconnetti"),
          .issuesFixesBefore = QStringLiteral("Rilevate "),
          .issuesFixesAfter =
              QStringLiteral(" correzioni automatiche (standardizzazione di luoghi, cognomi e codici postali)"),
          .issuesManualConnector = QStringLiteral(" e "),
          .issuesManualClosing = QStringLiteral(" record che richiedono completamento."),
      })
{
}
