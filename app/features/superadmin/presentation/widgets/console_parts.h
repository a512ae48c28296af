#pragma once

#include "base/providers/async_value.h"
#include "base/providers/provider_container.h"
#include "kit/widgets/liquid_hover_expand_button.h"

#include <QColor>
#include <QDate>
#include <QFrame>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <exception>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QBoxLayout;
class Router;
class QVBoxLayout;

// Texts and figures of the operator console (Polish, outside the localisation tables).
namespace console {

inline const QColor green{0x10, 0xB9, 0x81};
inline const QColor red{0xEF, 0x44, 0x44};
inline const QColor amber{0xF5, 0x9E, 0x0B};
inline const QColor gold{0xC5, 0xA0, 0x59};
inline const QColor lightGold{0xE5, 0xC1, 0x58};
inline const QColor navy{0x10, 0x2C, 0x57};
inline const QColor wine{0x83, 0x18, 0x43};
// Slate dark enough to read at 3:1 on the light card and on the dark one.
inline const QColor grey{0x64, 0x74, 0x8B};
inline const QColor orange{0xF9, 0x73, 0x16};

// Gold on the dark theme, navy on the light one.
QColor accent(bool dark);
bool isDark(const QWidget *context);

// "12 345" with no-break spaces.
QString number(qint64 value);
// "1 234,50 PLN".
QString money(double amount);
// "poniedziałek, 06 maja 2024".
QString longDate(const QDate &date);
// The text of a failure as the console shows it: its own fixed messages read "Exception: " + message.
QString errorText(const std::exception_ptr &error);

// Runs onValue or onError on the context's thread once the future settles; nothing when the
// context is gone by then.
template <typename T>
void onSettled(QFuture<T> future, QObject *context, std::function<void(const T &)> onValue,
               std::function<void(const QString &)> onError);
void onSettledVoid(QFuture<void> future, QObject *context, std::function<void()> onValue,
                   std::function<void(const QString &)> onError);

// The console's card surface: 16 px corners, a hairline border, a soft shadow, a translucent fill.
class GlassCard : public QFrame {
    Q_OBJECT
public:
    explicit GlassCard(QWidget *content, int padding = 16, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Key figures side by side while they fit, in as many columns as do in a narrow window.
class KpiRow : public QWidget {
    Q_OBJECT
public:
    explicit KpiRow(QWidget *parent = nullptr);
    void addCard(QWidget *card);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void regrid(int width);
    QGridLayout *m_grid;
    QList<QWidget *> m_cards;
    int m_columns = 0;
};

// A main part with a side part beside it while there is room for both, the side part under
// it (full width) where there is not: a narrow window scrolls no row sideways.
class SideOrUnderRow : public QWidget {
    Q_OBJECT
public:
    SideOrUnderRow(QWidget *main, int mainStretch, QWidget *side, int sideStretch, QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;
    bool isSideUnder() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);
    QBoxLayout *m_box;
    QWidget *m_main;
    QWidget *m_side;
    int m_mainStretch;
    int m_sideStretch;
};

// One key figure: title and tinted icon badge on top, the value large, the subtitle below.
class KpiCard : public QFrame {
    Q_OBJECT
public:
    KpiCard(const QString &icon, const QColor &accent, const QString &subtitle, const QString &title,
            const QString &value, QWidget *parent = nullptr);
    QString title() const;
    QString value() const;
    QString subtitle() const;
    QColor accentColor() const { return m_accent; }

private:
    QLabel *m_title;
    QLabel *m_value;
    QLabel *m_subtitle;
    QColor m_accent;
};

// A labelled console button; without an action it is disabled.
LiquidHoverExpandButton *button(const QString &icon, const QString &label, const QString &tooltip,
                                std::function<void()> action, std::optional<QColor> accent = std::nullopt,
                                bool primary = false, std::optional<QColor> background = std::nullopt,
                                QWidget *parent = nullptr);
// Gives the button its action, or takes it away (and disables it).
void setButtonAction(LiquidHoverExpandButton *b, std::function<void()> action);

// A dialog's action button that shows a small spinner in place of its text while busy.
class BusyPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyPushButton(const QString &text, const QColor &fill = {}, QWidget *parent = nullptr);
    void setBusy(bool busy);
    void setLabel(const QString &text);
    bool isBusy() const { return m_busy; }

private:
    QString m_text;
    QWidget *m_spinner;
    bool m_busy = false;
};

// Opens the content as a console dialog that only its own buttons close; gives its bool
// result, none when it closed otherwise.
QFuture<std::optional<bool>> showDialog(QWidget *context, QWidget *content);
// Closes the dialog that shows the content with the result.
void closeDialog(QWidget *content, bool result);
// The red box of a failure shown inside a dialog (hidden while the text is empty).
QLabel *errorBox(QWidget *parent = nullptr);
void setError(QLabel *box, const QString &text);

// The header's back arrow: goes to the location through the router.
QPushButton *backButton(const QString &tooltip, QPointer<Router> router, const QString &location);

// A rounded pill with a text in the colour on a pale tint of it.
// A status pill's style: its colour, readable, on a light tint of it.
QString pillStyle(const QColor &colour);
QLabel *pill(const QString &text, const QColor &colour, QWidget *parent = nullptr);
QLabel *label(const QString &text, int pixelSize = 13, bool bold = false, QWidget *parent = nullptr);
QLabel *colouredLabel(const QString &text, const QColor &colour, int pixelSize = 13, bool bold = false,
                      QWidget *parent = nullptr);
// A text that wraps onto further lines.
QLabel *wrapped(const QString &text, int pixelSize = 12, QWidget *parent = nullptr);
// A card with a bold heading over a wrapped text; `body` receives its column for more lines.
GlassCard *noteCard(const QString &title, const QString &text, int padding = 16, QVBoxLayout **body = nullptr);
// A one-line search input with a search mark.
QLineEdit *searchField(const QString &hint, QWidget *parent = nullptr);
// The column of a tab's page, with the console's margins.
QVBoxLayout *tabColumn(QWidget *page, int spacing = 14);
// A part of a column that is filled anew on every refresh.
QVBoxLayout *refreshedPart(QVBoxLayout *column);
// Removes and deletes every item of a layout.
void clearLayout(QBoxLayout *layout);

// Follows a set of providers across invalidations: after one, the providers are read anew
// (once the invalidation is over) and `changed` reports it, as it reports every settled load.
class ProviderFollower : public QObject {
    Q_OBJECT
public:
    ProviderFollower(ProviderContainer &container, std::function<QList<AsyncValueBase *>()> read, QObject *parent);
    void rebind();

Q_SIGNALS:
    void changed();

private:
    ProviderContainer &m_container;
    std::function<QList<AsyncValueBase *>()> m_read;
    QList<QMetaObject::Connection> m_connections;
    bool m_pending = false;
};

template <typename T>
void onSettled(QFuture<T> future, QObject *context, std::function<void(const T &)> onValue,
               std::function<void(const QString &)> onError)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, onValue, onError] {
        watcher->deleteLater();
        QFuture<T> done = watcher->future();
        T value;
        try {
            done.waitForFinished();
            if (done.resultCount() < 1)
                throw std::runtime_error("no value");
            value = done.result();
        } catch (...) {
            onError(errorText(std::current_exception()));
            return;
        }
        onValue(value);
    });
    watcher->setFuture(future);
}

} // namespace console
