/*
 * Turns a path into a picture or an error row. build() picks one of three sources by the path's
 * form: inline data is decoded at once, a storage key gets a signed address from the notifier and
 * then goes through fetch(), and anything else is read as a file on a worker thread. The sources
 * end in showImage() or showMessage(), which set the view. Each build() raises m_generation, and
 * asynchronous answers that belong to an older number are dropped, so a retry cannot be
 * overwritten by an earlier request.
 */
#include "features/settings/presentation/widgets/signature_image_widget.h"

#include "base/async/future_utils.h"
#include "core/services/parish_asset_url_cache.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/parish_asset_path.h"
#include "kit/widgets/busy_indicator.h"
#include "features/settings/presentation/providers/signature_notifier.h"
#include "features/settings/presentation/widgets/settings_widgets.h"

#include <QFile>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

SignatureImageWidget::SignatureImageWidget(const QString &path, SignatureNotifier *notifier, QWidget *parent)
    : QWidget(parent), m_path(path), m_notifier(notifier), m_picture(new QLabel), m_message(new QLabel),
      m_retryRow(new QWidget), m_spinner(new BusyIndicator(22, 2, themeOf(this).colors.primary, true))
{
    setObjectName(QStringLiteral("signatureImage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setObjectName(QStringLiteral("signaturePicture"));
    m_message->setObjectName(QStringLiteral("signatureMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(this).colors.error)));
    auto *row = new QHBoxLayout(m_retryRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(new IconView(QStringLiteral("broken_image"), 20));
    auto *retryButton = settings_widgets::button(QStringLiteral("Ponów"), QStringLiteral("text"), QStringLiteral("refresh"),
                                                 QStringLiteral("signatureRetry"));
    connect(retryButton, &QPushButton::clicked, this, &SignatureImageWidget::retry);
    row->addWidget(m_message);
    row->addWidget(retryButton);
    row->addStretch(1);
    column->addWidget(m_spinner, 0, Qt::AlignCenter);
    column->addWidget(m_picture);
    column->addWidget(m_retryRow);
    setMaximumHeight(imageHeight + 40);
    build();
}

void SignatureImageWidget::showMessage(View view)
{
    m_view = view;
    m_spinner->hide();
    m_picture->hide();
    m_message->setText(view == View::DecodeError    ? QStringLiteral("Błąd dekodowania obrazu")
                       : view == View::NetworkError ? QStringLiteral("Błąd sieci")
                       : view == View::NoAddress    ? QStringLiteral("Błąd ładowania podpisu")
                                                    : QStringLiteral("Nie można odczytać pliku podpisu"));
    const bool retryable = view == View::NetworkError || view == View::NoAddress;
    // The row also holds the message text, so it is shown for every failure and only its button
    // and icon are switched.
    m_retryRow->setVisible(true);
    // Only a stored image can be asked for again; the other messages stand alone.
    for (QPushButton *b : m_retryRow->findChildren<QPushButton *>())
        b->setVisible(retryable);
    for (IconView *icon : m_retryRow->findChildren<IconView *>())
        icon->setVisible(retryable);
}

// A null image, which is how Qt reports undecodable or empty bytes, becomes the failure view
// chosen by the caller. m_image keeps the unscaled picture and is not cleared on failure, so read
// view() before image().
void SignatureImageWidget::showImage(const QImage &image, View failure)
{
    if (image.isNull()) {
        showMessage(failure);
        return;
    }
    m_view = View::Image;
    m_image = image;
    m_spinner->hide();
    m_retryRow->hide();
    m_picture->show();
    // The width follows the aspect ratio: a 400 x 200 image is drawn at 228 x 114.
    m_picture->setPixmap(QPixmap::fromImage(image.scaledToHeight(imageHeight, Qt::SmoothTransformation)));
}

void SignatureImageWidget::build()
{
    const quint64 generation = ++m_generation;
    m_view = View::Waiting;
    m_spinner->show();
    m_picture->hide();
    m_retryRow->hide();
    if (m_path.startsWith(QLatin1String("data:image"))) {
        const qsizetype comma = m_path.indexOf(QLatin1Char(','));
        if (comma <= 0) {
            showMessage(View::DecodeError);
            return;
        }
        // Strict decoding reports a stray character as an error instead of skipping it. The type
        // named before the comma is not used; the format is found from the bytes.
        const auto bytes = QByteArray::fromBase64Encoding(m_path.mid(comma + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || (*bytes).isEmpty()) {
            showMessage(View::DecodeError);
            return;
        }
        showImage(QImage::fromData(*bytes), View::DecodeError);
        return;
    }
    if (parish_asset_path::isStorageKey(m_path, parish_asset_path::Asset::Signature)) {
        if (!m_notifier) {
            showMessage(View::NoAddress);
            return;
        }
        QPointer<SignatureImageWidget> self(this);
        finishedHere(m_notifier->signedUrlForSignaturePath(m_path)).then(this, [self, generation](const std::optional<QString> &url) {
            if (!self || generation != self->m_generation)
                return;
            // A missing and an empty address are treated alike and offer the retry button.
            if (url && !url->isEmpty())
                self->fetch(*url);
            else
                self->showMessage(View::NoAddress);
        });
        return;
    }
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    // Connected before setFuture() so that a quick read cannot finish unnoticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == m_generation)
            showImage(QImage::fromData(watcher->result()), View::FileError);
    });
    const QString path = m_path;
    // The worker gets its own copy of the path and never touches the widget, which may be
    // destroyed meanwhile. A file that cannot be opened yields empty bytes and so ends as
    // FileError.
    watcher->setFuture(QtConcurrent::run([path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }));
}

void SignatureImageWidget::fetch(const QString &url)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    const quint64 generation = m_generation;
    QNetworkReply *reply = m_network->get(QNetworkRequest(QUrl(url)));
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        // Comes before the generation check so that stale replies are freed too.
        reply->deleteLater();
        if (generation != m_generation)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            showMessage(View::NetworkError);
            return;
        }
        // A reply that arrives but is not an image also counts as NetworkError, which keeps the
        // retry button available.
        showImage(QImage::fromData(reply->readAll()), View::NetworkError);
    });
}

void SignatureImageWidget::retry()
{
    // The address is dropped before build() runs, since build() asks for one again.
    ParishAssetUrlCache::invalidate(m_path);
    if (m_notifier)
        m_notifier->loadSignature();
    build();
}
