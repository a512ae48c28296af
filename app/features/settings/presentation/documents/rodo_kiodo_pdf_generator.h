#pragma once

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QString>

class ProviderContainer;
class QWidget;

// The parish's one-page data-protection information clause.
class RodoKiodoPdfGenerator {
public:
    // "Deklaracja_RODO_KIODO_" + the parish name with blanks as "_" + ".pdf".
    static QString documentName(const QString &parishName);

    static QByteArray generatePdf(const QString &addressLine, const QString &contactLine, const QString &parishName,
                                  const QDate &today = QDate::currentDate());
    // Composes the clause and hands it to the print dialog; completes when that is done.
    static QFuture<void> printDeclaration(ProviderContainer &container, QWidget *context, const QString &addressLine,
                                          const QString &contactLine, const QString &parishName);
};
