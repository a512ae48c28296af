/*
 * Shows the PDF held in the generator notifier's state in a modal preview, where it can be
 * printed, saved, given another style or closed. The dialog keeps no document of its own:
 * stateChanged leads to refresh(), which picks the alert or the preview page, and the print and
 * save actions read the notifier's state again when they run. A chosen style goes from
 * showStyleSelector() to regenerateWithNewStyle(), which stores the style and then starts a
 * rebuild, whose outcome comes back through the same signal. The notifier has to be in preview
 * mode before the dialog opens, or only the alert appears.
 */
#include "features/printouts/presentation/dialogs/pdf_preview_dialog.h"

#include "kit/printing/print_service.h"
#include "kit/theme/app_theme.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/widget_kit.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/notifiers/register_book_previews.h"
#include "features/printouts/presentation/widgets/pdf_document_pane.h"
#include "features/printouts/presentation/widgets/pdf_preview_parts.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key is what the selector closes with and what styleOfKey() turns back into a style; the type
// is compared with the held style to mark the current row.
struct StyleChoice {
    QString key;
    QString name;
    QString description;
    PdfStyleType type;
};

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order is the order of the rows in the selector.
const QList<StyleChoice> &styleChoices()
{
    static const QList<StyleChoice> choices{
        {QStringLiteral("classic"), QStringLiteral("Klasyczny"), QStringLiteral("Tradycyjny styl z ozdobnymi elementami"),
         PdfStyleType::classic},
        {QStringLiteral("modern"), QStringLiteral("Nowoczesny"), QStringLiteral("Czysty i elegancki design"),
         PdfStyleType::modern},
        {QStringLiteral("minimalist"), QStringLiteral("Minimalistyczny"), QStringLiteral("Maksymalna prostota i czytelność"),
         PdfStyleType::minimalist},
    };
    return choices;
}

// Has to know the same keys as styleChoices(). The modern style is also the fallback, so a key
// that matches nothing gives modern rather than an error.
PdfStyle styleOfKey(const QString &key)
{
    if (key == QLatin1String("classic"))
        return PdfStyle::classic();
    if (key == QLatin1String("minimalist"))
        return PdfStyle::minimalist();
    return PdfStyle::modern();
}

// One tappable row of the selector: radio mark, name, description.
QPushButton *styleRow(const StyleChoice &choice, bool selected)
{
    auto *row = new QPushButton;
    row->setObjectName(QStringLiteral("styleRow_") + choice.key);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    // A push button takes its size hint from its own text and icon, not from a layout placed
    // inside it, so the room for two lines of text is set by hand.
    row->setMinimumHeight(56);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    auto *mark = new QRadioButton;
    mark->setObjectName(QStringLiteral("styleMark"));
    mark->setChecked(selected);
    // The mark only displays the choice. Letting the mouse through makes a click on it land on the
    // row button; otherwise the radio button would take the click and the selector would stay
    // open. Having no focus keeps it out of the tab order as well.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setFocusPolicy(Qt::NoFocus);
    line->addWidget(mark, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new QLabel(choice.name);
    name->setObjectName(QStringLiteral("styleName"));
    name->setFont(widget_kit::font(14, selected ? QFont::Bold : QFont::Normal));
    auto *description = new QLabel(choice.description);
    description->setFont(widget_kit::font(12));
    texts->addWidget(name);
    texts->addWidget(description);
    line->addLayout(texts, 1);
    return row;
}

} // namespace

// The container is kept by reference and has to outlive the dialog. Both pages are built here
// whatever the state is, so refresh() can switch between them at any time.
PdfPreviewDialog::PdfPreviewDialog(ProviderContainer &container, Rebuild rebuild, QWidget *parent)
    : QWidget(parent), m_container(container), m_rebuild(std::move(rebuild))
{
    setObjectName(QStringLiteral("pdfPreviewDialog"));
    const SorviaTheme theme = themeOf(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_modes = new QStackedWidget;
    layout->addWidget(m_modes);

    // The guard: nothing to preview.
    auto *close = new QPushButton(QStringLiteral("Zamknij"));
    close->setObjectName(QStringLiteral("alertCloseButton"));
    // This only dismisses the dialog. The toolbar's close button goes through closePreview(),
    // which also takes the notifier out of preview mode.
    connect(close, &QPushButton::clicked, this, [this] { finish(); });
    auto *text = new QLabel(QStringLiteral("Brak danych PDF do podglądu"));
    text->setObjectName(QStringLiteral("alertText"));
    text->setWordWrap(true);
    auto *alert = new AppDialog(QStringLiteral("Błąd podglądu"), text, {close}, 400);
    alert->setObjectName(QStringLiteral("previewAlert"));
    m_alert = alert;
    m_modes->addWidget(m_alert);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("previewContent"));
    m_content->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the background to this widget; a bare rule would be inherited by the
    // labels and buttons inside it.
    m_content->setStyleSheet(QStringLiteral("#previewContent { background: %1; }").arg(cssColor(theme.colors.background)));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(8);
    m_header = new PdfPreviewHeader(this);
    bar->addWidget(m_header, 1);
    // Buttons appear on the bar in the order of the calls. The return value is kept only for print
    // and download, the two that refresh() disables while a document is being generated.
    const auto addButton = [bar](const QString &name, LiquidHoverExpandButton::Options options) {
        auto *b = new LiquidHoverExpandButton(std::move(options));
        b->setObjectName(name);
        bar->addWidget(b);
        return b;
    };
    m_print = addButton(QStringLiteral("printButton"), {.icon = QStringLiteral("print"),
                                                        .label = QStringLiteral("Drukuj"),
                                                        .onPressed = [this] { print(); },
                                                        .tooltip = QStringLiteral("Drukuj dokument"),
                                                        .filled = true});
    addButton(QStringLiteral("styleButton"), {.icon = QStringLiteral("palette"),
                                              .label = QStringLiteral("Styl"),
                                              .onPressed = [this] { showStyleSelector(); },
                                              .tooltip = QStringLiteral("Zmień styl PDF")});
    m_download = addButton(QStringLiteral("downloadButton"), {.icon = QStringLiteral("download"),
                                                              .label = QStringLiteral("Pobierz"),
                                                              .onPressed = [this] { save(); },
                                                              .tooltip = QStringLiteral("Pobierz PDF")});
    bar->addWidget(toolbarSeparator());
    addButton(QStringLiteral("closeButton"), {.icon = QStringLiteral("close"),
                                              .label = QStringLiteral("Zamknij"),
                                              .onPressed = [this] { closePreview(); },
                                              .tooltip = QStringLiteral("Zamknij podgląd")});
    column->addLayout(bar);
    // The preview's own print button: the same bytes under the generic job name.
    auto *framePrint = new QToolButton;
    framePrint->setObjectName(QStringLiteral("framePrintButton"));
    framePrint->setText(QStringLiteral("Drukuj"));
    framePrint->setToolTip(QStringLiteral("Drukuj"));
    framePrint->setAutoRaise(true);
    connect(framePrint, &QToolButton::clicked, this, [this] {
        // The bytes are read at the click, so a document rebuilt in the meantime is the one
        // printed. This button stays enabled during generation, which makes the check for missing
        // bytes necessary.
        const auto bytes = pdfGeneratorNotifierProvider(m_container).state().pdfBytes;
        if (!bytes)
            return;
        printBytes(*bytes, QStringLiteral("Document"));
    });
    column->addWidget(framePrint, 0, Qt::AlignRight);
    m_frame = PdfDocumentPane::create(this);
    column->addWidget(m_frame, 1);
    m_modes->addWidget(m_content);

    connect(&pdfGeneratorNotifierProvider(m_container), &PdfGeneratorNotifier::stateChanged, this, &PdfPreviewDialog::refresh);
    // The signal reports later changes only, so the present state is applied once here. Until then
    // the stack shows the alert, the first page added to it.
    refresh();
}

// The value the modal closes with is dropped, so the caller learns that the dialog has closed but
// not whether the document was saved.
QFuture<void> PdfPreviewDialog::show(ProviderContainer &container, QWidget *context, Rebuild rebuild)
{
    auto *dialog = new PdfPreviewDialog(container, std::move(rebuild));
    ModalOptions options;
    options.startScale = 1.0;
    return showModal(context, dialog, options).then([](const std::any &) {});
}

bool PdfPreviewDialog::showsAlert() const
{
    return m_modes->currentWidget() == m_alert;
}

// Looks through all descendants for the object name given in the constructor, such as
// "printButton". The result is null for an unknown name and for "framePrintButton", which is a
// plain tool button.
LiquidHoverExpandButton *PdfPreviewDialog::button(const QString &objectName) const
{
    return findChild<LiquidHoverExpandButton *>(objectName);
}

QSize PdfPreviewDialog::sizeHint() const
{
    // Full screen over the window, except for the alert, which keeps its own size.
    if (!showsAlert() && m_host)
        return m_host->size();
    // The preview page falls back to 900 by 700 until showEvent() has found the host; with a host
    // of 1280 by 800 the hint becomes 1280 by 800.
    return showsAlert() ? m_alert->sizeHint() : QSize(900, 700);
}

void PdfPreviewDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The host can be found only once the dialog sits inside it, so the search waits for the first
    // show. A widget can be shown repeatedly, and the null check keeps the filter from being
    // installed again.
    if (!m_host) {
        m_host = ModalDialogHost::of(this);
        if (m_host) {
            m_host->installEventFilter(this);
            updateGeometry();
        }
    }
}

bool PdfPreviewDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The preview's hint equals the host's size, so a resize makes the hint known to the layout
    // out of date. The event is passed on, not consumed.
    if (watched == m_host && event->type() == QEvent::Resize)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void PdfPreviewDialog::refresh()
{
    const PdfGeneratorState &state = pdfGeneratorNotifierProvider(m_container).state();
    const bool generating = state.status == PdfGenerationStatus::generating;
    // Outside preview mode the alert always wins. Inside it, missing bytes lead to the alert only
    // when nothing is being generated: a first build without bytes shows the preview page with its
    // progress, while a failed one without bytes shows the alert.
    const bool guard = !state.isPreviewMode || (!state.pdfBytes && !generating);
    QWidget *mode = guard ? m_alert : m_content;
    if (m_modes->currentWidget() != mode) {
        m_modes->setCurrentWidget(mode);
        // The two pages have different size hints, so the layout has to ask again after a switch.
        updateGeometry();
    }
    if (guard)
        return;
    m_header->showState(state, QDate::currentDate());
    m_print->setEnabled(!generating);
    m_download->setEnabled(!generating);
    // Generation comes before the bytes, so during a rebuild the old document gives way to the
    // progress view even if it is still in the state.
    if (generating || !state.pdfBytes)
        m_frame->showGenerating();
    else
        m_frame->showDocument(*state.pdfBytes);
}

void PdfPreviewDialog::finish()
{
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
}

void PdfPreviewDialog::print()
{
    const PdfGeneratorState &state = pdfGeneratorNotifierProvider(m_container).state();
    if (!state.pdfBytes)
        return;
    // The document's title names the print job, with a fixed word when there is none.
    printBytes(*state.pdfBytes, state.title ? *state.title : QStringLiteral("dokument"));
}

void PdfPreviewDialog::printBytes(const QByteArray &bytes, const QString &job)
{
    // The offer to save is a callback that may be used after the dialog has closed, so it reaches
    // the dialog through a guarded pointer and checks it again at that moment.
    QPointer<PdfPreviewDialog> self(this);
    // Without a printer the save is offered as the way on.
    const auto failed = [self](const std::exception &e) {
        if (self)
            reportPrintFailure(self->m_container, e, [self] {
                if (self)
                    self->save();
            });
    };
    try {
        // A failure can come through the future or be thrown by the call itself, and both end in
        // the same handler. The empty step turns the bool result into void, because onFailed()
        // needs a handler that returns the future's own type.
        printServiceProvider(m_container).printPdf(this, bytes, job).then(this, [](bool) {}).onFailed(this, failed);
    } catch (const std::exception &e) {
        failed(e);
    }
}

QFuture<void> PdfPreviewDialog::save()
{
    // finish() may bring the dialog to its end, so the steps after it use these separate pointers
    // to the notifier and the container instead of members.
    PdfGeneratorNotifier *holder = &pdfGeneratorNotifierProvider(m_container);
    QPointer<PdfPreviewDialog> self(this);
    ProviderContainer *container = &m_container;
    QFuture<void> saving = holder->confirmPreviewAndSave();
    return saving.then(this, [self, holder, container] {
        if (self)
            self->finish();
        // A failed save leaves its error in the state and no message here.
        const PdfGeneratorState &state = holder->state();
        // The future carries no value, so the outcome is read from the state; the message needs
        // both the success status and a path to show.
        if (state.status == PdfGenerationStatus::success && state.generatedFilePath)
            snackBarMessengerProvider(*container).showSuccess(QStringLiteral("PDF pobrany: ") + *state.generatedFilePath);
    });
}

// Preview mode is switched off before the dialog is dismissed, so the notifier no longer counts as
// previewing once the dialog has gone.
void PdfPreviewDialog::closePreview()
{
    pdfGeneratorNotifierProvider(m_container).disablePreviewMode();
    finish();
}

QFuture<void> PdfPreviewDialog::showStyleSelector()
{
    const PdfStyleType held = pdfGeneratorNotifierProvider(m_container).state().selectedStyle.type;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new QLabel(QStringLiteral("Wybierz styl i przeładuj podgląd:")));
    for (const StyleChoice &choice : styleChoices()) {
        QPushButton *row = styleRow(choice, choice.type == held);
        const QString key = choice.key;
        connect(row, &QPushButton::clicked, content, [content, key] {
            // The lookup starts from the selector's content and runs at the click, when the
            // content has its place in a host. It ends the selector with the key and leaves the
            // preview open.
            if (auto *host = ModalDialogHost::of(content))
                host->finish(key);
        });
        column->addWidget(row);
    }
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setObjectName(QStringLiteral("styleCancelButton"));
    cancel->setFlat(true);
    auto *selector = new AppDialog(QStringLiteral("Wybierz styl PDF"), content, {cancel}, 420);
    selector->setObjectName(QStringLiteral("styleSelector"));
    connect(cancel, &QPushButton::clicked, selector, [selector] { selector->closeDialog(); });
    QPointer<PdfPreviewDialog> self(this);
    // The string type has to match the key passed to finish(). Without a key nothing changes;
    // picking the row already marked is handled like any other choice.
    return showPremiumDialog<QString>(this, selector).then(this, [self](const std::optional<QString> &key) {
        if (self && key)
            self->regenerateWithNewStyle(*key);
    });
}

void PdfPreviewDialog::regenerateWithNewStyle(const QString &key)
{
    PdfGeneratorNotifier &holder = pdfGeneratorNotifierProvider(m_container);
    // The style has to be stored before the rebuild starts, because the rebuild takes the selected
    // style from the notifier.
    holder.updateSelectedStyle(styleOfKey(key));
    const auto book = RegisterBookPreviews::bookOfTitle(holder.state().title.value_or(QString()));
    // Nobody waits for the rebuild: its failure is logged here and shown through the state.
    try {
        // A title that belongs to a register book rebuilds that book. Other documents use the
        // callback given at construction, and without one only the stored style changes.
        if (book) {
            // The handler captures nothing of the dialog, so it can still run after the dialog has
            // closed. The catch below covers what is thrown before a future exists.
            registerBookPreviewsProvider(m_container).preview(*book).onFailed([](const std::exception &e) {
                qWarning().noquote() << "Ponowne zbudowanie księgi nie powiodło się:" << e.what();
            });
        } else if (m_rebuild) {
            m_rebuild();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Ponowne zbudowanie dokumentu nie powiodło się:" << e.what();
    }
}
