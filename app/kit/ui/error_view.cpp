/*
 * Builds the scrollable page shown in place of a widget whose construction threw. buildOrErrorView
 * runs the builder and, on an exception, logs its description and hands it to ErrorView, which
 * fills the column begun by beginStatusPage.
 */
#include "kit/ui/error_view.h"

#include "base/error/error_guard.h"
#include "kit/ui/status_icon.h"

#include <QLabel>
#include <QVBoxLayout>

ErrorView::ErrorView(const QString &error, const QString &stackTrace, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("errorView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("errorViewPage"));
    QVBoxLayout *column = beginStatusPage(page, StatusIcon::errorOutline, QColor(0xF4, 0x43, 0x36),
                                          QStringLiteral("Wystąpił krytyczny błąd aplikacji"));

    auto *message = new QLabel(error);
    message->setObjectName(QStringLiteral("error"));
    // Plain text, so that angle brackets in an error are shown and not read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setStyleSheet(QStringLiteral("color: #F44336;"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message);
    column->addSpacing(16);

    auto *stack = new QLabel(shortenStackTrace(stackTrace));
    stack->setObjectName(QStringLiteral("stackTrace"));
    stack->setTextFormat(Qt::PlainText);
    QFont stackFont = stack->font();
    stackFont.setPixelSize(10);
    stack->setFont(stackFont);
    stack->setStyleSheet(QStringLiteral("color: grey;"));
    stack->setWordWrap(true);
    column->addWidget(stack);
    // Balances the stretch beginStatusPage put at the top, which centres the content when there is
    // room to spare.
    column->addStretch(1);

    setWidget(page);
}

QString ErrorView::shortenStackTrace(const QString &stackTrace)
{
    QStringList lines = stackTrace.split(u'\n');
    // Ten lines or fewer come back unchanged; of 12 lines the first 10 stay and the tenth gets the
    // ellipsis.
    if (lines.size() <= maxStackLines)
        return stackTrace;
    lines = lines.mid(0, maxStackLines);
    lines.last() += QStringLiteral("…");
    return lines.join(u'\n');
}

QWidget *buildOrErrorView(const std::function<QWidget *()> &build, QWidget *parent)
{
    try {
        QWidget *widget = build();
        // A null result is passed on as null; only a thrown exception leads to an ErrorView.
        if (widget && parent)
            widget->setParent(parent);
        return widget;
    } catch (...) {
        const QString error = describeException(std::current_exception());
        // Reaches the toolkit's error hook when it is installed.
        qCritical().noquote() << error;
        // No stack trace is at hand here, so that label stays empty.
        return new ErrorView(error, {}, parent);
    }
}
