#pragma once

#include "base/providers/provider_container.h"
#include "features/printouts/presentation/notifiers/pdf_generator_state.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class DocumentLanguageToggle;
class LiquidHoverExpandButton;
class PdfDocumentPane;
class PdfPreviewHeader;
class QShortcut;
class QStackedWidget;
class Router;

// The full-screen preview of the document the PDF holder keeps: print, save, share, the
// language of a sacrament document, and back. It follows the holder's state as it changes.
class PdfPreviewPage : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    PdfPreviewPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    // For tests: the time the file name and badge are stamped with.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // subtitle (or "dokument") slug, parish slug, local time, ".pdf".
    static QString suggestedFileName(const std::optional<QString> &subtitle, const std::optional<QString> &parishName,
                                     const QDateTime &now);
    QString suggestedFileName() const;

    void printPdf();
    void downloadPdf();
    void sharePdf();
    void close();

    bool showsDocument() const;
    PdfPreviewHeader *header() const { return m_header; }
    PdfDocumentPane *frame() const { return m_frame; }
    DocumentLanguageToggle *languageToggle() const { return m_toggle; }
    LiquidHoverExpandButton *button(const QString &objectName) const;

Q_SIGNALS:
    // Closing without a router (the page shown on its own).
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void applyWidth();
    void animateEntrance();
    void showError(const QString &text);

    ProviderContainer &m_container;
    QPointer<Router> m_router;
    Clock m_clock;
    QStackedWidget *m_modes;
    QWidget *m_empty;
    QWidget *m_content;
    QWidget *m_topBar;
    PdfPreviewHeader *m_header;
    DocumentLanguageToggle *m_toggle;
    QWidget *m_toggleSeparator;
    LiquidHoverExpandButton *m_share;
    PdfDocumentPane *m_frame;
    QList<QShortcut *> m_shortcuts;
    bool m_narrow = false;
    bool m_entered = false;
};
