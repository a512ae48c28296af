#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>

class ProviderContainer;
class QWidget;

// The one-page A4 cheat sheet of the keyboard shortcuts, to hang beside the office computer.
class ShortcutsPdfGenerator {
public:
    static inline const QString documentName = QStringLiteral("Sorvia_Sciagawka_Skrotow.pdf");

    struct Section {
        QString title;
        QList<QPair<QString, QString>> rows; // keys, description
    };
    static const QList<Section> &sections();

    // The sheet made at `generatedAt`; "Parafia" in the header when the name is empty.
    static QByteArray generatePdf(const QString &parishName, const QDateTime &generatedAt = QDateTime::currentDateTime());
    // Composes the sheet now and hands it to the print dialog; completes when that is done.
    static QFuture<void> printShortcutsSheet(ProviderContainer &container, QWidget *context, const QString &parishName);

    // "dd.MM.yyyy HH:mm".
    static QString formatDate(const QDateTime &at);
};
