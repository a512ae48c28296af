/*
 * Turns an import's result into the Polish texts the user sees. The first three functions read a
 * failure: whether it was a cancellation, its text, and whether the CSV reader refused the file.
 * The rest report an import that read its file: a summary line, and a dialog built around it when
 * something needs attention.
 */
#include "core/services/universal_import_handler.h"

bool UniversalImportHandler::isCancellation(const QString &errorText)
{
    // A match makes the flow show no dialog; the phrases below must stay in lower case, as they
    // are compared with lowered text.
    const QString lower = errorText.toLower();
    return lower.contains(QLatin1String("nie wybrano pliku")) || lower.contains(QLatin1String("user cancelled"))
        || lower.contains(QLatin1String("cancelled by user"));
}

QString UniversalImportHandler::errorTextOf(std::exception_ptr error)
{
    // Rethrowing is how a held exception's type is reached; a null pointer or a type not derived
    // from std::exception ends in the general text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return DatabaseErrorHandler::errorText(e);
    } catch (...) {
    }
    return QStringLiteral("Nieznany błąd importu");
}

std::optional<QString> UniversalImportHandler::fileRefusalOf(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CsvFormatException &e) {
        // This text becomes the error dialog's message in place of the parsed one.
        return e.message();
    } catch (...) {
    }
    return std::nullopt;
}

QString ImportOutcome::summaryText(const QString &label) const
{
    QString text = QStringLiteral("Zaimportowano ") + label + QStringLiteral(": nowe ") + QString::number(created)
                   + QStringLiteral(", zaktualizowane ") + QString::number(updated) + QStringLiteral(", pominięte ")
                   + QString::number(skipped) + QStringLiteral(", odrzucone ") + QString::number(refusedCount())
                   + QStringLiteral(", błędy zapisu ") + QString::number(failed) + QStringLiteral(" (wierszy w pliku: ")
                   + QString::number(report.dataRows) + QStringLiteral(").");
    if (!report.encoding.isEmpty())
        text += QStringLiteral(" Kodowanie pliku: ") + report.encoding + QLatin1Char('.');
    if (!report.notTaken.isEmpty())
        text += QStringLiteral(" Kolumny pominięte (księga nie ma na nie pola): ") + report.notTaken.join(QStringLiteral(", "))
                + QLatin1Char('.');
    return text;
}

UserFriendlyDatabaseError ImportOutcome::refusedLinesError(const QString &label) const
{
    // The dialog stays readable on a file with thousands of bad rows; the copied log has all.
    constexpr qsizetype shown = 50;
    UserFriendlyDatabaseError e;
    e.title = report.refused.isEmpty() ? QStringLiteral("Import zakończony z ostrzeżeniami")
                                       : QStringLiteral("Nie wszystkie wiersze zostały zaimportowane");
    e.message = summaryText(label);
    if (!report.refused.isEmpty())
        e.message += QStringLiteral(" Odrzucone wiersze:");
    else if (!report.warnings.isEmpty())
        e.message += QStringLiteral(" Ostrzeżenia:");
    QStringList all;
    for (const CsvLineNote &n : report.refused) {
        // A note without a line number is listed bare. The text is put in last, so a %1 inside it
        // stays as written.
        const QString line = n.line > 0 ? QStringLiteral("Wiersz %1: %2").arg(n.line).arg(n.text) : n.text;
        all << line;
        if (e.suggestions.size() < shown)
            e.suggestions << line;
    }
    // With 120 refused rows, 50 are listed and this adds a line for the other 70; the warnings
    // then go to the log alone.
    if (all.size() > shown)
        e.suggestions << QStringLiteral("… oraz %1 kolejnych (pełna lista w logu do skopiowania).").arg(all.size() - shown);
    for (const CsvLineNote &n : report.warnings) {
        const QString line = QStringLiteral("Wiersz %1 (ostrzeżenie): %2").arg(n.line).arg(n.text);
        all << line;
        if (e.suggestions.size() < shown)
            e.suggestions << line;
    }
    e.technicalDetails = all.join(QLatin1Char('\n'));
    return e;
}

void ImportFlowHost::showImportOutcome(const QString &label, const ImportOutcome &outcome)
{
    // The summary comes first in every case; the dialog follows also for warnings or columns not
    // taken, even with no row refused.
    showImportSummary(label, outcome.created, outcome.updated, outcome.failed);
    if (!outcome.report.refused.isEmpty() || !outcome.report.warnings.isEmpty() || !outcome.report.notTaken.isEmpty()
        || outcome.failed > 0)
        showImportErrorDialog(label, outcome.refusedLinesError(label), {});
}
