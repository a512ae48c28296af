/*
 * Shows a modal parish setup whose step number and data live in the shared ParishSetupNotifier,
 * not in the widget. Chips and navigation buttons only tell the notifier to move; its stateChanged
 * signal runs rebuild(), which reads the state back and redraws header, chips, step body, error
 * line and buttons. The current parish stands in where the notifier has no configuration yet, and
 * a separate watch on the Mass schedules feeds one chip. Saving waits for the notifier and closes
 * the wizard only if the state then carries data and no error.
 */
#include "features/parish_setup/presentation/dialogs/parish_setup_wizard_dialog.h"

#include "base/config/asset_store.h"
#include "core/providers/current_parish_provider.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/liquid_parish_selector.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"
#include "features/parish_setup/presentation/widgets/steps/image_step.h"
#include "data/local/connection.h"
#include "features/intentions/presentation/widgets/mass_schedules_watch.h"
#include "features/parish_setup/presentation/widgets/steps/masses_step.h"
#include "features/parish_setup/presentation/widgets/steps/parish_details_step.h"
#include "features/parish_setup/presentation/widgets/steps/priests_step.h"
#include "features/parish_setup/presentation/widgets/steps/summary_step.h"
#include "features/parish_setup/presentation/widgets/steps/welcome_step.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The texts are UTF-8 literals, so readers convert them with QString::fromUtf8 to keep the Polish
// letters.
struct StepSpec {
    const char *chip;
    const char *icon;
    const char *title;
};

// The index is the step number. isStepDone(), showStep() and rebuildButtons() use the same numbers
// in their cases and conditions, so moving or adding an entry means changing those as well.
const StepSpec steps[ParishSetupWizardDialog::stepCount] = {
    {"Witaj", "handshake", "Witaj w Sorvia"},      {"Dane", "church", "Dane Parafii"},
    {"Logo", "image", "Logo Parafii"},             {"Podpis", "draw", "Podpis Proboszcza"},
    {"Msze", "access_time", "Harmonogram Mszy"},   {"Księża", "people_alt", "Duszpasterze"},
    {"Podsumowanie", "fact_check", "Podsumowanie"},
};

// Treats an unset value and an empty text alike. A text of blanks only still counts as present.
bool present(const std::optional<QString> &v) { return v && !v->isEmpty(); }

} // namespace

// The labels, progress bar and button row start without a parent and get one when they are added
// to the layouts below. m_close and m_bodyLayout stay null until the body sets them, so rebuild(),
// which uses both, may run only after the whole layout is built.
ParishSetupWizardDialog::ParishSetupWizardDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_title(new QLabel), m_badge(new QLabel), m_close(nullptr),
      m_progress(new QProgressBar), m_bodyLayout(nullptr), m_error(new QLabel), m_buttons(new QHBoxLayout),
      m_masses(new intentions::MassSchedulesWatch(container, this))
{
    setObjectName(QStringLiteral("parishSetupWizard"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // open() passes no parent, in which case the theme is looked up from the wizard itself.
    const SorviaColors colors = themeOf(parent ? parent : this).colors;
    // The selector names this one object, so the background and round corners do not spread to the
    // child widgets.
    setStyleSheet(QStringLiteral("QWidget#parishSetupWizard { background: %1; border-radius: 18px; }").arg(cssColor(colors.dialog)));
    // Lets the wizard itself take the keyboard focus, and with it the key presses that
    // keyPressEvent() handles.
    setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);

    // Header.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *logoTile = new QLabel;
    logoTile->setObjectName(QStringLiteral("wizardLogo"));
    logoTile->setFixedSize(38, 38);
    QPixmap logo(AssetStore::path(QStringLiteral("assets/images/sorvia.png")));
    // A null pixmap means the image could not be loaded; the church icon then fills the tile.
    if (logo.isNull())
        logoTile->setPixmap(sorviaIcon(QStringLiteral("church"), colors.primary, 30));
    else
        logoTile->setPixmap(logo.scaled(38, 38, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logoTile->setAlignment(Qt::AlignCenter);
    header->addWidget(logoTile);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title->setObjectName(QStringLiteral("wizardTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(18);
    m_title->setFont(titleFont);
    titles->addWidget(m_title);
    auto *subtitle = new QLabel(QStringLiteral("System Kancelarii Parafialnej Sorvia"));
    subtitle->setObjectName(QStringLiteral("wizardSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.muted)));
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    m_badge->setObjectName(QStringLiteral("wizardStepBadge"));
    QColor badgeFill = colors.primary;
    badgeFill.setAlphaF(0.1);
    m_badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 3px 10px; font-weight: 600;")
                               .arg(cssColor(badgeFill), cssColor(colors.primary)));
    header->addWidget(m_badge);
    auto *closeButton = new QToolButton;
    closeButton->setObjectName(QStringLiteral("wizardCloseButton"));
    closeButton->setToolTip(QStringLiteral("Zamknij"));
    closeButton->setAutoRaise(true);
    closeButton->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), colors.heading, 20)));
    connect(closeButton, &QToolButton::clicked, this, &ParishSetupWizardDialog::close);
    m_close = closeButton;
    header->addWidget(closeButton);
    column->addLayout(header);

    m_progress->setObjectName(QStringLiteral("wizardProgress"));
    // Thousandths instead of steps: rebuild() sets 142 for the first of seven steps and 1000 for
    // the last.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                  .arg(cssColor(colors.divider), cssColor(colors.primary)));
    column->addWidget(m_progress);

    // The chips, wrapping onto a second line where the dialog is narrow.
    auto *chipRow = new WrapRow(8, 6, Qt::AlignLeft);
    chipRow->setObjectName(QStringLiteral("wizardChips"));
    for (int i = 0; i < stepCount; ++i) {
        auto *chip = new QPushButton(QString::fromUtf8(steps[i].chip));
        chip->setObjectName(QStringLiteral("wizardChip%1").arg(i));
        chip->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, as the loop variable is gone when the click comes. The
        // handler changes only the notifier's step; the view follows through rebuild().
        connect(chip, &QPushButton::clicked, this, [this, i] { parishSetupNotifierProvider(m_container).setStep(i); });
        m_chips << chip;
        chipRow->addWidget(chip);
    }
    column->addWidget(chipRow);

    // The body holds one step widget at a time, swapped by showStep(). Its stretch of 1 gives it
    // the height the other rows leave over.
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyLayout, 1);

    m_error->setObjectName(QStringLiteral("wizardError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.error)));
    m_error->hide();
    column->addWidget(m_error);
    column->addLayout(m_buttons);

    // Both notifiers are watched because shownConfiguration() can take its answer from either.
    connect(&parishSetupNotifierProvider(container), &ParishSetupNotifier::stateChanged, this, &ParishSetupWizardDialog::rebuild);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &ParishSetupWizardDialog::rebuild);
    // The Masses chip tells whether the parish has a Mass hour, as the hours step adds them.
    connect(m_masses, &intentions::MassSchedulesWatch::tableChanged, this, &ParishSetupWizardDialog::countMasses);
    // The count belongs to one parish id, so a change of the current parish needs a new query.
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &ParishSetupWizardDialog::countMasses);
    m_masses->reattach();
    countMasses();

    // A configured parish skips the welcome step.
    skipWelcomeWhenConfigured();
    // Draws the first view directly, without relying on a signal having arrived during
    // construction.
    rebuild();
    // The reload can finish after the wizard is gone, so the callbacks hold a guarded pointer and
    // test it before use.
    QPointer<ParishSetupWizardDialog> self(this);
    // The zero timer puts the reload off until control is back in the event loop, after the
    // constructor has ended. The welcome check then runs again, since the reload may have brought
    // a configuration that was absent the first time.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        ParishSetupNotifier &setup = parishSetupNotifierProvider(self->m_container);
        finishedHere(setup.reload()).then(self, [self](QFuture<void>) {
            if (self)
                self->skipWelcomeWhenConfigured();
        });
    });
}

ParishSetupWizardDialog::~ParishSetupWizardDialog() = default;

ParishDetailsStep *ParishSetupWizardDialog::detailsStep() const { return m_details; }

// Runs at construction and after the first reload, not on each state change, so a user who goes
// back to the welcome step later can stay there.
void ParishSetupWizardDialog::skipWelcomeWhenConfigured()
{
    ParishSetupNotifier &setup = parishSetupNotifierProvider(m_container);
    // Here the current parish comes first and the setup's configuration is the fallback, the
    // reverse of shownConfiguration().
    std::optional<ParishConfiguration> parish = currentParishProvider(m_container).state();
    if (!parish)
        parish = setup.parishConfiguration();
    // Moves on only from step 0 or when there is no setup data. With currentStep at 3 the user's
    // place is kept.
    if (parish_switch::isConfigured(parish) && (!setup.data() || setup.data()->currentStep == 0))
        setup.setStep(1);
}

// A window of 1280 x 800 gives 720 x 720, as 1152 is cut to the limit; one of 600 x 500 gives 540
// x 450. Fractions are dropped.
QSize ParishSetupWizardDialog::sizeFor(QSize window)
{
    return {std::min(int(window.width() * 0.9), 720), int(window.height() * 0.9)};
}

// A step outside 0 to 6 gives an empty text here, while headerTitle() falls back to a general
// title.
QString ParishSetupWizardDialog::chipLabel(int step)
{
    return step >= 0 && step < stepCount ? QString::fromUtf8(steps[step].chip) : QString();
}

QString ParishSetupWizardDialog::headerTitle(int step)
{
    return step >= 0 && step < stepCount ? QString::fromUtf8(steps[step].title) : QStringLiteral("Konfiguracja");
}

// Works only on its arguments, so the caller supplies the priests and the Mass flag that are not
// read from the configuration.
bool ParishSetupWizardDialog::isStepDone(int step, const std::optional<ParishConfiguration> &c, const QList<Priest> &priests,
                                         bool hasMasses)
{
    // Has to stand before the switch, whose cases dereference c. It also decides for Masses and
    // priests: with no configuration, step 4 is done even when hasMasses is false.
    if (!c)
        return true;
    switch (step) {
    case 1:
        return !c->name.isEmpty() && present(c->addressCity) && present(c->addressPostalCode);
    case 2:
        return present(c->logoPath);
    case 3:
        return present(c->signaturePath);
    case 4:
        return hasMasses;
    case 5:
        return !priests.isEmpty();
    default:
        return true;
    }
}

// Refreshes m_hasMasses through the watch. The result arrives in the second callback, so the chips
// keep showing the previous value until then.
void ParishSetupWizardDialog::countMasses()
{
    const auto &parish = currentParishProvider(m_container).state();
    // Copied into the query callback, which therefore does not depend on the notifier's state when
    // it runs.
    const QString parishId = parish ? parish->id : QString();
    // Static storage lets the query lambda use the table without capturing it, and keeps it valid
    // however late the query runs.
    static const db::MassSchedulesTable schedules;
    m_masses->load(
        [parishId](db::Connection &c) {
            return c.select(schedules, {QStringLiteral("parish_id = ? AND is_deleted = 0"), {parishId}}, QString(), 1);
        },
        [this](const QList<db::MassSchedule> &rows) {
            // Only the chips depend on this flag, so the step body and the buttons are left alone.
            m_hasMasses = !rows.isEmpty();
            rebuildChips();
        });
}

// The setup's own configuration wins, so edits held there show in the chips before the current
// parish changes. Empty when neither notifier has one.
std::optional<ParishConfiguration> ParishSetupWizardDialog::shownConfiguration() const
{
    if (auto c = parishSetupNotifierProvider(m_container).parishConfiguration())
        return c;
    return currentParishProvider(m_container).state();
}

// Without setup data the wizard stands on step 0, the welcome step.
int ParishSetupWizardDialog::currentStep() const
{
    const auto &data = parishSetupNotifierProvider(m_container).data();
    return data ? data->currentStep : 0;
}

// Decides whether the close icon and the "Zapisz" button appear, and whether requestClose() may
// skip its question.
bool ParishSetupWizardDialog::configured() const { return parish_switch::isConfigured(shownConfiguration()); }

QWidget *ParishSetupWizardDialog::closeIcon() const { return m_close; }

// Can run often, as any state change of either notifier leads here. It is written to be
// repeatable: texts, chips and buttons are set anew, while showStep() keeps the body widget if the
// step is the same.
void ParishSetupWizardDialog::rebuild()
{
    const int step = currentStep();
    const bool isConfiguredNow = configured();
    m_title->setText(headerTitle(step));
    // Steps count from 0 but are shown from 1, so step 2 reads "Krok 3 z 7". The 7 is part of the
    // text and does not follow stepCount.
    m_badge->setText(QStringLiteral("Krok ") + QString::number(step + 1) + QStringLiteral(" z 7"));
    m_close->setVisible(isConfiguredNow);
    m_progress->setValue(int((step + 1) * 1000.0 / stepCount));
    rebuildChips();
    showStep(step);

    const ParishSetupNotifier &setup = parishSetupNotifierProvider(m_container);
    QString error;
    // An error of the notifier itself takes precedence over one stored in its data. With neither,
    // the text is empty and the line is hidden.
    if (setup.hasError())
        error = setup.errorMessage();
    else if (setup.data() && setup.data()->error)
        error = *setup.data()->error;
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    rebuildButtons();
}

void ParishSetupWizardDialog::rebuildChips()
{
    const int step = currentStep();
    const auto configuration = shownConfiguration();
    const auto &data = parishSetupNotifierProvider(m_container).data();
    const QList<Priest> priests = data ? data->priests : QList<Priest>();
    const SorviaColors colors = themeOf(this).colors;
    QColor tint = colors.primary;
    tint.setAlphaF(0.1);
    for (int i = 0; i < m_chips.size(); ++i) {
        QPushButton *chip = m_chips[i];
        const bool current = i == step;
        // The current step is never marked done, so its highlight wins over the check mark even
        // when its data is complete.
        const bool done = !current && isStepDone(i, configuration, priests, m_hasMasses);
        // The two properties record the chip's state on the widget; the look is set by the style
        // sheet built below, not by selectors on them.
        chip->setProperty("current", current);
        chip->setProperty("done", done);
        QString icon = QString::fromUtf8(steps[i].icon);
        QColor fg = colors.heading;
        QString style;
        if (current) {
            fg = colors.onPrimary;
            style = QStringLiteral("background: %1; color: %2; border: 1px solid %1; font-weight: 700;")
                        .arg(cssColor(colors.primary), cssColor(fg));
        } else if (done) {
            icon = QStringLiteral("check_circle");
            fg = colors.primary;
            style = QStringLiteral("background: %1; color: %2; border: 1px solid %1;").arg(cssColor(tint), cssColor(fg));
        } else {
            style = QStringLiteral("background: transparent; color: %1; border: 1px solid %2;").arg(cssColor(fg), cssColor(colors.divider));
        }
        chip->setIcon(QIcon(sorviaIcon(icon, fg, 18)));
        // The kit's round chip: a corner more than half the chip's height would be drawn square.
        chip->setStyleSheet(QStringLiteral("QPushButton { %1 border-radius: 14px; min-height: 20px; padding: 4px 12px; }"
                                           "QPushButton:hover { border-color: %2; }")
                                .arg(style, cssColor(colors.primary)));
    }
}

void ParishSetupWizardDialog::showStep(int step)
{
    // Keeps the widget, and whatever was typed into it, when a state change leaves the step as it
    // was. m_shownStep starts at -1 and the widget at null, so the first call gets past this
    // check.
    if (step == m_shownStep && m_stepWidget)
        return;
    m_shownStep = step;
    if (m_stepWidget) {
        m_bodyLayout->removeWidget(m_stepWidget);
        // Deletion is deferred because the step change may have started in a handler of this very
        // widget, which must still exist when that handler returns.
        m_stepWidget->deleteLater();
    }
    // The old details widget lives until the event loop deletes it, so the guarded pointer would
    // not be null yet. Clearing it here keeps detailsStep() null on every step but 1.
    m_details.clear();
    switch (step) {
    case 0:
        m_stepWidget = new WelcomeStep;
        break;
    case 1:
        m_details = new ParishDetailsStep(m_container);
        // The same object under two pointers: m_details gives next() and saveAndClose() access to
        // validate().
        m_stepWidget = m_details;
        break;
    case 2:
        m_stepWidget = new LogoStep(m_container);
        break;
    case 3:
        m_stepWidget = new SignatureStep(m_container);
        break;
    case 4:
        m_stepWidget = new MassesStep(m_container);
        break;
    case 5:
        m_stepWidget = new PriestsStep(m_container);
        break;
    case 6:
        m_stepWidget = new SummaryStep(m_container);
        break;
    default:
        m_stepWidget = new QWidget;
        break;
    }
    // Adding it to the layout makes the wizard its parent and so its owner.
    m_bodyLayout->addWidget(m_stepWidget);
}

// Replaces the whole row, since both the step and the configured state decide which buttons exist.
// A configured parish on step 3 gets "Wstecz" on the left, then "Zapisz" and "Dalej" on the right.
void ParishSetupWizardDialog::rebuildButtons()
{
    for (auto *b : m_buttonList) {
        // A click on one of these buttons can lead here through the notifier, so the button must
        // outlive its own handler. Hiding makes it vanish at once, before the deferred deletion.
        b->hide();
        b->deleteLater();
    }
    m_buttonList.clear();
    // Removes the layout items, including the stretch; deleting an item does not delete its
    // widget, which the loop above took care of.
    while (QLayoutItem *item = m_buttons->takeAt(0))
        delete item;
    const int step = currentStep();
    const bool isConfiguredNow = configured();
    auto add = [this](const setup_widgets::ButtonOptions &o) {
        auto *b = setup_widgets::button(o);
        // Gives each button a name that can be looked up, such as "wizardButton_Dalej".
        b->setObjectName(QStringLiteral("wizardButton_") + o.label);
        m_buttonList << b;
        m_buttons->addWidget(b);
    };
    if (step == 0 && isConfiguredNow)
        add({QStringLiteral("close"), QStringLiteral("Zamknij"), QStringLiteral("Zamknij konfigurator"), [this] { close(); }});
    if (step >= 1 && step <= 6)
        add({QStringLiteral("arrow_back"), QStringLiteral("Wstecz"), QStringLiteral("Wróć do poprzedniego kroku"),
             [this] { parishSetupNotifierProvider(m_container).previousStep(); }});
    // Buttons added before the stretch sit on the left, those after it on the right.
    m_buttons->addStretch(1);
    if (step >= 1 && step <= 5 && isConfiguredNow)
        add({QStringLiteral("save"), QStringLiteral("Zapisz"), QStringLiteral("Zapisz dane parafii bez przechodzenia dalej"),
             [this] { saveAndClose(); }});
    // Together with the step 6 case this gives each step from 0 to 6 a last button. The call to
    // last() at the end relies on that, as it needs a list that is not empty.
    if (step >= 0 && step <= 5)
        add({QStringLiteral("arrow_forward"), QStringLiteral("Dalej"), QStringLiteral("Przejdź do następnego kroku"),
             [this] { next(); }, true});
    if (step == 6)
        add({QStringLiteral("check_circle"), QStringLiteral("Zapisz i zakończ"),
             QStringLiteral("Zapisz konfigurację parafii i rozpocznij pracę"), [this] { finish(); }, true});
    // Enter moves on like the last button.
    ModalDialogHost::setMainAction(m_buttonList.last());
}

QStringList ParishSetupWizardDialog::buttonLabels() const
{
    QStringList labels;
    for (auto *b : m_buttonList)
        labels << b->options().label;
    return labels;
}

// Null when the current step has no such button. The pointer should not be kept, because the next
// rebuildButtons() schedules the button for deletion.
LiquidHoverExpandButton *ParishSetupWizardDialog::buttonLabelled(const QString &label) const
{
    for (auto *b : m_buttonList)
        if (b->options().label == label)
            return b;
    return nullptr;
}

// Only the details step is checked before moving on. If its widget is missing or validate()
// returns false, the wizard stays where it is.
void ParishSetupWizardDialog::next()
{
    if (currentStep() == 1 && (!m_details || !m_details->validate()))
        return;
    parishSetupNotifierProvider(m_container).nextStep();
}

// Read after a save to tell whether it went through: an error in either place, or no data at all,
// keeps the wizard open.
bool ParishSetupWizardDialog::stateAcceptsClose() const
{
    const ParishSetupNotifier &setup = parishSetupNotifierProvider(m_container);
    return !setup.hasError() && setup.data() && !setup.data()->error;
}

// A coroutine: failed validation on the details step completes the future without saving, so
// completion alone does not mean that data was stored.
QFuture<void> ParishSetupWizardDialog::saveAndClose()
{
    // The wizard may be destroyed while the save is awaited. After the co_await only this pointer
    // may be used, not members through this.
    QPointer<ParishSetupWizardDialog> self(this);
    if (currentStep() == 1 && (!m_details || !m_details->validate()))
        co_return;
    QFuture<void> saving = parishSetupNotifierProvider(m_container).saveParishConfiguration();
    co_await saving;
    // On an error the wizard stays open, and rebuild() shows the message in the error line.
    if (self && self->stateAcceptsClose())
        self->close();
}

// Follows the same path as saveAndClose(), but without the details check, as its button exists
// only on the summary step.
QFuture<void> ParishSetupWizardDialog::finish()
{
    QPointer<ParishSetupWizardDialog> self(this);
    QFuture<void> saving = parishSetupNotifierProvider(m_container).saveParishConfiguration();
    co_await saving;
    if (self && self->stateAcceptsClose())
        self->close();
}

QFuture<void> ParishSetupWizardDialog::requestClose()
{
    QPointer<ParishSetupWizardDialog> self(this);
    if (configured()) {
        close();
        co_return;
    }
    QFuture<std::optional<bool>> asked = showCustomConfirmDialog(
        this, QStringLiteral("Ostrzeżenie"),
        QStringLiteral("Zamykając konfigurator nie będziesz mógł korzystać z aplikacji, dopóki konfiguracja nie zostanie ukończona."),
        QStringLiteral("Zamknij"), false);
    const std::optional<bool> answer = co_await asked;
    // Only an explicit yes closes. Both a refusal and an empty answer leave the wizard open.
    if (answer == true && self)
        self->close();
}

// Closes without asking; the question belongs to requestClose(). It hides QWidget::close(), which
// is not virtual, so a call through a QWidget pointer runs Qt's version and skips the steps here.
void ParishSetupWizardDialog::close()
{
    if (m_closed)
        return;
    // Set before the host is dismissed, so a call that comes back in from there returns at once
    // and closed() is emitted a single time.
    m_closed = true;
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
    else
        hide();
    Q_EMIT closed();
}

// Handles Escape when the key press reaches the wizard itself; eventFilter() covers the presses
// sent to the host.
void ParishSetupWizardDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ParishSetupWizardDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        requestClose();
        // Stops the event here, so the host does not act on Escape itself and the warning gets its
        // chance.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ParishSetupWizardDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The filter and the size are set once. Later shows of the same wizard change neither.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // The host dialog takes Escape before any child: the wizard decides what it does.
    if (auto *host = ModalDialogHost::of(this))
        host->installEventFilter(this);
    // When the wizard is its own window there is no outer size to measure, so 1280 x 800 is
    // assumed, which gives 720 x 720.
    if (QWidget *w = window())
        setFixedSize(sizeFor(w == this ? QSize(1280, 800) : w->size()));
}

// The wizard is created without a parent and handed to showModal(). It is sized from the context's
// window beforehand, and showEvent() sizes it again from the window it actually ends up in.
QFuture<void> ParishSetupWizardDialog::open(ProviderContainer &container, QWidget *context)
{
    auto *wizard = new ParishSetupWizardDialog(container);
    if (context && context->window())
        wizard->setFixedSize(sizeFor(context->window()->size()));
    ModalOptions options;
    options.barrierDismissible = false;
    QFuture<std::any> shown = showModal(context, wizard, options);
    co_await shown;
}
