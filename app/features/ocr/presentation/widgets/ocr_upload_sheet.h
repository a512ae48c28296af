#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// "Cyfryzacja ze skanu": one picture of a register page sent to the recognition service, its
// answer shown entry by entry. Follows the shared scan notifier, so it also shows a form's
// scan under way and the last run's answer or error.
class OcrUploadSheet : public QWidget {
    Q_OBJECT
public:
    explicit OcrUploadSheet(ProviderContainer &container, QWidget *parent = nullptr);

    const QString &selectedSacrament() const { return m_selectedSacrament; }
    void setSelectedSacrament(const QString &word);
    // Either button: picks a picture and runs the scan.
    QFuture<void> takePicture();

Q_SIGNALS:
    // An entry (or all of them) was accepted: the sheet is done.
    void finished();

private:
    void refresh();

    ProviderContainer &m_container;
    QString m_selectedSacrament = QStringLiteral("chrzest");
    QWidget *m_chooser;
    QButtonGroup *m_choices;
    QVBoxLayout *m_body;
    QWidget *m_current = nullptr;
};

// Opens the sheet over the context's window; completes when it is closed.
QFuture<void> showOcrUploadSheet(QWidget *context, ProviderContainer &container);
