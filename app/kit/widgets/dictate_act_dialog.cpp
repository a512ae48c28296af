/*
 * Collects the text of a record by speech, typing or a sample and closes with the fields a parser
 * finds in it. The flags m_listening and m_processing drive the look: while the dialog stays open,
 * a change to them is followed by refresh(), which updates the status line, the load button and
 * the microphone's animation. Speech callbacks and the parser's future can answer late, so they
 * check a weak pointer and m_closed first. The type given at construction selects the title, the
 * sample and the parser's document type.
 */
#include "kit/widgets/dictate_act_dialog.h"

#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/tap_scale.h"
#include "kit/widgets/widget_kit.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using widget_kit::labelStyle;
using widget_kit::withAlpha;

namespace {
const QColor red(0xEF, 0x44, 0x44);


// The round microphone toggle: outlined at rest, red and glowing while listening.
class MicToggle : public QAbstractButton {
public:
    // The level, 0 at rest and 1 while listening, belongs to the dialog and is read at each paint.
    // Whoever changes it must call update(), as the toggle does not notice by itself.
    explicit MicToggle(qreal *level) : m_level(level)
    {
        setObjectName(QStringLiteral("dictationMicrophone"));
        setFixedSize(112, 112);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Dyktuj"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor primary = themeOf(this).colors.primary;
        const qreal t = *m_level;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // At full level the radius is 36 * 1.12 = 40.3, which leaves about 15 px of the 112 px
        // widget on each side for the glow.
        const qreal scale = 1.0 + 0.12 * t;
        const qreal r = 36 * scale;
        const QPointF c = QRectF(rect()).center();
        if (t > 0)
            widget_kit::paintSoftShadow(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), r, withAlpha(red, 0.45 * t), 18);
        // Blends each channel, alpha included, so the fill goes from a faint primary tint to solid
        // red without a jump.
        auto mix = [t](const QColor &a, const QColor &b) {
            return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                    a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
        };
        p.setBrush(mix(withAlpha(primary, 0.06), red));
        p.setPen(QPen(mix(primary, red), 2));
        p.drawEllipse(c, r, r);
        // Cut to whole pixels: 32 at rest, 35 at full level.
        const int icon = int(32 * scale);
        p.drawPixmap(QPointF(c.x() - icon / 2.0, c.y() - icon / 2.0),
                     sorviaIcon(t > 0.5 ? QStringLiteral("mic") : QStringLiteral("mic_none"), mix(primary, Qt::white), icon,
                                devicePixelRatioF()));
    }

private:
    qreal *m_level;
};
} // namespace

// These strings go to parseDictation() as the document type. family and parishioner stay apart
// here, although they share a title and a sample.
QString dictation_types::documentType(DictationType type)
{
    switch (type) {
    case DictationType::baptism: return QStringLiteral("baptism");
    case DictationType::marriage: return QStringLiteral("marriage");
    case DictationType::funeral: return QStringLiteral("funeral");
    case DictationType::confirmation: return QStringLiteral("confirmation");
    case DictationType::firstCommunion: return QStringLiteral("firstCommunion");
    case DictationType::family: return QStringLiteral("family");
    case DictationType::parishioner: return QStringLiteral("parishioner");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new type lacks a case.
    return {};
}

QString dictation_types::title(DictationType type)
{
    switch (type) {
    case DictationType::baptism: return QStringLiteral("Dyktuj Akt Chrztu");
    case DictationType::marriage: return QStringLiteral("Dyktuj Akt Małżeństwa");
    case DictationType::funeral: return QStringLiteral("Dyktuj Akt Zgonu / Pogrzebu");
    case DictationType::confirmation: return QStringLiteral("Dyktuj Akt Bierzmowania");
    case DictationType::firstCommunion: return QStringLiteral("Dyktuj Akt I Komunii Świętej");
    case DictationType::family:
    case DictationType::parishioner: return QStringLiteral("Dyktuj Dane Rodziny (Kartoteka)");
    }
    return {};
}

// A fixed example for each type, put into the text box by insertPreset() and from there parsed
// like dictated text.
QString dictation_types::sample(DictationType type)
{
    switch (type) {
    case DictationType::baptism:
        return QStringLiteral("Dnia 15 maja 2024 odbył się chrzest Jana Kowalskiego, urodzonego 10.04.2024 w Gdańsku, "
                              "syna Piotra Kowalskiego i Anny Kowalskiej z domu Nowak, chrzestni: Tomasz Wiśniewski "
                              "i Maria Lewandowska, szafarz ks. Marek.");
    case DictationType::marriage:
        return QStringLiteral("Ślub Adama Nowaka z Gdańska i Ewy Zielińskiej z Warszawy, świadkowie: Paweł Kamiński "
                              "i Joanna Wójcik, udzielił ks. Andrzej.");
    case DictationType::funeral:
        return QStringLiteral("Pogrzeb Stanisława Malinowskiego, zmarłego w wieku 84 lat, pochówek na cmentarzu "
                              "parafialnym w Gdańsku, szafarz ks. Józef.");
    case DictationType::confirmation:
        return QStringLiteral("Bierzmowanie Katarzyny Dąbrowskiej, patron: święta Faustyna, świadek: Magdalena "
                              "Kozłowska z parafii Świętego Krzyża, udzielił Biskup Wojciech.");
    case DictationType::firstCommunion:
        return QStringLiteral("Dnia 19 maja 2024 I Komunia Święta Michała Jankowskiego, syna Roberta Jankowskiego "
                              "i Beaty Jankowskiej z domu Mazur, urodzonego 12.03.2014 w Gdańsku, szafarz ks. "
                              "proboszcz Krzysztof.");
    case DictationType::family:
    case DictationType::parishioner:
        return QStringLiteral("Rodzina Kowalczykowie, zamieszkali przy ul. Długiej 12 m. 5, 80-831 Gdańsk, "
                              "uwagi: rodzina wielodzietna.");
    }
    return {};
}

// The tests run in order and the first hit wins: "Pogrzeb w rodzinie" gives funeral, because
// family is tested later. Whatever matches nothing, the empty string included, becomes
// parishioner.
DictationType dictation_types::resolve(const QString &dictationContext)
{
    // Lower-cased once, so the words below must be lower case too. Stems such as "komuni" cover
    // several endings, "komunia" and "komunii" alike.
    const QString c = dictationContext.toLower();
    auto has = [&c](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (c.contains(QString::fromUtf8(w)))
                return true;
        return false;
    };
    if (has({"baptism", "chrzest"}))
        return DictationType::baptism;
    if (has({"marriage", "ślub", "slub"}))
        return DictationType::marriage;
    if (has({"funeral", "death", "zgon", "pogrzeb"}))
        return DictationType::funeral;
    if (has({"confirmation", "bierzmow"}))
        return DictationType::confirmation;
    if (has({"communion", "komuni"}))
        return DictationType::firstCommunion;
    if (has({"family", "rodzin"}))
        return DictationType::family;
    return DictationType::parishioner;
}

// The container is kept by reference and may be used again in the destructor, so it must outlive
// the dialog.
DictateActDialog::DictateActDialog(ProviderContainer &container, DictationType type, QWidget *parent)
    : QWidget(parent), m_container(container), m_type(type), m_statusLabel(new QLabel), m_text(new QPlainTextEdit),
      m_sample(new QPushButton(QStringLiteral("Wklej przykładowe dyktando"))),
      m_clear(new QPushButton(QStringLiteral("Wyczyść"))), m_cancel(new QPushButton(QStringLiteral("Anuluj"))),
      m_load(new QPushButton(QStringLiteral("Wczytaj do formularza"))), m_micAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("dictateActDialog"));
    const SorviaTheme theme = themeOf(parent);
    const SorviaColors &c = theme.colors;
    const qreal dpr = devicePixelRatioF();
    // The toggle gets the address of m_micLevel. The animation's handler below writes there and
    // asks for a repaint, so the two need no other link.
    m_mic = new MicToggle(&m_micLevel);
    connect(static_cast<QAbstractButton *>(m_mic), &QAbstractButton::clicked, this, &DictateActDialog::toggleListening);
    m_micAnimation->setDuration(800);
    connect(m_micAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_micLevel = v.toReal();
        m_mic->update();
    });

    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(26, 22, 26, 22);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    auto *badge = new QLabel;
    badge->setFixedSize(46, 46);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(sorviaIcon(QStringLiteral("mic_none"), c.primary, 24, dpr));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 23px;").arg(cssColor(withAlpha(c.primary, 0.10))));
    header->addWidget(badge, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto *title = new QLabel(dictation_types::title(type));
    title->setObjectName(QStringLiteral("dictateTitle"));
    title->setWordWrap(true);
    title->setFont(widget_kit::font(20, QFont::Bold));
    title->setStyleSheet(labelStyle(c.heading));
    auto *lead = new QLabel(QStringLiteral("Podyktuj lub wpisz treść aktu — system automatycznie uzupełni formularz"));
    lead->setWordWrap(true);
    lead->setFont(widget_kit::font(13));
    lead->setStyleSheet(labelStyle(c.muted));
    titles->addWidget(title);
    titles->addWidget(lead);
    header->addLayout(titles, 1);
    auto *close = widget_kit::dialogCloseButton(QStringLiteral("dictateClose"), c.muted, c.hover, dpr);
    connect(close, &QToolButton::clicked, this, &DictateActDialog::closeWithoutResult);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    column->addWidget(m_mic, 0, Qt::AlignHCenter);
    m_statusLabel->setObjectName(QStringLiteral("dictateStatus"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setFont(widget_kit::font(13.5, QFont::Medium));
    column->addWidget(m_statusLabel);

    m_text->setObjectName(QStringLiteral("dictateText"));
    m_text->setPlaceholderText(QStringLiteral("Podyktowana lub wpisana treść aktu pojawi się w tym miejscu..."));
    m_text->setFont(widget_kit::font(14));
    // Four lines of text plus 22 px: a line spacing of 17 gives a height of 90.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 4 + 22);
    column->addWidget(m_text);

    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {m_sample, m_clear}) {
        b->setProperty("variant", QStringLiteral("text"));
        b->setCursor(Qt::PointingHandCursor);
    }
    m_sample->setObjectName(QStringLiteral("dictateSample"));
    m_clear->setObjectName(QStringLiteral("dictateClear"));
    tools->addWidget(m_sample);
    tools->addStretch(1);
    tools->addWidget(m_clear);
    column->addLayout(tools);
    connect(m_sample, &QPushButton::clicked, this, &DictateActDialog::insertPreset);
    // Empties the box only; listening goes on, and the next recognised text fills the box again.
    connect(m_clear, &QPushButton::clicked, m_text, &QPlainTextEdit::clear);

    auto *note = new QLabel(QStringLiteral("System automatycznie rozpoznaje daty, nazwiska, rodziców i chrzestnych."));
    note->setWordWrap(true);
    note->setFont(widget_kit::font(12));
    note->setStyleSheet(labelStyle(c.muted));
    column->addWidget(note);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(10);
    footer->addStretch(1);
    m_cancel->setObjectName(QStringLiteral("dictateCancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, &DictateActDialog::closeWithoutResult);
    footer->addWidget(m_cancel);
    m_load->setObjectName(QStringLiteral("dictateLoad"));
    m_load->setProperty("variant", QStringLiteral("filled"));
    m_load->setCursor(Qt::PointingHandCursor);
    m_load->setIcon(QIcon(sorviaIcon(QStringLiteral("playlist_add_check"), c.onPrimary, 20, dpr)));
    connect(m_load, &QPushButton::clicked, this, &DictateActDialog::processDictation);
    footer->addWidget(new TapScale(m_load, {}, 0.97));
    column->addLayout(footer);

    auto *scroll = widget_kit::transparentScrollArea(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Writes the first status line and its colour, which nothing above sets.
    refresh();
}

DictateActDialog::~DictateActDialog()
{
    // Set before the stop: a source that calls back from within stopListening() would still find
    // the weak pointer valid at this point, and this flag makes the callback return.
    m_closed = true;
    if (m_listening)
        stopSpeech();
}

void DictateActDialog::stopSpeech() { dictationSpeechSourceProvider(m_container).stopListening(); }

// m_status counts only while listening, so a text left in it afterwards is not shown. While it is
// empty, a general line stands in.
QString DictateActDialog::statusLine() const
{
    if (m_listening)
        return m_status.value_or(QStringLiteral("Trwa nasłuchiwanie... Mów wyraźnie po polsku"));
    return QStringLiteral("Dotknij mikrofon, aby rozpocząć dyktowanie mową");
}

// Derives the changing parts from the flags each time, so it can be called repeatedly and needs no
// knowledge of what changed.
void DictateActDialog::refresh()
{
    const SorviaTheme theme = themeOf(this);
    m_statusLabel->setText(statusLine());
    m_statusLabel->setStyleSheet(labelStyle(m_listening ? red : theme.colors.muted));
    m_load->setEnabled(!m_processing);
    // Removes the spinner of an earlier call first; otherwise each refresh while processing would
    // put another one on top.
    for (BusyIndicator *old : m_load->findChildren<BusyIndicator *>())
        delete old;
    if (m_processing) {
        // A small spinner in place of the icon.
        m_load->setIcon(QIcon());
        auto *spinner = new BusyIndicator(16, 2, theme.colors.onPrimary, widget_kit::animationsEnabled(), m_load);
        // The spinner is in no layout, so it is centred by hand for the button's present height:
        // 44 gives 14.
        spinner->move(14, (m_load->height() - 16) / 2);
        spinner->show();
    } else {
        m_load->setIcon(QIcon(sorviaIcon(QStringLiteral("playlist_add_check"), theme.colors.onPrimary, 20, devicePixelRatioF())));
    }
    // The toggle grows and glows while listening (800 ms), and shrinks back.
    const qreal target = m_listening ? 1.0 : 0.0;
    // qFuzzyCompare() does not work against 0, so both sides are shifted by 1 and the comparison
    // runs between 1 and 2.
    if (!qFuzzyCompare(1.0 + target, 1.0 + m_micLevel)) {
        m_micAnimation->stop();
        if (widget_kit::animationsEnabled() && isVisible()) {
            // Starts from the present level, so a toggle pressed midway turns back smoothly, for
            // instance from 0.4 down to 0.
            m_micAnimation->setStartValue(m_micLevel);
            m_micAnimation->setEndValue(target);
            m_micAnimation->start();
        } else {
            // A hidden dialog, or one with animations off, takes the final look at once.
            m_micLevel = target;
            m_mic->update();
        }
    }
}

// Starts or stops listening. The source may answer during startListening() or later, so the lines
// after that call fill in a state only if no callback has done so already.
void DictateActDialog::toggleListening()
{
    DictationSpeechSource &speech = dictationSpeechSourceProvider(m_container);
    if (m_listening) {
        // Cleared before the stop, so a callback made during it finds the dialog already at rest.
        m_listening = false;
        m_status.reset();
        speech.stopListening();
        refresh();
        return;
    }
    QPointer<DictateActDialog> self(this);
    // The weak pointer covers a destroyed dialog, and m_closed one whose destructor has begun.
    auto alive = [self] { return self && !self->m_closed; };
    // Reset for each start. A failure or stop reported during startListening() sets it, which
    // keeps the last lines of this method from marking an ended session as listening.
    m_endedWhileStarting = false;
    speech.startListening(
        [self, alive](const QString &message) {
            if (!alive())
                return;
            self->m_endedWhileStarting = true;
            self->m_listening = false;
            self->m_status.reset();
            self->refresh();
            SorviaToast::warning(self, message);
        },
        [self, alive](const QString &status) {
            if (!alive())
                return;
            // If this arrives during the start, m_listening is already true when the call returns,
            // and the end of the method leaves this message in place.
            if (status == QLatin1String("listening")) {
                self->m_listening = true;
                self->m_status = QStringLiteral("Słucham... Mów wyraźnie po polsku");
            } else if (status == QLatin1String("stopped")) {
                self->m_endedWhileStarting = true;
                self->m_listening = false;
                self->m_status.reset();
            } else {
                // Other states change nothing, so they need no refresh.
                return;
            }
            self->refresh();
        },
        [self, alive](const QString &text) {
            if (!alive())
                return;
            // Each result replaces the whole box, typed text included; earlier words remain only
            // if the source sends them again.
            self->m_text->setPlainText(text);
            self->m_status = QStringLiteral("Rozpoznano mowę...");
            self->refresh();
        });
    // A start that failed at once has already answered through the callbacks.
    if (!self || m_closed || m_endedWhileStarting || m_listening)
        return;
    // Set without waiting for the source to confirm, so a second press stops the start in progress
    // instead of launching another.
    m_listening = true;
    m_status = QStringLiteral("Inicjalizacja mikrofonu...");
    refresh();
}

void DictateActDialog::insertPreset() { m_text->setPlainText(dictation_types::sample(m_type)); }

// Parses the text in the box and closes with the fields. On failure the dialog stays open with its
// text, so the user can correct it and try again.
void DictateActDialog::processDictation()
{
    // Copied before the microphone is stopped. Text made of white space alone counts as empty.
    const QString text = m_text->toPlainText().trimmed();
    if (text.isEmpty()) {
        SorviaToast::info(this, QStringLiteral("Wprowadź lub podyktuj treść aktu przed uzupełnieniem."));
        return;
    }
    if (m_listening) {
        // What stands in the box now is parsed, even if the stop still delivers words.
        m_listening = false;
        m_status.reset();
        stopSpeech();
    }
    // The refresh that follows disables the load button, so it cannot start a second parse
    // meanwhile.
    m_processing = true;
    refresh();
    QPointer<DictateActDialog> self(this);
    QFuture<DictationFieldMap> parse;
    // An exception thrown before there is a future becomes a failed future, so both kinds of
    // failure end in the handlers below.
    try {
        parse = dictationParserProvider(m_container).parseDictation(dictation_types::documentType(m_type), text);
    } catch (...) {
        parse = QtFuture::makeExceptionalFuture<DictationFieldMap>(std::current_exception());
    }
    // With this as the context, the handlers run in the dialog's thread and are dropped once it is
    // destroyed. The handler for std::exception stands before the one without a parameter, which
    // takes whatever is left; in reverse order the general one would catch everything and the
    // message would be lost.
    finishedHere(parse).then(this,
               [self](const DictationFieldMap &fields) {
                   if (!self || self->m_closed)
                       return;
                   self->m_processing = false;
                   self->refresh();
                   // Closes with the fields even when nothing was recognised.
                   if (auto *host = ModalDialogHost::of(self))
                       host->finish(fields);
               })
        .onFailed(this, [self](const std::exception &e) {
            if (!self || self->m_closed)
                return;
            self->m_processing = false;
            self->refresh();
            SorviaToast::error(self, QStringLiteral("Błąd przetwarzania: ") + QString::fromUtf8(e.what()));
        })
        .onFailed(this, [self] {
            if (!self || self->m_closed)
                return;
            self->m_processing = false;
            self->refresh();
            SorviaToast::error(self, QStringLiteral("Błąd przetwarzania: nieznany błąd"));
        });
}

// Serves both the cross and the cancel button. No refresh follows the flag, since the dialog is
// about to go; a parse still running is not cancelled here.
void DictateActDialog::closeWithoutResult()
{
    if (m_listening) {
        m_listening = false;
        stopSpeech();
    }
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
}

// The sizes depend on the surrounding window, so they are worked out anew at each show. A dialog
// that is its own window keeps the size it has.
void DictateActDialog::showEvent(QShowEvent *event)
{
    // 620 wide from a screen of 680, else 95 % of it; at most 92 % of the height.
    if (window() != this) {
        const QSize screen = window()->size();
        // A window 680 wide gives 620, and one of 600 gives 570.
        const int width = screen.width() >= 680 ? 620 : int(screen.width() * 0.95);
        setFixedWidth(width);
        setMaximumHeight(int(screen.height() * 0.92));
        if (auto *scroll = findChild<QScrollArea *>()) {
            // Pinned while the height is fitted, as wrapped labels need a known width to have a
            // height; the two calls after the fit release it.
            scroll->widget()->setFixedWidth(width - 2);
            widget_kit::fitScrollToContent(scroll, int(screen.height() * 0.92));
            scroll->widget()->setMinimumWidth(0);
            scroll->widget()->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    // Run again here, so the status line and the colours match the state and theme at the moment
    // of showing.
    refresh();
    QWidget::showEvent(event);
}

void DictateActDialog::paintEvent(QPaintEvent *)
{
    widget_kit::paintDialogCard(this);
}

// Without a visible context nothing is opened, and a finished future with an empty optional comes
// back, so callers need no separate check. The template type must stay the one processDictation()
// passes to the host's finish().
QFuture<std::optional<DictationFieldMap>> DictateActDialog::show(QWidget *context, ProviderContainer &container,
                                                                 DictationType type)
{
    if (!context || !context->isVisible())
        return QtFuture::makeReadyFuture(std::optional<DictationFieldMap>());
    auto *dialog = new DictateActDialog(container, type, context->window());
    return showPremiumDialog<DictationFieldMap>(context, dialog);
}
