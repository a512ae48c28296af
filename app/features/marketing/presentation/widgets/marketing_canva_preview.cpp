/*
 * Shows the hub's active draft as the e-mail a parishioner would get, and lets the user edit, copy
 * and send it. Two methods keep the picture current: applyLook() sets colours, fonts and widths
 * from the chosen theme and view mode, while refresh() fills in texts and states from the hub.
 * Edits stay in the two fields until editing is ended, and only then reach the draft. Sending goes
 * from handleSend(), which asks for confirmation, to sendConfirmed(), which waits for the hub's
 * result and reports it.
 */
#include "features/marketing/presentation/widgets/marketing_canva_preview.h"

#include "base/platform/clipboard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/readable_color.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/widget_kit.h"
#include "base/utils/product_info.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/tap_scale.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"
#include "features/marketing/presentation/widgets/marketing_ui.h"

#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace marketing {

// Looks up a theme's names and its primary, secondary and accent colours. The theme's number is
// the index, so the rows must stand in the order of the enum, and a new theme needs its row at the
// matching place. The table is static, which lets callers keep the reference.
const LiturgicalThemeInfo &themeInfo(LiturgicalTheme theme)
{
    static const LiturgicalThemeInfo themes[] = {
        {"Klasyczny Sorvia", "Granat / Złoto", QColor(0xFF102C57), QColor(0xFF1A365D), QColor(0xFFD4AF37)},
        {"Maryjny", "Błękit", QColor(0xFF1A365D), QColor(0xFF2B6CB0), QColor(0xFF63B3ED)},
        {"Adwent / Wielki Post", "Fiolet", QColor(0xFF44337A), QColor(0xFF553C9A), QColor(0xFFD6BCFA)},
        {"Okres Zwykły", "Zieleń", QColor(0xFF22543D), QColor(0xFF276749), QColor(0xFF9AE6B4)},
        {"Uroczysty / Męczeński", "Czerwień", QColor(0xFF742A2A), QColor(0xFF9B2C2C), QColor(0xFFFEB2B2)},
    };
    return themes[int(theme)];
}

// Works like themeInfo(): the rows follow the enum's order. Each gives the label, the icon, the
// card's greatest width in pixels and whether the compact fonts and margins apply, which is so for
// the phone alone.
const CanvaViewModeInfo &viewModeInfo(CanvaViewMode mode)
{
    static const CanvaViewModeInfo modes[] = {
        {"Komputer", "dns", 560, false},
        {"Smartfon", "phone", 340, true},
        {"Druk A4", "description", 640, false},
    };
    return modes[int(mode)];
}

// Builds the snippet a parish pastes into its website. The text has a single place marker, which
// receives the host name.
QString marketingEmbedCode(const QString &webAddress)
{
    // QUrl finds no host in an address written without a scheme, as it reads the whole as a path.
    // In that case the text is used as given; otherwise the scheme, port and path are dropped,
    // since the snippet adds its own.
    const QString host = QUrl(webAddress).host().isEmpty() ? webAddress : QUrl(webAddress).host();
    return QStringLiteral("<!-- Sorvia Biuletyn i Zbiórka Parafialna Widget -->\n"
                          "<div id=\"sorvia-parish-connect-root\" data-parish=\"parish-main\"></div>\n"
                          "<script src=\"https://%1/embed/widget.js\" async></script>\n"
                          "<!-- WordPress Shortcode: [sorvia_newsletter title=\"Biuletyn Parafialny\"] -->")
        .arg(host);
}

namespace {

// Takes today's date at each call, so the preview shows the day of its last refresh and not the
// day the draft was written.
QString issueLine() { return QStringLiteral("Wydanie: ") + plainDate(QDate::currentDate()) + QStringLiteral(" r."); }

// Makes a flat button that carries only an icon. The tooltip therefore doubles as the accessible
// name, without which a screen reader would have nothing to read out. The button gets its parent
// from the layout it is put into.
QToolButton *toolIcon(const QString &icon, const QString &tooltip, const QString &name)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setIcon(QIcon(sorviaIcon(icon, QColor(0xFF475569), 18, 2.0)));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// Builds every widget once, mostly with empty texts, then lets applyLook() and refresh() dress and
// fill them. Both reach for nearly all the members, so they must run after the last widget is
// made.
MarketingCanvaPreview::MarketingCanvaPreview(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container), m_hub(marketingHubProvider(container))
{
    setObjectName(QStringLiteral("marketingPreview"));
    const SorviaTheme theme = themeOf(this);
    setStyleSheet(QStringLiteral("#marketingPreview { background: %1; border: 1px solid %2; border-radius: 18px; }")
                      .arg(cssColor(theme.colors.card), cssColor(theme.colors.divider)));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Toolbar: its tools wrap onto a second line when the preview is narrow; the send button stays at
    // the end, never behind a sideways scroll.
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("previewBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#previewBar { background: %1; border-bottom: 1px solid %2; }")
                           .arg(cssColor(theme.colors.inputFill), cssColor(theme.colors.divider)));
    auto *barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(12, 8, 12, 8);
    barLine->setSpacing(8);
    auto *tools = new WrapRow(8, 6, Qt::AlignLeft);
    barLine->addWidget(tools, 1);
    m_eye = new QFrame;
    m_eye->setObjectName(QStringLiteral("previewEye"));
    m_eye->setFixedSize(28, 28);
    tools->addWidget(m_eye);
    tools->addWidget(ui::plain(QStringLiteral("Podgląd i wysyłka"), 14, QFont::Bold, {}, false));
    // applyLook() marks the active button by its position in m_modeButtons, so this order must
    // match the enum's.
    for (CanvaViewMode mode : {CanvaViewMode::desktop, CanvaViewMode::mobile, CanvaViewMode::printA4}) {
        auto *b = new QPushButton;
        b->setObjectName(QStringLiteral("viewModeButton"));
        b->setToolTip(viewModeInfo(mode).label);
        b->setIcon(QIcon(sorviaIcon(viewModeInfo(mode).icon, QColor(0xFF475569), 18, 2.0)));
        b->setFixedSize(30, 28);
        connect(b, &QPushButton::clicked, this, [this, mode] { setViewMode(mode); });
        tools->addWidget(b);
        m_modeButtons << b;
    }
    m_themeSelector = new QToolButton;
    m_themeSelector->setObjectName(QStringLiteral("themeSelector"));
    m_themeSelector->setToolTip(QStringLiteral("Szata i kolor liturgiczny"));
    m_themeSelector->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_themeSelector);
    // The same holds for the menu: applyLook() ticks the entry whose position equals the theme's
    // number.
    for (LiturgicalTheme t : {LiturgicalTheme::classic, LiturgicalTheme::marian, LiturgicalTheme::lent,
                              LiturgicalTheme::ordinary, LiturgicalTheme::pentecost}) {
        QPixmap dot(12, 12);
        dot.fill(themeInfo(t).primaryColor);
        QAction *a = menu->addAction(QIcon(dot), themeInfo(t).displayName);
        // A checkable entry flips its own tick when chosen, so picking the current theme again
        // would untick it. The handler leads to applyLook(), which sets all the ticks anew and so
        // keeps exactly one.
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, t] { setSelectedTheme(t); });
    }
    m_themeSelector->setMenu(menu);
    tools->addWidget(m_themeSelector);
    m_edit = new QPushButton;
    m_edit->setObjectName(QStringLiteral("editToggle"));
    connect(m_edit, &QPushButton::clicked, this, &MarketingCanvaPreview::toggleEditing);
    tools->addWidget(new TapScale(m_edit, {}, 0.97));
    QToolButton *print = toolIcon(QStringLiteral("print"), QStringLiteral("Drukuj na tablicę ogłoszeń (A4)"), QStringLiteral("printNotice"));
    connect(print, &QToolButton::clicked, this, &MarketingCanvaPreview::showPrintNoticeDialog);
    tools->addWidget(print);
    QToolButton *copy = toolIcon(QStringLiteral("content_copy"), QStringLiteral("Kopiuj ogłoszenia na ambonę"), QStringLiteral("copyPulpit"));
    connect(copy, &QToolButton::clicked, this, &MarketingCanvaPreview::copyPulpitText);
    tools->addWidget(copy);
    QToolButton *code = toolIcon(QStringLiteral("integration_instructions"), QStringLiteral("Kod widgetu na stronę WWW"), QStringLiteral("embedCode"));
    connect(code, &QToolButton::clicked, this, &MarketingCanvaPreview::showEmbedCodeModal);
    tools->addWidget(code);
    m_send = new QPushButton;
    m_send->setObjectName(QStringLiteral("previewSend"));
    m_send->setCursor(Qt::PointingHandCursor);
    connect(m_send, &QPushButton::clicked, this, &MarketingCanvaPreview::handleSend);
    barLine->addWidget(new TapScale(m_send, {}, 0.97), 0, Qt::AlignTop);
    v->addWidget(bar);

    // The e-mail card.
    auto *page = new QWidget;
    auto *pv = new QVBoxLayout(page);
    pv->setContentsMargins(16, 16, 16, 16);
    m_card = new QFrame;
    m_card->setObjectName(QStringLiteral("emailCard"));
    m_card->setStyleSheet(QStringLiteral("#emailCard { background: white; border: 1px solid #E2E8F0; border-radius: 16px; }"));
    // The card is centred and kept at the top, and the stretch below it takes up the remaining
    // height of a tall window.
    pv->addWidget(m_card, 0, Qt::AlignHCenter | Qt::AlignTop);
    pv->addStretch();
    auto *cv = new QVBoxLayout(m_card);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);

    m_banner = new QFrame;
    m_banner->setObjectName(QStringLiteral("emailBanner"));
    auto *bv = new QVBoxLayout(m_banner);
    bv->setContentsMargins(24, 20, 24, 20);
    auto *nameRow = new QHBoxLayout;
    nameRow->addStretch();
    auto *churchIcon = new QLabel;
    churchIcon->setObjectName(QStringLiteral("bannerIcon"));
    churchIcon->setFixedSize(34, 34);
    churchIcon->setAlignment(Qt::AlignCenter);
    nameRow->addWidget(churchIcon);
    m_parishName = ui::plain({}, 15, QFont::ExtraBold, Qt::white, false);
    m_parishName->setObjectName(QStringLiteral("bannerParishName"));
    nameRow->addWidget(m_parishName);
    nameRow->addStretch();
    bv->addLayout(nameRow);
    m_city = ui::plain({}, 12, QFont::Normal, QColor(255, 255, 255, 217), false);
    m_city->setObjectName(QStringLiteral("bannerCity"));
    m_city->setAlignment(Qt::AlignCenter);
    bv->addWidget(m_city);
    cv->addWidget(m_banner);

    auto *main = new QWidget;
    auto *mv = new QVBoxLayout(main);
    mv->setContentsMargins(24, 18, 24, 18);
    mv->setSpacing(10);
    // Subject and body each exist twice, as a label for reading and as a field for editing.
    // refresh() shows one of each pair, depending on whether editing is on.
    m_subject = ui::plain({}, 18, QFont::ExtraBold, QColor(0xFF0F172A));
    m_subject->setObjectName(QStringLiteral("previewSubject"));
    mv->addWidget(m_subject);
    m_subjectField = new QLineEdit;
    m_subjectField->setObjectName(QStringLiteral("previewSubjectField"));
    m_subjectField->setPlaceholderText(QStringLiteral("Temat wiadomości e-mail"));
    m_subjectField->setAccessibleName(QStringLiteral("Temat wiadomości e-mail"));
    mv->addWidget(m_subjectField);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(ui::icon(QStringLiteral("calendar_today"), 14, QColor(0xFF64748B)));
    m_date = ui::plain({}, 11, QFont::Normal, QColor(0xFF64748B), false);
    m_date->setObjectName(QStringLiteral("previewDate"));
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    m_typeBadge = ui::plain({}, 10, QFont::DemiBold, QColor(0xFF475569), false);
    m_typeBadge->setObjectName(QStringLiteral("previewTypeBadge"));
    m_typeBadge->setStyleSheet(QStringLiteral("color: #475569; background: #F1F5F9; border-radius: 6px; padding: 2px 6px;"));
    dateRow->addWidget(m_typeBadge);
    mv->addLayout(dateRow);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
    mv->addWidget(rule);
    m_body = ui::plain({}, 15, QFont::Normal, QColor(0xFF1E293B));
    m_body->setObjectName(QStringLiteral("previewBody"));
    mv->addWidget(m_body);
    m_contentField = new QPlainTextEdit;
    m_contentField->setObjectName(QStringLiteral("previewContentField"));
    m_contentField->setPlaceholderText(QStringLiteral("Treść wiadomości"));
    m_contentField->setAccessibleName(QStringLiteral("Treść wiadomości"));
    // Room for eight lines of text and 16 pixels for the frame and margins: with a line spacing of
    // 18 pixels the height is 160. Longer text scrolls inside the field.
    m_contentField->setFixedHeight(m_contentField->fontMetrics().lineSpacing() * 8 + 16);
    mv->addWidget(m_contentField);

    m_goalBox = new QFrame;
    m_goalBox->setObjectName(QStringLiteral("previewGoalBox"));
    m_goalBox->setStyleSheet(QStringLiteral("#previewGoalBox { background: #FAF5FF; border: 1px solid #E9D8FD; border-radius: 14px; }"));
    auto *gv = new QVBoxLayout(m_goalBox);
    gv->setContentsMargins(20, 14, 20, 14);
    auto *gt = new QHBoxLayout;
    gt->addWidget(ui::icon(QStringLiteral("handshake"), 18, ui::violet()));
    m_goalTitle = ui::plain({}, 14, QFont::Bold, QColor(0xFF553C9A));
    m_goalTitle->setObjectName(QStringLiteral("previewGoalTitle"));
    gt->addWidget(m_goalTitle, 1);
    gv->addLayout(gt);
    auto *amounts = new QHBoxLayout;
    m_collected = ui::plain({}, 13, QFont::Bold, QColor(0xFF2D3748), false);
    m_collected->setObjectName(QStringLiteral("previewCollected"));
    m_goal = ui::plain({}, 13, QFont::Bold, QColor(0xFF718096), false);
    m_goal->setObjectName(QStringLiteral("previewGoal"));
    amounts->addWidget(m_collected);
    amounts->addStretch();
    amounts->addWidget(m_goal);
    gv->addLayout(amounts);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("previewGoalBar"));
    // Counted in thousandths, like the goal bar of the campaigns tab. refresh() turns the fraction
    // into this scale.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: #E2E8F0; border: none; border-radius: 4px; }"
                                        "QProgressBar::chunk { background: #6B46C1; border-radius: 4px; }"));
    gv->addWidget(m_bar);
    auto *offers = new QHBoxLayout;
    struct Offer {
        QString label;
        // Empty for the button that names no sum; the dialog then proposes an amount of its own.
        std::optional<int> amount;
        bool filled;
    };
    for (const Offer &o : {Offer{"Ofiara 20 zł", 20, false}, Offer{"Ofiara 50 zł", 50, false}, Offer{"BLIK / Online", std::nullopt, true}}) {
        QPushButton *b = ui::button(o.label, {}, o.filled, ui::violet());
        b->setObjectName(QStringLiteral("offeringButton"));
        // Copied out of the loop's entry, because the list it belongs to is gone when the loop
        // ends, long before a click.
        const std::optional<int> amount = o.amount;
        connect(b, &QPushButton::clicked, this, [this, amount] { showOfferingPreviewDialog(amount); });
        offers->addWidget(b, 1);
    }
    gv->addLayout(offers);
    m_account = ui::plain({}, 11, QFont::Normal, QColor(0xFF718096), false);
    m_account->setObjectName(QStringLiteral("previewAccount"));
    m_account->setFont(QFont(QStringLiteral("monospace"), 9));
    m_account->setAlignment(Qt::AlignCenter);
    gv->addWidget(m_account);
    mv->addSpacing(8);
    mv->addWidget(m_goalBox);
    cv->addWidget(main);

    auto *footer = new QFrame;
    footer->setObjectName(QStringLiteral("emailFooter"));
    // The lower corners repeat the card's radius of 16, since a square footer would paint over the
    // card's rounded ones. The banner does the same at the top.
    footer->setStyleSheet(QStringLiteral("#emailFooter { background: #F8FAFC; border-top: 1px solid #E2E8F0; border-bottom-left-radius: 16px; border-bottom-right-radius: 16px; }"));
    auto *fv = new QVBoxLayout(footer);
    fv->setContentsMargins(20, 14, 20, 14);
    m_footer = ui::plain({}, 11, QFont::Normal, QColor(0xFF718096));
    m_footer->setObjectName(QStringLiteral("previewFooter"));
    // The label gives its font for reading only, so a copy is changed and set back. This keeps the
    // size and weight chosen above and adds just the slant.
    QFont footerFont = m_footer->font();
    footerFont.setItalic(true);
    m_footer->setFont(footerFont);
    m_footer->setAlignment(Qt::AlignCenter);
    fv->addWidget(m_footer);
    QLabel *consent = ui::plain(QStringLiteral("Otrzymujesz tę wiadomość, ponieważ wyraziłeś zgodę na biuletyn parafialny."), 10,
                                QFont::Normal, QColor(0xFFA0AEC0));
    consent->setAlignment(Qt::AlignCenter);
    fv->addWidget(consent);
    auto *unsubscribe = new QPushButton(QStringLiteral("Wypisz się z newslettera (Rezygnacja)"));
    unsubscribe->setObjectName(QStringLiteral("previewUnsubscribe"));
    unsubscribe->setFlat(true);
    unsubscribe->setCursor(Qt::PointingHandCursor);
    unsubscribe->setStyleSheet(QStringLiteral("QPushButton { color: #2563EB; text-decoration: underline; border: none; background: transparent; font-size: 11px; }"));
    // Part of the preview: it shows a message and leaves the list of subscribers as it is.
    connect(unsubscribe, &QPushButton::clicked, this, [this] {
        ui::notify(m_container, this, QStringLiteral("Podgląd aktywnego linku rezygnacji (unsubscribe)."));
    });
    fv->addWidget(unsubscribe, 0, Qt::AlignHCenter);
    cv->addWidget(footer);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("previewScroll"));
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    v->addWidget(scroll, 1);

    m_subjectField->setText(m_hub.state().activeDraft.subject);
    m_contentField->setPlainText(m_hub.state().activeDraft.content);
    connect(&m_hub, &MarketingHubNotifier::stateChanged, this, &MarketingCanvaPreview::refresh);
    // The sending state has a signal of its own beside the general one. Both lead to refresh(),
    // which locks and unlocks the send buttons.
    connect(&m_hub, &MarketingHubNotifier::sendingChanged, this, &MarketingCanvaPreview::refresh);
    applyLook();
    refresh();
}

// The theme lives in this widget and touches only the look, so restyling is enough and the texts
// need no refresh.
void MarketingCanvaPreview::setSelectedTheme(LiturgicalTheme theme)
{
    m_theme = theme;
    applyLook();
}

void MarketingCanvaPreview::setViewMode(CanvaViewMode mode)
{
    m_mode = mode;
    applyLook();
}

// Applies the chosen theme and view mode to the widgets that depend on them. It sets full values
// instead of changing the present ones, so it can run any number of times, and going from phone
// back to computer brings the larger sizes back.
void MarketingCanvaPreview::applyLook()
{
    const LiturgicalThemeInfo &t = themeInfo(m_theme);
    const CanvaViewModeInfo &mode = viewModeInfo(m_mode);
    const SorviaTheme app = themeOf(this);
    m_eye->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(cssColor(widget_kit::withAlpha(t.primaryColor, 0.15))));
    // The label brings its own arrow, which is why the style below takes away the one Qt would
    // draw for the menu.
    m_themeSelector->setText(QStringLiteral("● ") + t.colorName + QStringLiteral(" ▾"));
    m_themeSelector->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border-radius: 12px; padding: 4px 10px; font-weight: 600; }"
                                                  "QToolButton::menu-indicator { image: none; }")
                                       .arg(cssColor(readableOn(t.primaryColor, app.colors.card)),
                                            cssColor(widget_kit::withAlpha(t.primaryColor, 0.1))));
    const QList<QAction *> actions = m_themeSelector->menu()->actions();
    // Goes over all entries, so the tick that Qt has just flipped is put right together with the
    // one left from the theme before.
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == int(m_theme));
    for (int i = 0; i < m_modeButtons.size(); ++i) {
        const bool on = i == int(m_mode);
        // The property only records the state on the button. The look comes from the style sheet
        // set next to it, which has no selector that reads the property.
        m_modeButtons[i]->setProperty("selected", on);
        m_modeButtons[i]->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; border-radius: 8px; border: 1px solid %2; }")
                                                 .arg(cssColor(app.colors.surface), cssColor(app.colors.divider))
                                           : QStringLiteral("QPushButton { background: transparent; border: none; }"));
    }
    m_send->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; padding: 7px 14px; font-weight: 600; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(cssColor(t.primaryColor), cssColor(t.primaryColor.lighter(170))));
    m_banner->setStyleSheet(QStringLiteral("#emailBanner { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2);"
                                           " border-top-left-radius: 16px; border-top-right-radius: 16px; }")
                                .arg(cssColor(t.primaryColor), cssColor(t.secondaryColor)));
    // The icon has no member of its own and is found by the object name given in the constructor.
    // If the name changed in one place only, the banner would lose its picture without any error.
    if (auto *icon = m_banner->findChild<QLabel *>(QStringLiteral("bannerIcon"))) {
        icon->setPixmap(sorviaIcon(QStringLiteral("church"), t.accentColor, mode.compact ? 18 : 22, devicePixelRatioF()));
        // Half of the label's 34 pixels, which turns the square into a circle.
        icon->setStyleSheet(QStringLiteral("background: rgba(255,255,255,38); border-radius: 17px;"));
    }
    m_banner->layout()->setContentsMargins(mode.compact ? QMargins(16, 14, 16, 14) : QMargins(24, 20, 24, 20));
    m_parishName->setFont(themeFont(mode.compact ? 13 : 15, QFont::ExtraBold));
    m_city->setFont(themeFont(mode.compact ? 11 : 12));
    m_subject->setFont(themeFont(mode.compact ? 16 : 18, QFont::ExtraBold));
    m_body->setFont(themeFont(mode.compact ? 14 : 15));
    // The e-mail as wide as the device shown, or narrower where the panel is: a narrow window
    // shows the whole of it without a sideways scroll.
    m_card->setMinimumWidth(qMin(320, mode.maxWidth));
    m_card->setMaximumWidth(mode.maxWidth);
    // Only the horizontal policy is changed; the vertical one is read back and kept.
    m_card->setSizePolicy(QSizePolicy::Expanding, m_card->sizePolicy().verticalPolicy());
    // The subject's parent is the block holding the message, goal box and fields. Its side margins
    // shrink from 24 to 16 on the phone, while those above and below stay at 18.
    if (QWidget *main = m_subject->parentWidget())
        main->layout()->setContentsMargins(mode.compact ? 16 : 24, 18, mode.compact ? 16 : 24, 18);
}

// Brings all texts, visibility and button states in line with the hub and with the editing flag.
// It runs on each signal from the hub and after toggleEditing(), and it leaves colours and sizes
// to applyLook(), apart from the edit button's own style.
void MarketingCanvaPreview::refresh()
{
    const MarketingHubState &s = m_hub.state();
    const MarketingCampaign &d = s.activeDraft;
    // While the user types, the fields belong to the user. The hub can report changes that have
    // nothing to do with the text, and copying the draft in at that moment would wipe out what is
    // not saved yet.
    if (!m_editing) {
        // Written only when different, because setting the text moves the cursor and clears the
        // undo history even if the words are the same.
        if (m_subjectField->text() != d.subject)
            m_subjectField->setText(d.subject);
        if (m_contentField->toPlainText() != d.content)
            m_contentField->setPlainText(d.content);
    }
    m_subject->setText(d.subject);
    m_body->setText(d.content);
    m_subject->setVisible(!m_editing);
    m_subjectField->setVisible(m_editing);
    m_body->setVisible(!m_editing);
    m_contentField->setVisible(m_editing);
    m_parishName->setText(s.parishName.toUpper());
    m_city->setText(s.parishCity + QStringLiteral(" • Oficjalny Biuletyn Parafialny"));
    m_date->setText(issueLine());
    m_typeBadge->setText(d.type == MarketingCampaignType::fundraising ? QStringLiteral("Zbiórka Celowa")
                                                                      : QStringLiteral("Biuletyn Parafialny"));
    // The box is filled below even when it is hidden, so it is right at once when the draft's type
    // changes.
    m_goalBox->setVisible(hasGoalBox(d.type));
    const double collected = d.currentAmount.value_or(0);
    // The same stand-by goal of 10000 as in goalFigures(), so a draft without a goal looks alike
    // here and on its card once sent.
    const double goal = d.goalAmount.value_or(10000);
    m_goalTitle->setText(d.targetGoalName.value_or(QStringLiteral("Cel zbiórki parafialnej")));
    m_collected->setText(QStringLiteral("Zebrano: ") + wholeZloty(collected) + QStringLiteral(" zł"));
    m_goal->setText(QStringLiteral("Cel: ") + wholeZloty(goal) + QStringLiteral(" zł"));
    // A goal of zero or less is never divided by and shows a full bar. Otherwise the ratio is held
    // between 0 and 1: 2500 of 10000 gives 0.25 and sets the bar to 250, and 12000 of 10000 stops
    // at 1000.
    const double fraction = goal > 0 ? std::clamp(collected / goal, 0.0, 1.0) : 1.0;
    m_bar->setValue(int(std::round(fraction * 1000)));
    m_account->setText(QStringLiteral("Konto parafii: ") + s.parishAccountNumber);
    // With no account number, or one made only of spaces, the whole line goes, so the label does
    // not stand there without a number.
    m_account->setVisible(!s.parishAccountNumber.trimmed().isEmpty());
    m_footer->setText(QStringLiteral("Wiadomość wygenerowana przez Sorvia (") + productWebDomain()
                      + QStringLiteral(") na zlecenie Parafii pw. ") + s.parishName);
    m_edit->setText(m_editing ? QStringLiteral("✓ Zapisz zmiany") : QStringLiteral("✎ Edytuj ręcznie"));
    m_edit->setStyleSheet(m_editing ? QStringLiteral("QPushButton { color: #047857; border: 1px solid #10B981; background: #ECFDF5; border-radius: 10px; padding: 6px 12px; font-weight: 600; }")
                                    : QStringLiteral("QPushButton { border: 1px solid #CBD5E1; background: transparent; border-radius: 10px; padding: 6px 12px; }"));
    // The number counts the active recipients and not every subscriber, by the same rule
    // handleSend() uses, so the button and the confirmation agree.
    m_send->setText(QStringLiteral("➤ Wyślij (") + QString::number(activeRecipients(s.subscribers).size()) + QStringLiteral(")"));
    // Locked only while a message is going out. With no recipients it stays open on purpose of the
    // flow: the click then leads to the message in handleSend() that says what to add.
    m_send->setEnabled(!m_hub.isSending());
    // There is a button here only once a confirmation has been opened. An open one follows the
    // sending state too, so it cannot be pressed while another send is running.
    if (m_confirmButton)
        m_confirmButton->setEnabled(!m_hub.isSending());
    // Kept ready for copyPulpitText(): subject, an empty line, then the content. It comes from the
    // draft, so words typed in the fields count only after editing has ended.
    m_pulpitText = d.subject + QStringLiteral("\n\n") + d.content;
}

// Switches between reading and editing. Ending the edit is what saves it; there is no way here to
// leave the fields and drop the changes.
void MarketingCanvaPreview::toggleEditing()
{
    if (m_editing) {
        // Both texts go to the hub while the editing flag is still set. Saving the subject can
        // make the hub signal a change and run refresh(); with the flag already cleared, that
        // would put the old content back into its field before the next line reads it, and the new
        // text would be lost.
        m_hub.updateDraftSubject(m_subjectField->text());
        m_hub.updateDraftContent(m_contentField->toPlainText());
    }
    m_editing = !m_editing;
    // Needed even after saving, because the hub knows nothing of the flag, and entering the edit
    // changes nothing in the hub that could cause a refresh.
    refresh();
}

void MarketingCanvaPreview::copyPulpitText()
{
    clipboardProvider(m_container).setText(m_pulpitText);
    ui::notify(m_container, this, QStringLiteral("Skopiowano treść ogłoszeń do schowka!"), ui::Tone::success);
}

// First step of sending: checks that there is someone to send to, then asks. Nothing is sent here;
// only the confirm button leads on to sendConfirmed().
void MarketingCanvaPreview::handleSend()
{
    // Counted once, when the dialog opens. The same number is shown in the question and later in
    // the success message, even if the list changes in between.
    const int count = int(activeRecipients(m_hub.state().subscribers).size());
    if (count == 0) {
        ui::notify(m_container, this,
                   QStringLiteral("Brak odbiorców na liście wysyłkowej. Dodaj odbiorców lub zaimportuj ich z kartoteki parafialnej."));
        return;
    }
    const LiturgicalThemeInfo &t = themeInfo(m_theme);
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(ui::plain(QStringLiteral("Czy na pewno chcesz wysłać tę wiadomość do %1 aktywnych odbiorców parafii?").arg(count), 14));
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("confirmBox"));
    box->setStyleSheet(QStringLiteral("#confirmBox { background: %1; border-radius: 10px; }").arg(cssColor(widget_kit::withAlpha(t.primaryColor, 0.08))));
    auto *bv = new QVBoxLayout(box);
    bv->addWidget(ui::plain(QStringLiteral("• Temat: \"") + m_hub.state().activeDraft.subject + QStringLiteral("\""), 12));
    bv->addWidget(ui::plain(QStringLiteral("• Szata graficzna: ") + t.displayName, 12));
    bv->addWidget(ui::plain(QStringLiteral("• Zgodność z RODO i stopka Sorvia: Tak (100%)"), 12, QFont::DemiBold, ui::darkGreen()));
    v->addWidget(box);
    QPushButton *cancel = ui::button(QStringLiteral("Anuluj"), {}, false);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    QPushButton *confirm = ui::button(QStringLiteral("➤ Zatwierdź i Wyślij"), QStringLiteral("send"), true, t.primaryColor);
    confirm->setObjectName(QStringLiteral("confirmSend"));
    // Sets the state for the moment of opening. From then on refresh() keeps it current through
    // the member stored below.
    confirm->setEnabled(!m_hub.isSending());
    connect(cancel, &QPushButton::clicked, content, [content] { ui::closeDialogOf(content); });
    connect(confirm, &QPushButton::clicked, this, [this, content, count] {
        // Asked again at the click, so that a send begun in the meantime is not followed by a
        // second one. In that case the dialog stays open and nothing happens.
        if (m_hub.isSending())
            return;
        // The dialog is closed before sending starts, so the result is reported over the preview
        // and a second click on the same button is not possible.
        ui::closeDialogOf(content);
        sendConfirmed(count);
    });
    // Handed to refresh(), which has no other way to reach a button inside the dialog.
    m_confirmButton = confirm;
    m_confirmation = ui::openDialog(this, QStringLiteral("Potwierdzenie Wysyłki"), content,
                                    {cancel, new TapScale(confirm, {}, 0.97)}, QStringLiteral("sendConfirmation"));
    m_confirmation->setTitleIcon(QStringLiteral("send"), t.primaryColor);
}

// Second step: starts the send and reports how it ended. The hub decides what is sent; the count
// passed in serves only the message.
void MarketingCanvaPreview::sendConfirmed(int count)
{
    // The answer may come after the preview was closed. The guarded pointer is then null and the
    // result is dropped without a message.
    QPointer<MarketingCanvaPreview> self(this);
    ProviderContainer *container = &m_container;
    m_hub.sendCampaign().then(this, [self, container, count](bool sent) {
        if (!self)
            return;
        // The hub answers with a plain yes or no. Either way the user is told, with the tone and
        // text to match.
        if (sent)
            ui::notify(*container, self, QStringLiteral("Biuletyn został pomyślnie wysłany do %1 parafian!").arg(count),
                       ui::Tone::success);
        else
            ui::notify(*container, self, notSentMessage(), ui::Tone::failure);
    });
}

// Shows the website snippet in a dialog, where it can be selected by hand or copied with the
// button.
void MarketingCanvaPreview::showEmbedCodeModal()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(ui::plain(QStringLiteral("Wklej ten kod na stronę parafii (WordPress, HTML, React), aby automatycznie "
                                          "zbierać subskrybentów i wyświetlać cele zbiórek."), 13));
    // Built once and captured by the copy button, so what lands on the clipboard is the very text
    // shown.
    const QString code = marketingEmbedCode(productWebAddress());
    QLabel *codeLabel = ui::plain(code, 11, QFont::Normal, QColor(0xFF4ADE80));
    codeLabel->setObjectName(QStringLiteral("embedCodeText"));
    codeLabel->setFont(QFont(QStringLiteral("monospace"), 9));
    // Labels do not let their text be selected by default. Both flags are set, so it works with
    // the mouse and with the keyboard.
    codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    codeLabel->setStyleSheet(QStringLiteral("color: #4ADE80; background: rgba(0,0,0,224); border-radius: 10px; padding: 12px;"));
    v->addWidget(codeLabel);
    QPushButton *copy = ui::button(QStringLiteral("Kopiuj kod"), QStringLiteral("content_copy"), false);
    copy->setObjectName(QStringLiteral("copyEmbedCode"));
    QPushButton *close = ui::button(QStringLiteral("Zamknij"), {}, true);
    connect(copy, &QPushButton::clicked, this, [this, content, code] {
        clipboardProvider(m_container).setText(code);
        ui::closeDialogOf(content);
        ui::notify(m_container, this, QStringLiteral("Skopiowano kod widgetu do schowka!"));
    });
    connect(close, &QPushButton::clicked, content, [content] { ui::closeDialogOf(content); });
    ui::openDialog(this, QStringLiteral("Kod widgetu na stronę WWW parafii"), content, {new TapScale(copy, {}, 0.97), close},
                   QStringLiteral("embedCodeDialog"));
}

// Opens a dialog with the details of the notice: parish, subject and issue date. They are read
// from the hub when it opens and do not follow later changes of the draft.
void MarketingCanvaPreview::showPrintNoticeDialog()
{
    const MarketingHubState &s = m_hub.state();
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(ui::plain(QStringLiteral("Przygotowano gotowy format A4 ogłoszeń parafialnych do powieszenia w gablocie lub kruchcie kościoła."), 13));
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("printBox"));
    box->setStyleSheet(QStringLiteral("#printBox { background: #F7FAFC; border: 1px solid #E2E8F0; border-radius: 10px; }"));
    auto *bv = new QVBoxLayout(box);
    bv->addWidget(ui::plain(QStringLiteral("Parafia: ") + s.parishName, 13, QFont::Bold));
    bv->addWidget(ui::plain(QStringLiteral("Tytuł: ") + s.activeDraft.subject, 13));
    // The same line as in the preview's date row, so both show one wording of the date.
    bv->addWidget(ui::plain(issueLine(), 11, QFont::Normal, QColor(0xFF718096)));
    v->addWidget(box);
    QPushButton *close = ui::button(QStringLiteral("Zamknij"), {}, false);
    QPushButton *pdf = ui::button(QStringLiteral("Pobierz PDF (A4)"), QStringLiteral("download"), true);
    pdf->setObjectName(QStringLiteral("printPdf"));
    connect(close, &QPushButton::clicked, content, [content] { ui::closeDialogOf(content); });
    connect(pdf, &QPushButton::clicked, this, [this, content] {
        ui::closeDialogOf(content);
        ui::notify(m_container, this, QStringLiteral("Przygotowano wydruk PDF biuletynu A4 do pobrania!"), ui::Tone::success);
    });
    AppDialog *dialog = ui::openDialog(this, QStringLiteral("Drukuj na Tablicę Ogłoszeń (A4)"), content,
                                       {close, new TapScale(pdf, {}, 0.97)}, QStringLiteral("printNoticeDialog"));
    dialog->setTitleIcon(QStringLiteral("print"), themeOf(this).colors.primary);
}

// Shows what the donation form looks like to a parishioner. The three buttons of the goal box lead
// here, two of them with a fixed sum.
void MarketingCanvaPreview::showOfferingPreviewDialog(std::optional<int> amount)
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(ui::plain(QStringLiteral("Tak wygląda formularz wpłaty dla parafianina po kliknięciu w link w biuletynie:"), 13));
    v->addWidget(ui::plain(QStringLiteral("Kwota ofiary (PLN)"), 11, QFont::DemiBold));
    // The 20 and 50 buttons fill in their own amount; the third passes none, and the field starts
    // at 100. The user can change it in each case.
    auto *field = new QLineEdit(amount ? QString::number(*amount) : QStringLiteral("100"));
    field->setObjectName(QStringLiteral("offeringAmount"));
    field->setAccessibleName(QStringLiteral("Kwota ofiary (PLN)"));
    // A hint for on-screen keyboards to offer digits. It does not check or limit what is typed on
    // a real one.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->addAction(new QAction(QStringLiteral("PLN"), field), QLineEdit::LeadingPosition);
    v->addWidget(field);
    auto *box = new QFrame;
    box->setStyleSheet(QStringLiteral("background: #FAF5FF; border-radius: 10px;"));
    auto *bv = new QVBoxLayout(box);
    bv->addWidget(ui::plain(QStringLiteral("• Płatność: BLIK / Szybki Przelew"), 12, QFont::Bold, ui::violet()));
    bv->addWidget(ui::plain(QStringLiteral("• Bezpośrednio na konto parafii (0% prowizji Sorvia)"), 12));
    bv->addWidget(ui::plain(QStringLiteral("• Automatyczne podziękowanie i potwierdzenie"), 12, QFont::Normal, ui::darkGreen()));
    v->addWidget(box);
    QPushButton *close = ui::button(QStringLiteral("Zamknij"), {}, false);
    QPushButton *simulate = ui::button(QStringLiteral("⚡ Symuluj Wpłatę BLIK"), QStringLiteral("bolt"), true, ui::violet());
    simulate->setObjectName(QStringLiteral("simulateOffering"));
    connect(close, &QPushButton::clicked, content, [content] { ui::closeDialogOf(content); });
    connect(simulate, &QPushButton::clicked, this, [this, content, field] {
        // Read before the dialog is closed, because the field is part of its content and may go
        // away with it. The text goes into the message just as it was typed, and no payment is
        // made.
        const QString typed = field->text();
        ui::closeDialogOf(content);
        ui::notify(m_container, this, QStringLiteral("Symulacja wpłaty ") + typed + QStringLiteral(" zł zakończona pomyślnie!"),
                   ui::Tone::success);
    });
    AppDialog *dialog = ui::openDialog(this, QStringLiteral("Wsparcie Online / BLIK"), content,
                                       {close, new TapScale(simulate, {}, 0.97)}, QStringLiteral("offeringPreviewDialog"));
    dialog->setTitleIcon(QStringLiteral("handshake"), ui::violet());
}

} // namespace marketing
