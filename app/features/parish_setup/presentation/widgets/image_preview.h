#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QNetworkAccessManager;
class QStackedWidget;
class SupabaseClient;

// Shows a stored logo or signature: an inline "data:image" URI decoded from its Base64 part,
// a web address fetched, a "parish-assets" object through a short-lived signed address, or a
// file of this computer read in the background. What cannot be shown gives way to a box with
// the matching message (or, compact, a broken-image icon).
class ImagePreview : public QWidget {
    Q_OBJECT
public:
    enum class State { Empty, Loading, Image, Failed };

    struct Messages {
        QString inlineFailure;
        QString webFailure;
        QString fileFailure;
    };

    // compact: a small square with icons for "no image" and "broken image", no messages.
    ImagePreview(int height, Messages messages, bool compact = false, SupabaseClient *client = nullptr,
                 QWidget *parent = nullptr);
    ~ImagePreview() override;

    void setReference(const std::optional<QString> &reference);
    const std::optional<QString> &reference() const { return m_reference; }
    State state() const { return m_state; }
    // The message or icon text shown while Failed.
    QString failureText() const;
    const QImage &image() const { return m_image; }

Q_SIGNALS:
    void stateChanged();

private:
    void show(const QImage &image, const QString &failure);
    void showFailure(const QString &message);
    void fetch(const QString &address);
    void setState(State state);

    int m_height;
    Messages m_messages;
    bool m_compact;
    QPointer<SupabaseClient> m_client;
    std::optional<QString> m_reference;
    quint64 m_generation = 0;
    State m_state = State::Empty;
    QImage m_image;
    QStackedWidget *m_pages;
    QLabel *m_picture;
    QLabel *m_failure;
    QNetworkAccessManager *m_network = nullptr;
};
