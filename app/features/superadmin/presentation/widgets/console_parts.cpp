/*
 * Supplies the common parts of the console's pages: text formatting, painted cards, buttons,
 * dialogs, error boxes and rows that adapt to their width. Pages fill a column with these parts
 * and empty it again with clearLayout, which deletes widgets at once; button actions are therefore
 * put off until the press has been handled. ProviderFollower tells a page when its data changed
 * and moves its connections to new values after an invalidation. The two row widgets choose their
 * arrangement again on each resize and touch the layout only when the choice differs.
 */
#include "features/superadmin/presentation/widgets/console_parts.h"

#include "base/error/error_guard.h"
#include "kit/router/router.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "base/utils/money_format.h"
#include "base/utils/polish_dates.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/superadmin/data/superadmin_service.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace console {

QColor accent(bool dark) { return dark ? lightGold : navy; }

bool isDark(const QWidget *context) { return themeOf(context).dark; }

// The cast to double is exact up to 2^53; larger counts can lose their last digits.
QString number(qint64 value) { return formatGroupedDecimal(double(value), 0); }

QString money(double amount) { return formatGroupedDecimal(amount, 2) + QStringLiteral(" PLN"); }

// Takes the month in the genitive, as a Polish date needs after the day number. For 3 May 2024 it
// joins the weekday name, "03", the genitive month and "2024"; the day keeps its leading zero. An
// invalid date gives an empty string.
QString longDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return polish_dates::weekdayName(date) + QStringLiteral(", ") + date.toString(QStringLiteral("dd")) +
           QLatin1Char(' ') + polish_dates::monthGenitive(date.month()) + QLatin1Char(' ') +
           date.toString(QStringLiteral("yyyy"));
}

// Rethrows the stored exception to learn its type. A SuperadminException speaks with its own text,
// anything else goes through describeException, and a null pointer gives an empty string.
QString errorText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const SuperadminException &e) {
        return e.toString();
    } catch (...) {
        return describeException(std::current_exception());
    }
    return QString();
}

// Calls exactly one of the two callbacks once the future has finished. The watcher is a child of
// the context and the context also receives the signal, so neither callback runs after the context
// is destroyed.
void onSettledVoid(QFuture<void> future, QObject *context, std::function<void()> onValue,
                   std::function<void(const QString &)> onError)
{
    auto *watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, onValue, onError] {
        // This runs inside the watcher's own signal, so the watcher may only be deleted later; it
        // is still read on the next line.
        watcher->deleteLater();
        QFuture<void> done = watcher->future();
        try {
            // The future has already finished, so this does not block; it is called to rethrow an
            // exception stored in the future.
            done.waitForFinished();
        } catch (...) {
            onError(errorText(std::current_exception()));
            return;
        }
        // Called outside the try block, so an exception thrown by onValue itself is not passed to
        // onError.
        onValue();
    });
    // Set after the connection is made, so the finished signal of a future that is already done is
    // not missed.
    watcher->setFuture(future);
}

GlassCard::GlassCard(QWidget *content, int padding, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("consoleGlassCard"));
    auto *layout = new QVBoxLayout(this);
    // The extra 4 at the bottom balances the uneven box of paintEvent. With a padding of 16 the
    // content begins 15 below the box's top edge, and ends 20 - 5 = 15 above its bottom edge.
    layout->setContentsMargins(padding, padding, padding, padding + 4);
    if (content)
        layout->addWidget(content);
}

void GlassCard::paintEvent(QPaintEvent *)
{
    const bool dark = isDark(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card is drawn smaller than the widget to leave room for the shadow, most of it below: a
    // 200 by 100 widget gets a box of 196 by 94 at (2, 1).
    const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -5);
    widget_kit::paintSoftShadow(p, box, 16, QColor(0, 0, 0, dark ? 60 : 20), 16, 4);
    QColor fill = dark ? QColor(0x0E, 0x23, 0x40) : QColor(Qt::white);
    fill.setAlphaF(dark ? 0.85 : 0.90);
    QPainterPath path;
    path.addRoundedRect(box, 16, 16);
    p.fillPath(path, fill);
    p.setPen(QPen(dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 22), 1));
    p.drawPath(path);
}

KpiCard::KpiCard(const QString &icon, const QColor &accentColour, const QString &subtitle, const QString &title,
                 const QString &value, QWidget *parent)
    : QFrame(parent), m_accent(accentColour)
{
    setObjectName(QStringLiteral("consoleKpiCard"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    m_title = colouredLabel(title, grey, 12, true);
    // The explicit minimum replaces the label's own, which is the width of its text, so a long
    // title does not hold the card wide. The value has no such minimum and keeps its full width.
    m_title->setMinimumWidth(40);
    top->addWidget(m_title, 1);
    auto *badge = new IconView(icon, 18);
    // Half of 30 is the radius of 15 in the style, which makes the badge a circle.
    badge->setFixedSize(30, 30);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 15px;")
                             .arg(cssColor(accentColour), cssColor(widget_kit::withAlpha(accentColour, 0.15))));
    top->addWidget(badge);
    column->addLayout(top);
    m_value = label(value, 26, true);
    column->addWidget(m_value);
    m_subtitle = colouredLabel(subtitle, grey, 11);
    m_subtitle->setMinimumWidth(40);
    column->addWidget(m_subtitle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlassCard(inner, 16));
}

QString KpiCard::title() const { return m_title->text(); }
QString KpiCard::value() const { return m_value->text(); }
QString KpiCard::subtitle() const { return m_subtitle->text(); }

namespace {

// Runs the action after the press has been handled: it may rebuild the list that holds the
// button, or take the button's own action away.
std::function<void()> afterPress(QObject *owner, std::function<void()> action)
{
    // An empty action stays empty, so that the button does not get a wrapper that would throw
    // bad_function_call when pressed.
    if (!action)
        return {};
    // The owner is the timer's context: if the button is deleted before the event loop comes
    // round, the action is dropped.
    return [owner, action] { QTimer::singleShot(0, owner, action); };
}

} // namespace

// Makes a button that shows its label all the time. Without an action it comes out disabled, since
// the action goes through setButtonAction.
LiquidHoverExpandButton *button(const QString &icon, const QString &label, const QString &tooltip,
                                std::function<void()> action, std::optional<QColor> accentColour, bool primary,
                                std::optional<QColor> background, QWidget *parent)
{
    LiquidHoverExpandButton::Options o;
    o.icon = icon;
    o.label = label;
    o.tooltip = tooltip;
    o.color = accentColour;
    o.backgroundColor = background;
    o.filled = primary;
    o.alwaysExpanded = true;
    auto *b = new LiquidHoverExpandButton(o, parent);
    setButtonAction(b, std::move(action));
    return b;
}

void setButtonAction(LiquidHoverExpandButton *b, std::function<void()> action)
{
    // Has to come before the next line, which moves the action away and leaves nothing dependable
    // to test.
    b->setEnabled(bool(action));
    b->setAction(afterPress(b, std::move(action)));
}

BusyPushButton::BusyPushButton(const QString &text, const QColor &fill, QWidget *parent)
    : QPushButton(text, parent), m_text(text)
{
    setMinimumHeight(38);
    // Without a valid fill colour no style is set, and the button keeps the look it inherits.
    if (fill.isValid())
        setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 10px; padding: 6px 16px; "
                                     "font-weight: 600; } QPushButton:disabled { background: %2; }")
                          .arg(cssColor(fill), cssColor(widget_kit::withAlpha(fill, 0.45))));
    m_spinner = new BusyIndicator(16, 2, Qt::white, true, this);
    m_spinner->hide();
}

// Swaps the text for the spinner and back. It leaves the enabled state alone, so blocking presses
// during the work is up to the caller.
void BusyPushButton::setBusy(bool busy)
{
    m_busy = busy;
    setText(busy ? QString() : m_text);
    m_spinner->setVisible(busy);
    // The spinner is in no layout and is centred by hand from the size at this moment: a button of
    // 120 by 38 puts it at (52, 11).
    m_spinner->move((width() - 16) / 2, (height() - 16) / 2);
}

void BusyPushButton::setLabel(const QString &text)
{
    m_text = text;
    // While busy, the new text is only remembered; setBusy(false) shows it.
    if (!m_busy)
        setText(text);
}

// Opens the content as a modal that a click beside it does not close. The future gives true or
// false for an answer, and nullopt when the dialog ended with something other than a bool, so
// callers can tell "no" from "no answer".
QFuture<std::optional<bool>> showDialog(QWidget *context, QWidget *content)
{
    ModalOptions options;
    options.barrierDismissible = false;
    return showModal(context, content, options).then([](const std::any &result) -> std::optional<bool> {
        if (const bool *b = std::any_cast<bool>(&result))
            return *b;
        return std::nullopt;
    });
}

void closeDialog(QWidget *content, bool result)
{
    // Content that is in no modal host has nothing to close, and the call does nothing. The result
    // is a bool because showDialog's any_cast accepts that exact type alone.
    if (auto *host = ModalDialogHost::of(content))
        host->finish(result);
}

QLabel *errorBox(QWidget *parent)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QStringLiteral("consoleErrorBox"));
    box->setWordWrap(true);
    // Messages can carry text from elsewhere, so markup in them is shown as written.
    box->setTextFormat(Qt::PlainText);
    box->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 10px;")
                           .arg(cssColor(red), cssColor(widget_kit::withAlpha(red, 0.08)),
                                cssColor(widget_kit::withAlpha(red, 0.4))));
    box->hide();
    return box;
}

// An empty text clears and hides the box. The property keeps the message without the sign: "No
// access" is shown as "⚠ No access" while errorText stays "No access".
void setError(QLabel *box, const QString &text)
{
    box->setText(text.isEmpty() ? QString() : QStringLiteral("⚠ ") + text);
    box->setProperty("errorText", text);
    box->setVisible(!text.isEmpty());
}

QPushButton *backButton(const QString &tooltip, QPointer<Router> router, const QString &location)
{
    auto *back = new QPushButton;
    back->setIcon(QIcon(sorviaIcon(QStringLiteral("arrow_back"), grey, 22)));
    back->setToolTip(tooltip);
    back->setFlat(true);
    QObject::connect(back, &QPushButton::clicked, back, [router, location] {
        // The router is held by a QPointer and tested at the click, as it may have gone since the
        // button was made.
        if (router)
            router->go(location);
    });
    return back;
}

QString pillStyle(const QColor &colour)
{
    // The tint over the page, and the colour taken far enough from it to be read: the bright
    // green and amber on their own tints read at 2:1.
    const QColor surface = themeOf(nullptr).colors.surface;
    const qreal a = 0.14;
    // The style below uses a translucent tint, but contrast has to be measured against what is
    // seen, so the tint is mixed with the surface into an opaque colour. A channel of 0.5 over a
    // surface channel of 1.0 gives 0.5 * 0.14 + 1.0 * 0.86 = 0.93. Both places have to use the
    // same alpha.
    const QColor tint = QColor::fromRgbF(colour.redF() * a + surface.redF() * (1 - a), colour.greenF() * a + surface.greenF() * (1 - a),
                                         colour.blueF() * a + surface.blueF() * (1 - a));
    return QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 2px 8px; font-size: 11px; font-weight: 600;")
        .arg(cssColor(readableOn(colour, tint)), cssColor(widget_kit::withAlpha(colour, a)));
}

QLabel *pill(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(pillStyle(colour));
    // Maximum makes the size hint the upper limit, so a layout with room to spare does not stretch
    // the pill.
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return l;
}

QLabel *label(const QString &text, int pixelSize, bool bold, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-size: %1px; %2").arg(pixelSize).arg(bold ? "font-weight: 700;" : ""));
    // Fixed to plain text, since QLabel would otherwise guess the format and render names that
    // look like markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel *colouredLabel(const QString &text, const QColor &colour, int pixelSize, bool bold, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // The accent stays, taken only as far as it must to read on the theme's card (the
    // amber of a name to type is lost on the light one).
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; %3")
                         .arg(cssColor(readableOn(colour, themeOf(parent).colors.card)))
                         .arg(pixelSize)
                         .arg(bold ? "font-weight: 700;" : ""));
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel *wrapped(const QString &text, int pixelSize, QWidget *parent)
{
    QLabel *l = label(text, pixelSize, false, parent);
    l->setWordWrap(true);
    return l;
}

// If body is given, it receives the card's column, so the caller can add widgets under the text;
// null is allowed.
GlassCard *noteCard(const QString &title, const QString &text, int padding, QVBoxLayout **body)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(label(title, 14, true));
    column->addWidget(wrapped(text, 12));
    if (body)
        *body = column;
    return new GlassCard(inner, padding);
}

QLineEdit *searchField(const QString &hint, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->addAction(QIcon(sorviaIcon(QStringLiteral("search"), grey, 18)), QLineEdit::LeadingPosition);
    field->setMinimumHeight(38);
    return field;
}

QVBoxLayout *tabColumn(QWidget *page, int spacing)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(spacing);
    return column;
}

// Adds a widget with a layout of its own to the column. A refresh can then empty that layout with
// clearLayout and leave the rest of the column as it is.
QVBoxLayout *refreshedPart(QVBoxLayout *column)
{
    auto *part = new QWidget;
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(part);
    return layout;
}

// Removes everything from the layout and deletes the widgets at once, not through the event loop,
// so it must not run inside a signal of a widget it holds. It descends into nested box layouts
// only, so rows put into such a list should be widgets or box layouts.
void clearLayout(QBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (auto *inner = qobject_cast<QBoxLayout *>(item->layout()))
            clearLayout(inner);
        // takeAt hands the item over to the caller. For a nested layout the item is the layout
        // itself, so this deletes it too.
        delete item;
    }
}

// Only listens for invalidations at first; the values themselves are followed from the first
// rebind on. Several invalidations before the timer fires are gathered into one: three in a row
// cause one rebind and one changed signal.
ProviderFollower::ProviderFollower(ProviderContainer &container, std::function<QList<AsyncValueBase *>()> read,
                                   QObject *parent)
    : QObject(parent), m_container(container), m_read(std::move(read))
{
    connect(&m_container, &ProviderContainer::invalidated, this, [this] {
        if (m_pending)
            return;
        m_pending = true;
        // Read anew once the invalidation has finished disposing.
        QTimer::singleShot(0, this, [this] {
            // Cleared before rebind, so an invalidation raised during the read schedules another
            // round instead of being ignored.
            m_pending = false;
            rebind();
            Q_EMIT changed();
        });
    });
}

// Reads the current values and follows them in place of the former ones. The old connections are
// cut first; a value that stayed the same would otherwise signal each change twice.
void ProviderFollower::rebind()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    for (AsyncValueBase *value : m_read())
        m_connections << connect(value, &AsyncValueBase::changed, this, &ProviderFollower::changed);
}


// Begins side by side; the first resize decides whether that fits.
SideOrUnderRow::SideOrUnderRow(QWidget *main, int mainStretch, QWidget *side, int sideStretch, QWidget *parent)
    : QWidget(parent), m_box(new QBoxLayout(QBoxLayout::LeftToRight, this)), m_main(main), m_side(side),
      m_mainStretch(mainStretch), m_sideStretch(sideStretch)
{
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->addWidget(main, mainStretch);
    m_box->addWidget(side, sideStretch);
}

QSize SideOrUnderRow::minimumSizeHint() const
{
    // Its least width is that of the parts one under the other.
    const QMargins m = contentsMargins();
    // With parts of least width 200 and 120 this gives 200, not their sum. A hint for the
    // side-by-side form would stop the parent from making the row narrow enough to stack.
    return {qMax(m_main->minimumSizeHint().width(), m_side->minimumSizeHint().width()) + m.left() + m.right(),
            m_box->minimumSize().height() + m.top() + m.bottom()};
}

bool SideOrUnderRow::isSideUnder() const { return m_box->direction() == QBoxLayout::TopToBottom; }

void SideOrUnderRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(contentsRect().width());
}

void SideOrUnderRow::arrange(int width)
{
    // Beside only with room for the side part on one line: squeezed to its least, its buttons
    // stood one under another beside a column of words.
    const bool beside = width >= m_main->minimumSizeHint().width() + m_box->spacing() + m_side->sizeHint().width();
    const QBoxLayout::Direction direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Stops here when nothing changes, so that an ordinary resize does not ask the parent for
    // another layout pass.
    if (direction == m_box->direction())
        return;
    m_box->setDirection(direction);
    // Stacked, the parts keep their heights; side by side they share the width.
    m_box->setStretchFactor(m_main, beside ? m_mainStretch : 0);
    m_box->setStretchFactor(m_side, beside ? m_sideStretch : 0);
    // The height needed differs between the two directions, so the parent has to ask for the hints
    // again.
    updateGeometry();
}

KpiRow::KpiRow(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
}

void KpiRow::addCard(QWidget *card)
{
    m_cards << card;
    // A column count of 0 can't result from regrid, so the new card is placed even if the number
    // of columns stays the same.
    m_columns = 0;
    // Before the row has a width, a very large one stands in, which in practice puts the cards in
    // one row until the first resize.
    regrid(width() > 0 ? width() : 100000);
}

// The least width is that of the widest card alone, so the row can shrink to a single column.
QSize KpiRow::minimumSizeHint() const
{
    int widest = 0;
    for (const QWidget *card : m_cards)
        widest = qMax(widest, card->minimumSizeHint().width());
    return {widest, m_grid->minimumSize().height()};
}

void KpiRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    regrid(width());
}

void KpiRow::regrid(int width)
{
    // Besides having nothing to place, an empty list would give qBound an upper limit of 0, below
    // its lower limit of 1.
    if (m_cards.isEmpty())
        return;
    int widest = 0;
    for (const QWidget *card : std::as_const(m_cards))
        widest = qMax(widest, card->sizeHint().width());
    const int spacing = m_grid->horizontalSpacing();
    // n columns have n - 1 gaps, so one spacing is added to the width before dividing. With four
    // cards, the widest 200, a spacing of 12 and a width of 640, this is 652 / 212 = 3 columns.
    // The count stays between 1 and the number of cards, and qMax rules out a division by zero.
    const int columns = qBound(1, (width + spacing) / qMax(1, widest + spacing), int(m_cards.size()));
    if (columns == m_columns)
        return;
    m_columns = columns;
    // All cards leave the grid before any is placed again, since a card added twice would be held
    // by two cells.
    for (QWidget *card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    // Goes over every column the cards could have used, so columns that fell empty lose their
    // stretch and take no share of the width.
    for (int c = 0; c < m_cards.size(); ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards.at(i), i / columns, i % columns);
    updateGeometry();
}

} // namespace console
