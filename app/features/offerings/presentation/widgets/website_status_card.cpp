/*
 * Shows a card with the parish's web address and whether that address answers. The constructor
 * builds the row and starts checkStatus, which the refresh button starts again later. Each check
 * sets m_checking, draws the busy state, waits for the response, stores the outcome and draws
 * again through render. With no address the widgets are never made, so their pointers stay null
 * and the methods that use them must allow for that.
 */
#include "features/offerings/presentation/widgets/website_status_card.h"

#include "core/services/http_call.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/glass_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkRequest>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace offerings {

namespace {
const QColor green(0x10, 0xB9, 0x81);
const QColor red(0xE5, 0x39, 0x35);
} // namespace

QString WebsiteStatusCard::requestUrl(const QString &address)
{
    return address.startsWith(QLatin1String("http")) ? address : QStringLiteral("https://") + address;
}

WebsiteStatusCard::WebsiteStatusCard(std::optional<QString> address, QNetworkAccessManager &network, int timeoutMs,
                                     QWidget *parent)
    : QWidget(parent), m_address(std::move(address)), m_network(network), m_timeoutMs(timeoutMs)
{
    setObjectName(QStringLiteral("websiteStatusCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Returning here leaves the label, icon and button pointers null: refreshButton() gives null
    // and statusText() an empty string.
    if (!m_address || m_address->isEmpty()) {
        hide();
        return;
    }
    const SorviaColors colors = themeOf(this).colors;
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    auto *globe = new QLabel;
    globe->setPixmap(sorviaIcon(QStringLiteral("public"), colors.primary, 22));
    row->addWidget(globe);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Status synchronizacji WordPress"));
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    auto *url = new QLabel(*m_address);
    // Without this QLabel guesses the format, and an address containing markup could be drawn as
    // rich text instead of literally.
    url->setTextFormat(Qt::PlainText);
    url->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    texts->addWidget(title);
    texts->addWidget(url);
    row->addLayout(texts, 1);
    m_progress = new BusyIndicator(16, 2, colors.primary, true);
    row->addWidget(m_progress);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("websiteStatus"));
    m_icon = new QLabel;
    row->addWidget(m_status);
    row->addWidget(m_icon);
    m_refresh = new QToolButton;
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(QStringLiteral("Odśwież status"));
    m_refresh->setIcon(QIcon(sorviaIcon(QStringLiteral("refresh"), colors.heading, 20)));
    connect(m_refresh, &QToolButton::clicked, this, [this] { (void)checkStatus(); });
    row->addWidget(m_refresh);
    outer->addWidget(new GlassContainer(inner));
    (void)checkStatus();
}

QString WebsiteStatusCard::statusText() const { return m_status ? m_status->text() : QString(); }

// Draws everything from m_checking and m_outcome, so both must be set before the call. During a
// check only the busy indicator shows; hiding the refresh button also keeps a second check from
// being clicked.
void WebsiteStatusCard::render()
{
    if (!m_status)
        return;
    m_progress->setVisible(m_checking);
    m_status->setVisible(!m_checking);
    m_icon->setVisible(!m_checking);
    m_refresh->setVisible(!m_checking);
    const bool ok = m_outcome == Outcome::connected;
    const QColor colour = ok ? green : red;
    m_status->setText(ok ? QStringLiteral("POŁĄCZONO") : QStringLiteral("BŁĄD POŁĄCZENIA"));
    m_status->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 11px;").arg(colour.name()));
    m_icon->setPixmap(sorviaIcon(ok ? QStringLiteral("check_circle") : QStringLiteral("error_outline"), colour, 18));
}

QFuture<void> WebsiteStatusCard::checkStatus()
{
    QPointer<WebsiteStatusCard> self(this);
    // A call during a running check ends without a request and without emitting checked.
    if (!m_address || m_address->isEmpty() || m_checking)
        co_return;
    m_checking = true;
    render();
    // Strict parsing makes a malformed address invalid instead of repairing it. Such an address,
    // or one without a host, keeps the outcome at failed and no request is sent.
    const QUrl url(requestUrl(*m_address), QUrl::StrictMode);
    Outcome outcome = Outcome::failed;
    if (url.isValid() && !url.host().isEmpty()) {
        HttpCallOptions options;
        options.timeoutMs = m_timeoutMs;
        // HEAD asks for headers only, so little should arrive; the cap is 65536 bytes.
        options.maxBodyBytes = 64 * 1024;
        QFuture<ServiceHttpResponse> asking = HttpCall::fetch(m_network, QNetworkRequest(url), "HEAD", {}, options);
        try {
            const ServiceHttpResponse response = co_await asking;
            // Any status from 1 to 399 counts as an answer: 200 and 301 give connected, while 404
            // and 503 give failed. An exception is swallowed, which leaves the failed set above.
            if (response.status > 0 && response.status < 400)
                outcome = Outcome::connected;
        } catch (...) {
        }
    }
    // The card may have been destroyed while the request ran, so its members are reached only
    // after this check.
    if (!self)
        co_return;
    self->m_outcome = outcome;
    // Cleared before render and the signal, so a listener of checked sees the new outcome and may
    // start another check straight away.
    self->m_checking = false;
    self->render();
    Q_EMIT self->checked();
}

} // namespace offerings
