/*
 * Turns a light and a dark set of colours into what widgets draw with: fonts, a palette and one
 * long style sheet. installTheme puts them on a root widget and marks it with a property; themeOf
 * climbs from a widget to the nearest mark and builds the matching theme anew, or falls back to
 * the choice kept in programDark. installProgramTheme records that choice and themes a window,
 * while inheritTheme gives a separate window the theme of the widget it was opened from. Rules
 * that test a dynamic property take effect on a change only after repolish.
 */
#include "core/theme/app_theme.h"
#include "core/theme/program_theme.h"

#include "core/config/asset_store.h"
#include "core/widgets/popup_placement.h"
#include "core/theme/splash_mark.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QWidget>

namespace {
// The mark that installTheme leaves on a root widget. Readers first ask whether it is set at all:
// false means a light theme, while an invalid variant means that no theme was installed on this
// widget.
constexpr const char *darkProperty = "sorviaDarkTheme";

// Replaces the opacity rather than multiplying it: the light theme's onSurface has an alpha of 222
// of 255, yet alpha(c.onSurface, 0.12) comes out at 0.12. The colour is taken by value, so the
// caller's own stays as it was.
QColor alpha(QColor c, qreal opacity)
{
    c.setAlphaF(opacity);
    return c;
}

// A QFont cannot carry a line height, so it is kept beside the size and weight and handed out by
// SorviaTheme::lineHeight.
struct TypeSpec {
    int px;
    QFont::Weight weight;
    qreal lineHeight;
};

// Where the two themes differ, the dark one is smaller or lighter: titleMedium drops from 20 to 18
// pixels and labelSmall from Bold to DemiBold.
TypeSpec typeSpec(TextRole role, bool dark)
{
    switch (role) {
    case TextRole::displayLarge: return {66, QFont::Bold, 1.12};
    case TextRole::displayMedium: return {52, QFont::Bold, 1.12};
    case TextRole::displaySmall: return {41, QFont::Bold, 1.15};
    case TextRole::headlineLarge: return {37, QFont::Bold, 1.2};
    case TextRole::headlineMedium: return {32, QFont::Bold, 1.2};
    case TextRole::headlineSmall: return {28, QFont::Bold, 1.25};
    case TextRole::titleLarge: return {25, QFont::Bold, 1.25};
    case TextRole::titleMedium: return {dark ? 18 : 20, QFont::Bold, 1.3};
    case TextRole::titleSmall: return {dark ? 16 : 17, QFont::DemiBold, 1.3};
    case TextRole::bodyLarge: return {18, QFont::Medium, 1.4};
    case TextRole::bodyMedium: return {16, QFont::Normal, 1.4};
    case TextRole::bodySmall: return {14, dark ? QFont::Normal : QFont::Medium, 1.4};
    case TextRole::labelLarge: return {16, QFont::Bold, 1.3};
    case TextRole::labelMedium: return {14, QFont::DemiBold, 1.3};
    case TextRole::labelSmall: return {13, dark ? QFont::DemiBold : QFont::Bold, 1.3};
    }
    // Reached only by a value that no case names, and equal to bodyMedium. The switch has no
    // default label, so a compiler can warn when a new role lacks its case.
    return {16, QFont::Normal, 1.4};
}

QString iconUrl(const QString &name)
{
    // The quotes keep a space or a bracket in the folder's path from breaking the url().
    return QStringLiteral("url(\"%1\")").arg(AssetStore::path(QStringLiteral("assets/icons/") + name + ".svg"));
}

// A check mark in `colour` as a file a style sheet can name (style sheets cannot tint an image).
QString checkMarkUrl(const QColor &colour)
{
    // Static, so the folder outlives each style sheet that names a file in it; it is removed with
    // its files when the program ends normally.
    static QTemporaryDir folder;
    // One file per colour: white gives check-ffffff.svg, with mid(1) dropping the leading # of the
    // colour's name.
    const QString path = folder.path() + QStringLiteral("/check-") + colour.name(QColor::HexRgb).mid(1) + QStringLiteral(".svg");
    // A file already there is reused, so building the style sheet again does not write it a second
    // time.
    if (folder.isValid() && !QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                                      "<path d=\"M5 12.5l4.5 4.5L19 7.5\" fill=\"none\" stroke=\"%1\" stroke-width=\"3\" "
                                      "stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>")
                           .arg(colour.name(QColor::HexRgb))
                           .toUtf8());
    }
    return QStringLiteral("url(\"%1\")").arg(path);
}
} // namespace

// The opacity goes out as a fraction with three decimals: black with an alpha of 222 gives rgba(0,
// 0, 0, 0.871). QString::number writes a dot in every locale, which the style sheet's syntax
// needs.
QString cssColor(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

QFont themeFont(int pixelSize, QFont::Weight weight)
{
    QFont f(QString::fromLatin1(themeFontFamily));
    // Pixels rather than points, so the size does not depend on the screen's logical DPI.
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QFont SorviaTheme::font(TextRole role) const
{
    const TypeSpec typeSize = typeSpec(role, dark);
    return themeFont(typeSize.px, typeSize.weight);
}

qreal SorviaTheme::lineHeight(TextRole role) const { return typeSpec(role, dark).lineHeight; }

QColor SorviaTheme::textColor(TextRole role) const
{
    switch (role) {
    case TextRole::bodyLarge:
    case TextRole::bodyMedium:
        return colors.body;
    case TextRole::bodySmall:
        return colors.smallBody;
    // Display, headline, title and label roles all share the heading colour.
    default:
        return colors.heading;
    }
}

// Most roles come from three base colours. The palette and the style sheet both read the finished
// set, so a colour changed here reaches both.
SorviaTheme lightTheme()
{
    SorviaTheme t;
    t.dark = false;
    t.tokens = SorviaTokens::light();
    SorviaColors &c = t.colors;
    const QColor navy(0x10, 0x2C, 0x57);
    const QColor sand(0xDA, 0xC0, 0xA3);
    const QColor ivory(0xFE, 0xFA, 0xF6);
    c.primary = navy;
    c.onPrimary = Qt::white;
    c.secondary = sand;
    c.onSecondary = navy;
    c.tertiary = QColor(0xEA, 0xDB, 0xC8);
    c.onTertiary = navy;
    c.surface = ivory;
    c.onSurface = QColor(0, 0, 0, 222);
    c.error = QColor(0xD3, 0x2F, 0x2F);
    c.onError = Qt::white;
    c.errorContainer = QColor(0xFD, 0xEC, 0xEC);
    c.onErrorContainer = QColor(0x7F, 0x1D, 0x1D);
    c.primaryContainer = QColor(0xE3, 0xEA, 0xF6);
    c.onPrimaryContainer = navy;
    c.background = ivory;
    c.card = Qt::white;
    c.dialog = ivory;
    c.inputFill = Qt::white;
    c.inputBorder = sand;
    c.inputFocusBorder = navy;
    c.heading = navy;
    c.body = QColor(0x0F, 0x17, 0x2A);
    c.smallBody = QColor(0x1E, 0x29, 0x3B);
    c.muted = QColor(0x64, 0x74, 0x8B);
    c.divider = QColor(0xEA, 0xDB, 0xC8);
    c.menu = Qt::white;
    // The hover and scroll colours are the base navy at low opacity, so they tint whatever lies
    // beneath instead of covering it.
    c.hover = alpha(navy, 0.05);
    c.selectedFill = t.tokens.navy10;
    c.selectedText = navy;
    c.accent = QColor(0x2D, 0x4A, 0x22);
    c.scrollThumb = alpha(navy, 0.28);
    c.scrollThumbHovered = alpha(navy, 0.50);
    c.scrollThumbDragged = alpha(navy, 0.70);
    return t;
}

// Sand and navy change places against the light theme: sand becomes the primary colour, and the
// dark navy is what is written on it.
SorviaTheme darkTheme()
{
    SorviaTheme t;
    t.dark = true;
    // Both themes carry the same tokens. That is why styleSheet() takes a token's colour only in
    // the light theme and one from SorviaColors in the dark; radii are used in both.
    t.tokens = SorviaTokens::light();
    SorviaColors &c = t.colors;
    const QColor navy(0x10, 0x2C, 0x57);
    const QColor sand(0xDA, 0xC0, 0xA3);
    const QColor deepNavy(0x0A, 0x1A, 0x33);
    const QColor panel(0x0E, 0x23, 0x40);
    c.primary = sand;
    c.onPrimary = deepNavy;
    c.secondary = panel;
    c.onSecondary = sand;
    c.tertiary = navy;
    c.onTertiary = Qt::white;
    c.surface = deepNavy;
    c.onSurface = QColor(0xDE, 0xE2, 0xE6);
    c.error = QColor(0xEF, 0x53, 0x50);
    c.onError = deepNavy;
    c.errorContainer = QColor(0x4A, 0x1C, 0x24);
    c.onErrorContainer = QColor(0xFF, 0xDA, 0xD6);
    c.primaryContainer = QColor(0x2A, 0x3B, 0x55);
    c.onPrimaryContainer = sand;
    c.background = deepNavy;
    c.card = panel;
    c.dialog = panel;
    // Half transparent, so a field lets the panel behind it show through; palette() cannot use it
    // for Base and takes the card colour instead.
    c.inputFill = alpha(panel, 0.5);
    c.inputBorder = navy;
    c.inputFocusBorder = sand;
    c.heading = sand;
    c.body = QColor(0xF1, 0xF5, 0xF9);
    c.smallBody = QColor(0xCB, 0xD5, 0xE1);
    c.muted = QColor(0x94, 0xA3, 0xB8);
    c.divider = QColor(0x1E, 0x36, 0x5C);
    c.menu = panel;
    c.hover = alpha(sand, 0.06);
    c.selectedFill = alpha(sand, 0.14);
    c.selectedText = sand;
    c.accent = QColor(0x8F, 0xBF, 0x7F);
    // Somewhat stronger than the light theme's 0.28, 0.50 and 0.70, and rising in the same order
    // from rest to hover to drag.
    c.scrollThumb = alpha(sand, 0.32);
    c.scrollThumbHovered = alpha(sand, 0.55);
    c.scrollThumbDragged = alpha(sand, 0.80);
    return t;
}

// Serves widgets and delegates that paint from the palette rather than from the style sheet, so
// both draw on the same set of colours.
QPalette SorviaTheme::palette() const
{
    const SorviaColors &c = colors;
    QPalette p;
    p.setColor(QPalette::Window, c.surface);
    p.setColor(QPalette::WindowText, c.body);
    // Item views and text fields fill themselves with Base, and a translucent fill would let what
    // lies behind show through. The light theme's white is opaque and used as it is; the dark one
    // at 0.5 gives way to the card.
    p.setColor(QPalette::Base, c.inputFill.alpha() == 255 ? c.inputFill : c.card);
    p.setColor(QPalette::AlternateBase, c.tertiary);
    p.setColor(QPalette::Text, c.body);
    p.setColor(QPalette::PlaceholderText, c.muted);
    p.setColor(QPalette::Button, c.card);
    p.setColor(QPalette::ButtonText, c.heading);
    p.setColor(QPalette::BrightText, c.onPrimary);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    // The same colour as snackBackground in styleSheet(), in both themes; change the two together
    // or tool tips will differ by the way they are drawn.
    p.setColor(QPalette::ToolTipBase, QColor(0x1E, 0x29, 0x3B));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::Mid, c.divider);
    p.setColor(QPalette::Dark, c.muted);
    // Has to come after the colours above: setColor without a group writes all groups, so an
    // earlier call for Disabled would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.muted);
    return p;
}

// Builds the whole sheet as one string. Between selectors of equal weight Qt lets the later rule
// win, so the order below matters: general rules come first, then their states and variants.
QString SorviaTheme::styleSheet() const
{
    const SorviaColors &c = colors;
    const SorviaTokens &k = tokens;
    QString s;
    // Appends one block: the selector A with the body "x: 1;" gives A {x: 1;} and a line break.
    // The body goes in as it stands, so each declaration in it needs its own semicolon.
    auto rule = [&s](const QString &selector, const QString &body) { s += selector + " {" + body + "}\n"; };
    const QString snackBackground = cssColor(QColor(0x1E, 0x29, 0x3B));

    rule("QToolTip", QStringLiteral("background: %1; color: white; border: none; border-radius: 6px; padding: 6px 8px;")
                         .arg(snackBackground));

    // Text takes the theme's colour from here: under a style sheet Qt gives widgets the
    // application's palette, so a plain label in a dark dialog would stay black on dark.
    rule("QLabel, QCheckBox, QRadioButton, QGroupBox", QStringLiteral("color: %1;").arg(cssColor(c.body)));
    // Needed because the colour above holds for disabled widgets too and would hide the palette's
    // disabled colour.
    rule("QLabel:disabled, QCheckBox:disabled, QRadioButton:disabled, QGroupBox:disabled",
         QStringLiteral("color: %1;").arg(cssColor(c.muted)));

    // Scroll bars: a thin thumb that thickens under the pointer, on no track.
    rule("QScrollBar:vertical", "background: transparent; width: 8px; margin: 0;");
    rule("QScrollBar:horizontal", "background: transparent; height: 8px; margin: 0;");
    // min-height keeps the thumb large enough to grab on a very long page. The side margins leave
    // 6 of the bar's 8 pixels, so the radius of 3 gives fully round ends.
    rule("QScrollBar::handle:vertical",
         QStringLiteral("background: %1; min-height: 32px; border-radius: 3px; margin: 0 1px;").arg(cssColor(c.scrollThumb)));
    rule("QScrollBar::handle:horizontal",
         QStringLiteral("background: %1; min-width: 32px; border-radius: 3px; margin: 1px 0;").arg(cssColor(c.scrollThumb)));
    // Dropping the margins lets the thumb grow from 6 to 8 pixels while the bar keeps its width,
    // so the content beside it does not move.
    rule("QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover",
         QStringLiteral("background: %1; border-radius: 4px; margin: 0;").arg(cssColor(c.scrollThumbHovered)));
    // Stands after the hover rule, because a thumb being dragged is usually hovered as well and
    // both selectors weigh the same.
    rule("QScrollBar::handle:vertical:pressed, QScrollBar::handle:horizontal:pressed",
         QStringLiteral("background: %1; border-radius: 4px; margin: 0;").arg(cssColor(c.scrollThumbDragged)));
    // Takes away the arrow buttons and the room they would occupy at the ends.
    rule("QScrollBar::add-line, QScrollBar::sub-line", "width: 0; height: 0; border: none; background: none;");
    rule("QScrollBar::add-page, QScrollBar::sub-page", "background: none;");
    rule("QScrollArea", "background: transparent; border: none;");
    // The two child steps reach the viewport and the page set into it, and no deeper widget, so
    // what lies behind the scroll area shows through.
    rule("QScrollArea > QWidget > QWidget", "background: transparent;");

    // Buttons. A plain one (no variant, no look of its own) is drawn as the kit's outlined
    // button in smaller size rather than the platform's grey bevel.
    rule("QPushButton", QStringLiteral("background: transparent; color: %1; border: 1px solid %2; border-radius: 8px; "
                                       "padding: 6px 14px; font-weight: 600;")
                            .arg(cssColor(c.primary), cssColor(alpha(c.primary, 0.55))));
    // Names just what changes; the border, radius and padding still come from the plain button's
    // rule.
    rule("QPushButton:hover", QStringLiteral("background: %1;").arg(cssColor(c.hover)));
    rule("QPushButton:checked", QStringLiteral("background: %1; color: %2;").arg(cssColor(c.selectedFill), cssColor(c.selectedText)));
    rule("QPushButton:disabled", QStringLiteral("color: %1; border-color: %2;").arg(cssColor(c.muted), cssColor(c.divider)));
    rule("QPushButton:flat", "border: none; background: transparent;");
    // The attribute makes this selector weigh more than a bare QPushButton, so it replaces the
    // outlined look. The variant is read when the widget is polished; a later change needs
    // repolish().
    rule("QPushButton[variant=\"filled\"]",
         QStringLiteral("background: %1; color: %2; border: none; border-radius: 8px; min-height: 48px; "
                        "min-width: 48px; padding: 0 22px; font-size: 18px; font-weight: 700;")
             .arg(cssColor(c.primary), cssColor(dark ? c.onPrimary : QColor(Qt::white))));
    // lighter(130) raises the brightness by 30 percent and lighter(108) by 8: the light theme's
    // navy is so dark that a small step would hardly show, while the dark theme's sand is bright
    // already.
    rule("QPushButton[variant=\"filled\"]:hover", QStringLiteral("background: %1;").arg(cssColor(c.primary.lighter(dark ? 108 : 130))));
    rule("QPushButton[variant=\"filled\"]:disabled", QStringLiteral("background: %1; color: %2;").arg(cssColor(alpha(c.onSurface, 0.12)), cssColor(c.muted)));
    // Both variants start here without a border, and the next rule gives one back to the outlined
    // button. It has to stay after this one, as the selectors weigh the same.
    rule("QPushButton[variant=\"text\"], QPushButton[variant=\"outlined\"]",
         QStringLiteral("background: transparent; color: %1; border: none; border-radius: 8px; min-height: 48px; "
                        "min-width: 48px; padding: 0 16px; font-size: 16px; font-weight: 600;")
             .arg(cssColor(c.primary)));
    rule("QPushButton[variant=\"outlined\"]", QStringLiteral("border: 1px solid %1;").arg(cssColor(c.primary)));
    rule("QPushButton[variant=\"text\"]:hover, QPushButton[variant=\"outlined\"]:hover",
         QStringLiteral("background: %1;").arg(cssColor(c.hover)));
    // A chosen toggle (a weekday chip) must look chosen: the transparent rule above hides the native look.
    rule("QPushButton[variant=\"outlined\"]:checked",
         QStringLiteral("background: %1; color: %2;").arg(cssColor(c.primary), cssColor(dark ? c.onPrimary : QColor(Qt::white))));

    // Tabs: the label in the body colour on no background, the chosen one in the primary
    // colour over a bar; the native frame of the pane gives way to a hairline.
    rule("QTabWidget::pane", QStringLiteral("border: none; border-top: 1px solid %1; top: -1px;").arg(cssColor(c.divider)));
    rule("QTabWidget::tab-bar", "left: 0;");
    // qproperty- sets a property of the widget itself: with drawBase off, the tab bar does not
    // draw its own line under the tabs.
    rule("QTabBar", "qproperty-drawBase: 0; background: transparent;");
    // The transparent bottom border holds the place of the chosen tab's bar, so picking a tab
    // recolours two pixels and does not shift the label.
    rule("QTabBar::tab",
         QStringLiteral("background: transparent; color: %1; border: none; border-bottom: 2px solid transparent; "
                        "padding: 10px 18px; min-height: 24px; font-size: 15px; font-weight: 600;")
             .arg(cssColor(c.smallBody)));
    rule("QTabBar::tab:hover", QStringLiteral("background: %1; color: %2;").arg(cssColor(c.hover), cssColor(c.body)));
    rule("QTabBar::tab:selected",
         QStringLiteral("color: %1; border-bottom: 2px solid %1;").arg(cssColor(c.primary)));
    rule("QTabBar::tab:disabled", QStringLiteral("color: %1;").arg(cssColor(alpha(c.muted, 0.6))));

    // Check boxes: the kit's rounded box, filled in the primary colour with a check mark when on.
    const QColor tick = dark ? c.onPrimary : QColor(Qt::white);
    rule("QCheckBox", "spacing: 8px;");
    rule("QCheckBox::indicator", QStringLiteral("width: 18px; height: 18px; border: 2px solid %1; border-radius: 5px; background: %2;")
                                     .arg(cssColor(c.inputBorder), cssColor(c.inputFill)));
    rule("QCheckBox::indicator:hover", QStringLiteral("border-color: %1;").arg(cssColor(c.primary)));
    rule("QCheckBox::indicator:focus", QStringLiteral("border-color: %1;").arg(cssColor(c.inputFocusBorder)));
    // A styled indicator no longer gets the native tick, so the checked state has to name an
    // image. %1 stands twice and arg() fills both places, which keeps the box and its border in
    // one colour.
    rule("QCheckBox::indicator:checked", QStringLiteral("background: %1; border-color: %1; image: %2;")
                                             .arg(cssColor(c.primary), checkMarkUrl(tick)));
    rule("QCheckBox::indicator:disabled", QStringLiteral("border-color: %1; background: transparent;").arg(cssColor(c.divider)));
    // The disabled rule above clears the background, so a ticked box needs this heavier selector
    // to stay filled and to show its tick in the muted colour.
    rule("QCheckBox::indicator:checked:disabled", QStringLiteral("background: %1; border-color: %1; image: %2;")
                                                      .arg(cssColor(c.divider), checkMarkUrl(c.muted)));

    // Input fields.
    rule("QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QAbstractSpinBox",
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 7px 10px; "
                        "selection-background-color: %4; selection-color: %5;")
             .arg(cssColor(c.inputFill), cssColor(c.body), cssColor(c.inputBorder), cssColor(c.primary),
                  cssColor(c.onPrimary)));
    rule("QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QComboBox:disabled, QAbstractSpinBox:disabled",
         QStringLiteral("color: %1;").arg(cssColor(c.muted)));
    // The border grows by a pixel and the padding shrinks by one: 1 + 7 and 2 + 6 are both 8 from
    // the top, 1 + 10 and 2 + 9 both 11 from the side, so the text does not jump on focus.
    rule("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QAbstractSpinBox:focus",
         QStringLiteral("border: 2px solid %1; padding: 6px 9px;").arg(cssColor(c.inputFocusBorder)));
    rule("QLineEdit[hasError=\"true\"], QPlainTextEdit[hasError=\"true\"], QComboBox[hasError=\"true\"]",
         QStringLiteral("border: 1px solid %1; padding: 7px 10px;").arg(cssColor(c.error)));
    // An attribute and a state weigh the same, so the plain error rule, coming later, would beat
    // the focus rule and thin the border again. Naming both keeps the thick border in the error
    // colour.
    rule("QLineEdit[hasError=\"true\"]:focus, QPlainTextEdit[hasError=\"true\"]:focus, QComboBox[hasError=\"true\"]:focus",
         QStringLiteral("border: 2px solid %1; padding: 6px 9px;").arg(cssColor(c.error)));
    rule("QComboBox::drop-down", "border: none; width: 28px;");
    // Once the drop-down is styled the platform's arrow is gone, so an icon file is named in its
    // place.
    rule("QComboBox::down-arrow", QStringLiteral("image: %1; width: 18px; height: 18px;").arg(iconUrl("expand_more")));
    // The open list is an item view of its own and does not take the field's look, so its colours
    // are set again, with the softer selected fill instead of the primary colour.
    rule("QComboBox QAbstractItemView",
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; selection-background-color: %4; "
                        "selection-color: %5; outline: none;")
             .arg(cssColor(c.card), cssColor(c.body), cssColor(c.divider), cssColor(c.selectedFill),
                  cssColor(c.selectedText)));

    // The calendar of the date pickers: the theme's card, its heading and the chosen day in the
    // primary colour.
    rule("QCalendarWidget QWidget#qt_calendar_navigationbar", QStringLiteral("background: %1;").arg(cssColor(c.card)));
    rule("QCalendarWidget QToolButton",
         QStringLiteral("color: %1; background: transparent; border: none; border-radius: 6px; padding: 4px 8px; "
                        "font-weight: 600;")
             .arg(cssColor(c.heading)));
    rule("QCalendarWidget QToolButton:hover", QStringLiteral("background: %1;").arg(cssColor(c.hover)));
    rule("QCalendarWidget QMenu", QStringLiteral("background: %1; color: %2;").arg(cssColor(c.card), cssColor(c.body)));
    rule("QCalendarWidget QSpinBox", QStringLiteral("background: %1; color: %2; padding: 2px 6px;").arg(cssColor(c.card), cssColor(c.body)));
    // The days are an item view, and the chosen day is its selection; the selection colours are
    // therefore what marks it.
    rule("QCalendarWidget QAbstractItemView",
         QStringLiteral("background: %1; color: %2; border: none; selection-background-color: %3; selection-color: %4; "
                        "outline: none;")
             .arg(cssColor(c.card), cssColor(c.body), cssColor(c.primary), cssColor(c.onPrimary)));
    rule("QCalendarWidget QAbstractItemView:disabled", QStringLiteral("color: %1;").arg(cssColor(c.muted)));

    // Tables' headers, progress bars and the program's own windows (file dialogs, message
    // boxes) in the theme's colours.
    rule("QHeaderView::section",
         QStringLiteral("background: %1; color: %2; border: none; border-bottom: 1px solid %3; padding: 6px 8px;")
             .arg(cssColor(c.card), cssColor(c.heading), cssColor(c.divider)));
    rule("QProgressBar", QStringLiteral("background: %1; color: %2; border: none; border-radius: 3px; text-align: center;")
                             .arg(cssColor(c.divider), cssColor(c.body)));
    // The same radius as the trough, so the filled part follows its rounded corners.
    rule("QProgressBar::chunk", QStringLiteral("background: %1; border-radius: 3px;").arg(cssColor(c.primary)));
    rule("QFileDialog, QMessageBox, QInputDialog", QStringLiteral("background: %1; color: %2;").arg(cssColor(c.dialog), cssColor(c.body)));
    rule("QFileDialog QAbstractItemView",
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; selection-background-color: %4; selection-color: %5;")
             .arg(cssColor(c.card), cssColor(c.body), cssColor(c.divider), cssColor(c.selectedFill), cssColor(c.selectedText)));

    rule("QMenu", QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 10px; padding: 6px;")
                      .arg(cssColor(c.card), cssColor(c.body), cssColor(c.divider)));
    rule("QMenu::item", "padding: 8px 14px; border-radius: 6px;");
    // Needed because a styled item no longer shows the platform's highlight under the pointer.
    rule("QMenu::item:selected", QStringLiteral("background: %1; color: %2;").arg(cssColor(c.selectedFill), cssColor(c.selectedText)));

    // Pages and frames.
    rule("#splashPage", QStringLiteral("background: %1;").arg(SplashMark::background(dark).name()));
    // Selectors with # go by object name, so renaming a widget in code drops its look without any
    // error.
    rule("#routerOutlet, #shellBody, #routedPage", QStringLiteral("background: %1;").arg(cssColor(c.surface)));
    rule("QLabel#pageTitle", QStringLiteral("color: %1;").arg(cssColor(c.heading)));
    rule("QLabel#pageText", QStringLiteral("color: %1;").arg(cssColor(c.smallBody)));
    rule("QLabel#pageMuted", QStringLiteral("color: %1;").arg(cssColor(c.muted)));
    rule("IconView#pageIcon", QStringLiteral("color: %1;").arg(cssColor(c.accent)));
    // The form of arg() with several arguments takes only strings, so the numeric radius goes in
    // through a call of its own.
    rule("#placeholderCard", QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
                                 .arg(cssColor(c.card), cssColor(c.divider))
                                 .arg(k.radiusMd));
    // Cards of the diagnostics page.
    rule("#crossPlatformTestPage QFrame[variant=\"card\"], #crossPlatformTestPage QPushButton#actionCard",
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px; text-align: left;")
             .arg(cssColor(c.card), cssColor(c.divider))
             .arg(k.radiusMd));
    rule("#crossPlatformTestPage QPushButton#actionCard:hover", QStringLiteral("background: %1;").arg(cssColor(c.hover)));
    rule("IconView#placeholderIcon", QStringLiteral("color: %1;").arg(cssColor(dark ? c.primary : k.coffeeBrown)));

    // Side menu.
    rule("#sideMenu", QStringLiteral("background: %1; border-right: 1px solid %2;").arg(cssColor(c.menu), cssColor(c.divider)));
    rule("#sideMenu[drawer=\"true\"]", "border-right: none;");
    // Equal minimum and maximum heights pin the line to one pixel, whatever room the layout has.
    rule("QFrame#menuDivider", QStringLiteral("background: %1; border: none; min-height: 1px; max-height: 1px;").arg(cssColor(c.divider)));
    rule("QLabel#productName", QStringLiteral("color: %1;").arg(cssColor(c.heading)));
    rule("#productMarkFallback", QStringLiteral("background: %1; border-radius: 10px;").arg(cssColor(c.primary)));
    rule("IconView#productMarkFallbackIcon", QStringLiteral("color: %1;").arg(cssColor(c.onPrimary)));
    rule("#parishTile", QStringLiteral("background: transparent; border-radius: %1px;").arg(k.radiusSm));
    rule("#parishTile:hover", QStringLiteral("background: %1;").arg(cssColor(c.hover)));
    rule("QLabel#parishTileTitle", QStringLiteral("color: %1;").arg(cssColor(c.heading)));
    rule("QLabel#parishTileSubtitle", QStringLiteral("color: %1;").arg(cssColor(c.muted)));
    // The badge's ground is its own text colour at low opacity, so the two stay matched when the
    // accent changes.
    rule("QLabel#parishTileBadge",
         QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 1px 7px;")
             .arg(cssColor(c.accent), cssColor(alpha(c.accent, dark ? 0.18 : 0.10))));
    rule("#parishLogo", QStringLiteral("background: %1; border-radius: 14px;").arg(cssColor(dark ? c.primaryContainer : k.navy)));
    rule("QLabel#parishLogoInitials", QStringLiteral("color: %1;").arg(cssColor(dark ? c.primary : k.parchment)));
    rule("QLabel#sideMenuSectionHeader", QStringLiteral("color: %1;").arg(cssColor(c.muted)));
    rule("#sideMenuItem", "background: transparent; border-radius: 10px;");
    rule("#sideMenuItem:hover", QStringLiteral("background: %1;").arg(cssColor(c.hover)));
    // Follows the hover rule with equal weight, so a selected entry keeps its fill while the
    // pointer is over it.
    rule("#sideMenuItem[selected=\"true\"]", QStringLiteral("background: %1;").arg(cssColor(c.selectedFill)));
    rule("#sideMenuItem QLabel#label", QStringLiteral("color: %1;").arg(cssColor(c.smallBody)));
    rule("#sideMenuItem IconView#icon", QStringLiteral("color: %1;").arg(cssColor(dark ? c.smallBody : k.slate)));
    rule("#sideMenuItem[selected=\"true\"] QLabel#label", QStringLiteral("color: %1;").arg(cssColor(c.selectedText)));
    rule("#sideMenuItem[selected=\"true\"] IconView#icon", QStringLiteral("color: %1;").arg(cssColor(c.selectedText)));
    rule("#sideMenuItem QLabel#hint", QStringLiteral("color: %1;").arg(cssColor(c.muted)));
    // Stands after the selected rules, which weigh the same, so a destructive entry keeps its
    // warning colour even when selected.
    rule("#sideMenuItem[destructive=\"true\"] QLabel#label, #sideMenuItem[destructive=\"true\"] IconView#icon",
         QStringLiteral("color: %1;").arg(cssColor(dark ? c.error : k.burgundy)));

    // Parish switcher chip.
    rule("QPushButton#parishSelector",
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 17px; padding: 0;")
             .arg(cssColor(dark ? alpha(c.primary, 0.08) : k.parchment55), cssColor(c.heading), cssColor(c.divider)));
    // A colour set on the button reaches its own text but not labels placed inside it; without
    // this rule they would take the body colour of the general QLabel rule.
    rule("QPushButton#parishSelector QLabel", QStringLiteral("color: %1; font-size: 13px; font-weight: 600;").arg(cssColor(c.heading)));
    rule("QPushButton#parishSelector IconView", QStringLiteral("color: %1;").arg(cssColor(c.muted)));
    rule("QPushButton#parishSelector:hover", QStringLiteral("background: %1;").arg(cssColor(dark ? alpha(c.primary, 0.14) : k.parchment)));

    // Narrow layout: bottom bar and the menu button.
    rule("#bottomBar", QStringLiteral("background: %1; border-top: 1px solid %2;").arg(cssColor(c.menu), cssColor(c.divider)));
    rule("#bottomBarItem", "background: transparent; border: none;");
    rule("#bottomBarItem QLabel#label", QStringLiteral("color: %1;").arg(cssColor(c.muted)));
    rule("#bottomBarItem IconView#icon", QStringLiteral("color: %1;").arg(cssColor(c.muted)));
    // The pill is there at rest without a fill, so selecting an item colours it and does not
    // change the layout.
    rule("#bottomBarItem #indicator", "background: transparent; border-radius: 14px;");
    rule("#bottomBarItem[selected=\"true\"] #indicator", QStringLiteral("background: %1;").arg(cssColor(c.selectedFill)));
    rule("#bottomBarItem[selected=\"true\"] QLabel#label", QStringLiteral("color: %1;").arg(cssColor(c.selectedText)));
    rule("#bottomBarItem[selected=\"true\"] IconView#icon", QStringLiteral("color: %1;").arg(cssColor(c.selectedText)));
    rule("QToolButton#menuButton",
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 22px;").arg(cssColor(c.card), cssColor(c.divider)));
    rule("QToolButton#menuButton IconView", QStringLiteral("color: %1;").arg(cssColor(c.heading)));
    rule("#shellPages", QStringLiteral("background: %1;").arg(cssColor(c.surface)));
    rule("#drawerScrim", "background: rgba(0, 0, 0, 0.32);");

    // Parish id chip.
    rule("QLabel#parishIdChip",
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 14px; padding: 4px 12px;")
             .arg(cssColor(dark ? alpha(c.primary, 0.08) : k.parchment55), cssColor(c.heading), cssColor(c.divider)));
    // Only a chip whose copyable property is true answers the pointer, so one that cannot be
    // copied gives no false hint.
    rule("QLabel#parishIdChip[copyable=\"true\"]:hover", QStringLiteral("background: %1;").arg(cssColor(dark ? alpha(c.primary, 0.16) : k.parchment)));

    // Frosted panel.
    rule("#glassContainer", QStringLiteral("border: 1px solid %1;").arg(cssColor(alpha(c.onSurface, 0.10))));

    // Snack bar.
    rule("#snackBar",
         QStringLiteral("background: %1; border: 1px solid rgba(255, 255, 255, 0.18); border-radius: 14px;").arg(snackBackground));
    // Plain white in both themes, because the bar's background is the same dark colour in both.
    rule("#snackBar QLabel#message", "color: white; font-size: 13px;");

    // Form state views.
    rule("QLabel#fieldLabel", QStringLiteral("color: %1;").arg(cssColor(c.heading)));
    rule("QLabel#fieldError, QLabel#validatorError", QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(c.error)));
    rule("QLabel#missingNote", QStringLiteral("color: %1; font-size: 12px; font-style: italic;").arg(cssColor(c.muted)));
    rule("#formErrorBox", QStringLiteral("background: %1; border: 1px solid %2; border-radius: 10px;")
                              .arg(cssColor(c.errorContainer), cssColor(c.error)));
    // The descendant selector outweighs the general QLabel rule, so the message takes the colour
    // made for this background instead of the body colour.
    rule("#formErrorBox QLabel", QStringLiteral("color: %1;").arg(cssColor(c.onErrorContainer)));
    rule("#formErrorBox IconView", QStringLiteral("color: %1;").arg(cssColor(c.error)));
    rule("#formSuccessBox", QStringLiteral("background: %1; border: 1px solid %2; border-radius: 10px;")
                                .arg(cssColor(c.primaryContainer), cssColor(c.primary)));
    rule("#formSuccessBox QLabel", QStringLiteral("color: %1;").arg(cssColor(c.onPrimaryContainer)));
    rule("#formSuccessBox IconView", QStringLiteral("color: %1;").arg(cssColor(c.primary)));
    rule("#formSuccessBox QToolButton", "background: transparent; border: none; border-radius: 14px;");
    rule("#formLoadingVeil", "background: rgba(0, 0, 0, 0.30);");
    rule("#formLoadingVeil QLabel", "color: white; font-size: 16px;");
    return s;
}

// The mark and the tokens go on first, so code that asks themeOf while the widgets restyle already
// sees the new theme. The style sheet comes last because setting it restyles the whole tree below
// root.
void installTheme(QWidget *root, const SorviaTheme &theme)
{
    root->setProperty(darkProperty, theme.dark);
    installTokens(root, theme.tokens);
    root->setPalette(theme.palette());
    root->setFont(themeFont(14));
    root->setStyleSheet(theme.styleSheet());
}

namespace {
// Has three states: dark, light, and not chosen yet, which themeOf treats as light.
std::optional<bool> programDark;
} // namespace

void setProgramTheme(std::optional<bool> dark) { programDark = dark; }

void installProgramTheme(QWidget *window, bool dark)
{
    const SorviaTheme theme = dark ? darkTheme() : lightTheme();
    // Recorded before anything is restyled, so a widget built meanwhile without a themed parent
    // gets the same theme.
    setProgramTheme(dark);
    // Set on the application as well as on the window, so that windows outside this one's tree
    // start from the theme's colours too.
    QApplication::setPalette(theme.palette());
    installTheme(window, theme);
    widget_kit::keepPopupsInsideWindows();
}

// The nearest mark wins, beginning with the widget itself, so a part with its own theme can sit
// inside a window with another. A null context skips the loop and gets the program's theme.
SorviaTheme themeOf(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const QVariant v = w->property(darkProperty);
        if (v.isValid())
            return v.toBool() ? darkTheme() : lightTheme();
    }
    // Pages, steps and dialog contents are built before they are placed: they take the
    // program's theme, not a light one that would clash with the dark view around them.
    return programDark.value_or(false) ? darkTheme() : lightTheme();
}

void inheritTheme(QWidget *window, const QWidget *context)
{
    if (!context)
        return;
    // parentWidget() also leads from a dialog to the window that owns it. If any widget on that
    // way is marked, its style sheet already reaches this window, and installing a second one
    // would override a theme set on purpose.
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (w->property(darkProperty).isValid())
            return;
    installTheme(window, themeOf(context));
}

// A QWidget subclass does not get its style sheet background drawn by itself; drawing PE_Widget
// does it. Call this from the widget's own paintEvent, since the painter opens on the widget.
void paintStyledBackground(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter p(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &p, widget);
}

// Qt matches property selectors such as [selected="true"] when a widget is polished, so setting
// the property alone leaves the old look. Call this after the change.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    // The search covers all descendants, because rules such as #sideMenuItem[selected="true"]
    // QLabel#label style a child by a property of its ancestor.
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
    widget->update();
}
