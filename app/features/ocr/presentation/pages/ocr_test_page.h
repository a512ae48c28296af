#pragma once

#include "base/providers/provider_container.h"

#include <QWidget>

class QVBoxLayout;

// "OCR · Test": whether the recognition service answers, how it is configured, and a way to
// try a scan.
class OcrTestPage : public QWidget {
    Q_OBJECT
public:
    explicit OcrTestPage(ProviderContainer &container, QWidget *parent = nullptr);

    // "20.0 MB": bytes over 1024², one decimal.
    static QString megabytes(qint64 bytes);

private:
    void watchProviders();
    void refreshHealth();
    void refreshInfo();

    ProviderContainer &m_container;
    QVBoxLayout *m_health;
    QVBoxLayout *m_info;
};
