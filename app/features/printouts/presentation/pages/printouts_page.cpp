/*
 * Turns a fixed list of printable documents into a page of clickable cards. The search text and
 * chosen category kept by the page feed a filter, and rebuild() throws away the old section
 * widgets and creates new ones from its result, so a change to either value must be followed by a
 * rebuild. A click on a card passes its handler id to PrintoutHandlers, which does the printing.
 * Apart from that, the current parish decides whether the stack shows the catalogue or a
 * placeholder. Cards and chips paint themselves, with one level from 0 to 1 driving their animated
 * look.
 */
#include "features/printouts/presentation/pages/printouts_page.h"

#include "core/providers/current_parish_provider.h"
#include "kit/router/router.h"
#include "kit/widgets/text_controller.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/safe_pdf_font_helper.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/liquid_search_field.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/widget_kit.h"
#include "features/printouts/presentation/pages/printout_handlers.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace printouts_catalogue {

namespace {
const QColor gold(0xC5, 0xA0, 0x59);
// Shared by cardLayout(), which subtracts the gaps from the width, and by the grid, which adds
// them back in positions and heights. Both must use the same value or the last column would
// overrun.
constexpr int gap = 12;
} // namespace

// Gives the chips in display order. Apart from the first entry, each name must equal the category
// of a section in sections() letter for letter, because visible() compares the strings; a name
// without a section would show the empty state.
QStringList categories()
{
    return {allCategories,          QStringLiteral("Chrzty"),   QStringLiteral("Bierzmowania"),
            QStringLiteral("Małżeństwa"), QStringLiteral("Pogrzeby"), QStringLiteral("Księgi Kancelaryjne")};
}

QString categoryIcon(const QString &category)
{
    static const QHash<QString, QString> icons{{QStringLiteral("Chrzty"), QStringLiteral("water_drop")},
                                               {QStringLiteral("Bierzmowania"), QStringLiteral("local_fire_department")},
                                               {QStringLiteral("Małżeństwa"), QStringLiteral("favorite_border")},
                                               {QStringLiteral("Pogrzeby"), QStringLiteral("church")},
                                               {QStringLiteral("Księgi Kancelaryjne"), QStringLiteral("menu_book")}};
    // The entry for all categories is not in the map and gets its icon from this fallback, as
    // would a new category added without an icon.
    return icons.value(category, QStringLiteral("dashboard"));
}

// The catalogue itself, rebuilt on each call. A section's heading and its category are separate
// values: the last section is headed "Księgi parafialne" but is filtered as "Księgi Kancelaryjne",
// so a heading can be reworded freely while a category has to follow categories().
QList<PrintoutSection> sections()
{
    const QString a4 = QStringLiteral("A4");
    const QString seal = QStringLiteral("Oficjalny dokument z pieczęcią parafii (A4)");
    const QString landscape = QStringLiteral("A4 Poziom");
    // Kept in a variable because two sections list it, the confirmations and the parish books.
    // With no filter the same card therefore appears twice, and both run the same handler.
    const PrintoutItem confirmationBook{QStringLiteral("Księga bierzmowanych"),
                                        QStringLiteral("Pełna księga bierzmowanych - układ poziomy (A4 Landscape)"),
                                        QStringLiteral("menu_book"), false, landscape, QStringLiteral("confirmation_book")};
    // The last string of an item is the id given to PrintoutHandlers::run(), which ignores ids it
    // doesn't know, so a misspelt one leaves a card that does nothing. The item flagged true has
    // no icon name because its card shows an IhsIcon instead.
    return {
        {QStringLiteral("Chrzty"), QStringLiteral("water_drop"), QStringLiteral("Chrzty"),
         {{QStringLiteral("Świadectwo chrztu"), seal, QStringLiteral("description"), false, a4, QStringLiteral("baptism_certificate")},
          {QStringLiteral("Karta chrztu"), QStringLiteral("Prosty formularz kancelaryjny (A5)"), QStringLiteral("badge"), false,
           QStringLiteral("A5"), QStringLiteral("baptism_office_card")},
          {QStringLiteral("Ad Sacra"), QStringLiteral("Wyciąg z aktu chrztu (A4)"), QStringLiteral("list_alt"), false, a4,
           QStringLiteral("baptism_ad_sacra")},
          {QStringLiteral("Świadectwo chrzestnego"), QStringLiteral("Dokument dla rodziców chrzestnych (2x A5)"),
           QStringLiteral("people_alt"), false, QStringLiteral("2x A5"), QStringLiteral("godparent_certificate")},
          {QStringLiteral("Przygotowanie chrztu"), QStringLiteral("Dokumenty dla rodziców i rodziców chrzestnych (4x A5)"),
           QStringLiteral("playlist_add_check"), false, QStringLiteral("4x A5"), QStringLiteral("baptism_preparation")},
          {QStringLiteral("Zgoda na chrzest"), QStringLiteral("Dokument zgody na przyjęcie chrztu poza parafią (A4)"),
           QStringLiteral("fact_check"), false, a4, QStringLiteral("baptism_consent")},
          {QStringLiteral("Pamiątka I Komunii Świętej"), QStringLiteral("Uroczysty dyplom pamiątkowy I Komunii Świętej (A4)"),
           QString(), true, a4, QStringLiteral("first_communion_certificate")}}},
        {QStringLiteral("Bierzmowania"), QStringLiteral("local_fire_department"), QStringLiteral("Bierzmowania"),
         {{QStringLiteral("Świadectwo bierzmowania"), seal, QStringLiteral("description"), false, a4,
           QStringLiteral("confirmation_certificate")},
          {QStringLiteral("Świadek bierzmowania"), QStringLiteral("Dokument dla świadka bierzmowania (A4)"),
           QStringLiteral("person_outline"), false, a4, QStringLiteral("confirmation_witness_certificate")},
          confirmationBook}},
        {QStringLiteral("Małżeństwa"), QStringLiteral("favorite_border"), QStringLiteral("Małżeństwa"),
         {{QStringLiteral("Świadectwo ślubu"), seal, QStringLiteral("favorite_border"), false, a4,
           QStringLiteral("marriage_certificate")},
          {QStringLiteral("Zawiadomienie małżeństwa"), QStringLiteral("Powiadomienie dla parafii chrztu współmałżonków (A4)"),
           QStringLiteral("mail"), false, a4, QStringLiteral("marriage_notification")}}},
        {QStringLiteral("Pogrzeby"), QStringLiteral("church"), QStringLiteral("Pogrzeby"),
         {{QStringLiteral("Świadectwo pogrzebu"), seal, QStringLiteral("description"), false, a4,
           QStringLiteral("funeral_certificate")},
          {QStringLiteral("Zgoda pogrzebowa"), QStringLiteral("Dokument zgody na pogrzeb poza parafią (A4)"),
           QStringLiteral("receipt"), false, a4, QStringLiteral("funeral_consent")}}},
        {QStringLiteral("Księgi parafialne"), QStringLiteral("menu_book"), QStringLiteral("Księgi Kancelaryjne"),
         {{QStringLiteral("Sprawozdanie kurialne"),
           QStringLiteral("Oficjalny formularz statystyczno-duszpasterski KEP dla Kurii Diecezjalnej (A4)"),
           QStringLiteral("analytics"), false, QStringLiteral("Kurialny A4"), QStringLiteral("diocesan_report")},
          {QStringLiteral("Zapowiedzi przedślubne"),
           QStringLiteral("Zestawienie zapowiedzi narzeczonych na wybrany okres / miesiąc (A4)"),
           QStringLiteral("favorite_border"), false, a4, QStringLiteral("banns_booklet")},
          {QStringLiteral("Księga wypominkowa"),
           QStringLiteral("Zestawienie wypominków z podziałem na nabożeństwa i modlitwą wstępną (A4 / A5)"),
           QStringLiteral("list_alt"), false, QStringLiteral("A4 / A5"), QStringLiteral("memorials_booklet")},
          {QStringLiteral("Msze gregoriańskie"), QStringLiteral("Harmonogram i karta intencji 30 Mszy Gregoriańskich (A4)"),
           QStringLiteral("calendar_month"), false, a4, QStringLiteral("gregorian_schedule")},
          {QStringLiteral("Księga ochrzczonych"), QStringLiteral("Pełna księga chrztów - układ poziomy (A4 Landscape)"),
           QStringLiteral("menu_book"), false, landscape, QStringLiteral("baptism_book")},
          {QStringLiteral("Księga małżeństw"), QStringLiteral("Pełna księga małżeństw - układ poziomy"),
           QStringLiteral("menu_book"), false, landscape, QStringLiteral("marriage_book")},
          {QStringLiteral("Księga zmarłych"), QStringLiteral("Pełna księga zmarłych - układ poziomy"),
           QStringLiteral("menu_book"), false, landscape, QStringLiteral("funeral_book")},
          confirmationBook}},
    };
}

// Applies the category first, then the search, and keeps catalogue order. For example " A5 "
// becomes "a5" and, over all categories, leaves three cards under "Chrzty" and the memorials
// booklet under the parish books. Headings are not searched.
QList<PrintoutSection> visible(const QString &search, const QString &category)
{
    const QString query = search.trimmed().toLower();
    QList<PrintoutSection> shown;
    // Taken by value because the item list is replaced below with the matching ones.
    for (PrintoutSection section : sections()) {
        if (category != allCategories && category != section.category)
            continue;
        // A query of nothing but spaces is empty after trimming and so filters nothing.
        if (!query.isEmpty()) {
            QList<PrintoutItem> kept;
            for (const PrintoutItem &item : section.items)
                if (item.title.toLower().contains(query) || item.description.toLower().contains(query)
                    || item.formatLabel.toLower().contains(query))
                    kept << item;
            section.items = kept;
        }
        // Sections left without items are dropped, so an empty result means that nothing matched
        // at all; rebuild() relies on this to choose the empty state.
        if (!section.items.isEmpty())
            shown << section;
    }
    return shown;
}

// Chooses the number of columns and the card width in pixels. The window width is looked at as
// well as the section's, so a narrow window gets one column whatever the section measures.
CardLayout cardLayout(int windowWidth, int sectionWidth)
{
    // A single column takes the full section width and is not held to the 360 limit below.
    if (windowWidth < 600 || sectionWidth < 640)
        return {1, sectionWidth};
    const int columns = sectionWidth >= 960 ? 3 : 2;
    // The gaps between columns come off before dividing: a section of 1000 has 3 columns, (1000 -
    // 2 * 12) / 3 = 325 each.
    const int width = (sectionWidth - (columns - 1) * gap) / columns;
    // A section of 800 has 2 columns of 394, cut to 360. The room this leaves stays free on the
    // right, since the grid places cards from the left edge.
    return {columns, std::clamp(width, 240, 360)};
}

} // namespace printouts_catalogue

using namespace printouts_catalogue;

// ---- card ----

PrintoutCard::PrintoutCard(const PrintoutItem &item, QWidget *parent)
    : QAbstractButton(parent), m_item(item), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("printoutCard"));
    // The title is painted by hand and never set as button text, so assistive tools need it here.
    setAccessibleName(item.title);
    setCursor(Qt::PointingHandCursor);
    // The grid repeats this 140 in its row positions and its height; change them together.
    setFixedHeight(140);
    setAttribute(Qt::WA_Hover);
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // m_level is the hover progress, 0 at rest and 1 when fully hovered. paintEvent() derives
    // colours, shadow and the chevron's shift from it, so a repaint is enough for each step.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_level = v.toReal();
        update();
    });
    if (item.ihs) {
        m_ihs = new IhsIcon(22, gold, this);
        // Lets the pointer act on the card even when it is over the emblem, which is a child
        // widget lying on top.
        m_ihs->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void PrintoutCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void PrintoutCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

// Moves the hover level towards its new end. A repeated call with the same state returns early, so
// it can't restart a running animation.
void PrintoutCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_animation->stop();
    // With animations off the level jumps straight to its end, and the repaint has to be asked for
    // here because no animation step will do it.
    if (!widget_kit::animationsEnabled()) {
        m_level = hovered ? 1 : 0;
        update();
        return;
    }
    // Starts from the level reached so far, not from the opposite end: a pointer leaving at 0.4
    // fades from 0.4 to 0 without a jump.
    m_animation->setStartValue(m_level);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
}

// Draws the whole card from m_item and the hover level. The theme is read at each paint, so the
// card keeps no colours of its own.
void PrintoutCard::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    const qreal t = m_level;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 3 pixels left around the box give the shadow and the thicker hover edge some room inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (t > 0)
        widget_kit::paintSoftShadow(p, box, 16, widget_kit::withAlpha(gold, 0.25 * t), 10, 3);
    const QColor neutralEdge = theme.colors.divider;
    // Mixes each colour channel in proportion to t: 0 gives the divider colour, 1 gives gold, 0.5
    // the point halfway.
    QColor edge = QColor::fromRgbF(neutralEdge.redF() + (gold.redF() - neutralEdge.redF()) * t,
                                   neutralEdge.greenF() + (gold.greenF() - neutralEdge.greenF()) * t,
                                   neutralEdge.blueF() + (gold.blueF() - neutralEdge.blueF()) * t);
    p.setPen(QPen(edge, 1 + 0.4 * t));
    // A factor of 100 leaves the colour as it is. The product is cut to a whole number, so t = 0.5
    // gives 102 and t = 1 gives 104.
    p.setBrush(t > 0 ? theme.colors.card.lighter(100 + int(4 * t)) : theme.colors.card);
    p.drawRoundedRect(box, 16, 16);
    if (t > 0) {
        p.setBrush(widget_kit::withAlpha(theme.colors.primary, 0.03 * t));
        p.drawRoundedRect(box, 16, 16);
    }

    const QRectF icon(box.left() + 18, box.center().y() - 21, 42, 42);
    p.setPen(QPen(widget_kit::withAlpha(gold, 0.5), 1));
    p.setBrush(widget_kit::withAlpha(theme.colors.primary, 0.08 + 0.08 * t));
    p.drawRoundedRect(icon, 12, 12);
    // The emblem is a widget and can't be drawn by this painter, so it is moved into place here,
    // where the card's size is known. Half of its 22 pixels is taken off to centre it, as for the
    // pixmap in the other branch.
    if (m_ihs)
        m_ihs->move(int(icon.center().x() - 11), int(icon.center().y() - 11));
    else if (!m_item.icon.isEmpty())
        p.drawPixmap(QPointF(icon.center().x() - 11, icon.center().y() - 11),
                     sorviaIcon(m_item.icon, gold, 22, devicePixelRatioF()));

    const qreal left = icon.right() + 14;
    // Keeps the text clear of the chevron, whose left edge rests 28 pixels from the box's right
    // side; that leaves 8 pixels between them.
    const qreal right = box.right() - 36;
    const QFont titleFont = widget_kit::font(14.5, QFont::Bold);
    const QFont badgeFont = widget_kit::font(10, QFont::Bold);
    const QFont bodyFont = widget_kit::font(12);
    const QFontMetricsF tm(titleFont);
    const QFontMetricsF bm(badgeFont);
    // The 12 extra pixels pad the label by 6 on either side.
    const qreal badgeWidth = bm.horizontalAdvance(m_item.formatLabel) + 12;
    // A title too long for its line beside the badge takes two lines (the description one)
    // rather than losing its end: "Świadectwo chrze…" did not say which certificate it was.
    const qreal width = right - left;
    const bool oneLine = tm.horizontalAdvance(m_item.title) <= width - badgeWidth - 8;
    // Both lines are wrapped to the width left beside the badge, because the badge follows the
    // last line and needs its place there.
    const QStringList titleLines = oneLine ? QStringList{m_item.title}
                                           : widget_kit::elideLines(m_item.title, titleFont, int(width - badgeWidth - 8), 2)
                                                 .split(QLatin1Char('\n'));
    // One title line with two of description, or two with one: text that fills its lines comes to
    // three in all, which keeps the block within the fixed card height.
    const int descriptionLines = titleLines.size() > 1 ? 1 : 2;
    const qreal lineHeight = 1.25 * QFontMetricsF(bodyFont).height();
    // Measured before drawing so that title, the gap of 6 and description can be centred together
    // as one block.
    const qreal blockHeight = titleLines.size() * tm.height() + 6 + descriptionLines * lineHeight;
    const qreal top = box.center().y() - blockHeight / 2;
    p.setFont(titleFont);
    p.setPen(t >= 0.5 ? gold : theme.colors.heading);
    QRectF titleBox;
    // titleBox is left holding the last line after the loop. The badge is set beside that line and
    // the description starts below it, so the drawing order matters.
    for (int i = 0; i < titleLines.size(); ++i) {
        titleBox = QRectF(left, top + i * tm.height(), tm.horizontalAdvance(titleLines[i]) + 1, tm.height());
        p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, titleLines[i]);
    }
    const QRectF badge(titleBox.right() + 8, titleBox.center().y() - bm.height() / 2 - 2, badgeWidth, bm.height() + 4);
    p.setPen(Qt::NoPen);
    p.setBrush(widget_kit::withAlpha(gold, 0.14));
    p.drawRoundedRect(badge, 6, 6);
    p.setFont(badgeFont);
    p.setPen(gold);
    p.drawText(badge, Qt::AlignCenter, m_item.formatLabel);
    p.setFont(bodyFont);
    p.setPen(theme.colors.muted);
    const QString description = widget_kit::elideLines(m_item.description, bodyFont, int(width), descriptionLines);
    p.drawText(QRectF(left, titleBox.bottom() + 6, width, descriptionLines * lineHeight),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, description);
    // The chevron slides right by 15% of its 14 pixels, which is 2.1 pixels at full hover.
    const qreal shift = 14 * 0.15 * t;
    p.drawPixmap(QPointF(box.right() - 28 + shift, box.center().y() - 7),
                 sorviaIcon(QStringLiteral("chevron_right"), t >= 0.5 ? gold : theme.colors.muted, 14, devicePixelRatioF()));
}

// ---- grid ----

PrintoutCardGrid::PrintoutCardGrid(QWidget *parent) : QWidget(parent)
{
    // Without the height-for-width flag the parent layout would not ask heightForWidth() and would
    // size the grid from its hint, leaving the wrong height once the number of columns changes.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The grid becomes the card's parent and so its owner. Cards get their place in resizeEvent(), so
// add them before the grid is shown, as rebuild() does.
void PrintoutCardGrid::addCard(PrintoutCard *card)
{
    card->setParent(this);
    m_cards << card;
    updateGeometry();
}

CardLayout PrintoutCardGrid::layoutFor(int width) const
{
    return cardLayout(window() ? window()->width() : width, width);
}

// Must match the placing in resizeEvent(). The rows are rounded up: 7 cards in 3 columns give (7 +
// 2) / 3 = 3 rows, so 3 * 140 + 2 * 12 = 444 pixels. An empty grid has no height.
int PrintoutCardGrid::heightForWidth(int width) const
{
    const CardLayout l = layoutFor(width);
    const int rows = (int(m_cards.size()) + l.columns - 1) / l.columns;
    return rows > 0 ? rows * 140 + (rows - 1) * gap : 0;
}

// The width of 600 is nominal and falls in the single-column case, so the hinted height is that of
// all cards stacked.
QSize PrintoutCardGrid::sizeHint() const
{
    return {600, heightForWidth(600)};
}

void PrintoutCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const CardLayout l = layoutFor(width());
    // Fills row by row. With 3 columns of 325, the card at index 4 lands in row 1, column 1, at x
    // = 337 and y = 152.
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / l.columns;
        const int column = i % l.columns;
        m_cards[i]->setGeometry(column * (l.cardWidth + gap), row * (140 + gap), l.cardWidth, 140);
    }
    // The columns also depend on the window's width, so the height given may not fit them any
    // more; the layout is then asked to measure again. The check keeps a grid that already fits
    // from asking without end.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

// ---- category chip ----

namespace {

// A pill-shaped button for one category. It knows nothing of the other chips:
// PrintoutsPage::selectCategory() is what keeps a single one checked.
class CategoryChip : public QAbstractButton {
public:
    CategoryChip(const QString &category, QWidget *parent = nullptr) : QAbstractButton(parent), m_category(category)
    {
        setObjectName(QStringLiteral("categoryChip"));
        // The text is also the key by which the page finds the chip and decides which one to
        // check, so it has to stay the exact category name.
        setText(category);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(34);
        auto *fade = new QVariantAnimation(this);
        fade->setDuration(200);
        m_fade = fade;
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_level = v.toReal();
            update();
        });
        // Hangs on toggled and not on clicked, so the fade also runs when the page checks or
        // unchecks the chip from code.
        connect(this, &QAbstractButton::toggled, this, [this](bool on) {
            m_fade->stop();
            if (!widget_kit::animationsEnabled()) {
                m_level = on ? 1 : 0;
                update();
                return;
            }
            m_fade->setStartValue(m_level);
            m_fade->setEndValue(on ? 1.0 : 0.0);
            m_fade->start();
        });
    }
    QSize sizeHint() const override
    {
        // Measured in bold, the face of the checked state, so the chip keeps its width when the
        // selection changes. The sum is left margin, icon, space, text and right margin; the first
        // three make the 38 at which the text is painted.
        const QFontMetrics fm(widget_kit::font(12.5, QFont::Bold));
        return {16 + 16 + 6 + fm.horizontalAdvance(text()) + 16, 34};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const SorviaTheme theme = themeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = isChecked();
        const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QColor primary = theme.colors.primary;
        p.setPen(QPen(on ? primary : theme.colors.divider, on ? 1.4 : 1));
        // The tint never starts below 0.3 of its strength, so a newly checked chip is marked from
        // the first frame. The level plays no part once the chip is unchecked: the plain card
        // colour returns at once.
        p.setBrush(on ? widget_kit::withAlpha(primary, 0.12 * std::max<qreal>(m_level, 0.3)) : theme.colors.card);
        p.drawRoundedRect(pill, 17, 17);
        const QColor content = on ? primary : theme.colors.body;
        p.drawPixmap(QPointF(16, height() / 2.0 - 8), sorviaIcon(categoryIcon(m_category), content, 16, devicePixelRatioF()));
        p.setFont(widget_kit::font(12.5, on ? QFont::Bold : QFont::Medium));
        p.setPen(content);
        p.drawText(QRectF(38, 0, width() - 38 - 12, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString m_category;
    qreal m_level = 0;
    QVariantAnimation *m_fade;
};

// Returns a label without a parent; the layout it is added to gives it one. A non-empty name
// becomes the object name, by which the widget can be found.
QLabel *label(const QString &text, const QFont &font, const QColor &color, const QString &name = {})
{
    auto *l = new QLabel(text);
    l->setFont(font);
    l->setStyleSheet(widget_kit::labelStyle(color));
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

} // namespace

// ---- page ----

PrintoutsPage::PrintoutsPage(ProviderContainer &container, Router *router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router),
      m_handlers(std::make_unique<PrintoutHandlers>(this, container))
{
    setObjectName(QStringLiteral("printoutsPage"));
    // The printout fonts load while the user looks at the catalogue.
    SafePdfFontHelper::instance().preloadFonts();
    // The title, reset button and empty state keep the colours read here, while the sections read
    // the theme afresh in rebuild().
    const SorviaTheme theme = themeOf(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = label(QStringLiteral("Wydruki"), widget_kit::font(22, QFont::Bold), theme.colors.heading,
                        QStringLiteral("pageTitle"));
    title->setContentsMargins(20, 14, 20, 6);
    layout->addWidget(title);
    // Holds two pages, the placeholder and the scrolling catalogue; refreshParish() picks which of
    // them is seen.
    m_modes = new QStackedWidget;
    layout->addWidget(m_modes, 1);
    m_placeholder = new ParishPlaceholder(
        QStringLiteral("Wydruki niedostępne"),
        QStringLiteral("Aby korzystać z generatora dokumentów, najpierw uzupełnij dane swojej parafii w ustawieniach."),
        QStringLiteral("print_disabled"));
    m_placeholder->setObjectName(QStringLiteral("printoutsPlaceholder"));
    m_modes->addWidget(m_placeholder);

    m_scroll = widget_kit::transparentScrollArea(m_body = new QWidget);
    m_scroll->setWidgetResizable(true);
    auto *body = new QVBoxLayout(m_body);
    body->setSpacing(20);

    // Search box, chips and the reset button, scrolling sideways when the window is narrow.
    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 4, 0, 4);
    barRow->setSpacing(8);
    // Typing arrives through this callback at setSearch(), the same method that callers use to set
    // the search from code.
    m_search = new LiquidSearchField([this](const QString &text) { setSearch(text); },
                                     QStringLiteral("Szukaj dokumentu lub księgi..."));
    m_search->setObjectName(QStringLiteral("printoutsSearch"));
    barRow->addWidget(m_search);
    for (const QString &category : categories()) {
        auto *chip = new CategoryChip(category);
        chip->setChecked(category == m_category);
        // Listens to clicked, which setChecked() doesn't emit, so selectCategory() can set every
        // chip without calling itself again.
        connect(chip, &QAbstractButton::clicked, this, [this, category] { selectCategory(category); });
        m_chips << chip;
        barRow->addWidget(chip);
    }
    m_reset = new LiquidHoverExpandButton({.icon = QStringLiteral("refresh"),
                                           .label = QStringLiteral("Resetuj"),
                                           .onPressed = [this] { reset(); },
                                           .tooltip = QStringLiteral("Resetuj filtry i wyszukiwanie"),
                                           .color = theme.colors.muted});
    m_reset->setObjectName(QStringLiteral("resetButton"));
    barRow->addWidget(m_reset);
    barRow->addStretch(1);
    auto *barScroll = new QScrollArea;
    barScroll->setObjectName(QStringLiteral("filterBar"));
    barScroll->setWidget(bar);
    barScroll->setWidgetResizable(true);
    barScroll->setFrameShape(QFrame::NoFrame);
    barScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    barScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The height beyond the pill covers the bar's margins of 4 above and below and leaves space
    // for the horizontal scroll bar.
    barScroll->setFixedHeight(LiquidHoverExpandButton::pillHeight + 24);
    barScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    body->addWidget(barScroll);

    // The sections have a container of their own, so rebuild() can empty its layout without
    // touching the filter bar or the empty state beside it.
    m_sections = new QWidget;
    m_sectionsLayout = new QVBoxLayout(m_sections);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(28);
    body->addWidget(m_sections);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("printoutsEmpty"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setSpacing(8);
    auto *emptyIcon = new QLabel;
    emptyIcon->setPixmap(sorviaIcon(QStringLiteral("search"), theme.colors.divider.darker(130), 56, devicePixelRatioF()));
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(label(QStringLiteral("Brak szablonów spełniających kryteria"), widget_kit::font(16, QFont::Bold),
                                 theme.colors.heading),
                           0, Qt::AlignHCenter);
    emptyColumn->addWidget(label(QStringLiteral("Spróbuj zmienić wyszukiwaną frazę lub kategorię."), widget_kit::font(14),
                                 theme.colors.muted),
                           0, Qt::AlignHCenter);
    body->addWidget(m_empty);
    // Takes up the spare height, so a short result stays at the top of the page.
    body->addStretch(1);
    m_modes->addWidget(m_scroll);

    CurrentParishNotifier &parish = currentParishProvider(m_container);
    connect(&parish, &CurrentParishNotifier::stateChanged, this, &PrintoutsPage::refreshParish);
    // Called once by hand for the parish already loaded; later changes come through the signal.
    refreshParish();
    // Has to come last, as it uses the reset button, the sections layout and the empty state
    // created above.
    rebuild();
}

// Defined here because std::unique_ptr must see the complete PrintoutHandlers to delete it, and
// this is where its header is included.
PrintoutsPage::~PrintoutsPage() = default;

void PrintoutsPage::refreshParish()
{
    const auto &parish = currentParishProvider(m_container).state();
    // A parish without an id counts as none. The cast gives both branches of the choice a common
    // type. Search and category are left alone, so the catalogue comes back as it was.
    m_modes->setCurrentWidget(parish && !parish->id.isEmpty() ? static_cast<QWidget *>(m_scroll) : m_placeholder);
}

bool PrintoutsPage::showsPlaceholder() const
{
    return m_modes->currentWidget() == m_placeholder;
}

bool PrintoutsPage::showsEmptyState() const
{
    // Asks for the widget's own hidden flag. isVisible() would also be false while the page is not
    // on screen or the placeholder covers the catalogue.
    return !m_empty->isHidden();
}

QAbstractButton *PrintoutsPage::chip(const QString &category) const
{
    for (QAbstractButton *c : m_chips)
        if (c->text() == category)
            return c;
    return nullptr;
}

void PrintoutsPage::selectCategory(const QString &category)
{
    m_category = category;
    // A click on the active chip has already unchecked it by the time this runs, and the loop
    // checks it again. A category that no chip carries leaves all of them unchecked.
    for (QAbstractButton *c : m_chips)
        c->setChecked(c->text() == category);
    rebuild();
}

void PrintoutsPage::setSearch(const QString &text)
{
    // When the text comes from the field the two are equal, and the field is not written back
    // while the user types in it. A call from code does update it.
    if (m_search->controller()->text() != text)
        m_search->controller()->setText(text);
    m_searchText = text;
    rebuild();
}

void PrintoutsPage::reset()
{
    // Cleared directly, so that the rebuild in selectCategory() sees an empty search without
    // depending on the field to report its change.
    m_searchText.clear();
    m_search->controller()->clear();
    selectCategory(allCategories);
}

// Recreates the sections from m_searchText and m_category. Pointers to cards or grids got before
// this call must not be used after it.
void PrintoutsPage::rebuild()
{
    const SorviaTheme theme = themeOf(this);
    // Uses the same limit of 600 as cardLayout(), so the tighter margin goes with the single
    // column.
    const int inset = window()->width() >= 600 ? 20 : 12;
    m_body->layout()->setContentsMargins(inset, inset, inset, inset);
    m_reset->setVisible(!m_searchText.isEmpty() || m_category != allCategories);
    // takeAt() hands over the layout item, which must be deleted here, but not its widget. The
    // widget goes by deleteLater(), so one still handling an event isn't destroyed under it; until
    // then it remains a child of m_sections, though no longer in the layout.
    while (QLayoutItem *item = m_sectionsLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QList<PrintoutSection> shown = visible(m_searchText, m_category);
    for (const PrintoutSection &section : shown) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("printoutSection"));
        // Stored for shownSections(), which reads it back from the widget.
        box->setProperty("heading", section.heading);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        auto *heading = new QHBoxLayout;
        heading->setSpacing(10);
        auto *iconBox = new QLabel;
        iconBox->setFixedSize(36, 36);
        iconBox->setAlignment(Qt::AlignCenter);
        iconBox->setPixmap(sorviaIcon(section.icon, gold, 22, devicePixelRatioF()));
        iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(cssColor(widget_kit::withAlpha(gold, 0.12))));
        heading->addWidget(iconBox);
        heading->addWidget(label(section.heading, widget_kit::font(20, QFont::Bold), theme.colors.heading, QStringLiteral("sectionHeading")));
        // On the light page the gold itself reads too faint for a figure: its deeper shade does.
        const QColor countInk = theme.dark ? gold : QColor(0x7A, 0x5C, 0x22);
        // Counts the items left by the filter, not all those of the section.
        auto *count = label(QString::number(section.items.size()), widget_kit::font(11, QFont::Bold), countInk,
                            QStringLiteral("sectionCount"));
        count->setContentsMargins(8, 2, 8, 2);
        count->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px;")
                                 .arg(cssColor(countInk), cssColor(widget_kit::withAlpha(gold, 0.14))));
        heading->addWidget(count);
        heading->addStretch(1);
        column->addLayout(heading);
        auto *grid = new PrintoutCardGrid;
        for (const PrintoutItem &item : section.items) {
            auto *card = new PrintoutCard(item);
            // A copy for the lambda to keep: item belongs to the local list, which is gone by the
            // time a card is clicked.
            const QString handler = item.handler;
            // The returned future is dropped because the handlers report their own failures.
            connect(card, &QAbstractButton::clicked, this, [this, handler] { m_handlers->run(handler); });
            grid->addCard(card);
        }
        column->addWidget(grid);
        m_sectionsLayout->addWidget(box);
    }
    // Shows either the sections or the empty state, never both.
    m_sections->setVisible(!shown.isEmpty());
    m_empty->setVisible(shown.isEmpty());
}

QList<QPair<QString, int>> PrintoutsPage::shownSections() const
{
    QList<QPair<QString, int>> out;
    // The grid's parent is the section box, because adding the grid to the box's layout made it
    // so; that is where the heading property sits.
    for (PrintoutCardGrid *grid : grids())
        out << qMakePair(grid->parentWidget()->property("heading").toString(), int(grid->cards().size()));
    return out;
}

// Walks the layout instead of searching the children of m_sections, which may still include old
// sections waiting for deletion. The result is in display order.
QList<PrintoutCardGrid *> PrintoutsPage::grids() const
{
    QList<PrintoutCardGrid *> out;
    for (int i = 0; i < m_sectionsLayout->count(); ++i)
        if (QWidget *box = m_sectionsLayout->itemAt(i)->widget())
            if (auto *grid = box->findChild<PrintoutCardGrid *>())
                out << grid;
    return out;
}

// Searches the cards now on show and returns the first match, or null if the filter hides it. For
// the confirmation book, with no filter, that is the card under "Bierzmowania".
PrintoutCard *PrintoutsPage::card(const QString &title) const
{
    for (PrintoutCardGrid *grid : grids())
        for (PrintoutCard *c : grid->cards())
            if (c->item().title == title)
                return c;
    return nullptr;
}
