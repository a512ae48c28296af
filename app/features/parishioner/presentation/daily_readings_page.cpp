/*
 * Shows today's Mass texts and a prayer book as two scrolling tabs under a title bar. The
 * constructor builds both tabs in full, and the widgets are not refilled afterwards. The readings
 * come from todayLiturgyProvider and the prayers from canonicalPrayers(); the helpers in the
 * unnamed namespace turn such texts into cards and labels. Once built, the page reacts only to the
 * back callback and to prayer headers, which show or hide their own text.
 */
#include "features/parishioner/presentation/daily_readings_page.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/page_parts.h"
#include "kit/widgets/widget_kit.h"
#include "features/parishioner/domain/canonical_prayers.h"
#include "features/parishioner/domain/daily_liturgy.h"
#include "features/parishioner/presentation/parishioner_navigation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace parishioner {

using namespace page_parts;

namespace {

// Used for the long texts. The flags are replaced, not added to, so the mouse can select text but
// the keyboard cannot and links do not react.
QLabel *selectable(const QString &value)
{
    QLabel *label = text(value, 14, QFont::Normal, page_parts::theme().colors.body);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// One card for a first reading, second reading or Gospel. isGospel decides the look and the object
// name together: true gives a primary edge of width 1.5 and "gospelSection", false gives a divider
// edge of width 1.0 and "readingSection".
QFrame *readingSection(const QString &label, const QString &reference, const QString &body, bool isGospel)
{
    const QColor edge = isGospel ? primary() : page_parts::theme().colors.divider;
    // card() hands back its inner layout through this pointer, so nothing may be added to column
    // before that call.
    QVBoxLayout *column = nullptr;
    QFrame *card = page_parts::card(&column, 18, {}, edge, isGospel ? 1.5 : 1.0);
    card->setObjectName(isGospel ? QStringLiteral("gospelSection") : QStringLiteral("readingSection"));
    auto *row = new QHBoxLayout;
    auto *chip = badge(label, isGospel ? primary() : muted());
    chip->setObjectName(QStringLiteral("sectionLabel"));
    row->addWidget(chip);
    auto *ref = text(reference, 14, QFont::Bold, isGospel ? primary() : page_parts::theme().colors.heading, true);
    ref->setObjectName(QStringLiteral("sectionReference"));
    // The stretch of 1 gives the reference the rest of the row, while the chip keeps its own
    // width.
    row->addWidget(ref, 1);
    column->addLayout(row);
    column->addWidget(selectable(body));
    return card;
}

} // namespace

DailyReadingsPage::DailyReadingsPage(ProviderContainer &container, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dailyReadingsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The callback stores only this address and uses it at click time, so the container has to
    // outlive the page.
    ProviderContainer *c = &container;
    outer->addWidget(titleBar(QStringLiteral("Liturgia i Modlitwa"), [c] { goBack(*c); }));
    m_tabs = new QTabWidget;
    m_tabs->setDocumentMode(true);
    // The order of these calls fixes the tab indexes: readings 0, prayer book 1. The readings are
    // therefore the tab shown first.
    m_tabs->addTab(readingsTab(container), QStringLiteral("Czytania mszalne na dziś"));
    m_tabs->addTab(prayerBookTab(), QStringLiteral("Tradycyjny modlitewnik"));
    outer->addWidget(m_tabs, 1);
}

// Adds the cards in the order of the Mass: first reading, psalm, second reading if there is one,
// Gospel, and after them the patron. The content is read only while building; no callback keeps a
// reference to it.
QWidget *DailyReadingsPage::readingsTab(ProviderContainer &container)
{
    const DailyLiturgyContent &l = todayLiturgyProvider(container);
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = scrollingColumn(nullptr, &column, 20, 20);
    scroll->setObjectName(QStringLiteral("readingsTab"));

    QVBoxLayout *head = nullptr;
    QFrame *heading = card(&head);
    heading->setObjectName(QStringLiteral("headingCard"));
    head->addWidget(text(longDate(QDateTime::currentDateTime()), 13, QFont::Medium, muted()));
    head->addWidget(text(l.dayTitle, 18, QFont::Bold, primary()));
    head->addWidget(text(QStringLiteral("Kolor szat liturgicznych: ") + l.liturgicalColor, 13, QFont::Normal,
                         page_parts::theme().colors.body));
    column->addWidget(heading);

    column->addWidget(readingSection(QStringLiteral("Pierwsze czytanie"), l.firstReadingReference, l.firstReadingText,
                                     false));

    QVBoxLayout *psalm = nullptr;
    QFrame *psalmCard = card(&psalm);
    psalmCard->setObjectName(QStringLiteral("psalmSection"));
    auto *row = new QHBoxLayout;
    row->addWidget(badge(QStringLiteral("Psalm responsoryjny"), muted()));
    row->addWidget(text(l.psalmReference, 14, QFont::Bold, page_parts::theme().colors.heading, true), 1);
    psalm->addLayout(row);
    // The bold prefix makes this label rich text, so the refrain must be escaped: "a < b" becomes
    // "a &lt; b" and is shown as written instead of being parsed as a tag. In rich text a "\n"
    // counts as plain white space, so the refrain runs on as one paragraph.
    auto *refrain = new QLabel(QStringLiteral("<b>Refren: </b>") + l.psalmRefrain.toHtmlEscaped());
    refrain->setObjectName(QStringLiteral("psalmRefrain"));
    refrain->setWordWrap(true);
    refrain->setFont(widget_kit::font(14));
    // Text and background share the primary colour, the background at 0.08 opacity. The sheet
    // names no font, so the one set above stays in force.
    refrain->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 8px; }")
                               .arg(cssColor(primary()), cssColor(widget_kit::withAlpha(primary(), 0.08))));
    psalm->addWidget(refrain);
    psalm->addWidget(selectable(l.psalmText));
    column->addWidget(psalmCard);

    // The check covers both optionals, and it must come before they are dereferenced, since
    // reading an empty one is undefined behaviour. Without a second reading the Gospel card
    // follows the psalm directly.
    if (l.hasSecondReading())
        column->addWidget(readingSection(QStringLiteral("Drugie czytanie"), *l.secondReadingReference,
                                         *l.secondReadingText, false));
    column->addWidget(readingSection(QStringLiteral("Ewangelia"), l.gospelReference, l.gospelText, true));

    QVBoxLayout *patron = nullptr;
    QFrame *patronCard = card(&patron);
    patronCard->setObjectName(QStringLiteral("patronSection"));
    QHBoxLayout *prow = iconRow(QStringLiteral("person"), 24, primary());
    auto *titles = new QVBoxLayout;
    titles->addWidget(text(QStringLiteral("Święty patron dnia"), 11, QFont::Normal, muted()));
    titles->addWidget(text(l.patronTitle, 15, QFont::Bold, page_parts::theme().colors.heading));
    prow->addLayout(titles, 1);
    patron->addLayout(prow);
    patron->addWidget(text(l.patronDescription, 13, QFont::Normal, page_parts::theme().colors.body));
    column->addWidget(patronCard);
    // Takes up spare height, so that the cards stay together at the top of a tall window.
    column->addStretch(1);
    return scroll;
}

// Makes one tile per prayer: a header button, a line with category and source, and a body that
// starts hidden. The tiles are independent, so several can be open at once.
QWidget *DailyReadingsPage::prayerBookTab()
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = scrollingColumn(nullptr, &column, 20, 20);
    scroll->setObjectName(QStringLiteral("prayerBookTab"));
    column->setSpacing(10);
    for (const CanonicalPrayer &p : canonicalPrayers()) {
        QVBoxLayout *box = nullptr;
        QFrame *tile = card(&box, 14);
        tile->setObjectName(QStringLiteral("prayerTile"));
        auto *head = new QToolButton;
        head->setObjectName(QStringLiteral("prayerHeader"));
        // The checked state of the button is the open state of the tile. It starts unchecked,
        // which has to match the hidden body below.
        head->setCheckable(true);
        head->setAutoRaise(true);
        head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        head->setIcon(QIcon(sorviaIcon(QStringLiteral("favorite_border"), primary(), 20, 2.0)));
        // Set before the text, because the line breaking below measures the title with
        // head->font().
        head->setFont(widget_kit::font(15, QFont::Bold));
        // A button does not wrap: a long title is broken into lines that fit a narrow window.
        head->setText(widget_kit::elideLines(p.title, head->font(), 420, 3));
        box->addWidget(head);
        box->addWidget(text(QStringLiteral("Kategoria: ") + p.category + QStringLiteral(" • ") + p.source, 12,
                            QFont::Normal, muted(), true));
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("prayerBody"));
        auto *bodyColumn = new QVBoxLayout(body);
        bodyColumn->setContentsMargins(0, 6, 0, 0);
        auto *intention = text(QStringLiteral("Zalecana intencja: ") + p.suggestedIntention, 13, QFont::Normal, primary());
        // Changes a copy of the label's font, so the size and weight given by text() are kept.
        QFont italic = intention->font();
        italic.setItalic(true);
        intention->setFont(italic);
        // Appended to the existing sheet, since assigning a new one would discard whatever text()
        // had put there.
        intention->setStyleSheet(intention->styleSheet() +
                                 QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 8px; }")
                                     .arg(cssColor(widget_kit::withAlpha(primary(), 0.07))));
        bodyColumn->addWidget(intention);
        bodyColumn->addWidget(selectable(p.text));
        // An explicit hide: showing the page later does not bring the body back, only its header
        // does.
        body->setVisible(false);
        box->addWidget(body);
        // toggled carries the new state straight into setVisible: the first click sends true and
        // opens the body, the second sends false and closes it.
        connect(head, &QToolButton::toggled, body, &QWidget::setVisible);
        column->addWidget(tile);
    }
    column->addStretch(1);
    return scroll;
}

} // namespace parishioner
