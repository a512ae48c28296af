#pragma once

#include <QFuture>
#include <QWidget>

#include <optional>

class QLabel;
class QNetworkAccessManager;
class QToolButton;

namespace offerings {

// Whether the parish's web site answers: one HEAD request when the card starts and on its
// refresh button. Without an address the card takes no space.
class WebsiteStatusCard : public QWidget {
    Q_OBJECT
public:
    enum class Outcome { none, connected, failed };

    WebsiteStatusCard(std::optional<QString> address, QNetworkAccessManager &network, int timeoutMs = 5000,
                      QWidget *parent = nullptr);

    // The address as requested: unchanged when it begins with "http", else after "https://".
    static QString requestUrl(const QString &address);

    bool isChecking() const { return m_checking; }
    Outcome outcome() const { return m_outcome; }
    QString statusText() const;
    QToolButton *refreshButton() const { return m_refresh; }
    QFuture<void> checkStatus();

Q_SIGNALS:
    void checked();

private:
    void render();

    std::optional<QString> m_address;
    QNetworkAccessManager &m_network;
    int m_timeoutMs;
    bool m_checking = false;
    Outcome m_outcome = Outcome::none;
    QLabel *m_status = nullptr;
    QLabel *m_icon = nullptr;
    QWidget *m_progress = nullptr;
    QToolButton *m_refresh = nullptr;
};

} // namespace offerings
