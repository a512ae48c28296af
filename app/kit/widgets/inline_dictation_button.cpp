/*
 * Drives one dictation strip from a handful of flags: startListening raises m_listening and opens
 * the speech source, stopAndProcess closes it and hands the transcript to the parser, and the
 * parser's callbacks pass fields to the form through m_onFieldsParsed. Methods change the flags
 * first and then call refresh, which turns them into visible parts, so a flag changed without it
 * stays unseen. Speech and parser callbacks can arrive late, so they test a QPointer and alive()
 * before touching the widget. The result banner and the details dialog both read m_lastApplied,
 * which the full dictation dialog fills too, through apply.
 */
#include "kit/widgets/inline_dictation_button.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/logging/secure_logger.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/dictate_act_dialog.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/widget_kit.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using widget_kit::labelStyle;
using widget_kit::withAlpha;
using namespace std::chrono_literals;

namespace {
// One colour per state of the strip: green for the start row and the result, amber while the text
// is processed, red while listening.
const QColor green(0x10, 0xB9, 0x81);
const QColor amber(0xC5, 0xA0, 0x59);
const QColor red(0xEF, 0x44, 0x44);


// The style is bound to the object name, so the border and tint stay on the box and do not spread
// to the labels and buttons inside it. Renaming the box later would lose the style. The box comes
// back without a parent; the caller's layout gives it one.
QWidget *tintedBox(const QString &name, const QColor &tint)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                           .arg(name, cssColor(withAlpha(tint, 0.08)), cssColor(withAlpha(tint, 0.35))));
    return box;
}

// The button carries its own style sheet, so widget_kit::isPlainButton turns it down and
// styleUnstyledButtons leaves its look alone. An empty icon name gives a button with text only.
QPushButton *smallButton(const QString &text, const QColor &ink, const QString &icon = {})
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 4px 8px; "
                                    "border-radius: 8px; font-weight: 600; min-height: 0; min-width: 0; }"
                                    "QPushButton:hover { background: %2; }")
                         .arg(cssColor(ink), cssColor(withAlpha(ink, 0.10))));
    if (!icon.isEmpty())
        b->setIcon(QIcon(sorviaIcon(icon, ink, 16)));
    return b;
}

// Call it before the widget is made visible, so that the first frame is painted at opacity 0. With
// animations off it does nothing and the widget simply appears.
void fadeIn(QWidget *w, int ms)
{
    if (!widget_kit::animationsEnabled())
        return;
    auto *effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(0);
    w->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", w);
    fade->setDuration(ms);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The effect is taken off once the fade ends, because a widget with an effect is rendered
    // through an offscreen pixmap on every repaint. setGraphicsEffect(nullptr) also deletes the
    // effect.
    QObject::connect(fade, &QPropertyAnimation::finished, w, [w] { w->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// The red dot of the listening panel, pulsing between 0.8 and 1.4 of its size.
class PulseDot : public QWidget {
public:
    PulseDot() : m_animation(new QVariantAnimation(this))
    {
        setFixedSize(16, 16);
        m_animation->setDuration(1200);
        m_animation->setStartValue(0.8);
        m_animation->setKeyValueAt(0.5, 1.4);
        m_animation->setEndValue(0.8);
        m_animation->setLoopCount(-1);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_scale = v.toReal();
            update();
        });
    }
    // refresh calls this on each countdown tick as well. That does not restart the pulse, since
    // start() on a running animation has no effect.
    void run(bool on)
    {
        if (on && widget_kit::animationsEnabled())
            m_animation->start();
        else
            m_animation->stop();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        // The radius is 4 px times the scale, so it moves between 3.2 and 5.6 px and the widest
        // dot, 11.2 px across, still fits the 16 px widget. Without animations the scale stays at
        // 1.0 and the dot is 8 px wide.
        p.drawEllipse(QRectF(rect()).center(), 4 * m_scale, 4 * m_scale);
    }

private:
    qreal m_scale = 1.0;
    QVariantAnimation *m_animation;
};
} // namespace

AudioWaveformVisualizer::AudioWaveformVisualizer(bool active, QWidget *parent)
    : QWidget(parent), m_active(active), m_controller(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("audioWaveform"));
    m_controller->setDuration(900);
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    m_controller->setLoopCount(-1);
    connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_v = v.toReal();
        update();
    });
    // With animations off m_v stays 0 and the bars stand still at their heights for v = 0.
    if (widget_kit::animationsEnabled())
        m_controller->start();
    setFixedSize(sizeHint());
}

void AudioWaveformVisualizer::setActive(bool active)
{
    m_active = active;
    // The size hint depends on m_active, so the fixed size has to be set again; an inactive
    // visualizer shrinks to 0 x 0 and takes no room of its own.
    setFixedSize(sizeHint());
    update();
}

// Five steps of 6.5 px plus 1 give 33.5, cut to 33 by the int size. The last bar starts at 1.5 + 4
// * 6.5 = 27.5 and ends at 31, so it fits. The bar width and gap are repeated in paintEvent and
// must change together with these.
QSize AudioWaveformVisualizer::sizeHint() const { return m_active ? QSize(5 * (3.5 + 3) + 1, 20) : QSize(0, 0); }

// The phase is shifted by 0.22 per bar so that the bars do not move in step, and its fractional
// part m sets the height. The weight w makes the middle bar the tallest. For i = 2 and v = 0, m is
// 0.44 and the height is (0.65 * 0.58 + 0.35) * 15 + 5, about 15.9. The middle bar stays between
// about 12.7 and 20, the outer ones between about 11.5 and 15.1, all within the 20 px widget.
qreal AudioWaveformVisualizer::barHeight(int i, qreal v)
{
    const qreal phase = std::abs(v * 2 * 3.14159 + i * 0.22);
    const qreal m = std::fmod(phase, 1.0);
    const qreal w = i == 2 ? 1.0 : (i == 1 || i == 3) ? 0.75 : 0.5;
    return (w * 0.65 * (m * 0.75 + 0.25) + 0.35) * 15 + 5;
}

void AudioWaveformVisualizer::paintEvent(QPaintEvent *)
{
    if (!m_active)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    for (int i = 0; i < 5; ++i) {
        const qreal h = qMin<qreal>(barHeight(i, m_v), height());
        const qreal x = 1.5 + i * (3.5 + 3);
        p.drawRoundedRect(QRectF(x, (height() - h) / 2, 3.5, h), 2, 2);
    }
}

// The container is kept by reference and is used again in the destructor, so it has to outlive the
// strip. onFieldsParsed must hold a callable, as it is called without a test; onUndo may be empty.
InlineDictationButton::InlineDictationButton(ProviderContainer &container, const QString &dictationContext,
                                             OnFields onFieldsParsed, std::function<void()> onUndo,
                                             const QString &label, QWidget *parent)
    : QWidget(parent), m_container(container), m_context(dictationContext), m_onFieldsParsed(std::move(onFieldsParsed)),
      m_onUndo(std::move(onUndo)), m_label(label), m_countdown(new QTimer(this))
{
    setObjectName(QStringLiteral("inlineDictationButton"));
    const SorviaTheme theme = themeOf(parent);
    const qreal dpr = devicePixelRatioF();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The result banner.
    m_resultBanner = tintedBox(QStringLiteral("dictationResult"), green);
    auto *result = new QHBoxLayout(m_resultBanner);
    result->setContentsMargins(12, 6, 6, 6);
    result->setSpacing(8);
    auto *tick = new QLabel;
    tick->setFixedSize(18, 18);
    tick->setPixmap(sorviaIcon(QStringLiteral("check_circle_filled"), green, 18, dpr));
    result->addWidget(tick);
    m_resultText = new QLabel;
    m_resultText->setObjectName(QStringLiteral("dictationResultText"));
    m_resultText->setFont(widget_kit::font(13, QFont::DemiBold));
    m_resultText->setStyleSheet(labelStyle(QColor(0x04, 0x78, 0x57)));
    result->addWidget(m_resultText, 1);
    m_details = smallButton(QStringLiteral("Szczegóły"), QColor(0x04, 0x78, 0x57));
    m_details->setObjectName(QStringLiteral("dictationDetails"));
    m_undo = smallButton(QStringLiteral("Cofnij"), QColor(0x04, 0x78, 0x57), QStringLiteral("undo"));
    m_undo->setObjectName(QStringLiteral("dictationUndo"));
    auto *dismiss = new QToolButton;
    dismiss->setObjectName(QStringLiteral("dictationDismiss"));
    dismiss->setToolTip(QStringLiteral("Zamknij komunikat"));
    dismiss->setAutoRaise(true);
    dismiss->setCursor(Qt::PointingHandCursor);
    dismiss->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), QColor(0x04, 0x78, 0x57), 16, dpr)));
    dismiss->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 12px; padding: 4px; }"));
    result->addWidget(m_details);
    result->addWidget(m_undo);
    result->addWidget(dismiss);
    connect(m_details, &QPushButton::clicked, this, [this] { showDetailsDialog(); });
    connect(m_undo, &QPushButton::clicked, this, &InlineDictationButton::triggerUndo);
    // Dismissing hides the banner only: the form keeps its values and m_lastApplied stays as it
    // was.
    connect(dismiss, &QToolButton::clicked, this, [this] {
        m_showApplied = false;
        refresh();
    });
    column->addWidget(m_resultBanner);

    // The processing banner.
    m_processingBanner = tintedBox(QStringLiteral("dictationProcessing"), amber);
    auto *processing = new QHBoxLayout(m_processingBanner);
    processing->setContentsMargins(12, 8, 12, 8);
    processing->setSpacing(10);
    processing->addWidget(new BusyIndicator(16, 2, amber, widget_kit::animationsEnabled()));
    m_processingText = new QLabel;
    m_processingText->setObjectName(QStringLiteral("dictationProcessingText"));
    m_processingText->setFont(widget_kit::font(13, QFont::Medium));
    m_processingText->setStyleSheet(labelStyle(QColor(0x8A, 0x6A, 0x2A)));
    // A label without word wrap asks for the width of its whole text as its minimum. The explicit
    // minimum lets it shrink with the strip, and refresh shortens the status to match.
    m_processingText->setMinimumWidth(40);
    processing->addWidget(m_processingText, 1);
    column->addWidget(m_processingBanner);

    // The listening panel.
    m_panel = tintedBox(QStringLiteral("dictationPanel"), red);
    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(14, 10, 14, 12);
    panel->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_pulse = new PulseDot;
    top->addWidget(m_pulse);
    auto *listening = new QLabel(QStringLiteral("SŁUCHAM"));
    listening->setFont(widget_kit::font(12.5, QFont::Bold));
    listening->setStyleSheet(labelStyle(red));
    top->addWidget(listening);
    m_wave = new AudioWaveformVisualizer(true);
    top->addWidget(m_wave);
    m_countdownBadge = new QLabel;
    m_countdownBadge->setObjectName(QStringLiteral("dictationCountdown"));
    m_countdownBadge->setFont(widget_kit::font(12, QFont::DemiBold));
    m_countdownBadge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 8px;")
                                        .arg(cssColor(red), cssColor(withAlpha(red, 0.10))));
    top->addWidget(m_countdownBadge);
    top->addStretch(1);
    auto *cancel = smallButton(QStringLiteral("Anuluj (Esc)"), theme.colors.muted);
    cancel->setObjectName(QStringLiteral("dictationCancel"));
    connect(cancel, &QPushButton::clicked, this, &InlineDictationButton::cancelListening);
    top->addWidget(cancel);
    panel->addLayout(top);
    m_transcriptView = new QLabel;
    m_transcriptView->setObjectName(QStringLiteral("dictationTranscript"));
    m_transcriptView->setWordWrap(true);
    m_transcriptView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_transcriptView->setContentsMargins(10, 8, 10, 8);
    auto *transcriptScroll = new QScrollArea;
    transcriptScroll->setObjectName(QStringLiteral("dictationTranscriptBox"));
    transcriptScroll->setWidgetResizable(true);
    transcriptScroll->setFrameShape(QFrame::NoFrame);
    transcriptScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    transcriptScroll->setMinimumHeight(48);
    transcriptScroll->setMaximumHeight(110);
    transcriptScroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border-radius: 10px; border: none; }")
                                        .arg(cssColor(theme.dark ? theme.colors.card : QColor(Qt::white))));
    // setWidget puts the label inside the scroll area's viewport. refresh relies on this nesting
    // when it climbs two parents to find the scroll area.
    transcriptScroll->setWidget(m_transcriptView);
    panel->addWidget(transcriptScroll);
    m_stop = new QPushButton(QStringLiteral("Zatrzymaj i uzupełnij natychmiast (Stop)"));
    m_stop->setObjectName(QStringLiteral("dictationStop"));
    m_stop->setCursor(Qt::PointingHandCursor);
    m_stop->setIcon(QIcon(sorviaIcon(QStringLiteral("stop"), Qt::white, 18, dpr)));
    m_stop->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; "
                                         "min-height: 40px; font-weight: 600; padding: 0 14px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(cssColor(red), cssColor(red.darker(110))));
    connect(m_stop, &QPushButton::clicked, this, &InlineDictationButton::stopAndProcess);
    panel->addWidget(m_stop);
    column->addWidget(m_panel);

    // The start row.
    m_startRow = new QWidget;
    auto *start = new QHBoxLayout(m_startRow);
    start->setContentsMargins(0, 0, 0, 0);
    start->setSpacing(8);
    m_start = new QPushButton(label);
    m_start->setObjectName(QStringLiteral("dictationStart"));
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->setIcon(QIcon(sorviaIcon(QStringLiteral("mic_none"), green, 20, dpr)));
    m_start->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1.5px solid %3; border-radius: 12px; "
                                          "min-height: 42px; font-weight: 600; font-size: 14px; padding: 0 16px; text-align: left; }"
                                          "QPushButton:hover { background: %4; }")
                               .arg(cssColor(QColor(0x04, 0x78, 0x57)), cssColor(withAlpha(green, 0.06)),
                                    cssColor(withAlpha(green, 0.7)), cssColor(withAlpha(green, 0.12))));
    connect(m_start, &QPushButton::clicked, this, &InlineDictationButton::startListening);
    start->addWidget(m_start, 1);
    m_full = new QToolButton;
    m_full->setObjectName(QStringLiteral("dictationFullDialog"));
    m_full->setToolTip(QStringLiteral("Otwórz pełne okno dyktowania z podglądem tekstu"));
    m_full->setCursor(Qt::PointingHandCursor);
    m_full->setFixedSize(44, 44);
    m_full->setIcon(QIcon(sorviaIcon(QStringLiteral("open_in_new"), green, 20, dpr)));
    m_full->setIconSize(QSize(20, 20));
    m_full->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1.5px solid %2; border-radius: 12px; }"
                                         "QToolButton:hover { background: %3; }")
                              .arg(cssColor(withAlpha(green, 0.06)), cssColor(withAlpha(green, 0.7)),
                                   cssColor(withAlpha(green, 0.12))));
    connect(m_full, &QToolButton::clicked, this, &InlineDictationButton::openFullDictateDialog);
    start->addWidget(m_full);
    column->addWidget(m_startRow);

    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, &InlineDictationButton::tick);
    // This has to stay last. refresh touches widgets from all four sections, and m_startRow must
    // already have its parent from the layout, since setVisible(true) on a widget without one
    // opens it as a separate window.
    refresh();
}

InlineDictationButton::~InlineDictationButton()
{
    // Set before stopListening, which can still deliver a final text. During this destructor a
    // QPointer to the strip is not yet null, so m_gone is what makes the callbacks return early.
    m_gone = true;
    m_countdown->stop();
    if (m_escFilter)
        qApp->removeEventFilter(this);
    if (m_listening)
        dictationSpeechSourceProvider(m_container).stopListening();
}

// 180 gives "03:00" and 65 gives "01:05". Two digits are a minimum width, so 6000 gives "100:00".
QString InlineDictationButton::formatTimer(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The flag alone is not enough: without a non-empty field map there is nothing to announce, so the
// banner stays hidden.
bool InlineDictationButton::showsAppliedBanner() const { return m_showApplied && m_lastApplied && !m_lastApplied->isEmpty(); }

QString InlineDictationButton::bannerText() const
{
    return QStringLiteral("Uzupełniono ") + QString::number(m_lastApplied ? m_lastApplied->size() : 0) +
        QStringLiteral(" pól z dyktowania");
}

QString InlineDictationButton::countdownText() const { return QStringLiteral("Pozostało: ") + formatTimer(m_remaining); }

// Derives the whole look from the current flags, so it can be called at any time and as often as
// needed. The panel and the start row are opposites, one of them being shown at a time, while the
// two banners depend on their own flags.
void InlineDictationButton::refresh()
{
    const bool banner = showsAppliedBanner();
    // isHidden() tells whether the banner itself is switched off, whatever its parents do, so the
    // fade starts only on the change from hidden to shown and not on each refresh. The test must
    // come before setVisible, which changes the answer.
    if (banner && m_resultBanner->isHidden())
        fadeIn(m_resultBanner, 200);
    m_resultBanner->setVisible(banner);
    m_resultText->setText(bannerText());
    m_undo->setVisible(!m_undoUsed);

    if (m_processing && m_processingBanner->isHidden())
        fadeIn(m_processingBanner, 150);
    m_processingBanner->setVisible(m_processing);
    const QString status = m_status.value_or(QString());
    // Before the first layout the label's width says little, so at least 60 px is assumed. The
    // tooltip keeps the full status when the visible text is cut.
    m_processingText->setText(m_processingText->fontMetrics().elidedText(status, Qt::ElideRight,
                                                                         qMax(60, m_processingText->width())));
    m_processingText->setToolTip(status);

    m_panel->setVisible(m_listening);
    m_startRow->setVisible(!m_listening);
    static_cast<PulseDot *>(m_pulse)->run(m_listening);
    m_countdownBadge->setText(countdownText());
    const SorviaTheme theme = themeOf(this);
    // An empty transcript shows a muted italic hint in the same label, so the font and the colour
    // have to be set in both branches.
    if (m_transcript.isEmpty()) {
        m_transcriptView->setText(QStringLiteral("Mów swobodnie treść aktu (dane osoby, rodziców, chrzestnych, daty, uwagi)..."));
        QFont f = widget_kit::font(13.5);
        f.setItalic(true);
        m_transcriptView->setFont(f);
        m_transcriptView->setStyleSheet(labelStyle(theme.colors.muted));
    } else {
        m_transcriptView->setText(m_transcript);
        m_transcriptView->setFont(widget_kit::font(14));
        m_transcriptView->setStyleSheet(labelStyle(theme.colors.body));
        // The newest words stay in view.
        if (auto *scroll = qobject_cast<QScrollArea *>(m_transcriptView->parentWidget()->parentWidget()))
            QTimer::singleShot(0, scroll, [scroll] { scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum()); });
    }
}

// Resets the state of the previous run and gives the full window of 180 seconds again.
// m_lastApplied is kept, but its banner is hidden until new fields are applied.
void InlineDictationButton::startListening()
{
    m_countdown->stop();
    m_transcript.clear();
    m_listening = true;
    m_processing = false;
    m_showApplied = false;
    m_undoUsed = false;
    m_remaining = windowSeconds;
    m_countdown->start();
    // The filter goes on once and stays until the destructor; eventFilter itself checks
    // m_listening, so it lets keys through between dictations.
    if (!m_escFilter) {
        qApp->installEventFilter(this);
        m_escFilter = true;
    }
    refresh();

    QPointer<InlineDictationButton> self(this);
    auto alive = [self] { return self && self->alive(); };
    // The flags, the timer and the refresh come before this call, because a callback may run while
    // it is still in progress. An error reported at once would otherwise have its m_listening =
    // false overwritten.
    dictationSpeechSourceProvider(m_container)
        .startListening(
            [self, alive](const QString &message) {
                if (!alive())
                    return;
                self->m_countdown->stop();
                self->m_listening = false;
                self->m_processing = false;
                self->refresh();
                SorviaToast::warning(self, message);
            },
            [self, alive](const QString &status) {
                if (!alive())
                    return;
                SecureLoggerImpl::write(QStringLiteral("[InlineDictationButton] Status: ") + status);
                if (status == QLatin1String("listening")) {
                    self->m_listening = true;
                    self->refresh();
                }
            },
            [self, alive](const QString &text) {
                if (!alive())
                    return;
                const QString t = text.trimmed();
                if (t.isEmpty())
                    return;
                // The service sends the whole text each time; a shorter piece of it changes nothing.
                if (t.size() < self->m_transcript.size() && self->m_transcript.contains(t))
                    return;
                self->m_transcript = t;
                self->refresh();
            });
}

// The last second is not counted down to zero: from 180, the first 179 ticks bring m_remaining to
// 1 and the 180th stops the recording, so the badge does not reach 00:00. Running out of time has
// the same effect as pressing Stop.
void InlineDictationButton::tick()
{
    if (m_gone) {
        m_countdown->stop();
        return;
    }
    if (m_remaining <= 1) {
        m_countdown->stop();
        stopAndProcess();
        return;
    }
    --m_remaining;
    refresh();
}

void InlineDictationButton::stopAndProcess()
{
    m_countdown->stop();
    if (m_listening)
        dictationSpeechSourceProvider(m_container).stopListening(); // delivers the final text first
    // Read only after stopListening, since the last words may reach m_transcript during that call.
    // A copy is taken because onFinal clears the member.
    const QString text = m_transcript.trimmed();
    if (text.isEmpty()) {
        m_listening = false;
        m_processing = false;
        refresh();
        SorviaToast::info(this, QStringLiteral("Nie zarejestrowano głosu. Spróbuj podyktować ponownie."), 3s);
        return;
    }
    processTextTwoPhase(text);
}

// The form can receive fields twice for one dictation, first from the preview and then from the
// final result. Each map replaces m_lastApplied instead of being merged into it: a preview of 4
// fields followed by a final map of 6 makes the banner say 6.
void InlineDictationButton::processTextTwoPhase(const QString &text)
{
    m_listening = false;
    m_processing = true;
    m_status = QStringLiteral("Błyskawiczne nanoszenie pól...");
    refresh();
    QPointer<InlineDictationButton> self(this);
    auto onPreview = [self](const DictationFieldMap &fields) {
        if (!self || !self->alive() || fields.isEmpty())
            return;
        // This bypasses apply so that m_showApplied stays off and the processing banner remains
        // until the final result. m_lastApplied is still set, which tells onFinal that something
        // has already reached the form.
        self->m_onFieldsParsed(fields);
        self->m_lastApplied = fields;
        self->m_status = QStringLiteral("⚡ Uzupełniono natychmiast ") + QString::number(fields.size()) +
            QStringLiteral(" pól. Trwa doprecyzowywanie...");
        self->refresh();
    };
    auto onFinal = [self](const DictationFieldMap &fields) {
        if (!self || !self->alive())
            return;
        self->m_processing = false;
        self->m_status.reset();
        self->m_transcript.clear();
        if (!fields.isEmpty()) {
            // An empty final map after a preview changes nothing in the form, so the preview's
            // values remain. The warning is for the case where no fields have been applied at all.
            self->apply(fields, true);
        } else if (!self->m_lastApplied || self->m_lastApplied->isEmpty()) {
            self->refresh();
            SorviaToast::warning(self, QStringLiteral("Nie udało się wyodrębnić danych. Spróbuj podyktować ponownie."));
            return;
        }
        self->refresh();
    };
    // The final callback is passed before the preview one, the reverse of the order in which they
    // are meant to run.
    dictationParserProvider(m_container).parseDictationTwoPhase(onFinal, onPreview, m_context, text);
}

void InlineDictationButton::apply(const DictationFieldMap &fields, bool banner)
{
    m_onFieldsParsed(fields);
    m_lastApplied = fields;
    if (banner)
        m_showApplied = true;
    refresh();
}

// The transcript is cleared after stopListening, because that call can still deliver a last text,
// which would otherwise survive the cancel. Nothing is sent to the parser, and fields applied
// earlier stay.
void InlineDictationButton::cancelListening()
{
    m_countdown->stop();
    if (m_listening)
        dictationSpeechSourceProvider(m_container).stopListening();
    m_listening = false;
    m_processing = false;
    m_status.reset();
    m_transcript.clear();
    refresh();
}

// The strip does not know the form's old values, so restoring them is left entirely to the
// callback. m_lastApplied is not cleared and lastAppliedFields() still returns the undone map.
void InlineDictationButton::triggerUndo()
{
    if (m_onUndo)
        m_onUndo();
    m_undoUsed = true;
    m_showApplied = false;
    refresh();
    SorviaToast::info(this, QStringLiteral("Cofnięto naniesienie podyktowanych danych formularza."), 3s);
}

void InlineDictationButton::openFullDictateDialog()
{
    QPointer<InlineDictationButton> self(this);
    DictateActDialog::show(this, m_container, dictation_types::resolve(m_context))
        .then(this, [self](const std::optional<DictationFieldMap> &fields) {
            // A missing or empty result leaves the strip and the form as they were. Otherwise the
            // fields go in once, with no preview, and the banner appears.
            if (self && self->alive() && fields && !fields->isEmpty())
                self->apply(*fields, true);
        });
}

QList<std::pair<QString, QString>> InlineDictationButton::detailRows() const
{
    QList<std::pair<QString, QString>> rows;
    if (!m_lastApplied)
        return rows;
    for (const auto &[key, value] : m_lastApplied->entries()) {
        // Values are turned into text and trimmed, so a field holding only spaces gets no row.
        // bannerText counts the map's entries instead, so the list can be shorter than that
        // number.
        const QString text = DictationFieldMap::text(value).trimmed();
        if (!text.isEmpty())
            rows.append({dictationFieldLabel(key), text});
    }
    return rows;
}

// Returns nullptr and opens nothing when no fields have been applied, so callers must test the
// result.
QWidget *InlineDictationButton::showDetailsDialog()
{
    if (!m_lastApplied || m_lastApplied->isEmpty())
        return nullptr;
    const SorviaTheme theme = themeOf(this);
    auto *body = new QWidget;
    auto *list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const auto rows = detailRows();
    for (int i = 0; i < rows.size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(12);
        auto *label = new QLabel(rows.at(i).first);
        label->setObjectName(QStringLiteral("detailLabel"));
        label->setWordWrap(true);
        label->setFont(widget_kit::font(13, QFont::Medium));
        label->setStyleSheet(labelStyle(theme.colors.muted));
        auto *value = new QLabel(rows.at(i).second);
        value->setObjectName(QStringLiteral("detailValue"));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setFont(widget_kit::font(14, QFont::DemiBold));
        value->setStyleSheet(labelStyle(theme.colors.body));
        row->addWidget(label, 4);
        row->addWidget(value, 6);
        list->addLayout(row);
        // Dividers go between rows only: three rows get two.
        if (i + 1 < rows.size()) {
            auto *divider = new QWidget;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(theme.colors.divider)));
            list->addWidget(divider);
        }
    }
    list->addStretch(1);
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto *scroll = widget_kit::transparentScrollArea(body);
    // Measured after the rows are added. Content 120 px high gets a minimum of 120, while content
    // of 900 px gets 360 and scrolls.
    scroll->setMinimumHeight(qMin(body->sizeHint().height(), 360));
    auto *close = new QPushButton(QStringLiteral("Zamknij"));
    close->setObjectName(QStringLiteral("detailsClose"));
    // The variant property marks the button as already styled, so styleUnstyledButtons passes over
    // it.
    close->setProperty("variant", QStringLiteral("text"));
    auto *dialog = new AppDialog(QStringLiteral("Rozpoznane pola"), scroll, {close}, 440 + 48, std::nullopt, window());
    dialog->setObjectName(QStringLiteral("dictationDetailsDialog"));
    dialog->setTitleIcon(QStringLiteral("check_circle_filled"), green);
    connect(close, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    showModal(this, dialog, premiumDialogOptions());
    return dialog;
}

bool InlineDictationButton::eventFilter(QObject *watched, QEvent *event)
{
    // Esc cancels a running dictation (and only then), before any dialog sees it.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && m_listening) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *target = qobject_cast<QWidget *>(watched);
        // An application filter also sees events sent to objects that are not widgets, such as the
        // native window; for these the cast gives null and the key passes on. The window test
        // leaves Esc alone in other windows.
        if (key->key() == Qt::Key_Escape && target && target->window() == window()) {
            // Qt sends ShortcutOverride ahead of KeyPress. Accepting it keeps Esc from firing a
            // shortcut, and the cancel waits for the KeyPress so that it runs once. Afterwards
            // m_listening is false, and the next Esc goes its usual way.
            if (event->type() == QEvent::KeyPress)
                cancelListening();
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
