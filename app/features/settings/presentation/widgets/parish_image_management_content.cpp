/*
 * Shows one parish image, the logo or the signature, and lets the user pick, replace or remove it.
 * The constructor builds an error banner and three stacked pages, and later only the preview
 * inside the loaded page is built anew. Clicks go to the notifier of the chosen kind and leave the
 * pages alone. Every visible change comes back through stateChanged into refresh(), which reads
 * the whole state and picks the page. A new action should therefore change the notifier's state
 * and leave the display to refresh().
 */
#include "features/settings/presentation/widgets/parish_image_management_content.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/widget_kit.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/signature_notifier.h"
#include "features/settings/presentation/widgets/settings_widgets.h"
#include "features/settings/presentation/widgets/signature_image_widget.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Page indexes inside m_views. The constructor has to add the pages in this same order, because
// showView() passes these values straight to the stack.
enum ViewIndex { LoadingView = 0, EmptyView = 1, LoadedView = 2 };

// Only the wording that differs between the two kinds; the error, loading and remove texts are
// shared and written in the constructor.
struct Texts {
    QString emptyTitle, emptyHint, chip, badge, change;
};

// Both sets are function statics, built on the first call, so the returned reference stays valid
// after the call. Any kind other than Logo gets the signature texts.
const Texts &textsFor(ParishImageManagementContent::Kind kind)
{
    static const Texts logo{QStringLiteral("Wgraj logo parafii"), QStringLiteral("Kliknij tutaj, aby wybrać plik z dysku"),
                            QStringLiteral("PNG, JPG, WebP, SVG • max 2MB • do 800×800 px"), QStringLiteral("Aktywne logo parafii"),
                            QStringLiteral("Zmień logo")};
    static const Texts signature{QStringLiteral("Wgraj podpis cyfrowy"),
                                 QStringLiteral("Kliknij tutaj, aby wybrać plik podpisu lub pieczęci"),
                                 QStringLiteral("PNG, JPG, WebP • przezroczyste tło zalecane • max 2MB"),
                                 QStringLiteral("Aktywny podpis cyfrowy"), QStringLiteral("Zmień podpis")};
    return kind == ParishImageManagementContent::Kind::Logo ? logo : signature;
}

// The whole empty area is one tap target.
class TapZone : public QFrame {
public:
    // A plain callback keeps this local class free of signals, and the change button can call it
    // as well.
    std::function<void()> onTap;
    using QFrame::QFrame;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the zone and released outside does nothing, so the user can
        // still back out of a click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
};

} // namespace

// The banner and the stack start without a parent and get one when they are added to the column.
// m_kind is set before the body runs, which matters because notifier() depends on it.
ParishImageManagementContent::ParishImageManagementContent(ProviderContainer &container, Kind kind, QWidget *parent)
    : QWidget(parent), m_container(container), m_kind(kind), m_banner(new QFrame), m_views(new QStackedWidget)
{
    const Texts &t = textsFor(kind);
    const SorviaColors theme = themeOf(this).colors;
    setObjectName(kind == Kind::Logo ? QStringLiteral("parishLogoManagementContent") : QStringLiteral("parishSignatureManagementContent"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The error banner.
    m_banner->setObjectName(QStringLiteral("imageErrorBanner"));
    // The id selector keeps the background and the rounding on the banner itself; a bare rule
    // would also reach the labels and buttons inside it.
    m_banner->setStyleSheet(QStringLiteral("#imageErrorBanner { background: %1; border-radius: 10px; }")
                                .arg(cssColor(widget_kit::withAlpha(theme.error, 0.1))));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 8, 8, 8);
    auto *errorIcon = new IconView(QStringLiteral("error_outline"), 20);
    errorIcon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.error)));
    bannerRow->addWidget(errorIcon);
    m_errorText = settings_widgets::label(QString(), theme.error, 13, false, QStringLiteral("imageErrorText"));
    // The stretch gives the message all spare width and keeps the buttons at the right edge.
    bannerRow->addWidget(m_errorText, 1);
    m_retry = settings_widgets::button(QStringLiteral("Spróbuj ponownie"), QStringLiteral("text"), QStringLiteral("refresh"),
                                       QStringLiteral("imageRetryButton"));
    bannerRow->addWidget(m_retry);
    m_hideError = new QToolButton;
    m_hideError->setObjectName(QStringLiteral("imageHideErrorButton"));
    m_hideError->setToolTip(QStringLiteral("Ukryj błąd"));
    m_hideError->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.error, 16)));
    m_hideError->setAutoRaise(true);
    bannerRow->addWidget(m_hideError);
    column->addWidget(m_banner);
    connect(m_retry, &QPushButton::clicked, this, [this] { notifier().load(); });
    // The banner is not hidden here. It disappears when refresh() finds a state without an error.
    connect(m_hideError, &QToolButton::clicked, this, [this] { notifier().clearError(); });

    // Loading.
    auto *loading = new QWidget;
    loading->setObjectName(QStringLiteral("loading"));
    auto *loadingColumn = new QVBoxLayout(loading);
    // Equal stretches above and below keep the spinner and its text in the vertical middle.
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new BusyIndicator(32, 3, theme.primary, true), 0, Qt::AlignCenter);
    auto *processing = settings_widgets::label(QStringLiteral("Przetwarzanie pliku..."), theme.muted);
    processing->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(processing);
    loadingColumn->addStretch(1);
    m_views->addWidget(loading);

    // Empty.
    auto *zone = new TapZone;
    zone->setObjectName(QStringLiteral("empty_zone"));
    zone->setCursor(Qt::PointingHandCursor);
    zone->setStyleSheet(QStringLiteral("#empty_zone { border: 2px dashed %1; border-radius: 14px; background: %2; }")
                            .arg(cssColor(widget_kit::withAlpha(theme.primary, 0.35)), cssColor(widget_kit::withAlpha(theme.primary, 0.04))));
    // Also run by the change button. The two notifiers have differently named pick methods, so the
    // kind is decided here and the shared base from notifier() is not enough.
    zone->onTap = [this] {
        if (m_kind == Kind::Logo)
            logoNotifierProvider(m_container).pickAndSaveLogo();
        else
            signatureNotifierProvider(m_container).pickAndSaveSignature();
    };
    auto *zoneColumn = new QVBoxLayout(zone);
    zoneColumn->setContentsMargins(20, 24, 20, 24);
    zoneColumn->setSpacing(8);
    auto *zoneIcon = new IconView(kind == Kind::Logo ? QStringLiteral("upload_file") : QStringLiteral("draw"), 40);
    zoneIcon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.primary)));
    zoneColumn->addWidget(zoneIcon, 0, Qt::AlignCenter);
    auto *zoneTitle = settings_widgets::label(t.emptyTitle, theme.heading, 16, true, QStringLiteral("emptyTitle"));
    zoneTitle->setAlignment(Qt::AlignCenter);
    zoneColumn->addWidget(zoneTitle);
    auto *zoneHint = settings_widgets::label(t.emptyHint, theme.muted, 13, false, QStringLiteral("emptyHint"));
    zoneHint->setAlignment(Qt::AlignCenter);
    zoneColumn->addWidget(zoneHint);
    auto *chip = settings_widgets::label(t.chip, theme.primary, 12, false, QStringLiteral("acceptedFilesChip"));
    chip->setWordWrap(false);
    // Appended, so that whatever style label() has set is kept.
    chip->setStyleSheet(chip->styleSheet() + QStringLiteral("background: %1; border-radius: 10px; padding: 4px 10px;")
                                                 .arg(cssColor(widget_kit::withAlpha(theme.primary, 0.1))));
    zoneColumn->addWidget(chip, 0, Qt::AlignCenter);
    // Makes the zone itself the target of clicks on the icon and labels. It reaches only children
    // that exist now, so anything new in the zone must be added above this loop.
    for (QWidget *child : zone->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stored as a plain QWidget, but it must remain a TapZone: the change button casts it back.
    m_emptyZone = zone;
    m_views->addWidget(zone);

    // Loaded.
    m_loaded = new QWidget;
    m_loaded->setObjectName(kind == Kind::Logo ? QStringLiteral("logo_loaded") : QStringLiteral("signature_loaded"));
    auto *loadedColumn = new QVBoxLayout(m_loaded);
    loadedColumn->setContentsMargins(0, 0, 0, 0);
    loadedColumn->setSpacing(10);
    // The same green as the badge background below: hex 2E, 7D, 32 is 46, 125, 50.
    auto *badge = settings_widgets::label(QStringLiteral("✓ ") + t.badge, QColor(0x2E, 0x7D, 0x32), 12, true, QStringLiteral("activeBadge"));
    badge->setWordWrap(false);
    badge->setStyleSheet(badge->styleSheet() + QStringLiteral("background: rgba(46,125,50,0.12); border-radius: 10px; padding: 3px 10px;"));
    loadedColumn->addWidget(badge, 0, Qt::AlignLeft);
    // Empty until refresh() puts a preview in it. The holder keeps the preview's place between the
    // badge and the buttons when the preview is replaced.
    m_previewHolder = new QWidget;
    (new QVBoxLayout(m_previewHolder))->setContentsMargins(0, 0, 0, 0);
    loadedColumn->addWidget(m_previewHolder);
    auto *buttons = new QHBoxLayout;
    m_change = settings_widgets::button(t.change, QStringLiteral("outlined"), QStringLiteral("sync"), QStringLiteral("changeImageButton"));
    m_remove = settings_widgets::button(QStringLiteral("Usuń"), QStringLiteral("outlined"), QStringLiteral("delete"),
                                        QStringLiteral("removeImageButton"));
    buttons->addWidget(m_change, 1);
    buttons->addWidget(m_remove, 1);
    loadedColumn->addLayout(buttons);
    m_views->addWidget(m_loaded);
    // Calls the callback directly, so it works while the empty page is hidden. onTap has to be
    // set, since calling an empty std::function throws.
    connect(m_change, &QPushButton::clicked, this, [this] { static_cast<TapZone *>(m_emptyZone)->onTap(); });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_kind == Kind::Logo)
            logoNotifierProvider(m_container).removeLogo();
        else
            signatureNotifierProvider(m_container).removeSignature();
    });

    column->addWidget(m_views);
    ParishImageNotifier &n = notifier();
    connect(&n, &ParishImageNotifier::stateChanged, this, &ParishImageManagementContent::refresh);
    // The signal reports only later changes, so the current state is shown here once. This has to
    // come last: refresh() needs the banner, all three pages and the preview holder.
    refresh();
}

// Gives both kinds one base type, enough for state, load() and clearError(). It asks the container
// on each call and stores nothing.
ParishImageNotifier &ParishImageManagementContent::notifier() const
{
    if (m_kind == Kind::Logo)
        return logoNotifierProvider(m_container);
    return signatureNotifierProvider(m_container);
}

std::optional<QString> ParishImageManagementContent::path() const { return notifier().imageState().path; }

// The pages' object names serve as keys, so renaming a page in the constructor changes this
// result, and for the empty zone it also breaks the style sheet selector.
QString ParishImageManagementContent::currentViewKey() const { return m_views->currentWidget()->objectName(); }

// Returning early for the page already shown keeps repeated state changes from restarting the
// fade. The first page added to a stack becomes current by itself, so a widget that starts out
// loading shows no fade.
void ParishImageManagementContent::showView(int index)
{
    if (m_views->currentIndex() == index)
        return;
    m_views->setCurrentIndex(index);
    if (!widget_kit::animationsEnabled())
        return;
    auto *effect = new QGraphicsOpacityEffect(m_views->currentWidget());
    // Installing an effect deletes the page's previous one, and the fade is a child of its effect.
    // Coming back to a page in mid-fade therefore leaves just the new fade running on it.
    m_views->currentWidget()->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Remembered because another page may be current when the fade ends 250 ms later. The effect
    // must come off the page it was put on.
    QWidget *shown = m_views->currentWidget();
    connect(fade, &QPropertyAnimation::finished, shown, [shown] { shown->setGraphicsEffect(nullptr); });
    fade->start();
}

// Loading wins over a stored path, and a path wins over the empty page. The banner is independent
// of that choice: a state with both an error and a path shows the message above the loaded image.
void ParishImageManagementContent::refresh()
{
    const ParishImageNotifier::ImageState &state = notifier().imageState();
    m_banner->setVisible(state.error.has_value());
    m_errorText->setText(state.error.value_or(QString()));
    if (state.isLoading) {
        showView(LoadingView);
        return;
    }
    if (!state.path) {
        showView(EmptyView);
        return;
    }
    // The preview is keyed by its path. An error arriving while the path stays the same keeps the
    // existing widget; a different path replaces it.
    if (!m_preview || m_previewPath != state.path) {
        // Deleting null does nothing, which covers the first image. Deleting a widget also takes
        // it out of its layout, so the holder has at most one preview.
        delete m_preview;
        m_previewPath = state.path;
        if (m_kind == Kind::Logo)
            m_preview = new ParishLogoWidget(m_container, 0, 130, QString(), state.path, true);
        else
            m_preview = new SignatureImageWidget(*state.path, &signatureNotifierProvider(m_container));
        m_previewHolder->layout()->addWidget(m_preview);
    }
    // Switched last, so the page fades in with its new preview already in place.
    showView(LoadedView);
}
