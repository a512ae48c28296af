/*
 * Shows the holder's current PDF with a toolbar to print, download or share it, or a card with a
 * way back when none is held. The holder owns the document: refresh redraws the page on its
 * stateChanged signal, and the actions read the bytes from it when they run. Toolbar buttons and
 * shortcuts lead to the same methods. Layout width and the entrance animation depend on show and
 * resize events, not on the holder's state.
 */
#include "features/printouts/presentation/pages/pdf_preview_page.h"

#include "base/platform/platform_facilities.h"
#include "base/platform/sharing.h"
#include "core/providers/current_parish_provider.h"
#include "kit/router/router.h"
#include "kit/printing/print_service.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/file_names.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/widget_kit.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/widgets/pdf_document_pane.h"
#include "features/printouts/presentation/widgets/pdf_preview_parts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// what() is read as UTF-8, which keeps the Polish letters of the message thrown in sharePdf
// intact.
QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

// Builds the empty card and the document view once and stacks them, so refresh merely switches
// between the two. The holder is connected at the end because refresh uses the header, toggle,
// pane and shortcuts created before it.
PdfPreviewPage::PdfPreviewPage(ProviderContainer &container, Router *router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router), m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("pdfPreviewPage"));
    setFocusPolicy(Qt::StrongFocus);
    const SorviaTheme theme = themeOf(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_modes = new QStackedWidget;
    layout->addWidget(m_modes);

    // Nothing held: one card and the way back.
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("noPdfCard"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("noPdfCardBox"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box by its object name, so the background and rounded corners stay
    // off the label and button inside it.
    card->setStyleSheet(QStringLiteral("#noPdfCardBox { background: %1; border-radius: 20px; }").arg(cssColor(theme.colors.card)));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(32, 28, 32, 28);
    cardColumn->setSpacing(14);
    auto *pdfIcon = new QLabel;
    pdfIcon->setPixmap(sorviaIcon(QStringLiteral("picture_as_pdf"), theme.colors.primary, 48, devicePixelRatioF()));
    cardColumn->addWidget(pdfIcon, 0, Qt::AlignHCenter);
    auto *noPdf = new QLabel(QStringLiteral("Brak wygenerowanego dokumentu PDF"));
    noPdf->setObjectName(QStringLiteral("noPdfText"));
    noPdf->setFont(widget_kit::font(16, QFont::Bold));
    cardColumn->addWidget(noPdf, 0, Qt::AlignHCenter);
    auto *emptyBack = new LiquidHoverExpandButton({.icon = QStringLiteral("arrow_back"),
                                                   .label = QStringLiteral("Wróć"),
                                                   .onPressed = [this] { close(); },
                                                   .filled = true,
                                                   .alwaysExpanded = true});
    emptyBack->setObjectName(QStringLiteral("emptyBackButton"));
    cardColumn->addWidget(emptyBack, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(card, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_modes->addWidget(m_empty);

    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    // These margins, and the bar spacing of 8 below, are the wide layout's values; applyWidth
    // repeats them, so both places must change together.
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    m_topBar = new QWidget;
    auto *bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(8);
    m_header = new PdfPreviewHeader(this);
    bar->addWidget(m_header, 1);
    m_toggle = new DocumentLanguageToggle(QStringLiteral("pl"), [this](const QString &language) {
        // The holder reports a failed switch in its own state; nothing else to do here.
        pdfGeneratorNotifierProvider(m_container).setDocumentLanguage(language);
    });
    m_toggle->setObjectName(QStringLiteral("languageToggle"));
    m_toggleSeparator = toolbarSeparator();
    bar->addWidget(m_toggle);
    bar->addWidget(m_toggleSeparator);
    const auto addButton = [bar](const QString &name, LiquidHoverExpandButton::Options options) {
        auto *b = new LiquidHoverExpandButton(std::move(options));
        b->setObjectName(name);
        bar->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("printButton"), {.icon = QStringLiteral("print"),
                                              .label = QStringLiteral("Drukuj"),
                                              .onPressed = [this] { printPdf(); },
                                              .tooltip = QStringLiteral("Drukuj (Ctrl+P)"),
                                              .filled = true});
    addButton(QStringLiteral("downloadButton"), {.icon = QStringLiteral("download"),
                                                 .label = QStringLiteral("Pobierz"),
                                                 .onPressed = [this] { downloadPdf(); },
                                                 .tooltip = QStringLiteral("Pobierz PDF (Ctrl+S)")});
    // Kept as a member because sharePdf takes the button's place on the screen as the anchor of
    // the request.
    m_share = addButton(QStringLiteral("shareButton"), {.icon = QStringLiteral("share"),
                                                        .label = QStringLiteral("Udostępnij"),
                                                        .onPressed = [this] { sharePdf(); },
                                                        .tooltip = QStringLiteral("Udostępnij dokument")});
    bar->addWidget(toolbarSeparator());
    addButton(QStringLiteral("backButton"), {.icon = QStringLiteral("arrow_back"),
                                             .label = QStringLiteral("Wróć"),
                                             .onPressed = [this] { close(); },
                                             .tooltip = QStringLiteral("Zamknij podgląd (Esc)")});
    column->addWidget(m_topBar);
    m_frame = PdfDocumentPane::create(this);
    column->addWidget(m_frame, 1);
    m_modes->addWidget(m_content);

    const auto shortcut = [this](const QKeySequence &keys, std::function<void()> action) {
        auto *s = new QShortcut(keys, this);
        // The keys work while the page or a child has the focus, which is why showEvent takes it.
        // Collecting them in m_shortcuts lets refresh switch them together.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, std::move(action));
        m_shortcuts << s;
    };
    // Qt reads Ctrl as Cmd on macOS.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printPdf(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { downloadPdf(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });

    PdfGeneratorNotifier &holder = pdfGeneratorNotifierProvider(m_container);
    connect(&holder, &PdfGeneratorNotifier::stateChanged, this, &PdfPreviewPage::refresh);
    // The signal tells of later changes; this first call paints what the holder already has.
    refresh();
}

bool PdfPreviewPage::showsDocument() const
{
    // Answers from the stack, so it reflects the last refresh rather than asking the holder again.
    return m_modes->currentWidget() == m_content;
}

LiquidHoverExpandButton *PdfPreviewPage::button(const QString &objectName) const
{
    // Searches the whole page by object name, including the view that is not on top, and gives
    // null when no button has that name.
    return findChild<LiquidHoverExpandButton *>(objectName);
}

void PdfPreviewPage::refresh()
{
    const PdfGeneratorState &state = pdfGeneratorNotifierProvider(m_container).state();
    const bool held = state.pdfBytes.has_value();
    // Escape goes off with the other two while the empty card is up; the card's own button then
    // closes the page.
    for (QShortcut *s : m_shortcuts)
        s->setEnabled(held);
    // The early return protects the dereference of pdfBytes below. Status plays no part here: a
    // generation running with its bytes cleared shows the empty card, and the generating view
    // appears while earlier bytes are still held.
    if (!held) {
        m_modes->setCurrentWidget(m_empty);
        return;
    }
    m_modes->setCurrentWidget(m_content);
    m_header->showState(state, m_clock().date());
    m_toggle->setVisible(state.isSacramentDocument);
    m_toggleSeparator->setVisible(state.isSacramentDocument);
    m_toggle->setLanguage(state.documentLanguage);
    if (state.status == PdfGenerationStatus::generating)
        m_frame->showGenerating();
    else
        m_frame->showDocument(*state.pdfBytes);
}

void PdfPreviewPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shortcuts work at once, without a click into the page.
    setFocus(Qt::OtherFocusReason);
    // Has to precede the entrance, which reads the current margins as the ones to come to rest at.
    applyWidth();
    // The entrance belongs to the first show; a page hidden and shown again appears at once.
    if (!m_entered) {
        m_entered = true;
        animateEntrance();
    }
}

void PdfPreviewPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

void PdfPreviewPage::applyWidth()
{
    // Measures the top-level window rather than the page, so the page's own share of the window
    // does not decide the layout.
    const bool narrow = window()->width() < pdf_preview::narrowWidth;
    // Leaves the layouts alone unless the threshold is crossed, as this runs on every resize.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    m_header->setNarrow(narrow);
    // The cast relies on the constructor giving the top bar a QHBoxLayout; another layout type
    // there would make it undefined.
    auto *bar = static_cast<QHBoxLayout *>(m_topBar->layout());
    bar->setSpacing(narrow ? 4 : 8);
    m_content->layout()->setContentsMargins(narrow ? 8 : 16, narrow ? 8 : 12, narrow ? 8 : 16, narrow ? 8 : 12);
}

// Fades in the top bar and then the document pane, while the whole column rises by a few pixels.
// With animations off nothing is touched, so the widgets are simply visible.
void PdfPreviewPage::animateEntrance()
{
    if (!widget_kit::animationsEnabled())
        return;
    const auto fadeIn = [](QWidget *w, int delayMs, int durationMs, std::function<void(qreal)> step) {
        auto *effect = new QGraphicsOpacityEffect(w);
        // Transparent from the start, so the widget stays unseen during its delay; otherwise the
        // pane would show for 100 ms, vanish and then fade in.
        effect->setOpacity(0);
        w->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", w);
        fade->setDuration(durationMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        QPointer<QWidget> view(w);
        QObject::connect(fade, &QPropertyAnimation::valueChanged, w, [step](const QVariant &v) {
            if (step)
                step(v.toReal());
        });
        // The effect goes once done: it would slow down every repaint of the pages.
        QObject::connect(fade, &QPropertyAnimation::finished, w, [view] {
            if (view)
                view->setGraphicsEffect(nullptr);
        });
        // The animation is the timer's context and a child of the widget: if the widget goes
        // during the delay, the fade goes too and the callback does not run. After a full run the
        // animation deletes itself.
        QTimer::singleShot(delayMs, fade, [fade] { fade->start(QAbstractAnimation::DeleteWhenStopped); });
    };
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    const QMargins base = column->contentsMargins();
    const int rise = std::max(1, m_topBar->sizeHint().height() / 10);
    QPointer<QVBoxLayout> layout(column);
    // The extra top margin shrinks as t grows. With a bar 40 high, rise is 4, so a top margin of
    // 12 starts at 16, is 14 at t = 0.5 and ends at 12.
    fadeIn(m_topBar, 0, 350, [layout, base, rise](qreal t) {
        if (layout)
            layout->setContentsMargins(base.left(), base.top() + int(rise * (1 - t)), base.right(), base.bottom());
    });
    // The empty step is why fadeIn tests it before calling. The pane starts 100 ms after the bar
    // and ends at about 500 ms.
    fadeIn(m_frame, 100, 400, {});
}

QString PdfPreviewPage::suggestedFileName(const std::optional<QString> &subtitle, const std::optional<QString> &parishName,
                                          const QDateTime &now)
{
    // The leading :: selects the free function; a plain name would find the members of the same
    // name, and none takes these four arguments. "dokument" replaces an absent subtitle, whereas
    // an empty one goes to safeSlug as it is.
    return ::suggestedFileName(safeSlug(subtitle.value_or(QStringLiteral("dokument"))), parishName, now,
                               QStringLiteral("pdf"));
}

QString PdfPreviewPage::suggestedFileName() const
{
    const auto &parish = currentParishProvider(m_container).state();
    return suggestedFileName(pdfGeneratorNotifierProvider(m_container).state().subtitle,
                             parish ? std::optional<QString>(parish->name) : std::nullopt, m_clock());
}

void PdfPreviewPage::showError(const QString &text)
{
    SnackBarMessenger::Message m;
    m.text = text;
    m.kind = SnackBarMessenger::Kind::Failure;
    snackBarMessengerProvider(m_container).show(m);
}

void PdfPreviewPage::printPdf()
{
    // A copy, so a state change while printing is under way does not alter or free the bytes in
    // use.
    const std::optional<QByteArray> bytes = pdfGeneratorNotifierProvider(m_container).state().pdfBytes;
    if (!bytes)
        return;
    QPointer<PdfPreviewPage> self(this);
    // Without a printer the save is offered as the way on.
    const auto failed = [self](const std::exception &e) {
        if (self)
            reportPrintFailure(self->m_container, e, [self] {
                if (self)
                    self->downloadPdf();
            });
    };
    QFuture<bool> printing;
    try {
        printing = printServiceProvider(m_container).printPdf(this, *bytes, suggestedFileName());
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    // The empty then drops the bool and yields a void future, which the void failure handler must
    // match; a failure skips it and reaches onFailed. With the page as context, neither runs once
    // it is destroyed.
    printing.then(this, [](bool) {}).onFailed(this, failed);
}

void PdfPreviewPage::downloadPdf()
{
    const std::optional<QByteArray> bytes = pdfGeneratorNotifierProvider(m_container).state().pdfBytes;
    if (!bytes)
        return;
    QPointer<PdfPreviewPage> self(this);
    const auto saved = CrossPlatformFileSaver::saveBytes(*bytes, suggestedFileName(), {QStringLiteral("pdf")},
                                                         QStringLiteral("application/pdf"));
    // The page may be destroyed while the save runs, so members must not be used before this
    // check.
    if (!self)
        return;
    // There are three outcomes: an error is shown, success without a path ends silently below, and
    // success with a path is announced. The error must be ruled out before *saved is read.
    if (!saved) {
        showError(QStringLiteral("Nie udało się zapisać pliku: ") + saved.error().message());
        return;
    }
    if (!*saved)
        return;
    SnackBarMessenger::Message m;
    m.text = QStringLiteral("Zapisano: ") + **saved;
    m.kind = SnackBarMessenger::Kind::Success;
    snackBarMessengerProvider(m_container).show(m);
}

void PdfPreviewPage::sharePdf()
{
    // One copy of the whole state keeps the bytes, title and subtitle of the request from the same
    // document.
    const PdfGeneratorState state = pdfGeneratorNotifierProvider(m_container).state();
    if (!state.pdfBytes)
        return;
    // Treats set but empty text like absent text. With an empty title and the subtitle "Lista",
    // the subject falls back to the general wording and the body names "Lista"; the body tries the
    // subtitle first, then the title.
    const auto nonEmpty = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
    Sharing::Request request;
    request.bytes = *state.pdfBytes;
    request.fileName = suggestedFileName();
    request.subject = nonEmpty(state.title) ? *state.title : QStringLiteral("Dokument PDF z systemu Sorvia");
    request.body = QStringLiteral("Załączam wygenerowany dokument PDF (")
                   + (nonEmpty(state.subtitle) ? *state.subtitle
                                               : nonEmpty(state.title) ? *state.title : QStringLiteral("Dokument"))
                   + QStringLiteral(").");
    // The anchor is in global screen coordinates and is left at its default when the button is
    // hidden or has no size.
    if (m_share->isVisible() && !m_share->size().isEmpty())
        request.anchor = QRect(m_share->mapToGlobal(QPoint(0, 0)), m_share->size());
    QPointer<PdfPreviewPage> self(this);
    try {
        // A missing sharing service is turned into an exception, so it reaches the user through
        // the same catch and message prefix as a failed share.
        const auto sharing = PlatformFacilities::instance().get<Sharing>();
        if (!sharing)
            throw std::runtime_error("udostępnianie nie jest dostępne na tym urządzeniu");
        sharing->share(request);
    } catch (const std::exception &e) {
        if (self)
            showError(QStringLiteral("Błąd udostępniania: ") + errorText(e));
    }
}

// Pops the route when a router is present and has something to go back to; otherwise it emits
// closeRequested and leaves the closing to whoever listens.
void PdfPreviewPage::close()
{
    if (m_router && m_router->canPop())
        m_router->pop();
    else
        Q_EMIT closeRequested();
}
