#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppDialog;
class LiquidHoverExpandButton;
class PdfDocumentPane;
class PdfPreviewHeader;
class QStackedWidget;

// The modal preview of a document the holder keeps in preview mode: print, save through the
// holder, another style, close. Without such a document it shows only an alert.
class PdfPreviewDialog : public QWidget {
    Q_OBJECT
public:
    // Builds the held document again in the holder's selected style, for documents that are
    // not register books (the family card); none leaves the style for the next printout.
    using Rebuild = std::function<void()>;

    explicit PdfPreviewDialog(ProviderContainer &container, Rebuild rebuild = {}, QWidget *parent = nullptr);

    // Opens the dialog over the context's window; finishes when it has closed.
    static QFuture<void> show(ProviderContainer &container, QWidget *context, Rebuild rebuild = {});

    // The choice of style over the dialog; the rebuild runs after it has closed.
    QFuture<void> showStyleSelector();
    void regenerateWithNewStyle(const QString &key);
    void print();
    QFuture<void> save();
    void closePreview();

    bool showsAlert() const;
    PdfPreviewHeader *header() const { return m_header; }
    PdfDocumentPane *frame() const { return m_frame; }
    LiquidHoverExpandButton *button(const QString &objectName) const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Sends the bytes to the print facility under the job name; failures go to the snack bar.
    void printBytes(const QByteArray &bytes, const QString &job);
    void refresh();
    void finish();

    ProviderContainer &m_container;
    Rebuild m_rebuild;
    QStackedWidget *m_modes;
    QWidget *m_alert;
    QWidget *m_content;
    PdfPreviewHeader *m_header;
    LiquidHoverExpandButton *m_print;
    LiquidHoverExpandButton *m_download;
    PdfDocumentPane *m_frame;
    QPointer<QWidget> m_host;
};
