/*
 * Declares the pane that draws a PDF from memory with Qt Pdf, behind the PdfDocumentPane
 * interface.
 */
#pragma once

#include "features/printouts/presentation/widgets/pdf_document_pane.h"

#include <QByteArray>

class QBuffer;
class QPdfDocument;
class QPdfView;
class QStackedWidget;

// The pane drawn with Qt Pdf; built into the PDF library, reached through PdfDocumentPane::create.
class PdfDocumentFrame : public PdfDocumentPane {
    Q_OBJECT
public:
    explicit PdfDocumentFrame(QWidget *parent = nullptr);
    ~PdfDocumentFrame() override;

    void showGenerating() override;
    void showDocument(const QByteArray &bytes) override;

    View view() const override { return m_view; }
    QPdfView *pdfView() const { return m_pdfView; }
    QPdfDocument *document() const { return m_document; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setView(View view);
    void documentStatusChanged();
    void fitPages();

    View m_view = View::Rendering;
    QStackedWidget *m_stack;
    QWidget *m_generating;
    QWidget *m_rendering;
    QWidget *m_failed;
    QPdfView *m_pdfView;
    QPdfDocument *m_document;
    // The document reads from this while it is open, so it is closed and refilled after the
    // document is closed.
    QBuffer *m_buffer;
    // The bytes last loaded, kept to recognise the same document when it is passed again.
    QByteArray m_bytes;
    // Tells "nothing loaded yet" from an empty array, which would otherwise equal the initial
    // m_bytes.
    bool m_loaded = false;
};
