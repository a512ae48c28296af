#pragma once

#include <QWidget>

class QByteArray;

// Where a previewed document shows: a spinner while it is generated, the on-screen pages once
// read, and a notice when they cannot be shown. The pages are drawn by a library of their own
// (Qt Pdf), opened the first time a preview is shown.
class PdfDocumentPane : public QWidget {
public:
    enum class View { Generating, Rendering, Document, Failed };

    using QWidget::QWidget;

    virtual void showGenerating() = 0;
    // Reads the bytes again only when they changed.
    virtual void showDocument(const QByteArray &bytes) = 0;
    virtual View view() const = 0;

    // The pane that draws the pages; when their library cannot be opened, one that says so.
    static PdfDocumentPane *create(QWidget *parent);
};
