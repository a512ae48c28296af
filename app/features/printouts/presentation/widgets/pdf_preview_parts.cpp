/*
 * Supplies the parts around a previewed document: the title line, the language pill and a toolbar
 * separator. The header is filled from a PdfGeneratorState on each showState call, while setNarrow
 * changes nothing but its fonts. The pill does not switch itself: a tap reports the wanted
 * language to the callback, and the mark moves when setLanguage is called. Its position,
 * m_highlight, drives both the painting and the label colours.
 */
#include "features/printouts/presentation/widgets/pdf_preview_parts.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pdf_preview {

QString shownTitle(const PdfGeneratorState &state)
{
    // Only an unset title falls back; one that is set but empty is shown as it is.
    return state.title ? *state.title : QStringLiteral("Świadectwo / Dokument PDF");
}

std::optional<QString> shownSubtitle(const PdfGeneratorState &state)
{
    // Trimming serves the test alone: "   " gives no subtitle, while " Jan " is returned with its
    // spaces.
    if (state.subtitle && !state.subtitle->trimmed().isEmpty())
        return state.subtitle;
    return std::nullopt;
}

} // namespace pdf_preview

// ---- header ----

PdfPreviewHeader::PdfPreviewHeader(QWidget *parent) : QWidget(parent)
{
    const SorviaTheme theme = themeOf(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_badge = new QLabel;
    m_badge->setObjectName(QStringLiteral("previewBadge"));
    m_badge->setStyleSheet(widget_kit::labelStyle(theme.colors.accent));
    column->addWidget(m_badge, 0, Qt::AlignLeft);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    m_title = new ElidedLabel;
    m_title->setObjectName(QStringLiteral("previewTitle"));
    // Its whole width first; only the subtitle gives way to a narrow window before it.
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_dot = new QLabel(QStringLiteral("•"));
    m_dot->setStyleSheet(widget_kit::labelStyle(theme.colors.muted));
    m_subtitle = new ElidedLabel;
    m_subtitle->setObjectName(QStringLiteral("previewSubtitle"));
    m_subtitle->setStyleSheet(widget_kit::labelStyle(theme.colors.muted));
    line->addWidget(m_title, 0);
    line->addWidget(m_dot);
    line->addWidget(m_subtitle, 1);
    column->addLayout(line);
    // Gives the labels their fonts, so the header starts in its wide form until told otherwise.
    setNarrow(false);
}

void PdfPreviewHeader::showState(const PdfGeneratorState &state, const QDate &today)
{
    m_badge->setText(QStringLiteral("WYDRUK SYSTEMOWY • ") + today.toString(QStringLiteral("dd.MM.yyyy")));
    m_title->setText(pdf_preview::shownTitle(state));
    const auto subtitle = pdf_preview::shownSubtitle(state);
    // The dot comes and goes with the subtitle, so no loose separator is left after the title.
    m_dot->setVisible(subtitle.has_value());
    m_subtitle->setVisible(subtitle.has_value());
    m_subtitle->setText(subtitle.value_or(QString()));
}

void PdfPreviewHeader::setNarrow(bool narrow)
{
    m_badge->setFont(widget_kit::font(narrow ? 10 : 11, QFont::DemiBold));
    m_title->setFont(widget_kit::font(narrow ? 12 : 13.5, QFont::Bold));
    m_subtitle->setFont(widget_kit::font(narrow ? 11 : 12));
    // Copied from the subtitle, so this has to come after its font is set.
    m_dot->setFont(m_subtitle->font());
}

// ---- language toggle ----

namespace {
// Also the distance the mark travels between the tabs; paintEvent and sizeHint rely on it together
// with the 3 pixel margin of the row.
constexpr int tabWidth = 38;
constexpr int tabHeight = 30;
} // namespace

DocumentLanguageToggle::DocumentLanguageToggle(const QString &language, std::function<void(const QString &)> onChanged,
                                               QWidget *parent)
    : QWidget(parent), m_language(language), m_onChanged(std::move(onChanged))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    const auto makeTab = [this, row](const QString &text, const QString &code, const QString &tip) {
        auto *tab = new QToolButton;
        tab->setObjectName(QStringLiteral("languageTab_") + code);
        tab->setText(text);
        tab->setToolTip(tip);
        tab->setAutoRaise(true);
        tab->setFixedSize(tabWidth, tabHeight);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; font-weight: 700; }"));
        // The code is captured by value because the connection outlives this call.
        connect(tab, &QToolButton::clicked, this, [this, code] { tapped(code); });
        row->addWidget(tab);
        return tab;
    };
    m_pl = makeTab(QStringLiteral("PL"), QStringLiteral("pl"), QStringLiteral("Wersja z polskim nagłówkiem głównym (podtytuł: Łacina)"));
    m_la = makeTab(QStringLiteral("LA"), QStringLiteral("la"), QStringLiteral("Wersja z łacińskim nagłówkiem głównym (Testimonium...)"));
    // Placed directly, without a slide. Here and below, a language other than "pl" counts as the
    // "LA" side.
    m_highlight = language == QLatin1String("pl") ? 0 : 1;
    m_move = new QVariantAnimation(this);
    m_move->setDuration(180);
    m_move->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_highlight = v.toReal();
        colourTabs();
        update();
    });
    // m_tabsOnPl is still empty here, so this first call sets the colours whichever side is
    // chosen.
    colourTabs();
}

QAbstractButton *DocumentLanguageToggle::tab(const QString &language) const
{
    return language == QLatin1String("pl") ? m_pl : m_la;
}

QSize DocumentLanguageToggle::sizeHint() const
{
    // Two tabs plus 3 pixels on each side: 82 by 36.
    return {2 * tabWidth + 6, tabHeight + 6};
}

void DocumentLanguageToggle::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    const qreal target = language == QLatin1String("pl") ? 0 : 1;
    // A change in mid-slide continues from where the mark is: stopped at 0.4 on its way to 1, it
    // goes back from 0.4 to 0 without a jump.
    m_move->stop();
    // A hidden pill, or one with animations turned off, takes the final position at once.
    if (widget_kit::animationsEnabled() && isVisible()) {
        m_move->setStartValue(m_highlight);
        m_move->setEndValue(target);
        m_move->start();
    } else {
        m_highlight = target;
        colourTabs();
        update();
    }
}

void DocumentLanguageToggle::tapped(const QString &language)
{
    // Both sides are reduced to "pl or not", the same rule that places the mark, so a tap on the
    // marked tab is ignored whatever the exact code is.
    const bool highlighted = (language == QLatin1String("pl")) == (m_language == QLatin1String("pl"));
    if (highlighted || !m_onChanged)
        return;
    // m_language is left alone: the mark stays where it is until the owner answers with
    // setLanguage.
    m_onChanged(language);
}

void DocumentLanguageToggle::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the outline, one pixel wide, falls within the widget and is
    // not cut at its edges.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(widget_kit::withAlpha(theme.colors.primary, 0.25), 1));
    p.setBrush(widget_kit::withAlpha(theme.colors.primary, 0.06));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // The left edge is 3 on "PL", 3 + 38 = 41 on "LA" and 22 halfway between.
    const QRectF mark(3 + m_highlight * tabWidth, 3, tabWidth, tabHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.primary);
    p.drawRoundedRect(mark, tabHeight / 2.0, tabHeight / 2.0);
}

void DocumentLanguageToggle::colourTabs()
{
    const SorviaTheme theme = themeOf(this);
    // The colours change over at the midpoint: 0.49 still counts as "PL", 0.5 as "LA".
    const bool onPl = m_highlight < 0.5;
    // This runs on each step of the slide; the test limits the costly style sheet change to the
    // moment the mark crosses the middle.
    if (m_tabsOnPl == onPl)
        return;
    m_tabsOnPl = onPl;
    // The labels follow the mark: light on it, the primary colour beside it.
    const QString css = QStringLiteral("QToolButton { border: none; background: transparent; font-weight: 700; color: %1; }");
    m_pl->setStyleSheet(css.arg(cssColor(onPl ? theme.colors.onPrimary : theme.colors.primary)));
    m_la->setStyleSheet(css.arg(cssColor(onPl ? theme.colors.primary : theme.colors.onPrimary)));
}

// ---- document frame ----

QWidget *toolbarSeparator()
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("toolbarSeparator"));
    line->setFixedSize(1, 24);
    // Asks for the style sheet's background to be painted on what is otherwise a bare widget.
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.35);"));
    return line;
}
