#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QStackedWidget;
class SignatureNotifier;

// Shows a signature by the form of its path: an inline "data:image" URI, a stored key through
// a signed address (with "Ponów" when that fails), else a local file read on a worker.
// Problems stay inside the view and never touch the notifier's state.
class SignatureImageWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int imageHeight = 114;
    enum class View { Waiting, Image, DecodeError, NetworkError, NoAddress, FileError };

    SignatureImageWidget(const QString &path, SignatureNotifier *notifier, QWidget *parent = nullptr);

    View view() const { return m_view; }
    const QImage &image() const { return m_image; }
    // "Ponów": forget the signed address of this path and read the signature again.
    void retry();

private:
    void build();
    void showImage(const QImage &image, View failure);
    void showMessage(View view);
    void fetch(const QString &url);

    QString m_path;
    QPointer<SignatureNotifier> m_notifier;
    View m_view = View::Waiting;
    QImage m_image;
    QLabel *m_picture;
    QLabel *m_message;
    QWidget *m_retryRow;
    QWidget *m_spinner;
    QNetworkAccessManager *m_network = nullptr;
    quint64 m_generation = 0;
};
