/*
 * Keeps three form widgets in step with one shared FormErrorNotifier: an error line or box, a
 * loading veil and a success box. Each constructor takes the notifier from the container, builds
 * its child widgets, connects stateChanged to its own refresh and then calls refresh once, so
 * state set before the widget existed shows too. Control runs one way: refresh reads the state and
 * does not write it. The notifier is held by a guarded pointer, which turns null if it is
 * destroyed first.
 */
#include "kit/widgets/form_state_views.h"

#include "kit/theme/icon_view.h"
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/busy_indicator.h"
#include "base/config/test_mode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Plain text format shows a message that contains tags as written instead of rendering it. The
// label has no parent until a layout takes it.
QLabel *messageLabel()
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

FormErrorDisplay::FormErrorDisplay(ProviderContainer &container, const std::optional<QString> &fieldKey, QWidget *child,
                                   QWidget *parent)
    : QWidget(parent), m_notifier(&formErrorProvider(container)), m_key(fieldKey)
{
    setObjectName(QStringLiteral("formErrorDisplay"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The key picks one of two forms for good: with a key only m_fieldError is made, without one
    // only m_box and m_boxMessage. The other methods test m_fieldError to tell them apart.
    if (m_key) {
        if (child)
            column->addWidget(child);
        m_fieldError = messageLabel();
        m_fieldError->setObjectName(QStringLiteral("fieldError"));
        m_fieldError->setContentsMargins(0, 4, 0, 0);
        m_fieldError->setAlignment(Qt::AlignLeft);
        column->addWidget(m_fieldError);
    } else {
        m_box = new QWidget;
        m_box->setObjectName(QStringLiteral("formErrorBox"));
        m_box->setAttribute(Qt::WA_StyledBackground);
        auto *row = new QHBoxLayout(m_box);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        row->addWidget(new IconView(QStringLiteral("error_outline"), 20), 0, Qt::AlignTop);
        m_boxMessage = messageLabel();
        row->addWidget(m_boxMessage, 1);
        column->addWidget(m_box);
        // This spacer must stay item 1 of the column, between the box at 0 and the child at 2,
        // because refresh finds it by that index.
        column->addSpacing(16);
        if (child)
            column->addWidget(child);
    }
    connect(m_notifier, &FormErrorNotifier::stateChanged, this, &FormErrorDisplay::refresh);
    refresh();
}

QString FormErrorDisplay::shownMessage() const
{
    // isHidden asks about the widget itself, so the answer holds even before the surrounding
    // window is shown, when isVisible would still be false.
    if (m_fieldError)
        return m_fieldError->isHidden() ? QString() : m_fieldError->text();
    return m_box->isHidden() ? QString() : m_boxMessage->text();
}

void FormErrorDisplay::refresh()
{
    if (!m_notifier)
        return;
    const FormErrorState &state = m_notifier->state();
    if (m_fieldError) {
        const std::optional<QString> error = state.getFieldError(*m_key);
        m_fieldError->setText(error.value_or(QString()));
        // Visibility follows the presence of an entry, not its text: an empty error string still
        // shows the line.
        m_fieldError->setVisible(error.has_value());
        return;
    }
    const bool shown = state.generalError.has_value();
    m_boxMessage->setText(state.generalError.value_or(QString()));
    m_box->setVisible(shown);
    // The gap below the box goes with it.
    layout()->itemAt(1)->spacerItem()->changeSize(0, shown ? 16 : 0);
    // changeSize does not make the layout recompute by itself; without this call the old gap could
    // stay.
    layout()->invalidate();
}

FormLoadingIndicator::FormLoadingIndicator(ProviderContainer &container, QWidget *child, const QString &message,
                                           QWidget *parent)
    : QWidget(parent), m_notifier(&formErrorProvider(container)), m_veil(new QWidget(this))
{
    setObjectName(QStringLiteral("formLoadingIndicator"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (child)
        column->addWidget(child);

    m_veil->setObjectName(QStringLiteral("formLoadingVeil"));
    m_veil->setAttribute(Qt::WA_StyledBackground);
    auto *centre = new QVBoxLayout(m_veil);
    centre->addStretch(1);
    centre->addWidget(new BusyIndicator(36, 3, Qt::white, !testModeProvider(container)), 0, Qt::AlignHCenter);
    if (!message.isEmpty()) {
        centre->addSpacing(16);
        auto *label = messageLabel();
        label->setText(message);
        label->setAlignment(Qt::AlignCenter);
        centre->addWidget(label);
    }
    centre->addStretch(1);
    connect(m_notifier, &FormErrorNotifier::stateChanged, this, &FormLoadingIndicator::refresh);
    refresh();
}

bool FormLoadingIndicator::isVeilShown() const { return !m_veil->isHidden(); }

void FormLoadingIndicator::refresh()
{
    const bool loading = m_notifier && m_notifier->state().isLoading;
    m_veil->setVisible(loading);
    if (loading) {
        // The veil is in no layout, so its geometry is set by hand here and in resizeEvent. It was
        // created before the child joined this widget, which puts it lower in the stacking order,
        // hence the raise.
        m_veil->setGeometry(rect());
        m_veil->raise();
    }
}

void FormLoadingIndicator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_veil->setGeometry(rect());
}

FormSuccessMessage::FormSuccessMessage(ProviderContainer &container, const QString &message,
                                       std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent), m_notifier(&formErrorProvider(container))
{
    setObjectName(QStringLiteral("formSuccessBox"));
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    row->addWidget(new IconView(QStringLiteral("check_circle"), 20), 0, Qt::AlignTop);
    auto *label = messageLabel();
    label->setText(message);
    row->addWidget(label, 1);
    // The button only runs the callback; the box stays until the shared state stops reporting
    // success.
    if (onDismiss) {
        auto *close = new QToolButton;
        close->setObjectName(QStringLiteral("dismissButton"));
        close->setToolTip(QStringLiteral("Zamknij"));
        close->setFixedSize(28, 28);
        auto *icon = new IconView(QStringLiteral("close"), 16, close);
        // A 16 px icon in a 28 px button leaves 12 px, so an offset of 6 on both axes centres it.
        icon->move(6, 6);
        connect(close, &QToolButton::clicked, this, [onDismiss] { onDismiss(); });
        row->addWidget(close, 0, Qt::AlignTop);
    }
    connect(m_notifier, &FormErrorNotifier::stateChanged, this, &FormSuccessMessage::refresh);
    refresh();
}

void FormSuccessMessage::refresh() { setVisible(m_notifier && m_notifier->state().isSuccess); }
