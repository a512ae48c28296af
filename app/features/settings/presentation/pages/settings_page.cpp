/*
 * Builds the settings screen: a title bar over a scrolling list of four groups of rows and two
 * cards for theme and language. When theme, language or the narrow/wide layout changes, rebuild()
 * replaces the whole body, while refreshWatched() updates just the push switch and the delivery
 * row in place. A tap opens a dialog, pushes a route, starts a job or asks a provider for a
 * change, and a changed provider signals back to the page. Object names tie it together: both the
 * style sheet and the lookups find widgets by them.
 */
#include "features/settings/presentation/pages/settings_page.h"

#include "core/providers/current_parish_provider.h"
#include "core/services/listmonk_service.h"
#include "features/settings/presentation/providers/notification_settings_provider.h"
#include "kit/router/router.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/theme_notifier.h"
#include "kit/theme/responsive.h"
#include "kit/ui/shell_dialogs.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/product_info.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/ocr/presentation/widgets/ocr_upload_sheet.h"
#include "features/parish_setup/presentation/dialogs/parish_setup_wizard_dialog.h"
#include "features/security/presentation/widgets/security_switch.h"
#include "features/settings/data/services/data_retention_service.h"
#include "features/settings/presentation/dialogs/kiodo_info_dialog.h"
#include "features/settings/presentation/dialogs/notification_settings_dialog.h"
#include "features/settings/presentation/dialogs/ocr_settings_dialog.h"
#include "features/settings/presentation/dialogs/parish_image_dialogs.h"
#include "features/settings/presentation/dialogs/priests_management_dialog.h"
#include "features/settings/presentation/dialogs/shortcuts_info_dialog.h"
#include "features/settings/presentation/settings_feedback.h"
#include "features/settings/presentation/providers/notification_delivery_settings_notifier.h"
#include "features/settings/presentation/widgets/account_settings_content.h"
#include "features/settings/presentation/widgets/backup_management_section.h"
#include "features/settings/presentation/widgets/settings_glass_section.h"
#include "features/settings/presentation/widgets/settings_widgets.h"
#include "kit/l10n/app_localizations.h"
#include "kit/l10n/locale_notifier.h"
#include "kit/l10n/settings_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <tuple>

namespace {

const QColor clearedGreen(0x10, 0xB9, 0x81);

// The rules match by object name, so a widget renamed elsewhere in this file silently loses its
// look. The colours fill %1 to %7 in the order of the arguments, and several places share one: %3
// colours section titles, section icons and row titles alike.
QString pageStyleSheet(const SorviaTheme &theme)
{
    const SorviaColors &c = theme.colors;
    return QStringLiteral("#settingsPage { background: %1; }"
                          "QLabel#settingsPageTitle { color: %2; font-weight: 700; }"
                          "IconView#settingsPageIcon { color: %2; }"
                          "QLabel#settingsSectionTitle { color: %3; font-size: 16px; font-weight: 800; }"
                          "IconView#settingsSectionIcon { color: %3; }"
                          "QLabel#settingsRowTitle { color: %3; font-size: 14px; }"
                          "QLabel#settingsRowSubtitle { color: %4; font-size: 12px; }"
                          "IconView#settingsRowIcon { color: %4; }"
                          "QFrame#settingsDivider { background: %5; border: none; }"
                          "QFrame#themeChoice, QFrame#languageChoice { background: %6; border: 1px solid %7; "
                          "border-radius: 14px; }")
        .arg(cssColor(c.surface), cssColor(c.primary), cssColor(c.onSurface), cssColor(c.muted), cssColor(c.divider),
             cssColor(widget_kit::withAlpha(c.hover, 0.4)), cssColor(widget_kit::withAlpha(c.divider, 0.35)));
}

// A column of rows with a 1 px divider between two neighbours.
QWidget *settingsGroup(const QList<QWidget *> &rows)
{
    // Takes over the rows, which have no parent until the layout adds them. Three rows get two
    // dividers; an empty list gives an empty widget.
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto *divider = new QFrame;
            divider->setObjectName(QStringLiteral("settingsDivider"));
            divider->setFixedHeight(1);
            column->addWidget(divider);
        }
        column->addWidget(rows[i]);
    }
    return group;
}

// One option of a choice card: what it shows and what a tap does.
struct Choice {
    // Ends the option's object name: key "dark" in the theme card gives "themeOption_dark".
    QString key;
    QString icon;
    QString label;
    // Settled when the card is built. A tap does not change it; the new choice shows once the page
    // has rebuilt.
    bool selected;
    // Runs at the tap, long after the card's builder has returned, so it must own or outlive
    // whatever it uses.
    std::function<void()> choose;
};

// The segmented box of a theme or language card, its options sharing the width.
QFrame *choiceBox(const QString &name, const QList<Choice> &choices)
{
    auto *box = new QFrame;
    box->setObjectName(name + QStringLiteral("Choice"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(4);
    for (const Choice &choice : choices) {
        auto *option = new SettingsChoiceOption(choice.icon, choice.label, choice.selected);
        option->setObjectName(name + QStringLiteral("Option_") + choice.key);
        // The box is the connection's context, so the action ends with the card it belongs to.
        QObject::connect(option, &QAbstractButton::clicked, box, choice.choose);
        // Equal stretch for each option is what divides the width evenly.
        row->addWidget(option, 1);
    }
    return box;
}

// Gives the stable, untranslated key used in object names. The system mode leaves the switch and
// shares the final return, which also catches a value outside the enumeration.
QString themeModeKey(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

} // namespace

// ---- rows ----

SettingsRow::SettingsRow(const QString &icon, const QString &title, const QString &subtitle, QWidget *trailing,
                         QWidget *parent)
    : QAbstractButton(parent)
{
    // Nothing paints the button's own text, since paintEvent() draws only the highlight. It keeps
    // the title available through text(), while the label below shows it.
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(14);
    auto *iconView = new IconView(icon, 22);
    iconView->setObjectName(QStringLiteral("settingsRowIcon"));
    row->addWidget(iconView, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("settingsRowTitle"));
    titleLabel->setWordWrap(true);
    m_subtitle = new QLabel(subtitle);
    m_subtitle->setObjectName(QStringLiteral("settingsRowSubtitle"));
    m_subtitle->setWordWrap(true);
    // The labels let the mouse through, so a press on the text counts as a press on the row.
    for (QLabel *label : {titleLabel, m_subtitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(titleLabel);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    // Without a widget of its own the row ends in a chevron. A widget passed in becomes a child of
    // the row when the layout adds it, and is deleted with it.
    if (!trailing) {
        trailing = new IconView(QStringLiteral("chevron_right"), 20);
        trailing->setObjectName(QStringLiteral("settingsRowIcon"));
    }
    row->addWidget(trailing, 0, Qt::AlignVCenter);
}

QString SettingsRow::subtitle() const { return m_subtitle->text(); }

void SettingsRow::setSubtitle(const QString &subtitle) { m_subtitle->setText(subtitle); }

// The size comes from the layout that the constructor installs, so the row is as large as its
// icon, texts and trailing widget ask for.
QSize SettingsRow::sizeHint() const { return layout()->sizeHint(); }

void SettingsRow::paintEvent(QPaintEvent *)
{
    // At rest the row draws nothing and the card behind shows through; the child widgets paint
    // themselves in either case.
    if (!underMouse() && !isDown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(themeOf(this).colors.hover);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

SettingsChoiceOption::SettingsChoiceOption(const QString &icon, const QString &label, bool selected, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_selected(selected)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // Expanding sideways lets the option use the share of the width that choiceBox() gives it,
    // while the height stays fixed.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsChoiceOption::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painting is clipped to the widget, so the box keeps 1 px free on three sides and 3 px at the
    // bottom; a shadow reaching further is cut off.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -3);
    QColor ink = theme.colors.onSurface;
    if (m_selected) {
        QColor shadow = theme.colors.primary;
        shadow.setAlphaF(0.25);
        widget_kit::paintSoftShadow(p, box, 11, shadow, 6, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.colors.primary);
        p.drawRoundedRect(box, 11, 11);
        // A selected option is filled with the primary colour, so icon and text switch to the
        // colour meant to be read on it. This branch comes first, which is why a selected option
        // shows no hover.
        ink = theme.colors.onPrimary;
    } else if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.colors.hover);
        p.drawRoundedRect(box, 11, 11);
    }
    QFont font = widget_kit::font(12, m_selected ? QFont::Bold : QFont::Medium);
    const QFontMetrics metrics(font);
    const int iconSize = 15;
    // What is left for the label after the icon, the 6 px between the two and 12 px kept free. An
    // option 100 px wide has a box of 98, which leaves 98 - 15 - 6 - 12 = 65.
    const int room = int(box.width()) - iconSize - 6 - 12;
    // In a very narrow option the room can go below zero, so it is held at 0 before the text is
    // shortened.
    const QString label = metrics.elidedText(text(), Qt::ElideRight, std::max(room, 0));
    // Icon and label are centred as one block, measured after shortening. With a label of 40 px
    // the block is 61 wide, and in a box centred at x = 50 it starts at 19.5.
    const int width = iconSize + 6 + metrics.horizontalAdvance(label);
    const qreal left = box.center().x() - width / 2.0;
    // Made in the same ink as the text and at the screen's pixel ratio, so it matches the label
    // and stays sharp on dense screens.
    const QPixmap icon = sorviaIcon(m_icon, ink, iconSize, devicePixelRatioF());
    p.drawPixmap(QPointF(left, box.center().y() - iconSize / 2.0), icon);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(left + iconSize + 6, box.top(), width, box.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

// ---- page ----

SettingsPage::Hooks SettingsPage::Hooks::program()
{
    // The real clean-up. The other constructor accepts a different one, so the page can run
    // without touching the scan cache.
    return {[] { return DataRetentionService::purgeTemporaryScanCache(); }};
}

SettingsPage::SettingsPage(ProviderContainer &container, Router &router, QWidget *parent)
    : SettingsPage(container, router, Hooks::program(), parent)
{
}

// Container and router are kept as references and must outlive the page.
SettingsPage::SettingsPage(ProviderContainer &container, Router &router, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("settingsPage"));
    // A plain QWidget subclass paints a style sheet background only with this attribute; without
    // it the #settingsPage rule would have no effect.
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout must be in place first, because rebuild() adds the body to it.
    rebuild();

    // These two signals change one switch and one subtitle, so the page updates them in place and
    // keeps its scroll position.
    connect(&notificationSettingsProvider(container), &NotificationSettingsNotifier::stateChanged, this,
            &SettingsPage::refreshWatched);
    connect(&notificationDeliverySettingsProvider(container), &NotificationDeliverySettingsNotifier::stateChanged, this,
            &SettingsPage::refreshWatched);
    // The window takes the new theme and language first (it listens from the start); the
    // page then builds itself again in them.
    connect(&themeNotifierProvider(container), &ThemeNotifier::stateChanged, this, &SettingsPage::rebuild);
    // Theme and language rebuild without comparing context(). Going from the system's theme to
    // light on a system that is already light leaves that key as it was, yet a different option
    // must now show as selected. The same holds for the language.
    connect(&localeNotifierProvider(container), &LocaleNotifier::stateChanged, this, &SettingsPage::rebuild);
}

// A key of all that the body is built from apart from provider state: language, dark or light,
// narrow or wide. A dark page in a wide window has a key ending in "/dark/wide". Anything else
// that comes to shape the layout belongs in here too, or a change in it will go unnoticed.
QString SettingsPage::context() const
{
    return l10n(this).localeName() + (themeOf(this).dark ? QStringLiteral("/dark") : QStringLiteral("/light")) +
           (isMobile(this) ? QStringLiteral("/narrow") : QStringLiteral("/wide"));
}

void SettingsPage::rebuildIfContextChanged()
{
    // Routes build pages before they join the window, whose language and theme they take.
    if (context() != m_builtFor)
        rebuild();
}

// By now the page has its place in the window, so a body built in the constructor under other
// settings is replaced before use.
void SettingsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rebuildIfContextChanged();
}

void SettingsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A hidden page leaves the check to showEvent(). While visible, dragging the window's edge
    // costs a string comparison, and the rebuild happens only when the width crosses the
    // narrow/wide limit.
    if (isVisible())
        rebuildIfContextChanged();
}

// Replaces the body and everything in it, so pointers got from row(), sections() or the option
// lists do not survive this call. The new list starts at the top.
void SettingsPage::rebuild()
{
    // Recorded before the widgets are made, so a check that runs during the build already finds
    // the key up to date and does not start a second one.
    m_builtFor = context();
    setStyleSheet(pageStyleSheet(themeOf(this)));
    // A tap on a choice starts this from inside the option's own click: the old body goes
    // once that has returned.
    if (m_body) {
        // Until the deletion happens both bodies are in the layout; a hidden one takes no space
        // there. Lookups go through m_body, which points to the new body from here on.
        m_body->hide();
        m_body->deleteLater();
    }
    const bool mobile = isMobile(this);
    const SettingsLocalizations &t = SettingsLocalizations::of(this);

    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    const int outer = mobile ? 8 : 12;
    column->setContentsMargins(outer, outer, outer, outer);
    // Amounts to 14. With the title bar fixed at 56, the content starts 70 px below the bar's top
    // edge: at y = 82 in the wide layout and 78 in the narrow one.
    column->setSpacing(70 - 56);

    auto *titleRow = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(16, 0, 16, 0);
    titleLayout->setSpacing(10);
    auto *icon = new IconView(QStringLiteral("settings"), mobile ? 20 : 22);
    icon->setObjectName(QStringLiteral("settingsPageIcon"));
    titleLayout->addWidget(icon);
    m_title = new QLabel(t.pageTitle);
    m_title->setObjectName(QStringLiteral("settingsPageTitle"));
    m_title->setFont(widget_kit::font(mobile ? 18 : 22, QFont::Bold));
    titleLayout->addWidget(m_title, 1);
    GlassStyle titleStyle;
    titleStyle.opacity = 0.65;
    titleStyle.padding = QMargins(0, 0, 0, 0);
    auto *titleBar = new GlassContainer(titleRow, titleStyle);
    titleBar->setObjectName(QStringLiteral("settingsTitleBar"));
    titleBar->setFixedHeight(56);
    column->addWidget(titleBar);

    // buildList() also sets m_pushSwitch and m_deliveryRow, so from here refreshWatched() works on
    // the new widgets.
    auto *scroll = widget_kit::transparentScrollArea(buildList());
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    GlassStyle contentStyle;
    contentStyle.padding = QMargins(0, 0, 0, 0);
    auto *content = new GlassContainer(scroll, contentStyle);
    content->setObjectName(QStringLiteral("settingsContent"));
    column->addWidget(content, 1);

    // The cast relies on the constructor having installed a QVBoxLayout; another kind of layout
    // there would make it invalid.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_body);
}

// Returns a holder with the list inside, not the list itself, because the scroll area stretches
// its content and the list has a maximum width.
QWidget *SettingsPage::buildList()
{
    const int inset = isMobile(this) ? 8 : 16;
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("settingsList"));
    list->setMaximumWidth(1380);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(inset, inset, inset, 24);
    column->setSpacing(16);
    // The braces evaluate from left to right, so this line sets the order on screen.
    // themeOptions() and languageOptions() count on their cards being here.
    for (QWidget *card : {shortcutsGroup(), parishGroup(), documentsGroup(), systemGroup(), themeCard(), languageCard()})
        column->addWidget(card);
    // Takes the spare height in a tall window, so the cards keep their own height and stay at the
    // top.
    column->addStretch(1);

    // Centred at the top, never wider than the list allows.
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(0);
    // The list has the only stretch factor and grows first. In 1600 px it stops at 1380, and the
    // 220 left go to the empty stretches on both sides.
    centre->addWidget(list, 1);
    centre->addStretch(0);
    return holder;
}

// Makes a row that ends in a chevron. The name is what row() searches for, so it must be unique on
// the page. The page is the connection's context, so no tap runs the action once the page is gone.
SettingsRow *SettingsPage::navRow(const QString &name, const QString &icon, const QString &title,
                                  const QString &subtitle, std::function<void()> onTap)
{
    auto *row = new SettingsRow(icon, title, subtitle);
    row->setObjectName(name);
    connect(row, &QAbstractButton::clicked, this, std::move(onTap));
    return row;
}

QWidget *SettingsPage::shortcutsGroup()
{
    const SettingsLocalizations &t = SettingsLocalizations::of(this);
    // The actions capture the container's address and a guarded pointer to the page, not local
    // references: they run after this method has returned. The last one calls through self without
    // a check, which holds because navRow() ties the connection to the page's life.
    ProviderContainer *c = &m_container;
    QPointer<SettingsPage> self(this);
    return new SettingsGlassSection(
        QStringLiteral("keyboard"), t.shortcutsGroup,
        settingsGroup({
            navRow(QStringLiteral("paletteRow"), QStringLiteral("search"), t.paletteTitle, t.paletteSubtitle,
                   [c, self] { shellDialogsProvider(*c).showSpotlight(self); }),
            navRow(QStringLiteral("shortcutsListRow"), QStringLiteral("keyboard"), t.shortcutsListTitle,
                   t.shortcutsListSubtitle, [c, self] { showShortcutsInfoDialog(*c, self); }),
            navRow(QStringLiteral("printSheetRow"), QStringLiteral("print"), t.printSheetTitle, t.printSheetSubtitle,
                   [self] { self->printShortcutsSheet(); }),
        }));
}

QWidget *SettingsPage::parishGroup()
{
    const SettingsLocalizations &t = SettingsLocalizations::of(this);
    ProviderContainer *c = &m_container;
    // The masses row needs only the router, so its action captures that alone. The other two open
    // over the page and pass it as their context.
    Router *router = &m_router;
    QPointer<SettingsPage> self(this);
    return new SettingsGlassSection(
        QStringLiteral("church"), t.parishGroup,
        settingsGroup({
            navRow(QStringLiteral("parishDataRow"), QStringLiteral("church"), t.parishDataTitle, t.parishDataSubtitle,
                   [c, self] { ParishSetupWizardDialog::open(*c, self); }),
            navRow(QStringLiteral("clergyRow"), QStringLiteral("people_alt"), t.clergyTitle, t.clergySubtitle,
                   [c, self] { showPriestsManagementDialog(*c, self); }),
            navRow(QStringLiteral("massesRow"), QStringLiteral("access_time"), t.massesTitle, t.massesSubtitle,
                   [router] { router->push(QStringLiteral("/settings/masses")); }),
        }));
}

// The clause's row reads the current parish when tapped, not when built, so a parish switched in
// the meantime is the one the dialog gets.
QWidget *SettingsPage::documentsGroup()
{
    const SettingsLocalizations &t = SettingsLocalizations::of(this);
    ProviderContainer *c = &m_container;
    QPointer<SettingsPage> self(this);
    return new SettingsGlassSection(
        QStringLiteral("description"), t.documentsGroup,
        settingsGroup({
            navRow(QStringLiteral("logoRow"), QStringLiteral("image"), t.logoTitle, t.logoSubtitle,
                   [c, self] { showParishLogoDialog(*c, self); }),
            navRow(QStringLiteral("signatureRow"), QStringLiteral("draw"), t.signatureTitle, t.signatureSubtitle,
                   [c, self] { showParishSignatureDialog(*c, self); }),
            navRow(QStringLiteral("kiodoRow"), QStringLiteral("shield"), t.kiodoTitle, t.kiodoSubtitle,
                   [c, self] { showKiodoInfoDialog(*c, self, currentParishProvider(*c).state()); }),
        }));
}

// The only group with live widgets: it stores the switch and the delivery row in members so that
// refreshWatched() can reach them.
QWidget *SettingsPage::systemGroup()
{
    const SettingsLocalizations &t = SettingsLocalizations::of(this);
    ProviderContainer *c = &m_container;
    Router *router = &m_router;
    QPointer<SettingsPage> self(this);

    NotificationSettingsNotifier &push = notificationSettingsProvider(*c);
    m_pushSwitch = new SecuritySwitch;
    m_pushSwitch->setObjectName(QStringLiteral("pushSwitch"));
    // Set before the connection below is made, so the starting position cannot come back as a
    // request to toggle.
    m_pushSwitch->setOn(push.state());
    // Passes the wish on and leaves the switch alone. The position shown follows the provider,
    // through stateChanged and refreshWatched().
    connect(m_pushSwitch, &SecuritySwitch::toggleRequested, this, [c](bool wanted) {
        notificationSettingsProvider(*c).toggle(wanted);
    });
    // Built by hand because navRow() has no place for a trailing widget.
    auto *pushRow = new SettingsRow(QStringLiteral("notifications"), t.pushTitle, t.pushSubtitle, m_pushSwitch);
    pushRow->setObjectName(QStringLiteral("pushRow"));
    connect(pushRow, &QAbstractButton::clicked, this, [c] {
        NotificationSettingsNotifier &notifier = notificationSettingsProvider(*c);
        // A tap beside the switch inverts the provider's state as it is at that moment, so both
        // ways of toggling start from the same truth.
        notifier.toggle(!notifier.state());
    });

    // An ordinary row, but its subtitle depends on the chosen delivery, so it is kept for later
    // updates.
    m_deliveryRow = navRow(QStringLiteral("deliveryRow"), QStringLiteral("mail"), t.deliveryTitle, deliverySubtitle(),
                           [c, self] { showNotificationSettingsDialog(*c, self); });

    return new SettingsGlassSection(
        QStringLiteral("settings"), t.systemGroup,
        settingsGroup({
            pushRow,
            m_deliveryRow,
            navRow(QStringLiteral("backupsRow"), QStringLiteral("cloud_upload"), t.backupsTitle, t.backupsSubtitle,
                   [c, self] {
                       // The strings are looked up again at the tap, because t is a local
                       // reference that ends with this method. The dialog's content is also made
                       // anew each time it opens.
                       const SettingsLocalizations &now = SettingsLocalizations::of(self);
                       showSettingsDialog(self, new BackupManagementSection(*c), now.backupsTitle);
                   }),
            navRow(QStringLiteral("digitizationRow"), QStringLiteral("document_scanner"), t.digitizationTitle,
                   t.digitizationSubtitle, [c, self] { showOcrUploadSheet(self, *c); }),
            navRow(QStringLiteral("ocrServerRow"), QStringLiteral("dns"), settings_pl::ocrServerTitle,
                   settings_pl::ocrServerSubtitleStart + productWebDomain() + settings_pl::ocrServerSubtitleEnd,
                   [c, self] { OcrSettingsDialog::show(*c, self); }),
            navRow(QStringLiteral("auditRow"), QStringLiteral("list_alt"), t.auditTitle, t.auditSubtitle,
                   [router] { router->pushNamed(QStringLiteral("auditLogs")); }),
            navRow(QStringLiteral("cacheRow"), QStringLiteral("cleaning"), t.cacheTitle, t.cacheSubtitle,
                   [self] { self->clearScanCache(); }),
            navRow(QStringLiteral("accountRow"), QStringLiteral("person"), t.accountTitle, t.accountSubtitle,
                   [c, self] {
                       const SettingsLocalizations &now = SettingsLocalizations::of(self);
                       showSettingsDialog(self, new AccountSettingsContent(*c), now.accountTitle);
                   }),
            navRow(QStringLiteral("securityRow"), QStringLiteral("security"), t.securityTitle, t.securitySubtitle,
                   [router] { router->pushNamed(QStringLiteral("securitySettings")); }),
        }));
}

// Marks the option equal to the provider's state. Choosing another only calls setTheme(); the card
// changes when the notifier's signal rebuilds the page.
QWidget *SettingsPage::themeCard()
{
    const SettingsLocalizations &t = SettingsLocalizations::of(this);
    ProviderContainer *c = &m_container;
    const ThemeMode current = themeNotifierProvider(*c).state();
    QList<Choice> choices;
    for (const auto &[mode, icon, label] : {std::tuple{ThemeMode::system, "brightness_auto", t.themeSystem},
                                            std::tuple{ThemeMode::light, "light_mode", t.themeLight},
                                            std::tuple{ThemeMode::dark, "dark_mode", t.themeDark}}) {
        // The action outlives the loop and its tuples, so it keeps a copy of the mode.
        const ThemeMode chosen = mode;
        choices.append({themeModeKey(mode), QString::fromLatin1(icon), label, mode == current,
                        [c, chosen] { themeNotifierProvider(*c).setTheme(chosen); }});
    }
    return new SettingsGlassSection(QStringLiteral("palette"), t.themeTitle, choiceBox(QStringLiteral("theme"), choices));
}

QWidget *SettingsPage::languageCard()
{
    const SettingsLocalizations &t = SettingsLocalizations::of(this);
    ProviderContainer *c = &m_container;
    const std::optional<QLocale> &chosen = localeNotifierProvider(*c).state();
    // Empty when no language is chosen, which equals none of the codes "pl", "en" and "it".
    const QString chosenCode = chosen ? languageCodeOf(*chosen) : QString();
    // An empty code follows the system's language.
    QList<Choice> choices;
    // The system option is tested by the absence of a choice, the others by their code. With
    // nothing chosen only the first is selected; with Polish chosen only "pl" is. A stored
    // language outside this list would leave all four unselected.
    for (const auto &[code, label] : {std::pair{QString(), t.languageSystem},
                                      std::pair{QStringLiteral("pl"), settings_pl::languagePolish},
                                      std::pair{QStringLiteral("en"), settings_pl::languageEnglish},
                                      std::pair{QStringLiteral("it"), settings_pl::languageItalian}}) {
        const QString language = code;
        choices.append({code.isEmpty() ? QStringLiteral("system") : code,
                        code.isEmpty() ? QStringLiteral("settings") : QStringLiteral("public"), label,
                        code.isEmpty() ? !chosen : code == chosenCode, [c, language] {
                            // Passing no locale clears the choice, which is different from setting
                            // the language the system has now: the page then keeps following the
                            // system.
                            localeNotifierProvider(*c).setLocale(
                                language.isEmpty() ? std::nullopt : std::optional<QLocale>(QLocale(language)));
                        }});
    }
    return new SettingsGlassSection(QStringLiteral("public"), t.languageTitle,
                                    choiceBox(QStringLiteral("language"), choices));
}

// Used both when the row is built and by refreshWatched(), so the two cannot disagree. The wording
// takes the page's current language.
QString SettingsPage::deliverySubtitle() const
{
    const SettingsLocalizations &t = SettingsLocalizations::of(this);
    switch (notificationDeliverySettingsProvider(m_container).state().dispatchMode) {
    case NotificationDispatchMode::deviceNative:
        return t.deliveryDeviceNative;
    case NotificationDispatchMode::customServer:
        return t.deliveryCustomServer;
    case NotificationDispatchMode::sorviaCloud:
        break;
    }
    // The cloud channel is only as real as the mailing server behind it.
    return listmonkServiceProvider(m_container).isConfigured() ? t.deliverySorviaCloud
                                                               : t.deliverySorviaCloudNotConfigured;
}

// Copies provider state into the two kept widgets. It reads the state afresh and not from the
// signal, so one slot serves both notifiers and calling it twice does no harm.
void SettingsPage::refreshWatched()
{
    // Both checks cover a call that comes before systemGroup() has made the widgets.
    if (m_pushSwitch)
        m_pushSwitch->setOn(notificationSettingsProvider(m_container).state());
    if (m_deliveryRow)
        m_deliveryRow->setSubtitle(deliverySubtitle());
}

QList<SettingsGlassSection *> SettingsPage::sections() const
{
    return m_body ? m_body->findChildren<SettingsGlassSection *>() : QList<SettingsGlassSection *>{};
}

// Finds a row by the name given to it, such as "cacheRow", and returns null when no row has that
// name. Ask again after a rebuild instead of keeping the pointer.
SettingsRow *SettingsPage::row(const QString &name) const
{
    return m_body ? m_body->findChild<SettingsRow *>(name) : nullptr;
}

// The frame's name comes from choiceBox(), which adds "Choice" to "theme". The result of the
// search is used unchecked, so the name and the card's place in buildList() must stay as they are.
QList<SettingsChoiceOption *> SettingsPage::themeOptions() const
{
    return m_body ? m_body->findChild<QFrame *>(QStringLiteral("themeChoice"))->findChildren<SettingsChoiceOption *>()
                  : QList<SettingsChoiceOption *>{};
}

QList<SettingsChoiceOption *> SettingsPage::languageOptions() const
{
    return m_body ? m_body->findChild<QFrame *>(QStringLiteral("languageChoice"))->findChildren<SettingsChoiceOption *>()
                  : QList<SettingsChoiceOption *>{};
}

// Wraps any widget in a scrolling dialog with a single close button. The words come from the
// context's language.
QFuture<void> SettingsPage::showSettingsDialog(QWidget *context, QWidget *content, const QString &title)
{
    const SettingsLocalizations &t = SettingsLocalizations::of(context);
    auto *scroll = widget_kit::transparentScrollArea(content);
    widget_kit::fitScrollToContent(scroll, 640);
    auto *close = settings_widgets::button(t.close, QStringLiteral("filled"), {}, QStringLiteral("settingsDialogClose"));
    // Scroll area and button are handed to the dialog here, so they are made first and connected
    // after.
    auto *dialog = new AppDialog(title, scroll, {close}, 720);
    dialog->setObjectName(QStringLiteral("settingsDialog"));
    QObject::connect(close, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    // The modal's result is dropped: the caller learns that the dialog has closed, not how.
    return showModal(context, dialog).then([](const std::any &) {});
}

QFuture<void> SettingsPage::printShortcutsSheet()
{
    // The page serves as context. The row's tap ignores the returned future; another caller can
    // wait on it.
    return settings_feedback::printShortcutsSheet(m_container, this);
}

// Purges the scan cache and reports the number removed. As a coroutine it may resume after the
// page is destroyed, so everything needed later is copied into locals first and no member is
// touched after the wait.
QFuture<void> SettingsPage::clearScanCache()
{
    QPointer<QWidget> self(this);
    ProviderContainer *container = &m_container;
    // A copy of the hook, since m_hooks disappears with the page while the purge may still be
    // running.
    auto purge = m_hooks.purgeScans;
    int removed = 0;
    std::exception_ptr failure;
    // Covers both a hook that throws at once and a future that fails later; either way the
    // exception is kept and handled below.
    try {
        auto purging = purge();
        removed = co_await purging;
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before the check for the page, so a failure is passed on even if the user has already
    // left, unlike the success message.
    if (failure) {
        settings_feedback::reportFailure(*container, self, settings_pl::cleanupFailed,
                                         QStringLiteral("SettingsPage.clearScanCache"), failure);
        co_return;
    }
    // Nobody is left to read the message once the page has gone.
    if (!self)
        co_return;
    // Looked up after the wait, so the message is in the language in use now. The count stands
    // between two pieces of text; a purge that found nothing reports 0.
    const SettingsLocalizations &t = SettingsLocalizations::of(self);
    SnackBarMessenger::Message message;
    message.text = t.cacheClearedBefore + QString::number(removed) + t.cacheClearedAfter;
    message.kind = SnackBarMessenger::Kind::Success;
    message.background = clearedGreen;
    snackBarMessengerProvider(*container).show(message);
}
