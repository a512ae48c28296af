/*
 * Shows one record as a card: a header, a scrolling body of sections holding label and value
 * fields, and a footer of buttons. The constructors build the widget tree and fix the texts, while
 * colours and icons wait for showEvent, where the theme is looked up through the widget itself. On
 * its first show in a window the card takes its limits from that window, restyles itself, rebuilds
 * the footer and measures the body; an event filter on the window repeats this at each resize.
 * Sections pick one or two columns from their own width.
 */
#include "kit/widgets/record_preview_modal.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/widget_kit.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace record_preview;
using widget_kit::labelStyle;
using widget_kit::withAlpha;

namespace {
bool isDark(const QWidget *w) { return themeOf(w).dark; }
QColor emphasis(const QWidget *w) { return isDark(w) ? lightGold : navy; }
// The registers' navy accent would vanish on the dark theme's navy: a dark accent is shown there
// in the theme's emphasis instead.
QColor shownAccent(const QColor &accent, const QWidget *w) { return isDark(w) && accent.lightnessF() < 0.35 ? lightGold : accent; }

} // namespace

// The value is reduced to its shown form once, and the other methods work from m_shown. Members
// are initialised in declaration order, so m_shown has to be declared before m_valueView, whose
// text is read from it.
RecordPreviewField::RecordPreviewField(const QString &label, const std::optional<QString> &value, const QString &icon,
                                       bool copyable, bool emphasized, QWidget *parent)
    : QWidget(parent), m_label(label), m_icon(icon), m_shown(shownValue(value)), m_copyable(copyable),
      m_emphasized(emphasized), m_iconLabel(new QLabel), m_labelView(new QLabel(label)), m_valueView(new QLabel(m_shown))
{
    setObjectName(QStringLiteral("recordPreviewField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(3);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    m_iconLabel->setFixedSize(14, 14);
    top->addWidget(m_iconLabel);
    m_labelView->setObjectName(QStringLiteral("fieldLabel"));
    m_labelView->setFont(widget_kit::font(12, QFont::Medium));
    // An explicit minimum replaces the label's own, which is its full text width. Without it a
    // long label could not shrink, and the eliding in showEvent would have nothing to cut.
    m_labelView->setMinimumWidth(20);
    top->addWidget(m_labelView, 1);
    column->addLayout(top);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    m_valueView->setObjectName(QStringLiteral("fieldValue"));
    m_valueView->setWordWrap(true);
    // With no text interaction the label ignores mouse events, so a click on the value reaches the
    // field's mouseReleaseEvent.
    m_valueView->setTextInteractionFlags(Qt::NoTextInteraction);
    bottom->addWidget(m_valueView, 0);
    // Only a copyable field gets the icon, the hand cursor and the tooltip, so showEvent tests
    // m_copyIcon before using it.
    if (isCopyable()) {
        m_copyIcon = new QLabel;
        m_copyIcon->setFixedSize(14, 14);
        bottom->addWidget(m_copyIcon, 0, Qt::AlignVCenter);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Kopiuj"));
    }
    // The spacer takes the spare width, which keeps the copy icon beside the value instead of at
    // the far edge.
    bottom->addStretch(1);
    column->addLayout(bottom);
}

// An absent, empty or blank value becomes the dash, which showEvent later compares with to
// recognise a missing value. Anything else is trimmed: "  AB 12 " is shown, and copied, as "AB
// 12".
QString RecordPreviewField::shownValue(const std::optional<QString> &value)
{
    if (!value || value->trimmed().isEmpty())
        return dash();
    return value->trimmed();
}

void RecordPreviewField::showEvent(QShowEvent *event)
{
    const SorviaTheme theme = themeOf(this);
    const qreal dpr = devicePixelRatioF();
    m_iconLabel->setPixmap(sorviaIcon(m_icon, emphasis(this), 14, dpr));
    m_labelView->setStyleSheet(labelStyle(theme.colors.muted));
    // Cut from m_label, not from the text on the label, so showing the field again at a greater
    // width brings the full text back. A width under 40 px is treated as 40.
    m_labelView->setText(m_labelView->fontMetrics().elidedText(m_label, Qt::ElideRight, qMax(40, m_labelView->width())));
    // Tested before the emphasis, so an emphasized field without a value is muted like the others
    // and not bold.
    if (m_shown == dash()) {
        m_valueView->setFont(widget_kit::font(14));
        m_valueView->setStyleSheet(labelStyle(withAlpha(theme.colors.muted, 0.6)));
    } else if (m_emphasized) {
        m_valueView->setFont(widget_kit::font(14.5, QFont::Bold));
        m_valueView->setStyleSheet(labelStyle(emphasis(this)));
    } else {
        m_valueView->setFont(widget_kit::font(14, QFont::DemiBold));
        m_valueView->setStyleSheet(labelStyle(theme.colors.body));
    }
    if (m_copyIcon)
        m_copyIcon->setPixmap(sorviaIcon(QStringLiteral("content_copy"), theme.colors.muted, 14, dpr));
    QWidget::showEvent(event);
}

void RecordPreviewField::copy()
{
    // mouseReleaseEvent calls this for a left click on any field, so the check for copyable ones
    // is made here.
    if (!isCopyable())
        return;
    QApplication::clipboard()->setText(m_shown);
    SorviaToast::success(this, QStringLiteral("Skopiowano: ") + m_shown, std::chrono::seconds(2));
}

void RecordPreviewField::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget that took the press also gets the release, even outside its bounds. Testing the
    // position lets the user cancel a copy by dragging off the field.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        copy();
    QWidget::mouseReleaseEvent(event);
}

// The colour is kept as given; the one really drawn is chosen in showEvent, since it depends on
// the theme.
RecordBadgePill::RecordBadgePill(const QString &label, const QString &icon, const QColor &color, QWidget *parent)
    : QWidget(parent), m_label(label), m_icon(icon), m_color(color), m_iconView(new QLabel), m_text(new QLabel(label))
{
    setObjectName(QStringLiteral("recordBadgePill"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(9, 4, 10, 4);
    row->setSpacing(5);
    m_iconView->setFixedSize(14, 14);
    row->addWidget(m_iconView);
    m_text->setFont(widget_kit::font(12, QFont::Bold));
    row->addWidget(m_text);
    // A layout may neither stretch nor squeeze the pill: it keeps the size of its icon, text and
    // margins.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RecordBadgePill::showEvent(QShowEvent *event)
{
    // Coloured once the pill knows its theme.
    if (const QColor shown = shownAccent(m_color, this); shown != m_shown) {
        // Remembered for two uses: paintEvent tints the background and outline with it, and the
        // next show skips the icon and style sheet if the colour is unchanged.
        m_shown = shown;
        m_iconView->setPixmap(sorviaIcon(m_icon, shown, 14, devicePixelRatioF()));
        m_text->setStyleSheet(labelStyle(shown));
    }
    QWidget::showEvent(event);
}

void RecordBadgePill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(withAlpha(m_shown, 0.10));
    p.setPen(QPen(withAlpha(m_shown, 0.35), 1));
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the outline within the
    // widget. A pill 26 px high gives a shape 25 high with a radius of 12.5, hence fully round
    // ends.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// Whether there are notes is settled once, in m_placeholder, which then decides the text, the
// italics and, on show, the muted colour.
RecordPreviewNotes::RecordPreviewNotes(const std::optional<QString> &notes, const QString &title, const QString &icon,
                                       QWidget *parent)
    : QWidget(parent), m_icon(icon), m_placeholder(!notes || notes->trimmed().isEmpty()), m_iconLabel(new QLabel),
      m_title(new QLabel(title)), m_text(new QLabel)
{
    setObjectName(QStringLiteral("recordPreviewNotes"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    m_iconLabel->setFixedSize(18, 18);
    top->addWidget(m_iconLabel);
    m_title->setFont(widget_kit::font(14, QFont::Bold));
    top->addWidget(m_title, 1);
    column->addLayout(top);
    m_text->setObjectName(QStringLiteral("notesText"));
    m_text->setWordWrap(true);
    // Unlike a field's value, the notes can be selected with the mouse, so part of them can be
    // copied.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The optional is read only when m_placeholder is false, which already means it holds a text
    // that is not blank.
    m_text->setText(m_placeholder ? QStringLiteral("Brak dodatkowych uwag w rejestrze.") : notes->trimmed());
    QFont f = widget_kit::font(14);
    f.setItalic(m_placeholder);
    m_text->setFont(f);
    column->addWidget(m_text);
}

// Returns what is on screen, so for a record without notes this is the placeholder sentence and
// not an empty string.
QString RecordPreviewNotes::shownText() const { return m_text->text(); }

void RecordPreviewNotes::showEvent(QShowEvent *event)
{
    const SorviaTheme theme = themeOf(this);
    m_iconLabel->setPixmap(sorviaIcon(m_icon, emphasis(this), 18, devicePixelRatioF()));
    m_title->setStyleSheet(labelStyle(emphasis(this)));
    m_text->setStyleSheet(labelStyle(m_placeholder ? theme.colors.muted : theme.colors.body));
    QWidget::showEvent(event);
}

void RecordPreviewNotes::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(withAlpha(gold, 0.06));
    p.setPen(QPen(withAlpha(gold, 0.55), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// The grid is created on m_content, which therefore has to be declared before m_grid. The children
// are handed over: they become children of m_content and are destroyed with the section.
RecordPreviewSection::RecordPreviewSection(const QString &title, const QString &icon, const QColor &accentColor,
                                           const QList<QWidget *> &children, int columns, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_accent(accentColor), m_children(children), m_columns(columns),
      m_content(new QWidget), m_grid(new QGridLayout(m_content)), m_iconBox(new QLabel), m_title(new QLabel(title))
{
    setObjectName(QStringLiteral("recordPreviewSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_iconBox->setFixedSize(30, 30);
    m_iconBox->setAlignment(Qt::AlignCenter);
    top->addWidget(m_iconBox);
    m_title->setFont(widget_kit::font(15, QFont::Bold));
    top->addWidget(m_title, 1);
    column->addLayout(top);
    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(withAlpha(gold, 0.4))));
    column->addWidget(divider);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(6);
    column->addWidget(m_content);
    for (QWidget *child : m_children)
        child->setParent(m_content);
    // A first placement from a provisional width; resizeEvent and showEvent correct it once the
    // real one is known.
    relayout(true);
}

// Read back from the grid rather than from m_children, so the result follows the current one or
// two column arrangement.
QList<QList<QWidget *>> RecordPreviewSection::rows() const
{
    QList<QList<QWidget *>> out;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QList<QWidget *> row;
        for (int c = 0; c < m_grid->columnCount(); ++c)
            if (QLayoutItem *item = m_grid->itemAtPosition(r, c); item && item->widget())
                row << item->widget();
        // A grid's row count does not shrink. Five children in one column use rows 0 to 4; paired
        // they use 0 to 2, and the two rows left empty are dropped here.
        if (!row.isEmpty())
            out << row;
    }
    return out;
}

// Places the children in one or two columns according to the width. The children stay the same
// widgets throughout; only their grid cells change.
void RecordPreviewSection::relayout(bool force)
{
    // The 28 is the section's left and right margins of 14 each, as set in the constructor, and
    // has to change with them.
    const int contentWidth = m_content->width() > 0 ? m_content->width() : width() - 28;
    // A column count of 1 forbids pairing at any width. Any other value allows two columns, never
    // more, once the content is wide enough.
    const bool paired = m_columns != 1 && contentWidth >= twoColumnWidth;
    // Called for each resize step, so the grid is left alone unless the pairing flips.
    if (!force && m_laidOut && paired == m_paired)
        return;
    m_paired = paired;
    m_laidOut = true;
    // removeWidget takes a child out of the grid but neither deletes it nor changes its parent, so
    // it can be added again below.
    for (QWidget *child : m_children)
        m_grid->removeWidget(child);
    for (int i = 0; i < m_children.size(); ++i) {
        // Paired, the children fill the rows from left to right: the child at index 3 goes to row
        // 1, column 1. Unpaired, it goes to row 3, column 0.
        if (paired)
            m_grid->addWidget(m_children.at(i), i / 2, i % 2, Qt::AlignTop);
        else
            m_grid->addWidget(m_children.at(i), i, 0, Qt::AlignTop);
        // setParent in the constructor leaves a child hidden, so it is shown explicitly here.
        m_children.at(i)->show();
    }
    m_grid->setColumnStretch(0, 1);
    // Stretch factors outlast the items, so the second one is set back to 0 for a single column;
    // otherwise the empty column would still claim its share of the width.
    m_grid->setColumnStretch(1, paired ? 1 : 0);
}

void RecordPreviewSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout(false);
}

void RecordPreviewSection::showEvent(QShowEvent *event)
{
    m_title->setStyleSheet(labelStyle(themeOf(this).colors.heading));
    // As in the badge pill, the icon and its tinted box are redone only when the theme changes the
    // accent.
    if (const QColor shown = shownAccent(m_accent, this); shown != m_shownAccent) {
        m_shownAccent = shown;
        m_iconBox->setPixmap(sorviaIcon(m_icon, shown, 17, devicePixelRatioF()));
        m_iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(cssColor(withAlpha(shown, 0.12))));
    }
    QWidget::showEvent(event);
    relayout(false);
}

void RecordPreviewSection::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // On the dark theme a 2 % white veil lifts the section slightly off the card; on the light one
    // it is plain white.
    p.setBrush(isDark(this) ? withAlpha(Qt::white, 0.02) : QColor(Qt::white));
    p.setPen(QPen(withAlpha(gold, 0.45), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

// The options are moved into m_options, so the body reads them from there and not from the emptied
// parameter. The widgets they carry (the leading one, badges, sections, extra actions) get parents
// inside the card, which then owns them.
RecordPreviewModal::RecordPreviewModal(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_header(new QWidget), m_mark(new QWidget),
      m_title(new QLabel), m_subtitle(new QLabel), m_close(new QToolButton), m_body(new QScrollArea),
      m_footer(new QWidget)
{
    setObjectName(QStringLiteral("recordPreviewModal"));
    auto *column = new QVBoxLayout(this);
    // The 1 px margin leaves room for the gold outline that paintEvent draws; header and footer
    // would otherwise cover it.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    // Header: mark, title, subtitle, close; badges below.
    m_header->setObjectName(QStringLiteral("previewHeader"));
    auto *headerColumn = new QVBoxLayout(m_header);
    headerColumn->setContentsMargins(20, 18, 14, 16);
    headerColumn->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    m_mark->setObjectName(QStringLiteral("previewMark"));
    auto *markLayout = new QVBoxLayout(m_mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    // A leading widget wins over an icon. With neither, the mark stays an empty tinted square.
    if (m_options.leading) {
        markLayout->addWidget(m_options.leading, 0, Qt::AlignCenter);
    } else if (!m_options.icon.isEmpty()) {
        auto *icon = new QLabel;
        // styleAll finds the label by this name to set its pixmap, as no member points to it.
        icon->setObjectName(QStringLiteral("previewMarkIcon"));
        icon->setAlignment(Qt::AlignCenter);
        markLayout->addWidget(icon, 0, Qt::AlignCenter);
    }
    top->addWidget(m_mark, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title->setObjectName(QStringLiteral("previewTitle"));
    m_title->setWordWrap(true);
    m_subtitle->setObjectName(QStringLiteral("previewSubtitle"));
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    titles->addStretch(1);
    top->addLayout(titles, 1);
    m_close->setObjectName(QStringLiteral("previewClose"));
    m_close->setToolTip(QStringLiteral("Zamknij"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAutoRaise(true);
    m_close->setFixedSize(36, 36);
    m_close->setIconSize(QSize(20, 20));
    top->addWidget(m_close, 0, Qt::AlignTop);
    headerColumn->addLayout(top);
    if (!m_options.badges.isEmpty()) {
        auto *badges = new WrapRow(8, 8, Qt::AlignLeft);
        badges->setObjectName(QStringLiteral("previewBadges"));
        for (QWidget *badge : m_options.badges)
            badges->addWidget(badge);
        headerColumn->addWidget(badges);
    }
    column->addWidget(m_header);

    // Body: the sections, the only part that scrolls.
    auto *sections = new QWidget;
    sections->setAttribute(Qt::WA_TranslucentBackground);
    auto *sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(18, 16, 18, 16);
    sectionColumn->setSpacing(14);
    for (QWidget *section : m_options.sections)
        sectionColumn->addWidget(section);
    // When the sections are shorter than the viewport, the spare height goes below them instead of
    // spreading them apart.
    sectionColumn->addStretch(1);
    m_body->setObjectName(QStringLiteral("previewBody"));
    m_body->setWidget(sections);
    // The content follows the viewport's width, which is what makes the sections choose their
    // columns anew.
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    m_body->viewport()->setAutoFillBackground(false);
    column->addWidget(m_body, 1);

    m_footer->setObjectName(QStringLiteral("previewFooter"));
    column->addWidget(m_footer);
    // Extra actions wait hidden as children of the card until the wide footer places them.
    for (QWidget *extra : m_options.extraActions)
        extra->setParent(this), extra->hide();
    connect(m_close, &QToolButton::clicked, this, &RecordPreviewModal::closeDialog);
}

// Narrow, a 400 px window gives min(384, 376) = 376: the margins decide up to 600 px, the 96 %
// beyond. In the wide form a 1280 x 800 window gives 780 x 720.
QSize RecordPreviewModal::maximumFor(QSize window)
{
    const bool narrow = narrowFor(window.width());
    const int margin = narrow ? 12 : 24;
    const int width = narrow ? qMin(int(window.width() * 0.96), window.width() - 2 * margin)
                             : qMin(780, window.width() - 2 * margin);
    return {width, int(window.height() * 0.9)};
}

// Within a dialog host, the host is asked to dismiss. Standing alone as a window, the card closes
// itself; embedded in an ordinary widget, it stays as it is.
void RecordPreviewModal::closeDialog()
{
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
    else if (isWindow())
        close();
}

// Builds the footer afresh for the given width class. It runs at each fit, so it first has to undo
// the previous round: the layout, its own buttons and the placing of the extra actions.
void RecordPreviewModal::buildFooter(bool narrow)
{
    // A widget accepts one layout at a time, so the old one must go before a new one is created on
    // m_footer. Deleting it leaves the buttons themselves alive, and on the first call there is
    // nothing to delete.
    delete m_footer->layout();
    // The buttons made here are replaced, while the extra actions came with the options and are
    // used again. Deletion waits for the event loop, so a button still handling an event is not
    // destroyed under it.
    for (QWidget *w : m_footerItems)
        if (!m_options.extraActions.contains(w))
            w->deleteLater();
    // Takes the extras out of the footer and hides them. The narrow form leaves them that way; the
    // wide one shows them again.
    for (QWidget *extra : m_options.extraActions)
        extra->setParent(this), extra->hide();
    m_footerItems.clear();
    // Cleared because they pointed to buttons now due for deletion. m_print stays null without a
    // print callback, and the layouts below test it.
    m_edit = nullptr;
    m_print = nullptr;

    const bool dark = isDark(this);
    const qreal dpr = devicePixelRatioF();
    auto button = [this](const QString &text, const QString &name) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(42);
        return b;
    };
    // %1 takes the normal rules and %2 the hover ones, so the buttons differ in colours and border
    // but share their shape and font.
    const QString base = QStringLiteral("QPushButton { border-radius: 12px; padding: 0 18px; font-size: 14px; font-weight: 600; %1 }"
                                        "QPushButton:hover { %2 }");
    m_edit = button(m_options.editLabel, QStringLiteral("previewEdit"));
    m_edit->setIcon(QIcon(sorviaIcon(m_options.editIcon, dark ? ink : QColor(Qt::white), 18, dpr)));
    m_edit->setStyleSheet(base.arg(QStringLiteral("background: %1; color: %2; border: none;")
                                       .arg(cssColor(dark ? gold : navy), cssColor(dark ? ink : QColor(Qt::white))),
                                   QStringLiteral("background: %1;").arg(cssColor(dark ? lightGold : navy.lighter(140)))));
    // The callback is tested at the click, so the button exists even without one and then does
    // nothing. Nothing here closes the card after an edit.
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (m_options.onEdit)
            m_options.onEdit();
    });
    // Unlike the edit button, this one is made only when its callback is set, so the click handler
    // calls it untested.
    if (m_options.onPrint) {
        const QString label = m_options.printLabel.isEmpty() ? QStringLiteral("Drukuj") : m_options.printLabel;
        m_print = button(label, QStringLiteral("previewPrint"));
        m_print->setIcon(QIcon(sorviaIcon(QStringLiteral("print"), dark ? lightGold : navy, 18, dpr)));
        m_print->setStyleSheet(base.arg(QStringLiteral("background: transparent; color: %1; border: 1.5px solid %2;")
                                            .arg(cssColor(dark ? lightGold : navy), cssColor(gold)),
                                        QStringLiteral("background: %1;").arg(cssColor(withAlpha(gold, 0.10)))));
        connect(m_print, &QPushButton::clicked, this, [this] { m_options.onPrint(); });
    }
    const QColor closeInk = dark ? QColor(0xE2, 0xE8, 0xF0) : navy;
    auto *close = button(QStringLiteral("Zamknij"), QStringLiteral("previewFooterClose"));
    connect(close, &QPushButton::clicked, this, &RecordPreviewModal::closeDialog);

    // Narrow: the buttons are stacked at full width with edit on top and close last, and the extra
    // actions are left out.
    if (narrow) {
        close->setStyleSheet(base.arg(QStringLiteral("background: transparent; color: %1; border: none;").arg(cssColor(closeInk)),
                                      QStringLiteral("background: %1;").arg(cssColor(withAlpha(closeInk, 0.06)))));
        auto *column = new QVBoxLayout(m_footer);
        column->setContentsMargins(16, 12, 16, 14);
        column->setSpacing(8);
        m_footerItems << m_edit;
        if (m_print)
            m_footerItems << m_print;
        m_footerItems << close;
        for (QWidget *w : m_footerItems)
            column->addWidget(w);
    } else {
        close->setStyleSheet(base.arg(QStringLiteral("background: transparent; color: %1; border: 1.5px solid %2;")
                                          .arg(cssColor(closeInk), cssColor(withAlpha(closeInk, 0.3))),
                                      QStringLiteral("background: %1;").arg(cssColor(withAlpha(closeInk, 0.06)))));
        // Wide: close stands alone on the left, then the stretch pushes the extras, print and edit
        // to the right, with edit outermost.
        auto *row = new QHBoxLayout(m_footer);
        row->setContentsMargins(20, 12, 20, 14);
        row->setSpacing(10);
        row->addWidget(close);
        row->addStretch(1);
        m_footerItems << close;
        for (QWidget *extra : m_options.extraActions) {
            row->addWidget(extra);
            extra->show();
            m_footerItems << extra;
        }
        if (m_print) {
            row->addWidget(m_print);
            m_footerItems << m_print;
        }
        row->addWidget(m_edit);
        m_footerItems << m_edit;
    }
}

// Applies what depends on the theme or on m_narrow, so fitToWindow sets m_narrow first. The mark
// size and fonts set here are then used to measure the texts.
void RecordPreviewModal::styleAll()
{
    const SorviaTheme theme = themeOf(this);
    const bool dark = theme.dark;
    const qreal dpr = devicePixelRatioF();
    const QColor headerBg = dark ? deepNavy : ivory;
    // The selector names the header, so its background and border do not spread to the widgets
    // inside. The radius of 19 is the card's 20 less the 1 px margin, which makes the corners run
    // parallel.
    m_header->setStyleSheet(QStringLiteral("#previewHeader { background: %1; border-top-left-radius: 19px; "
                                           "border-top-right-radius: 19px; border-bottom: 1px solid %2; }")
                                .arg(cssColor(headerBg), cssColor(withAlpha(gold, 0.6))));
    m_footer->setStyleSheet(QStringLiteral("#previewFooter { background: %1; border-bottom-left-radius: 19px; "
                                           "border-bottom-right-radius: 19px; border-top: 1px solid %2; }")
                                .arg(cssColor(headerBg), cssColor(withAlpha(gold, 0.6))));
    const int markSize = m_narrow ? 44 : 52;
    m_mark->setFixedSize(markSize, markSize);
    const QColor accent = shownAccent(m_options.accentColor, this);
    m_mark->setStyleSheet(QStringLiteral("#previewMark { background: %1; border: 1px solid %2; border-radius: 14px; }")
                              .arg(cssColor(withAlpha(accent, 0.12)), cssColor(withAlpha(accent, 0.35))));
    // Not found when a leading widget took the icon's place or no icon was given.
    if (auto *icon = m_mark->findChild<QLabel *>(QStringLiteral("previewMarkIcon")))
        icon->setPixmap(sorviaIcon(m_options.icon, accent, m_narrow ? 22 : 26, dpr));
    m_close->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.muted, 20, dpr)));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; background: transparent; }"
                                          "QToolButton:hover { background: %1; }")
                               .arg(cssColor(theme.colors.hover)));
    QFont titleFont = m_narrow ? widget_kit::font(18, QFont::Bold) : widget_kit::font(22, QFont::Bold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(labelStyle(dark ? QColor(0xF8, 0xFA, 0xFC) : navy));
    m_subtitle->setFont(widget_kit::font(13, QFont::Medium));
    m_subtitle->setStyleSheet(labelStyle(theme.colors.muted));
}

// The order matters: the width class and limits come first, then the styles and footer, then the
// texts cut to the space left, and last the height, which depends on all of these.
void RecordPreviewModal::fitToWindow()
{
    // When the card is itself the window, its own size cannot serve as the limit, since that is
    // what is being set here; a fixed 1280 x 800 stands in.
    const QSize window = this->window() != this ? this->window()->size() : QSize(1280, 800);
    m_narrow = narrowFor(window.width());
    const QSize max = maximumFor(window);
    setFixedWidth(max.width());
    setMaximumHeight(max.height());
    styleAll();
    buildFooter(m_narrow);
    // The title on at most two lines, the subtitle on one, each cut with an ellipsis.
    const int textWidth = max.width() - 20 - 14 - m_mark->width() - 14 - 36 - 14 - 2;
    const QString title = m_options.title.trimmed().isEmpty() ? QStringLiteral("Podgląd wpisu") : m_options.title;
    // At 780 px wide with a 52 px mark, the margins, gaps and close button leave 780 - 20 - 14 -
    // 52 - 14 - 36 - 14 - 2 = 628 px. Both texts are cut from the options, so a wider window
    // restores them.
    m_title->setText(widget_kit::elideLines(title, m_title->font(), textWidth, 2));
    m_subtitle->setText(m_subtitle->fontMetrics().elidedText(m_options.subtitle, Qt::ElideRight, textWidth));
    m_subtitle->setVisible(!m_options.subtitle.isEmpty());
    // The card takes its content's height up to its limit; only the body scrolls.
    m_body->widget()->setFixedWidth(max.width() - 2);
    // Measured after the texts and buttons are in place; the 2 is the card's top and bottom
    // margin. With a limit of 720, a header of 120 and a footer of 68, the body may take 530.
    const int chrome = m_header->sizeHint().height() + m_footer->sizeHint().height() + 2;
    widget_kit::fitScrollToContent(m_body, max.height() - chrome);
    // The fixed width served only for measuring. Releasing it lets the scroll area size the
    // content again, for instance when a scroll bar takes some of the room.
    m_body->widget()->setMinimumWidth(0);
    m_body->widget()->setMaximumWidth(QWIDGETSIZE_MAX);
}

void RecordPreviewModal::showEvent(QShowEvent *event)
{
    // Fitted once per window: showing the card again in the same one changes nothing, while a move
    // to another window shifts the event filter there and fits anew.
    if (!m_built || m_watched != window()) {
        m_built = true;
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = window();
        // A card that is its own window is not watched, as its limits do not come from a window's
        // size and fitting it would trigger its own resize events.
        if (m_watched != this)
            m_watched->installEventFilter(this);
        fitToWindow();
    }
    QWidget::showEvent(event);
}

bool RecordPreviewModal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        fitToWindow();
    // The resize is observed, not consumed: the window still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void RecordPreviewModal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn under the header and footer, this is the background that shows around the sections.
    p.setBrush(isDark(this) ? deepNavy : QColor(Qt::white));
    p.setPen(QPen(gold, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}
