#pragma once

#include <QString>

class QWidget;

// The texts of the settings page and the dialogs it opens, in Polish, English and Italian.
// The form follows the interface language installed above the widget: Polish, Italian, and
// English for any other. Texts that exist only in Polish are the constants in settings_pl.
struct SettingsLocalizations {
    QString pageTitle;
    QString close;

    QString shortcutsGroup;
    QString paletteTitle;
    QString paletteSubtitle;
    QString shortcutsListTitle;
    QString shortcutsListSubtitle;
    QString printSheetTitle;
    QString printSheetSubtitle;

    QString parishGroup;
    QString parishDataTitle;
    QString parishDataSubtitle;
    QString clergyTitle;
    QString clergySubtitle;
    QString massesTitle;
    QString massesSubtitle;

    QString documentsGroup;
    QString logoTitle;
    QString logoSubtitle;
    QString signatureTitle;
    QString signatureSubtitle;
    QString kiodoTitle;
    QString kiodoSubtitle;

    QString systemGroup;
    QString pushTitle;
    QString pushSubtitle;
    QString deliveryTitle;
    QString deliverySorviaCloud;
    QString deliverySorviaCloudNotConfigured;
    QString deliveryDeviceNative;
    QString deliveryCustomServer;
    QString backupsTitle;
    QString backupsSubtitle;
    QString digitizationTitle;
    QString digitizationSubtitle;
    QString auditTitle;
    QString auditSubtitle;
    QString cacheTitle;
    QString cacheSubtitle;
    QString accountTitle;
    QString accountSubtitle;
    QString securityTitle;
    QString securitySubtitle;
    // The clean-up's message: before and after the count.
    QString cacheClearedBefore;
    QString cacheClearedAfter;

    QString themeTitle;
    QString themeSystem;
    QString themeLight;
    QString themeDark;
    QString languageTitle;
    QString languageSystem;

    QString shortcutsDialogTitle;
    QString printCheatSheet;
    QString kiodoDialogTitle;

    static const SettingsLocalizations &polish();
    static const SettingsLocalizations &english();
    static const SettingsLocalizations &italian();
    // The table of the language installed above the context.
    static const SettingsLocalizations &of(const QWidget *context);
};

// One form under every language.
namespace settings_pl {
inline const QString ocrServerTitle = QStringLiteral("Konfiguracja serwera OCR");
// Followed by the product's web domain and ocrServerSubtitleEnd.
inline const QString ocrServerSubtitleStart = QStringLiteral("Wybór instancji (chmura ");
inline const QString ocrServerSubtitleEnd = QStringLiteral(" / lokalna) i test łączności");
inline const QString languagePolish = QStringLiteral("Polski 🇵🇱");
inline const QString languageEnglish = QStringLiteral("English 🇬🇧");
inline const QString languageItalian = QStringLiteral("Italiano 🇮🇹");
inline const QString cleanupFailed = QStringLiteral("Nie udało się wyczyścić plików: ");
inline const QString sheetPrintFailed = QStringLiteral("Nie udało się wydrukować ściągawki: ");
inline const QString shortcutsDialogSubtitle = QStringLiteral("Dostosowane do systemu Windows / Linux / Web");
} // namespace settings_pl
