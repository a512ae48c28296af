/*
 * Builds the print chooser and drives the toolbar button that opens it. buildChooser puts one
 * PrintChoiceCard per choice into a scrolling dialog, and a click on a card finishes the modal
 * host with that card's index. The index comes back through the future of showPremiumDialog:
 * choosePrintout hands that future to its caller, while openSheet waits for it and then calls
 * m_onSelected. An index is simply a position in the list of choices, so whoever looks it up must
 * use a list in the same order. The button keeps m_open and m_host for the time a chooser is up.
 */
#include "features/sacraments/presentation/sacrament_print_menu_button.h"

#include "kit/router/router_provider.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/widget_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using widget_kit::withAlpha;

PrintChoiceCard::PrintChoiceCard(const PrintChoice &choice, int index, QWidget *parent)
    : QWidget(parent), m_index(index), m_tile(new QWidget)
{
    setObjectName(QStringLiteral("printChoiceCard"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    const SorviaTheme theme = themeOf(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);

    m_tile->setObjectName(QStringLiteral("printChoiceTile"));
    // The rule names the tile by its object name, so the background and the rounded corners stay
    // off the icon or mark inside it.
    m_tile->setStyleSheet(QStringLiteral("#printChoiceTile { background: %1; border-radius: 10px; }")
                              .arg(cssColor(withAlpha(theme.colors.primaryContainer, 0.6))));
    auto *tileLayout = new QVBoxLayout(m_tile);
    tileLayout->setContentsMargins(10, 10, 10, 10);
    // The function runs for each card built and the layout gives the widget to the tile, which
    // deletes it with the dialog. It therefore has to return a new widget on every call.
    if (choice.iconView) {
        tileLayout->addWidget(choice.iconView());
    } else {
        auto *icon = new QLabel;
        icon->setObjectName(QStringLiteral("printChoiceIcon"));
        icon->setFixedSize(22, 22);
        icon->setPixmap(sorviaIcon(choice.icon, theme.colors.primary, 22, devicePixelRatioF()));
        tileLayout->addWidget(icon);
    }
    row->addWidget(m_tile, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(choice.title);
    title->setObjectName(QStringLiteral("printChoiceTitle"));
    QFont tf = theme.font(TextRole::titleSmall);
    tf.setWeight(QFont::Bold);
    title->setFont(tf);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(theme.colors.heading)));
    auto *description = new QLabel(choice.description);
    description->setObjectName(QStringLiteral("printChoiceDescription"));
    description->setFont(theme.font(TextRole::bodySmall));
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(theme.colors.muted)));
    texts->addWidget(title);
    texts->addWidget(description);
    // The texts take all the width left over, which keeps the chevron at the right edge whatever
    // the length of the title.
    row->addLayout(texts, 1);

    auto *chevron = new QLabel;
    chevron->setFixedSize(20, 20);
    chevron->setPixmap(sorviaIcon(QStringLiteral("chevron_right"), theme.colors.muted, 20, devicePixelRatioF()));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

void PrintChoiceCard::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(withAlpha(theme.colors.primary, m_hovered ? 0.07 : 0.03));
    p.setPen(QPen(withAlpha(theme.colors.onSurface, m_hovered ? 0.16 : 0.09), 1));
    // A pen 1 px wide is centred on its path, so the half pixel inset keeps the whole border
    // inside the widget. On a card 100 px wide the sides run at 0.5 and 99.5 and cover exactly the
    // first and last pixel column.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void PrintChoiceCard::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PrintChoiceCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void PrintChoiceCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget where the press began, even when the pointer has left it.
    // The test of the position lets the user drag off the card to change their mind.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The card knows nothing of the dialog around it and looks up its host at the click. Outside a
    // host a click has no effect.
    if (auto *host = ModalDialogHost::of(this))
        host->finish(m_index);
}

SacramentPrintMenuButtonBase::SacramentPrintMenuButtonBase(QList<PrintChoice> choices,
                                                           std::function<QFuture<void>(int)> onSelected, Texts texts,
                                                           ProviderContainer *container, QWidget *parent)
    : QWidget(parent), m_choices(std::move(choices)), m_onSelected(std::move(onSelected)), m_texts(std::move(texts))
{
    setObjectName(QStringLiteral("sacramentPrintMenuButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LiquidHoverExpandButton::Options o{.icon = QStringLiteral("print"), .label = m_texts.label, .tooltip = m_texts.tooltip};
    // Without choices the button gets no press handler at all. openSheet tests the list again
    // because it is public and can be called without a press.
    if (!m_choices.isEmpty())
        o.onPressed = [this] { openSheet(); };
    m_button = new LiquidHoverExpandButton(o);
    layout->addWidget(m_button);
    // Follow the application's router: a navigation closes an open chooser.
    if (container && container->exists(routerProvider)) {
        m_router = &routerProvider(*container);
        // With this button as the receiver, Qt drops the connection when either side is destroyed.
        connect(m_router, &Router::locationChanged, this, &SacramentPrintMenuButtonBase::handleRouteChange);
    }
}

SacramentPrintMenuButtonBase::~SacramentPrintMenuButtonBase()
{
    // An open chooser must not outlast the button that would handle its result. The host is held
    // by a QPointer, so one that is already deleted reads as null here.
    if (m_open && m_host)
        m_host->dismiss();
}

namespace {

QWidget *buildChooser(QWidget *context, const QList<PrintChoice> &choices, const QString &title,
                      const QString &descriptionText)
{
    const SorviaTheme theme = themeOf(context);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!descriptionText.isEmpty()) {
        auto *description = new QLabel(descriptionText);
        description->setObjectName(QStringLiteral("printChooserDescription"));
        description->setWordWrap(true);
        description->setFont(theme.font(TextRole::bodyMedium));
        description->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(theme.colors.muted)));
        column->addWidget(description);
        column->addSpacing(14);
    }
    for (int i = 0; i < choices.size(); ++i) {
        // The loop position becomes the card's index and later the result of the dialog. Leaving
        // out or sorting cards here would need the original position passed on instead.
        column->addWidget(new PrintChoiceCard(choices.at(i), i));
        column->addSpacing(8);
    }
    column->addStretch(1);
    auto *scroll = widget_kit::transparentScrollArea(content);
    content->setAttribute(Qt::WA_TranslucentBackground);
    // A short list gets its full height and a long one scrolls: content 300 px high gives a
    // minimum of 300, content 900 px high gives 420.
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 420));

    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setObjectName(QStringLiteral("printChooserCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setCursor(Qt::PointingHandCursor);
    auto *dialog = new AppDialog(title, scroll, {cancel}, 540, std::nullopt, context);
    dialog->setObjectName(QStringLiteral("printChooser"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    return dialog;
}

} // namespace

QFuture<std::optional<int>> choosePrintout(QWidget *context, const QList<PrintChoice> &choices, const QString &title,
                                           const QString &description)
{
    // With nothing to choose no dialog appears, and the caller gets a finished future holding no
    // index, the same answer as for a chooser closed without a choice.
    if (choices.isEmpty())
        return QtFuture::makeReadyFuture(std::optional<int>());
    return showPremiumDialog<int>(context, buildChooser(context, choices, title, description));
}

void SacramentPrintMenuButtonBase::openSheet()
{
    if (m_open || m_choices.isEmpty() || !isVisible())
        return;
    // Set before the dialog is shown, so that a second press meanwhile stops at the test above.
    // Only the continuation below clears it.
    m_open = true;
    QWidget *content = buildChooser(this, m_choices, m_texts.dialogTitle, m_texts.dialogDescription);
    QPointer<SacramentPrintMenuButtonBase> self(this);
    QFuture<std::optional<int>> chosen = showPremiumDialog<int>(this, content);
    // Kept so that the destructor and handleRouteChange can dismiss the chooser from outside.
    m_host = ModalDialogHost::of(content);
    finishedHere(chosen).then(this, [self](std::optional<int> index) {
        if (!self)
            return;
        // The state is cleared before the callback runs, so m_onSelected already sees the button
        // as closed and may open the chooser again.
        self->m_open = false;
        self->m_host = nullptr;
        // Only a chooser closed with a document, and only while the button is still shown.
        if (index && self->isVisible() && self->m_onSelected)
            (void)self->m_onSelected(*index);
    });
}

void SacramentPrintMenuButtonBase::handleRouteChange()
{
    // m_open stays set here: dismissing ends the dialog without an index, and the continuation in
    // openSheet then resets the state and prints nothing.
    if (m_open && isVisible() && m_host)
        m_host->dismiss();
}
