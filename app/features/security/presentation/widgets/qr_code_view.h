#pragma once

#include <QImage>
#include <QWidget>

class BusyIndicator;

// A text as a QR code (error correction L, the smallest version that fits) on a white
// rounded card; a progress ring while there is no text yet.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeView(int side = 200, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    bool hasCode() const { return !m_modules.isNull(); }
    // One pixel per module, black on white; null when the text could not be encoded.
    static QImage encode(const QString &text);
    const QImage &modules() const { return m_modules; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QImage m_modules;
    BusyIndicator *m_busy;
};
