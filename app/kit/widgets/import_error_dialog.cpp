/*
 * Builds the failed-import dialog card and opens it as a modal. The text form of show turns a raw
 * error into a structured one and passes it to the other form, which creates the widget and hands
 * it to showModal. The constructor lays out the sections once inside a scroll area, then
 * setShowDetails and refreshCopy fill in the parts that change, and later taps run those two
 * again. The height is worked out from the content on show and on each toggle while visible. Both
 * close buttons go through closeDialog, which leaves the closing to the modal host.
 */
#include "kit/widgets/import_error_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/product_info.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/widget_kit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using widget_kit::labelStyle;
using widget_kit::withAlpha;

namespace {
const QColor amber(0xD9, 0x77, 0x06);
const QColor green(0x05, 0x96, 0x69);
constexpr int cardWidth = 540;


// Pixel sizes are whole numbers in QFont, so halves round up: 12.5 becomes 13 and 14.5 becomes 15.
// The style hint asks for another fixed-width font where the named family is not installed.
QFont mono(qreal px, QFont::Weight weight = QFont::Normal)
{
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(qRound(px));
    f.setWeight(weight);
    return f;
}

// A row that reacts to a tap.
class TapRow : public QWidget {
public:
    // The callback must not be empty, because the release handler calls it without a check.
    explicit TapRow(std::function<void()> onTap) : m_onTap(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Only a left-button release inside the row counts, so pressing and then dragging off the
        // row cancels the tap.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

// The widgets made in the initializer list start without a parent and get one when a layout below
// takes them. The ones made here but kept as members are those that later methods or the accessors
// need.
ImportErrorDialog::ImportErrorDialog(const UserFriendlyDatabaseError &error, const QString &entityLabel,
                                     std::function<void()> onDownloadTemplate, QWidget *parent)
    : QWidget(parent), m_error(error), m_entityLabel(entityLabel), m_onDownloadTemplate(std::move(onDownloadTemplate)),
      m_details(new QWidget), m_toggleLabel(new QLabel), m_toggleIcon(new QLabel), m_copy(new QPushButton),
      m_template(new QPushButton(QStringLiteral("Pobierz szablon CSV"))),
      m_closeButton(new QPushButton(QStringLiteral("Zamknij")))
{
    setObjectName(QStringLiteral("importErrorDialog"));
    // The card is painted by paintEvent, so the widget's own rectangular background must not be
    // filled behind it.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(cardWidth);
    // Colours and icons taken from this copy are set once and stay as they are for the dialog's
    // life. The toggle icon and the copy button differ: their refresh methods read the theme again
    // on each run.
    const SorviaTheme theme = themeOf(parent);
    const SorviaColors &c = theme.colors;
    const qreal dpr = devicePixelRatioF();

    m_scrollContent = new QWidget;
    m_scrollContent->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(m_scrollContent);
    column->setContentsMargins(26, 24, 26, 18);
    column->setSpacing(16);

    // Header: the amber mark, the reassurance badge over the title, the close button.
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    auto *mark = new QLabel;
    mark->setFixedSize(48, 48);
    mark->setAlignment(Qt::AlignCenter);
    mark->setPixmap(sorviaIcon(QStringLiteral("help_outline"), amber, 28, dpr));
    mark->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(cssColor(withAlpha(amber, 0.12))));
    header->addWidget(mark, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto *badge = new QWidget;
    badge->setObjectName(QStringLiteral("safeBadge"));
    // The id selector limits the rule to the badge itself. A bare declaration would also reach the
    // icon and label inside and give each its own rounded background.
    badge->setStyleSheet(QStringLiteral("#safeBadge { background: %1; border-radius: 10px; }").arg(cssColor(withAlpha(green, 0.12))));
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(8, 3, 10, 3);
    badgeRow->setSpacing(5);
    auto *shield = new QLabel;
    shield->setFixedSize(14, 14);
    shield->setPixmap(sorviaIcon(QStringLiteral("verified_user"), green, 14, dpr));
    badgeRow->addWidget(shield);
    auto *safe = new QLabel(QStringLiteral("Dane parafii są bezpieczne"));
    safe->setFont(widget_kit::font(12, QFont::Bold));
    safe->setStyleSheet(labelStyle(green));
    badgeRow->addWidget(safe);
    titles->addWidget(badge, 0, Qt::AlignLeft);
    auto *title = new QLabel(m_error.title);
    title->setObjectName(QStringLiteral("importErrorTitle"));
    title->setWordWrap(true);
    title->setFont(widget_kit::font(21, QFont::Bold));
    title->setStyleSheet(labelStyle(c.heading));
    titles->addWidget(title);
    // The stretch gives the titles all the width left over, so a long title wraps there and the
    // close button stays at the right edge.
    header->addLayout(titles, 1);
    auto *close = widget_kit::dialogCloseButton(QStringLiteral("importErrorClose"), c.muted, c.hover, dpr);
    connect(close, &QToolButton::clicked, this, &ImportErrorDialog::closeDialog);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *message = new QLabel(m_error.message);
    message->setObjectName(QStringLiteral("importErrorMessage"));
    message->setWordWrap(true);
    message->setFont(widget_kit::font(14.5));
    message->setContentsMargins(14, 12, 14, 12);
    message->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 12px;")
                               .arg(cssColor(c.body), cssColor(withAlpha(amber, 0.08))));
    column->addWidget(message);

    // With no suggestions the section is not built and m_suggestions stays null, so callers of
    // suggestionsBox must allow for null.
    if (!m_error.suggestions.isEmpty()) {
        m_suggestions = new QWidget;
        m_suggestions->setObjectName(QStringLiteral("importErrorSuggestions"));
        auto *steps = new QVBoxLayout(m_suggestions);
        steps->setContentsMargins(0, 0, 0, 0);
        steps->setSpacing(8);
        auto *heading = new QLabel(QStringLiteral("Zalecane kroki postępowania:"));
        heading->setFont(widget_kit::font(14, QFont::Bold));
        heading->setStyleSheet(labelStyle(c.heading));
        steps->addWidget(heading);
        for (const QString &step : m_error.suggestions) {
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *tick = new QLabel;
            tick->setFixedSize(18, 18);
            tick->setPixmap(sorviaIcon(QStringLiteral("check_circle_outline"), green, 18, dpr));
            // Aligned to the top so that the tick stays beside the first line when a long step
            // wraps.
            row->addWidget(tick, 0, Qt::AlignTop);
            auto *text = new QLabel(step);
            text->setWordWrap(true);
            text->setFont(widget_kit::font(13.5));
            text->setStyleSheet(labelStyle(c.body));
            row->addWidget(text, 1);
            steps->addLayout(row);
        }
        column->addWidget(m_suggestions);
    }

    // The flag is read at the time of the tap, so each tap flips whatever state setShowDetails
    // last stored. The row's icon and text are empty until the call at the end of the constructor.
    auto *toggle = new TapRow([this] { setShowDetails(!m_showDetails); });
    toggle->setObjectName(QStringLiteral("detailsToggle"));
    auto *toggleRow = new QHBoxLayout(toggle);
    toggleRow->setContentsMargins(0, 2, 0, 2);
    toggleRow->setSpacing(6);
    m_toggleIcon->setFixedSize(18, 18);
    toggleRow->addWidget(m_toggleIcon);
    m_toggleLabel->setFont(widget_kit::font(13, QFont::DemiBold));
    m_toggleLabel->setStyleSheet(labelStyle(c.primary));
    toggleRow->addWidget(m_toggleLabel, 1);
    column->addWidget(toggle);

    m_details->setObjectName(QStringLiteral("importErrorDetails"));
    // The selector matters here for the border as well: without it the labels inside the box would
    // each get a frame.
    m_details->setStyleSheet(QStringLiteral("#importErrorDetails { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                 .arg(cssColor(withAlpha(c.onSurface, 0.04)), cssColor(withAlpha(c.onSurface, 0.10))));
    auto *detailsColumn = new QVBoxLayout(m_details);
    detailsColumn->setContentsMargins(14, 10, 14, 12);
    detailsColumn->setSpacing(8);
    auto *detailsHeader = new QHBoxLayout;
    auto *code = new QLabel(QStringLiteral("Kod błędu / Wyjątek:"));
    code->setFont(mono(12.5, QFont::Bold));
    code->setStyleSheet(labelStyle(c.body));
    detailsHeader->addWidget(code, 1);
    m_copy->setObjectName(QStringLiteral("copyLog"));
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setFlat(true);
    connect(m_copy, &QPushButton::clicked, this, &ImportErrorDialog::copyDetailsToClipboard);
    detailsHeader->addWidget(m_copy);
    detailsColumn->addLayout(detailsHeader);
    auto *raw = new QLabel(m_error.technicalDetails);
    raw->setObjectName(QStringLiteral("rawError"));
    raw->setWordWrap(true);
    raw->setTextInteractionFlags(Qt::TextSelectableByMouse);
    raw->setFont(mono(14.5)); // 11 pt
    raw->setStyleSheet(labelStyle(c.smallBody));
    detailsColumn->addWidget(raw);
    column->addWidget(m_details);

    auto *buttons = new WrapRow(10, 10, Qt::AlignRight);
    m_template->setObjectName(QStringLiteral("downloadTemplate"));
    m_template->setProperty("variant", QStringLiteral("outlined"));
    m_template->setIcon(QIcon(sorviaIcon(QStringLiteral("download"), c.primary, 18, dpr)));
    m_template->setCursor(Qt::PointingHandCursor);
    // The button is present even when no callback was given, and a click then does nothing. The
    // dialog stays open after the callback returns.
    connect(m_template, &QPushButton::clicked, this, [this] {
        if (m_onDownloadTemplate)
            m_onDownloadTemplate();
    });
    m_closeButton->setObjectName(QStringLiteral("importErrorCloseButton"));
    m_closeButton->setProperty("variant", QStringLiteral("filled"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    connect(m_closeButton, &QPushButton::clicked, this, &ImportErrorDialog::closeDialog);
    buttons->addWidget(m_template);
    buttons->addWidget(m_closeButton);
    column->addWidget(buttons);

    auto *footer = new QLabel(QStringLiteral("Sorvia • ") + productWebAddress());
    footer->setObjectName(QStringLiteral("importErrorFooter"));
    footer->setAlignment(Qt::AlignCenter);
    footer->setFont(widget_kit::font(11.5));
    footer->setStyleSheet(labelStyle(withAlpha(c.muted, 0.8)));
    column->addWidget(footer);

    // The whole column, buttons and footer included, sits in the scroll area. That is why the
    // height is measured from m_scrollContent and not from the dialog's own size hint.
    auto *scroll = widget_kit::transparentScrollArea(m_scrollContent);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Both calls need the widgets above to exist. The dialog is not visible yet, so setShowDetails
    // leaves the height alone here and showEvent sets it.
    setShowDetails(false);
    refreshCopy();
}

void ImportErrorDialog::showEvent(QShowEvent *event)
{
    // As tall as its content, scrolling when the screen is shorter.
    const int wanted = m_scrollContent->sizeHint().height() + 2;
    // Inside another window the card leaves 48 px of its height free: in a 600 px window the limit
    // is 552, so content of 700 asks for 702 and scrolls, while content of 400 gets 402. As a
    // window of its own it has no outer limit.
    const int limit = window() != this ? window()->height() - 48 : wanted;
    setFixedHeight(qMin(wanted, limit));
    QWidget::showEvent(event);
}

void ImportErrorDialog::setShowDetails(bool show)
{
    m_showDetails = show;
    // A hidden widget takes no room in its layout, so this changes the content's size hint. It has
    // to come before the height is measured below.
    m_details->setVisible(show);
    m_toggleLabel->setText(show ? QStringLiteral("Ukryj szczegóły diagnostyczne")
                                : QStringLiteral("Pokaż szczegóły diagnostyczne dla wsparcia IT"));
    m_toggleIcon->setPixmap(sorviaIcon(show ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                       themeOf(this).colors.primary, 18, devicePixelRatioF()));
    // The height is fixed, so the card would not grow or shrink with the details by itself. The
    // same limit as in showEvent applies.
    if (isVisible()) {
        const int wanted = m_scrollContent->sizeHint().height() + 2;
        setFixedHeight(qMin(wanted, window() != this ? window()->height() - 48 : wanted));
    }
}

QString ImportErrorDialog::diagnosticLog() const
{
    // Built from the stored error, so the technical details are included even while their box is
    // collapsed. The parts are joined one per line.
    return QStringList{QStringLiteral("Sorvia Import Assistant Diagnostic Log"),
                       QStringLiteral("Kartoteka: ") + m_entityLabel, QStringLiteral("Błąd: ") + m_error.title,
                       QStringLiteral("Komunikat: ") + m_error.message,
                       QStringLiteral("Szczegóły: ") + m_error.technicalDetails}
        .join(QLatin1Char('\n'));
}

void ImportErrorDialog::copyDetailsToClipboard()
{
    QApplication::clipboard()->setText(diagnosticLog());
    m_copied = true;
    refreshCopy();
    // Passing this as the context drops the callback if the dialog is destroyed before the three
    // seconds are over.
    QTimer::singleShot(3000, this, [this] {
        m_copied = false;
        refreshCopy();
    });
}

// Sets text, icon and style together from m_copied, so the two looks cannot mix: green with a tick
// after copying, the theme's primary colour otherwise. The hover background is the same ink at 8
// percent.
void ImportErrorDialog::refreshCopy()
{
    const SorviaTheme theme = themeOf(this);
    const QColor ink = m_copied ? green : theme.colors.primary;
    m_copy->setText(m_copied ? QStringLiteral("Skopiowano") : QStringLiteral("Kopiuj log"));
    m_copy->setIcon(QIcon(sorviaIcon(m_copied ? QStringLiteral("done") : QStringLiteral("content_copy"), ink, 16,
                                     devicePixelRatioF())));
    m_copy->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                         "font-weight: 600; padding: 4px 8px; border-radius: 8px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(cssColor(ink), cssColor(withAlpha(ink, 0.08))));
}

void ImportErrorDialog::closeDialog()
{
    // The dialog does not hide or delete itself. Without a host around it, a click on either close
    // button has no effect.
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
}

void ImportErrorDialog::paintEvent(QPaintEvent *)
{
    widget_kit::paintDialogCard(this);
}

QFuture<void> ImportErrorDialog::show(QWidget *context, const QString &entityLabel, const UserFriendlyDatabaseError &error,
                                      std::function<void()> onDownloadTemplate)
{
    // With no visible context there is nothing to open over: no dialog is made, the template
    // callback is dropped and the caller gets a finished future, just as if the dialog had already
    // been closed.
    if (!context || !context->isVisible())
        return QtFuture::makeReadyFuture();
    // The context's window becomes the parent, and the constructor takes its theme from it.
    auto *dialog = new ImportErrorDialog(error, entityLabel, std::move(onDownloadTemplate), context->window());
    // The modal's result is discarded, so callers learn only that the dialog has closed, not how.
    return showModal(context, dialog, premiumDialogOptions()).then([](const std::any &) {});
}

QFuture<void> ImportErrorDialog::show(QWidget *context, const QString &entityLabel, const QString &error,
                                      std::function<void()> onDownloadTemplate)
{
    // The type of the parsed value selects the other overload, which does the visibility check.
    // Parsing therefore happens even when no dialog will appear. The label is passed twice: once
    // after the assistant's prefix and once alone.
    return show(context, entityLabel,
                DatabaseErrorHandler::parse(error, QStringLiteral("Asystent importu: ") + entityLabel, entityLabel),
                std::move(onDownloadTemplate));
}
