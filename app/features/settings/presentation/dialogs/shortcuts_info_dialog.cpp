/*
 * Shows a sheet of keyboard shortcuts and gestures, grouped in sections, with buttons to close and
 * to print it. A fixed table supplies the content; small helpers turn each section into a framed
 * box and each key into a cap, and the constructor stacks them in a scroll area between a header
 * and the buttons. The table is display text only: nothing here binds a key, so it has to be kept
 * in step with the handlers by hand. Closing goes through the modal host around the widget.
 */
#include "features/settings/presentation/dialogs/shortcuts_info_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/settings/presentation/settings_feedback.h"
#include "features/settings/presentation/widgets/settings_widgets.h"
#include "kit/l10n/settings_localizations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Section accents are fixed RGB values and stay the same in every theme, unlike the other colours
// here, which come from the theme.
const QColor blueAccent(0x1E, 0x88, 0xE5);
const QColor deepPurple(0x5E, 0x35, 0xB1);
const QColor amber(0xFF, 0xB3, 0x00);
const QColor teal(0x00, 0x89, 0x7B);

// Draws one key as a bordered label. A combination such as Ctrl + P is two caps side by side, with
// no plus sign between them.
QWidget *keyCap(const QString &key, const SorviaTheme &theme)
{
    auto *cap = new QLabel(key);
    cap->setObjectName(QStringLiteral("shortcutKey"));
    cap->setStyleSheet(QStringLiteral("QLabel { font-family: 'DejaVu Sans Mono', monospace; font-weight: 700; "
                                      "font-size: 11.5px; color: %1; background: %2; border: 1px solid %3; "
                                      "border-radius: 6px; padding: 3px 7px; }")
                           .arg(cssColor(theme.colors.onSurface), cssColor(theme.colors.surface),
                                cssColor(theme.colors.divider)));
    return cap;
}

// Turns one section into a frame: an icon and title on top, then one row per item with its caps on
// the left and the description on the right.
QWidget *sectionBox(const ShortcutsInfoDialog::Section &section, const SorviaTheme &theme)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("shortcutSection"));
    // The selector limits the border and background to this frame. QLabel derives from QFrame, so
    // a rule for plain QFrame would also draw a box around every label inside.
    box->setStyleSheet(QStringLiteral("QFrame#shortcutSection { background: %1; border: 1px solid %2; border-radius: 14px; }")
                           .arg(cssColor(widget_kit::withAlpha(theme.colors.hover, 0.3)),
                                cssColor(widget_kit::withAlpha(theme.colors.divider, 0.5))));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *icon = new IconView(section.icon, 18);
    // name() gives the colour as #rrggbb, without alpha, which is enough because the accents are
    // opaque.
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(section.accent.name()));
    header->addWidget(icon);
    auto *title = new QLabel(section.title);
    title->setObjectName(QStringLiteral("shortcutSectionTitle"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 700; letter-spacing: 0.1px; "
                                        "background: transparent; border: none;")
                             .arg(cssColor(theme.colors.heading)));
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addSpacing(10);
    for (const ShortcutsInfoDialog::Item &item : section.items) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        auto *keys = new QHBoxLayout;
        keys->setSpacing(4);
        for (const QString &key : item.keys)
            keys->addWidget(keyCap(key, theme));
        line->addLayout(keys);
        auto *description = new QLabel(item.description);
        description->setObjectName(QStringLiteral("shortcutDescription"));
        description->setWordWrap(true);
        description->setStyleSheet(QStringLiteral("color: %1; font-size: 13.5px; background: transparent; border: none;")
                                       .arg(cssColor(theme.colors.muted)));
        // The caps keep their natural width and the description takes the rest of the row,
        // wrapping when it is too long. Descriptions therefore start further right after Ctrl +
        // Shift + K than after Esc.
        line->addWidget(description, 1);
        column->addLayout(line);
    }
    return box;
}

} // namespace

// Returns the table by reference. Sections, items and keys appear on screen in the order they are
// written here.
const QList<ShortcutsInfoDialog::Section> &ShortcutsInfoDialog::sections()
{
    // Converts with fromUtf8 because some entries are not ASCII, such as the arrows and
    // "Udostępnij".
    auto k = [](std::initializer_list<const char *> keys) {
        QStringList out;
        for (const char *key : keys)
            out << QString::fromUtf8(key);
        return out;
    };
    // A local static: built at the first call, then shared by all later ones, so the returned
    // reference stays valid until the program ends.
    static const QList<Section> all{
        {QStringLiteral("Podgląd wydruku"), blueAccent, QStringLiteral("print"),
         {{k({"Ctrl", "P"}), QStringLiteral("Drukuj dokument bezpośrednio z podglądu")},
          {k({"Ctrl", "S"}), QStringLiteral("Pobierz i zapisz plik PDF na dysku")},
          {k({"Udostępnij"}), QStringLiteral("Natywny arkusz udostępniania (WhatsApp, Gmail, AirDrop, Dysk)")},
          {k({"Esc"}), QStringLiteral("Zamknij podgląd i wróć do listy dokumentów")}}},
        {QStringLiteral("Ekran zakrystii"), deepPurple, QStringLiteral("calendar_month"),
         {{k({"Swipe →"}), QStringLiteral("Szybkie oznaczenie stypendium jako opłacone / nieopłacone")},
          {k({"Swipe ←"}), QStringLiteral("Szybkie usuwanie intencji z natychmiastowym cofaniem (Undo)")},
          {k({"Ctrl", "I"}), QStringLiteral("Nowa intencja mszalna (przez Paletę Komend)")},
          {k({"Ctrl", "G"}), QStringLiteral("Harmonogram 30 mszy gregoriańskich")},
          {k({"Ctrl", "Shift", "K"}), QStringLiteral("Włącz Ekran Zakrystii (Tryb Kiosku pełnoekranowy)")}}},
        {QStringLiteral("Nawigacja"), amber, QStringLiteral("bolt"),
         {{k({"Ctrl", "K"}), QStringLiteral("Otwórz Paletę Komend z dowolnego miejsca w aplikacji")},
          {k({"Esc"}), QStringLiteral("Zamknij aktywne okno dialogowe lub paletę komend")},
          {k({"↓", "↑"}), QStringLiteral("Nawigacja po wynikach wyszukiwania i listach")},
          {k({"Enter"}), QStringLiteral("Wybierz podświetloną opcję lub akcję")}}},
        {QStringLiteral("Formularze"), teal, QStringLiteral("edit"),
         {{k({"Tab"}), QStringLiteral("Przejdź do następnego pola formularza")},
          {k({"Shift", "Tab"}), QStringLiteral("Wróć do poprzedniego pola formularza")},
          {k({"Ctrl", "S"}), QStringLiteral("Zapisz aktywny formularz / akt w księdze")},
          {k({"Ctrl", "Z"}), QStringLiteral("Cofnij ostatnią zmianę w formularzu (Undo)")},
          {k({"Ctrl", "Y"}), QStringLiteral("Ponów cofniętą zmianę (Redo)")}}},
        {QStringLiteral("Cyfryzacja ksiąg"), deepPurple, QStringLiteral("document_scanner"),
         {{k({"Ctrl", "O"}), QStringLiteral("Otwórz skaner ksiąg metrykalnych")},
          {k({"Ctrl", "E"}), QStringLiteral("Eksportuj aktywną księgę do pliku Excel / CSV")},
          {k({"Ctrl", "F"}), QStringLiteral("Wyszukaj w aktywnej księdze lub kartotece")}}},
    };
    return all;
}

// The result is the padding inside the dialog, but the constructor also compares it with 16 to
// recognise a mobile screen. Changing that number here means changing it there too.
int ShortcutsInfoDialog::insetFor(int screenWidth) { return isMobile(qreal(screenWidth)) ? 16 : 24; }

ShortcutsInfoDialog::ShortcutsInfoDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("shortcutsInfoDialog"));
    const SettingsLocalizations &t = SettingsLocalizations::of(parent);
    // A copy, taken from the parent. The style sheets built below keep these colours; only
    // paintEvent() looks the theme up again.
    const SorviaTheme theme = themeOf(parent);
    const int inset = insetFor(int(screenWidth(parent)));
    setMaximumSize(720, 780);
    // Leaves a gap on both sides of the screen: 12 on mobile, 24 otherwise. A mobile screen 360
    // wide gives 360 - 24 = 336; a wider one of 1280 gives 1232, cut to 720. The cap keeps the
    // minimum from exceeding the maximum width set above.
    setMinimumWidth(std::min(720, int(screenWidth(parent)) - 2 * (inset == 16 ? 12 : 24)));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *iconTile = new QFrame;
    // A style without a selector also reaches child widgets, which is why the icon inside sets its
    // own background to transparent; otherwise the tint would be painted twice.
    iconTile->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                                .arg(cssColor(widget_kit::withAlpha(theme.colors.primary, 0.12))));
    auto *tileLayout = new QVBoxLayout(iconTile);
    tileLayout->setContentsMargins(10, 10, 10, 10);
    auto *keyboard = new IconView(QStringLiteral("keyboard"), 26);
    keyboard->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(theme.colors.primary)));
    tileLayout->addWidget(keyboard);
    header->addWidget(iconTile);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(t.shortcutsDialogTitle);
    title->setObjectName(QStringLiteral("shortcutsDialogTitle"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 700; letter-spacing: -0.2px;")
                             .arg(cssColor(theme.colors.heading)));
    auto *subtitle = new QLabel(settings_pl::shortcutsDialogSubtitle);
    subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(theme.colors.muted)));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *closeIcon = new QToolButton;
    closeIcon->setObjectName(QStringLiteral("shortcutsDialogCloseIcon"));
    closeIcon->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.onSurface, 20)));
    closeIcon->setToolTip(t.close);
    closeIcon->setAutoRaise(true);
    header->addWidget(closeIcon, 0, Qt::AlignTop);
    column->addLayout(header);

    // Captures the theme by reference, which holds because the lambda is used only within this
    // constructor.
    auto divider = [&theme] {
        auto *line = new QFrame;
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(theme.colors.divider)));
        return line;
    };
    column->addWidget(divider());
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    // The 4 pixels on the right keep the boxes clear of the scroll area's edge.
    listLayout->setContentsMargins(0, 0, 4, 0);
    listLayout->setSpacing(14);
    for (const Section &section : sections())
        listLayout->addWidget(sectionBox(section, theme));
    auto *scroll = widget_kit::transparentScrollArea(list);
    widget_kit::fitScrollToContent(scroll, 560);
    // Only the list sits in the scroll area and takes the spare height, so the header and the
    // buttons stay in view while it scrolls.
    column->addWidget(scroll, 1);
    column->addWidget(divider());

    auto *actions = new QHBoxLayout;
    auto *close = settings_widgets::button(t.close, QStringLiteral("outlined"), QStringLiteral("arrow_back"),
                                           QStringLiteral("shortcutsDialogClose"));
    m_print = settings_widgets::button(t.printCheatSheet, QStringLiteral("filled"), QStringLiteral("print"),
                                       QStringLiteral("shortcutsDialogPrint"));
    actions->addWidget(close);
    actions->addStretch(1);
    actions->addWidget(m_print);
    column->addLayout(actions);

    // Both the cross and the button end the dialog through its host. When the widget is not inside
    // one, as when it is placed directly in a window, a click does nothing.
    auto closeDialog = [this] {
        if (auto *host = ModalDialogHost::of(this))
            host->dismiss();
    };
    connect(closeIcon, &QToolButton::clicked, this, closeDialog);
    connect(close, &QPushButton::clicked, this, closeDialog);
    connect(m_print, &QPushButton::clicked, this, [this] { printSheet(); });
}

// Hands the printing over and returns its future; the print button ignores it, while other callers
// can wait for it.
QFuture<void> ShortcutsInfoDialog::printSheet() { return settings_feedback::printShortcutsSheet(m_container, this); }

// Paints the rounded background itself, as a plain QWidget subclass does not draw one from a style
// sheet without extra code. The corners outside the 20 pixel radius are left unpainted, and
// antialiasing smooths their curve.
void ShortcutsInfoDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(themeOf(this).colors.surface);
    p.drawRoundedRect(QRectF(rect()), 20, 20);
}

// The context acts as the widget's parent, as its source of theme, language and screen width, and
// as the place to open over. The future completes when the modal ends and carries no result.
QFuture<void> showShortcutsInfoDialog(ProviderContainer &container, QWidget *context)
{
    return showModal(context, new ShortcutsInfoDialog(container, context)).then([](const std::any &) {});
}
