/*
 * Turns an image reference into one of four stacked pages: empty, loading, picture or failure.
 * setReference sorts the text by its form and either decodes it at once or starts background work;
 * the outcomes meet in show and showFailure, which end in setState and its signal. Work already
 * started is not cancelled when the reference changes. Instead each reference gets a new
 * generation number, and a callback holding an older number drops its result.
 */
#include "features/parish_setup/presentation/widgets/image_preview.h"

#include "data/remote/supabase/supabase_client.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "features/parish_setup/data/datasources/remote/parish_asset_links.h"
#include "features/parish_setup/domain/entities/image_reference.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"

#include <QFile>
#include <QFutureWatcher>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
// Runs on a worker thread, so it must not touch the widget. A file that cannot be opened gives the
// same empty array as an empty file; the caller cannot tell them apart.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
} // namespace

ImagePreview::ImagePreview(int height, Messages messages, bool compact, SupabaseClient *client, QWidget *parent)
    : QWidget(parent), m_height(height), m_messages(std::move(messages)), m_compact(compact), m_client(client),
      m_pages(new QStackedWidget), m_picture(new QLabel), m_failure(new QLabel)
{
    setObjectName(QStringLiteral("imagePreview"));
    const SorviaColors colors = themeOf(this).colors;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // The pages must be added in the order of the State values, Empty, Loading, Image, Failed,
    // because setState uses the value as the page index.
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    auto *emptyIcon = new IconView(QStringLiteral("image_not_supported"), compact ? 28 : 36);
    emptyIcon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.muted)));
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignCenter);
    empty->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(cssColor(colors.inputFill)));
    m_pages->addWidget(empty);

    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *bar = new QProgressBar;
    // An equal minimum and maximum of 0 makes the bar a busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(compact ? 40 : 120);
    loadingLayout->addWidget(bar, 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    m_picture->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_picture);

    auto *failed = new QWidget;
    auto *failedLayout = new QVBoxLayout(failed);
    if (compact) {
        auto *broken = new IconView(QStringLiteral("broken_image"), 28);
        broken->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.error)));
        failedLayout->addWidget(broken, 0, Qt::AlignCenter);
    }
    m_failure->setWordWrap(true);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setObjectName(QStringLiteral("imagePreviewFailure"));
    // In compact form the label is hidden but still receives its text, so failureText() gives the
    // message there too.
    m_failure->setVisible(!compact);
    failedLayout->addWidget(m_failure);
    failed->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px;")
                              .arg(cssColor(colors.errorContainer), cssColor(colors.onErrorContainer)));
    m_pages->addWidget(failed);

    if (compact)
        setFixedSize(height, height);
    else
        setFixedHeight(height);
    m_pages->setCurrentIndex(0);
}

ImagePreview::~ImagePreview() = default;

// The failure page has its own height of 130 in the full form, and leaving it restores m_height.
// The compact square keeps its fixed size. The signal is sent even when the state is the same as
// before.
void ImagePreview::setState(State state)
{
    m_state = state;
    m_pages->setCurrentIndex(int(state));
    if (state == State::Failed && !m_compact)
        setFixedHeight(130);
    else if (!m_compact)
        setFixedHeight(m_height);
    Q_EMIT stateChanged();
}

QString ImagePreview::failureText() const { return m_failure->text(); }

// A null image is how every decoding or loading failure arrives here; the caller supplies the
// message that fits its source.
void ImagePreview::show(const QImage &image, const QString &failure)
{
    if (image.isNull()) {
        showFailure(failure);
        return;
    }
    // Stored before setState, so that a listener of stateChanged already finds the new picture in
    // image().
    m_image = image;
    // The full form keeps 8 pixels free in height and allows a width of four times the rest: a
    // height of 120 gives a box of 448 by 112. A compact height of 48 gives 48 by 48. The aspect
    // ratio is kept inside that box.
    const int h = m_compact ? m_height : m_height - 8;
    m_picture->setPixmap(QPixmap::fromImage(image.scaled(m_compact ? h : 4 * h, h, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    setState(State::Image);
}

void ImagePreview::showFailure(const QString &message)
{
    m_image = QImage();
    m_failure->setText(message);
    setState(State::Failed);
}

void ImagePreview::setReference(const std::optional<QString> &reference)
{
    // Setting the same reference again neither restarts a running load nor retries a failed one.
    // The Empty state is let through because a new widget already holds no reference.
    if (reference == m_reference && m_state != State::Empty)
        return;
    m_reference = reference;
    // With reference A at generation 1 and B set before A has arrived, the counter is 2, so A's
    // late result compares 1 with 2 and is dropped.
    const quint64 generation = ++m_generation;
    const QString text = reference.value_or(QString());
    if (text.isEmpty()) {
        m_image = QImage();
        setState(State::Empty);
        return;
    }
    if (text.startsWith(QLatin1String("data:image"))) {
        // The Base64 part is what follows the last comma. Without a comma lastIndexOf gives -1, so
        // the whole text is decoded, and its colon makes the strict decoding fail into the inline
        // message.
        const auto decoded = QByteArray::fromBase64Encoding(text.mid(text.lastIndexOf(QLatin1Char(',')) + 1).toLatin1(),
                                                           QByteArray::AbortOnBase64DecodingErrors);
        show(decoded ? QImage::fromData(*decoded) : QImage(), m_messages.inlineFailure);
        return;
    }
    if (text.startsWith(QLatin1String("http"))) {
        setState(State::Loading);
        fetch(text);
        return;
    }
    setState(State::Loading);
    if (image_reference::isStorageObject(text)) {
        QPointer<ImagePreview> self(this);
        auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
            watcher->deleteLater();
            if (generation != m_generation)
                return;
            // A future can finish without a result, so the count is looked at before the result is
            // read; an empty address then leads to the failure message.
            const QString address = watcher->future().resultCount() ? watcher->result().value_or(QString()) : QString();
            if (address.startsWith(QLatin1String("http")))
                fetch(address);
            else
                showFailure(m_messages.webFailure);
        });
        watcher->setFuture(resolveDisplayAddress(m_client, text, 300));
        return;
    }
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QByteArray bytes = watcher->result();
        // A file that cannot be read at all keeps the progress indicator.
        if (bytes.isEmpty())
            return;
        show(QImage::fromData(bytes), m_messages.fileFailure);
    });
    // The watcher is connected before it gets its future, so a read that ends quickly is not
    // missed. Its signal is handled in the widget's thread, where the picture may be set.
    watcher->setFuture(QtConcurrent::run(readFile, text));
}

// Must be called while m_generation still belongs to this address, as the number is taken here and
// not passed in. Both callers see to that: one calls directly from setReference, the other after
// its own generation check.
void ImagePreview::fetch(const QString &address)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    const quint64 generation = m_generation;
    QNetworkRequest request{QUrl(address)};
    // A transfer stalled for 15 seconds is aborted, and finishes as an error that shows the web
    // message.
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        reply->deleteLater();
        if (generation != m_generation)
            return;
        const QImage image = reply->error() == QNetworkReply::NoError ? QImage::fromData(reply->readAll()) : QImage();
        show(image, m_messages.webFailure);
    });
}
