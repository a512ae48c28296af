/*
 * Builds the settings screen from two stacks: the outer one shows a spinner, an error text or the
 * tab area, the inner one the step behind the selected tab. refresh() derives the outer page, the
 * banner and the save button from the setup notifier's state, once at construction and again on
 * each stateChanged. save() hands the write to that notifier and adds only the success message;
 * errors held in the notifier's state reach the user through refresh().
 */
#include "features/parish_setup/presentation/pages/parish_setup_stepper_page.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/busy_indicator.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"
#include "features/parish_setup/presentation/widgets/steps/masses_step.h"
#include "features/parish_setup/presentation/widgets/steps/parish_details_step.h"
#include "features/parish_setup/presentation/widgets/steps/priests_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

ParishSetupStepperPage::ParishSetupStepperPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_tabs(new QTabBar), m_views(new QStackedWidget), m_tabPages(new QStackedWidget),
      m_stateError(new QLabel), m_banner(nullptr), m_save(new QPushButton)
{
    setObjectName(QStringLiteral("parishSetupStepperPage"));
    // Without a parent the theme is looked up from the page itself, so the page can also be built
    // standing alone.
    const SorviaColors colors = themeOf(parent ? parent : this).colors;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    auto *title = setup_widgets::title(QStringLiteral("Ustawienia parafii"), QStringLiteral("pageTitle"));
    column->addWidget(title);
    m_tabs->setObjectName(QStringLiteral("parishSettingsTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->addTab(QIcon(sorviaIcon(QStringLiteral("church"), colors.primary, 18)), QStringLiteral("Dane parafii"));
    m_tabs->addTab(QIcon(sorviaIcon(QStringLiteral("access_time"), colors.primary, 18)), QStringLiteral("Godziny mszy"));
    m_tabs->addTab(QIcon(sorviaIcon(QStringLiteral("people_alt"), colors.primary, 18)), QStringLiteral("Księża"));
    column->addWidget(m_tabs);

    // The order of the three addWidget calls on m_views is a contract: loading is 0, error 1, tabs
    // 2. refresh() sets these numbers and shownView() turns them back into names.
    auto *loading = new QWidget;
    (new QVBoxLayout(loading))->addWidget(new BusyIndicator(32, 3, colors.primary, true), 0, Qt::AlignCenter);
    m_views->addWidget(loading);
    m_stateError->setObjectName(QStringLiteral("settingsStateError"));
    m_stateError->setAlignment(Qt::AlignCenter);
    m_stateError->setWordWrap(true);
    m_views->addWidget(m_stateError);
    auto *tabsView = new QWidget;
    auto *tabsLayout = new QVBoxLayout(tabsView);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    m_banner = setup_widgets::errorBox(QString(), QStringLiteral("settingsBanner"));
    m_banner->hide();
    tabsLayout->addWidget(m_banner);
    m_details = new ParishDetailsStep(container);
    // The steps go in the same order as the tabs above, because the tab index is used directly as
    // the page index: tab 1, "Godziny mszy", opens MassesStep. A new tab needs its page at the
    // same position.
    m_tabPages->addWidget(m_details);
    m_tabPages->addWidget(new MassesStep(container));
    m_tabPages->addWidget(new PriestsStep(container));
    tabsLayout->addWidget(m_tabPages, 1);
    m_views->addWidget(tabsView);
    column->addWidget(m_views, 1);
    // Only the tab bar changes tabs.
    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_save->setObjectName(QStringLiteral("saveSettingsButton"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    connect(&parishSetupNotifierProvider(container), &ParishSetupNotifier::stateChanged, this, &ParishSetupStepperPage::refresh);
    // The signal reports later changes only, so the state already present is drawn by hand.
    refresh();
}

ParishSetupStepperPage::~ParishSetupStepperPage() = default;

// Defined here because turning the QPointer into a raw pointer needs the complete type, which the
// header only forward-declares.
ParishDetailsStep *ParishSetupStepperPage::detailsStep() const { return m_details; }

QString ParishSetupStepperPage::shownView() const
{
    static const QStringList names{QStringLiteral("loading"), QStringLiteral("error"), QStringLiteral("tabs")};
    // value() gives an empty string for an index outside the list instead of failing.
    return names.value(m_views->currentIndex());
}

void ParishSetupStepperPage::refresh()
{
    const ParishSetupNotifier &setup = parishSetupNotifierProvider(m_container);
    // Two flags count as busy: the notifier's own loading and the isLoading inside its data.
    const bool busy = setup.isLoading() || (setup.data() && setup.data()->isLoading);
    // The spinner appears only while there is nothing to show yet. A load or save with data
    // present keeps the tabs on screen, so the forms stay in view and only the button changes.
    if (setup.isLoading() && !setup.data()) {
        m_views->setCurrentIndex(0);
    } else if (setup.hasError()) {
        m_stateError->setText(QStringLiteral("Błąd: ") + setup.errorMessage());
        m_views->setCurrentIndex(1);
    } else {
        m_views->setCurrentIndex(2);
        // An error inside the data leaves the tabs usable under a banner, while hasError() above
        // replaces them. This branch is also reached with no data at all, hence the check before
        // data() is dereferenced.
        const auto error = setup.data() ? setup.data()->error : std::nullopt;
        m_banner->setText(error.value_or(QString()));
        m_banner->setVisible(error.has_value());
    }
    m_save->setEnabled(!busy);
    m_save->setText(busy ? QStringLiteral("Zapisywanie...") : QStringLiteral("Zapisz zmiany"));
    m_save->setIcon(busy ? QIcon() : QIcon(sorviaIcon(QStringLiteral("save"), Qt::white, 18)));
}

QFuture<void> ParishSetupStepperPage::save()
{
    // The page may be destroyed while the save is awaited. The guard notices that, and the local
    // container reference replaces m_container, which could not be read through a deleted page.
    QPointer<ParishSetupStepperPage> self(this);
    ProviderContainer &container = m_container;
    // The details form is validated only while tab 0 is in front; a failed check ends here, before
    // the notifier is called.
    if (m_tabs->currentIndex() == 0 && m_details && !m_details->validate())
        co_return;
    QFuture<void> saving = parishSetupNotifierProvider(container).saveParishConfiguration();
    co_await saving;
    if (!self)
        co_return;
    const ParishSetupNotifier &setup = parishSetupNotifierProvider(container);
    // Completion of the future alone does not mean success: the message needs data to be present
    // and both error places to be empty.
    if (!setup.hasError() && setup.data() && !setup.data()->error)
        snackBarMessengerProvider(container).show(QStringLiteral("Zapisano ustawienia parafii"), std::chrono::milliseconds(4000));
}
