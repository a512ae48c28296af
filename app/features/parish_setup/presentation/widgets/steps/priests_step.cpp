/*
 * Builds a page for the main priest's three fields and the list of the other priests, and redraws
 * it whenever the setup state, the current parish or the active priests change. Signals from all
 * three lead to rebuild(), which picks the visible page, switches the buttons by whether a parish
 * id exists and then refills the list of others. Edits travel the other way: saveMainPriest() and
 * addPriest() hand a Priest to the priest list notifier, and the page follows when the active
 * priests report a change. The id of the last copied main priest decides when the text fields are
 * overwritten, so a redraw does not wipe out typing.
 */
#include "features/parish_setup/presentation/widgets/steps/priests_step.h"

#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/busy_indicator.h"
#include "features/parish_setup/presentation/dialogs/priest_form_dialog.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/widgets/priest_list_tile.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUuid>

namespace {
// Stacks a caption above an editor. Adding the editor to the layout makes the returned box its
// parent, and the box itself has no parent until the caller puts it into a layout.
QWidget *labelledEdit(const QString &label, QLineEdit *edit)
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(new QLabel(label));
    l->addWidget(edit);
    return box;
}
} // namespace

// The member widgets start without a parent and get one when they are added to a layout below, so
// each has to end up in the widget tree to be deleted with the step.
PriestsStep::PriestsStep(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_pages(new QStackedWidget), m_firstName(new QLineEdit),
      m_lastName(new QLineEdit), m_title(new QLineEdit), m_fieldsBox(new QWidget), m_others(new QWidget)
{
    setObjectName(QStringLiteral("priestsStep"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);

    // The order of the addWidget calls on m_pages matters: rebuild() addresses the pages by
    // number, 0 for the busy indicator, 1 for the state error and 2 for the form.
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusyIndicator(32, 3, setup_widgets::primary(this), true), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    m_stateError = setup_widgets::text(QString(), QStringLiteral("priestsStateError"));
    m_stateError->setAlignment(Qt::AlignCenter);
    m_stateError->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(setup_widgets::error(this))));
    m_pages->addWidget(m_stateError);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_pages->addWidget(scroll);
    auto *content = new QWidget;
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(14);

    column->addWidget(setup_widgets::headerCard(
        QStringLiteral("people_alt"), QStringLiteral("Zespół Duszpasterski"),
        QStringLiteral("Zdefiniuj dane księdza proboszcza oraz pozostałych wikariuszy i rezydentów. Dane te są wykorzystywane przy "
                       "wystawianiu dokumentów kancelaryjnych.")));

    auto *pastor = new setup_widgets::SectionCard(QString(), QStringLiteral("Proboszcz parafii"));
    m_firstName->setObjectName(QStringLiteral("pastorFirstName"));
    m_lastName->setObjectName(QStringLiteral("pastorLastName"));
    m_title->setObjectName(QStringLiteral("pastorTitle"));
    // arrangeFields() casts the layout of m_fieldsBox to QGridLayout without a check, so it must
    // stay a grid.
    auto *grid = new QGridLayout(m_fieldsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    // The fields start stacked in column 0, which matches the initial false of m_fieldsInRow. If
    // the two disagreed, arrangeFields() would take the wrong arrangement as already done.
    grid->addWidget(labelledEdit(QStringLiteral("Imię"), m_firstName), 0, 0);
    grid->addWidget(labelledEdit(QStringLiteral("Nazwisko"), m_lastName), 1, 0);
    grid->addWidget(labelledEdit(QStringLiteral("Tytuł (np. Ks., O.)"), m_title), 2, 0);
    pastor->body()->addWidget(m_fieldsBox);
    m_noParish = setup_widgets::infoBanner(QStringLiteral("Zapisz konfigurację parafii, aby móc zapisać proboszcza."),
                                          QStringLiteral("noParishBanner"));
    pastor->body()->addWidget(m_noParish);
    auto *pastorButtons = new QHBoxLayout;
    pastorButtons->addStretch(1);
    m_saveMain = setup_widgets::button({QStringLiteral("save"), QStringLiteral("Zapisz proboszcza"),
                                        QStringLiteral("Zapisz dane proboszcza"), [this] { saveMainPriest(); }, true});
    m_saveMain->setObjectName(QStringLiteral("savePastorButton"));
    pastorButtons->addWidget(m_saveMain);
    pastor->body()->addLayout(pastorButtons);
    column->addWidget(pastor);

    auto *others = new setup_widgets::SectionCard(QString(), QString());
    auto *othersHead = new QHBoxLayout;
    othersHead->addWidget(setup_widgets::title(QStringLiteral("Pozostali księża i wikariusze")), 1);
    m_add = setup_widgets::button({QStringLiteral("add"), QStringLiteral("Dodaj księdza"),
                                   QStringLiteral("Dodaj wikariusza lub rezydenta"), [this] { addPriest(); }, true});
    m_add->setObjectName(QStringLiteral("addPriestButton"));
    othersHead->addWidget(m_add);
    others->body()->addLayout(othersHead);
    m_othersLayout = new QVBoxLayout(m_others);
    m_othersLayout->setContentsMargins(0, 0, 0, 0);
    m_othersLayout->setSpacing(8);
    others->body()->addWidget(m_others);
    column->addWidget(others);
    column->addStretch(1);

    connect(&parishSetupNotifierProvider(container), &ParishSetupNotifier::stateChanged, this, &PriestsStep::rebuild);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &PriestsStep::rebuild);
    connect(&activePriestsProvider(container), &ActivePriests::changed, this, &PriestsStep::rebuild);
    // The signals report only later changes, so the first page is chosen here by hand.
    rebuild();
}

// Gives the id of the current parish. A missing configuration and one whose id is still empty both
// count as no parish, so callers have one case to test.
std::optional<QString> PriestsStep::parishId() const
{
    const auto parish = parishConfiguration(m_container);
    if (parish && !parish->id.isEmpty())
        return parish->id;
    return std::nullopt;
}

Priest PriestsStep::mainPriestOf(const QList<Priest> &priests, const QString &parishId)
{
    for (const Priest &p : priests)
        if (p.isMain)
            return p;
    Priest placeholder;
    placeholder.parishId = parishId;
    placeholder.title = QString();
    placeholder.createdAt = db::DateTime::nowLocal();
    placeholder.updatedAt = placeholder.createdAt;
    placeholder.isMain = true;
    return placeholder;
}

// Chooses between the busy, error and form pages, and touches the form only when it is the page
// shown.
void PriestsStep::rebuild()
{
    const ParishSetupNotifier &setup = parishSetupNotifierProvider(m_container);
    // Loading hides the form only while there is no data at all, so a reload or a save over
    // existing data leaves the fields on screen.
    if (setup.isLoading() && !setup.data()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (setup.hasError()) {
        m_stateError->setText(QStringLiteral("Błąd: ") + setup.errorMessage());
        m_pages->setCurrentIndex(1);
        return;
    }
    m_pages->setCurrentIndex(2);
    const auto parish = parishId();
    m_noParish->setVisible(!parish);
    // The handler is taken away together with the enabled state, so without a parish the button
    // has nothing to run.
    m_saveMain->setAction(parish ? std::function<void()>([this] { saveMainPriest(); }) : std::function<void()>());
    m_saveMain->setEnabled(parish.has_value());
    m_add->setAction(parish ? std::function<void()>([this] { addPriest(); }) : std::function<void()>());
    m_add->setEnabled(parish.has_value());

    const Priest main = mainPriestOf(activePriestsProvider(m_container).priests(), parish.value_or(QString()));
    if (main.id != m_copiedMainId) {
        m_copiedMainId = main.id;
        m_firstName->setText(main.firstName);
        m_lastName->setText(main.lastName);
        m_title->setText(main.title.value_or(QString()));
    }
    rebuildOtherPriests();
}

// Empties the area and fills it with exactly one of four things: a busy indicator, an error box, a
// hint that nobody was added, or a tile per priest.
void PriestsStep::rebuildOtherPriests()
{
    setup_widgets::clearLayout(m_othersLayout);
    const PriestListState &list = priestListNotifierProvider(m_container).state();
    if (list.isLoading) {
        m_othersLayout->addWidget(new BusyIndicator(24, 3, setup_widgets::primary(this), true), 0, Qt::AlignCenter);
        return;
    }
    if (list.error) {
        m_othersLayout->addWidget(setup_widgets::errorBox(QStringLiteral("Błąd: ") + *list.error, QStringLiteral("priestsError")));
        return;
    }
    QList<Priest> others;
    // Each entry marked as main is left out, not just the one mainPriestOf() picks for the fields
    // above.
    for (const Priest &p : activePriestsProvider(m_container).priests())
        if (!p.isMain)
            others << p;
    if (others.isEmpty()) {
        auto *empty = new QWidget;
        auto *l = new QVBoxLayout(empty);
        auto *icon = new IconView(QStringLiteral("person_add"), 32);
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(this).colors.muted)));
        l->addWidget(icon, 0, Qt::AlignCenter);
        auto *text = setup_widgets::text(QStringLiteral("Brak dodanych pozostałych księży."), QStringLiteral("noOtherPriests"));
        text->setAlignment(Qt::AlignCenter);
        l->addWidget(text);
        m_othersLayout->addWidget(empty);
        return;
    }
    const QString parish = parishId().value_or(QString());
    for (const Priest &p : others)
        m_othersLayout->addWidget(new PriestListTile(m_container, p, parish));
}

// Checks the parish again, because the method is public and can be called without the button that
// rebuild() disables.
void PriestsStep::saveMainPriest()
{
    const auto parish = parishId();
    if (!parish)
        return;
    const QString first = m_firstName->text().trimmed();
    const QString last = m_lastName->text().trimmed();
    const QString title = m_title->text().trimmed();
    // The texts were trimmed before, so a field holding only blanks counts as missing. One missing
    // field stops the save and nothing is stored.
    if (first.isEmpty() || last.isEmpty() || title.isEmpty()) {
        snackBarMessengerProvider(m_container).show(QStringLiteral("Uzupełnij wszystkie dane proboszcza!"), std::chrono::milliseconds(4000));
        return;
    }
    const Priest main = mainPriestOf(activePriestsProvider(m_container).priests(), *parish);
    Priest p;
    p.id = main.id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : main.id;
    p.parishId = *parish;
    p.firstName = first;
    p.lastName = last;
    p.title = title;
    p.createdAt = main.createdAt;
    p.updatedAt = db::DateTime::nowUtc();
    p.isMain = true;
    priestListNotifierProvider(m_container).upsertMainPriest(p);
    snackBarMessengerProvider(m_container).show(QStringLiteral("Proboszcz zapisany"), std::chrono::milliseconds(4000));
}

// Runs as a coroutine: it returns to the caller while the form is open and goes on when the form
// is answered.
QFuture<void> PriestsStep::addPriest()
{
    // The container reference and the parish id are locals of the coroutine, so the code after
    // co_await touches no member of the step, which may be gone by the time the dialog closes.
    ProviderContainer &container = m_container;
    const auto parish = parishId();
    if (!parish)
        co_return;
    QFuture<std::optional<Priest>> dialog = PriestFormDialog::open(container, this, std::nullopt, *parish);
    const std::optional<Priest> added = co_await dialog;
    // An empty answer means there is no priest to add, and the list stays as it is.
    if (added)
        priestListNotifierProvider(container).addPriest(*added);
}

// Moves the three fields between one row and one column according to the width of the step. At 764
// pixels, 764 - 44 = 720 gives the row; at 763 they are stacked.
void PriestsStep::arrangeFields()
{
    auto *grid = static_cast<QGridLayout *>(m_fieldsBox->layout());
    // The width left for the fields inside the card's margins.
    const bool row = width() - 44 >= 720;
    // Most resizes do not cross the limit, and returning here spares them the rebuilding of the
    // grid.
    if (row == m_fieldsInRow)
        return;
    m_fieldsInRow = row;
    QList<QWidget *> items;
    // Removing a widget from the layout neither deletes nor reparents it. Taking index 0 each time
    // yields the fields in the order they were added, so first name, last name and title keep
    // their places.
    while (grid->count() > 0) {
        QWidget *w = grid->itemAt(0)->widget();
        grid->removeWidget(w);
        items << w;
    }
    // The index becomes the column in a row and the row in a stack: the title, index 2, goes to
    // cell (0, 2) or to cell (2, 0).
    for (int i = 0; i < items.size(); ++i)
        grid->addWidget(items[i], row ? 0 : i, row ? i : 0);
}

void PriestsStep::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeFields();
}
