/*
 * Fills the Polish table, which l10n also falls back to when no language is installed above a
 * widget.
 */
#include "kit/l10n/app_localizations.h"

// With 3 fixes and manual "2" the issue parts give "Wykryto 3 automatycznych poprawek (...) oraz 2
// wpisów wymagających uzupełnienia." The nouns are fixed text and do not change with the numbers.
AppLocalizationsPl::AppLocalizationsPl()
    : AppLocalizations({
          .localeName = QStringLiteral("pl"),
          .dashboard = QStringLiteral("Pulpit"),
          .settings = QStringLiteral("Ustawienia"),
          .help = QStringLiteral("Pomoc"),
          .parishes = QStringLiteral("Parafie"),
          .dioceses = QStringLiteral("Diecezje"),
          .finances = QStringLiteral("Finanse i ofiary"),
          .accountsManagement = QStringLiteral("Zarządzanie kontami"),
          .administrationCategory = QStringLiteral("Administracja"),
          .backups = QStringLiteral("Kopie zapasowe"),
          .add = QStringLiteral("Dodaj"),
          .logout = QStringLiteral("Wyloguj"),
          .issuesFixesBefore = QStringLiteral("Wykryto "),
          .issuesFixesAfter =
              QStringLiteral(" automatycznych poprawek (standaryzacja miejscowości, nazwisk i kodów pocztowych)"),
          .issuesManualConnector = QStringLiteral(" oraz "),
          .issuesManualClosing = QStringLiteral(" wpisów wymagających uzupełnienia."),
      })
{
}
