/*
 * Shows a modal sheet that moves between choosing a picture, waiting, an error and the recognised
 * entries. The sheet keeps no scan state of its own: takePicture hands the chosen picture and
 * sacrament word to the shared notifier, and its stateChanged signal brings control back to
 * refresh, which replaces the body with a view for the new state. Accepting in the result card
 * emits finished, which showOcrUploadSheet turns into a dismissal of the dialog host. Code that
 * runs late, such as the card's callback or the coroutine after the file picker, reaches the sheet
 * through a QPointer because the sheet may be gone by then.
 */
#include "features/ocr/presentation/widgets/ocr_upload_sheet.h"

#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/ocr/presentation/helpers/scan_files.h"
#include "features/ocr/presentation/notifiers/parish_record_process_notifier.h"
#include "features/ocr/presentation/widgets/parish_record_result_card.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Word wrap lets long texts, such as an error message, grow downwards instead of widening the
// sheet. The object name makes the label addressable from style sheets and findChild.
QLabel *text(const QString &t, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

} // namespace

OcrUploadSheet::OcrUploadSheet(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("ocrUploadSheet"));
    setMinimumWidth(560);
    const SorviaTheme theme = themeOf(this);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 24);
    layout->setSpacing(12);
    auto *grab = new QFrame(this);
    // The radius of 2 is half the height of 4, so the bar's ends come out fully round.
    grab->setFixedSize(40, 4);
    grab->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(theme.colors.divider.name()));
    layout->addWidget(grab, 0, Qt::AlignHCenter);
    auto *title = text(QStringLiteral("Cyfryzacja ze skanu"), QStringLiteral("sheetTitle"), this);
    title->setFont(theme.font(TextRole::titleLarge));
    layout->addWidget(title);
    layout->addWidget(text(QStringLiteral("Automatyczne odczytywanie danych ze skanu lub zdjęcia metryki"),
                           QStringLiteral("sheetSubtitle"), this));

    m_chooser = new QWidget(this);
    m_chooser->setObjectName(QStringLiteral("sacramentChooser"));
    auto *choices = new QHBoxLayout(m_chooser);
    choices->setContentsMargins(0, 0, 0, 0);
    m_choices = new QButtonGroup(this);
    m_choices->setExclusive(true);
    // The first text is the caption shown, the second the word stored in m_selectedSacrament and
    // passed to the notifier's process.
    const QList<std::pair<QString, QString>> words{{QStringLiteral("Chrzest"), QStringLiteral("chrzest")},
                                                   {QStringLiteral("Ślub"), QStringLiteral("slub")},
                                                   {QStringLiteral("Zgon"), QStringLiteral("zgon")},
                                                   {QStringLiteral("Rodzina"), QStringLiteral("rodzina")}};
    for (const auto &[caption, word] : words) {
        auto *b = new QPushButton(caption, m_chooser);
        b->setCheckable(true);
        // setSelectedSacrament finds its button by this property and not by the caption: "slub"
        // checks the button that reads "Ślub".
        b->setProperty("word", word);
        b->setProperty("variant", QStringLiteral("chip"));
        b->setChecked(word == m_selectedSacrament);
        m_choices->addButton(b);
        choices->addWidget(b);
        // clicked fires for a user's click but not for setChecked, so checking buttons from code
        // never writes the word back. The lambda needs its own copy of the word, as the list ends
        // with the constructor.
        connect(b, &QPushButton::clicked, this, [this, w = word] { m_selectedSacrament = w; });
    }
    choices->addStretch();
    layout->addWidget(m_chooser);

    // Stays empty here; refresh keeps one current view in it.
    m_body = new QVBoxLayout();
    layout->addLayout(m_body);

    connect(&parishRecordProcessNotifierProvider(m_container), &ParishRecordProcessNotifier::stateChanged, this,
            &OcrUploadSheet::refresh);
    // The signal reports only later changes, so the state already in the notifier has to be drawn
    // once by hand. This needs m_chooser and m_body to exist.
    refresh();
}

void OcrUploadSheet::setSelectedSacrament(const QString &word)
{
    m_selectedSacrament = word;
    // The group is exclusive: checking the match releases the previous button, and unchecking the
    // currently checked one has no effect. The order in which the loop meets the buttons therefore
    // doesn't matter.
    for (QAbstractButton *b : m_choices->buttons())
        b->setChecked(b->property("word").toString() == word);
}

// Builds a new view for each state change instead of updating the old one. The branches form a
// priority: a running scan hides an earlier error or answer, an error hides an answer, and the
// picture buttons appear only when none of the three is set.
void OcrUploadSheet::refresh()
{
    const ParishRecordProcessState &state = parishRecordProcessNotifierProvider(m_container).state();
    const SorviaTheme theme = themeOf(this);
    // The change may have been started by a button inside the old view, whose click handler is
    // still running, so the view is deleted later from the event loop. Hiding it at once keeps two
    // views from showing together until then.
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
    }
    // Once there is an answer, the sacrament it was requested for can no longer be changed, so the
    // choice goes away.
    m_chooser->setVisible(!state.response);
    auto *view = new QWidget(this);
    auto *v = new QVBoxLayout(view);
    v->setContentsMargins(0, 8, 0, 0);
    if (state.isProcessing) {
        view->setObjectName(QStringLiteral("processingView"));
        v->addWidget(new BusyIndicator(36, 3, theme.colors.primary, true, view), 0, Qt::AlignHCenter);
        auto *step = text(state.step.isEmpty() ? QStringLiteral("Odczytywanie danych...") : state.step,
                          QStringLiteral("stepText"), view);
        step->setAlignment(Qt::AlignCenter);
        v->addWidget(step);
    } else if (state.error) {
        view->setObjectName(QStringLiteral("errorBanner"));
        auto *row = new QHBoxLayout();
        auto *icon = new QLabel(view);
        icon->setPixmap(sorviaIcon(QStringLiteral("error_outline"), theme.colors.error, 22));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *message = text(*state.error, QStringLiteral("errorText"), view);
        message->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.error.name()));
        row->addWidget(message, 1);
        v->addLayout(row);
    } else if (state.response) {
        view->setObjectName(QStringLiteral("resultView"));
        // Both ways of accepting end in the same finished signal. The callback is kept by the
        // card, so it checks that the sheet still exists before emitting.
        QPointer<OcrUploadSheet> self(this);
        ProviderContainer *container = &m_container;
        auto done = [self] {
            if (self)
                Q_EMIT self->finished();
        };
        v->addWidget(new ParishRecordResultCard(
            *state.response, [done](const ParishRecordDto &) { done(); }, [done](const QList<ParishRecordDto> &) { done(); },
            [container](const QString &message) { snackBarMessengerProvider(*container).show(message, std::chrono::seconds(2)); },
            view));
    } else {
        view->setObjectName(QStringLiteral("pictureButtons"));
        auto *row = new QHBoxLayout();
        auto *gallery = new QPushButton(QStringLiteral("Wybierz z Galerii"), view);
        gallery->setObjectName(QStringLiteral("galleryButton"));
        gallery->setIcon(QIcon(sorviaIcon(QStringLiteral("image"), theme.colors.primary, 18)));
        gallery->setProperty("variant", QStringLiteral("outlined"));
        auto *scan = new QPushButton(QStringLiteral("Skanuj"), view);
        scan->setObjectName(QStringLiteral("scanButton"));
        scan->setIcon(QIcon(sorviaIcon(QStringLiteral("document_scanner"), theme.colors.onPrimary, 18)));
        // No camera here: both take a picture from a file.
        connect(gallery, &QPushButton::clicked, this, [this] { takePicture(); });
        connect(scan, &QPushButton::clicked, this, [this] { takePicture(); });
        row->addWidget(gallery);
        row->addWidget(scan);
        v->addLayout(row);
    }
    m_body->addWidget(view);
    m_current = view;
}

// The coroutine touches no member after the picker returns; what it needs later is copied into
// locals first. The word is thus the one selected when the button was pressed.
QFuture<void> OcrUploadSheet::takePicture()
{
    QPointer<OcrUploadSheet> self(this);
    ProviderContainer *container = &m_container;
    const QString word = m_selectedSacrament;
    std::optional<OcrRequest> request;
    QString failure;
    try {
        // Leaves the request empty when no picture was picked, which ends the run below without a
        // message. Exceptions are turned into text here and shown after the handler.
        request = scan_files::pickScanImage();
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    if (!failure.isEmpty()) {
        snackBarMessengerProvider(*container).showFailure(QStringLiteral("Nie udało się przetworzyć pliku: ") + failure);
        co_return;
    }
    // The sheet may have been closed while the picker was open; then no scan is started.
    if (!request || !self)
        co_return;
    // Progress, answer and error reach the sheet through stateChanged; awaiting the run only makes
    // the returned future finish along with it.
    QFuture<void> run = parishRecordProcessNotifierProvider(*container).process(*request, word);
    co_await run;
}

QFuture<void> showOcrUploadSheet(QWidget *context, ProviderContainer &container)
{
    auto *sheet = new OcrUploadSheet(container);
    // The host is looked up when the signal arrives, because the sheet is not inside one until
    // showModal has placed it.
    QObject::connect(sheet, &OcrUploadSheet::finished, sheet, [sheet] {
        if (ModalDialogHost *host = ModalDialogHost::of(sheet))
            host->dismiss();
    });
    // The modal's result carries nothing the caller needs, so the continuation drops it and leaves
    // a plain completion signal.
    return showModal(context, sheet).then([](const std::any &) {});
}
