#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QImage>
#include <QWidget>

class QLabel;
class QProgressBar;

// The progress of the document being generated, under a register list's toolbar; takes no
// room while nothing is generated.
class PdfProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PdfProgressIndicator(ProviderContainer &container, QWidget *parent = nullptr);

    QProgressBar *bar() const { return m_bar; }
    QLabel *message() const { return m_message; }
    QLabel *percent() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    ProviderContainer &m_container;
    QProgressBar *m_bar;
    QLabel *m_message;
    QLabel *m_percent;
};

// Developer panel: can the current parish's logo and signature be loaded for printouts.
class AssetDiagnosticWidget : public QWidget {
    Q_OBJECT
public:
    explicit AssetDiagnosticWidget(ProviderContainer &container, QWidget *parent = nullptr);

    QFuture<void> diagnoseAssets();
    QLabel *status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    ProviderContainer &m_container;
    QLabel *m_status;
};

// Developer panel: stores a drawn sample logo or signature in the parish configuration.
class QuickAssetTestWidget : public QWidget {
    Q_OBJECT
public:
    explicit QuickAssetTestWidget(ProviderContainer &container, QWidget *parent = nullptr);

    QFuture<void> addTestLogo();
    QFuture<void> addTestSignature();
    QLabel *status() const { return m_status; }

    // The sample pictures as "data:image/png;base64,…".
    static QString sampleLogo();
    static QString sampleSignature();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    ProviderContainer &m_container;
    QLabel *m_status;
};
