/*
 * Builds a form for a parish's basic, address and contact data and keeps it in step with the
 * shared setup state. A user's edit goes through updateNotifier(), which copies the whole form
 * into the setup notifier; the notifier's stateChanged then comes back through
 * syncControllersWithConfig(), which writes the fields. The m_isApplyingValues flag stops that
 * second path from setting off the first, so code that fills several fields raises it before the
 * first setText() and lowers it after the last. Four of the fields also search the parish
 * directory, and a chosen entry fills the form once a claim check has answered. validate() puts
 * its messages under the fields, and the completeness bar is recomputed after edits and state
 * changes.
 */
#include "features/parish_setup/presentation/widgets/steps/parish_details_step.h"

#include "base/config/environment.h"
#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One text field of the form. The same table drives the creation of the edits, their listeners,
// the fill from a configuration and the copy back into it.
struct FieldSpec {
    const char *name;
    const char *label;
    const char *hint;
    bool search; // a change searches the directory (and updates); else it only updates
    int maxLength;
};

// Each name except "name" needs an entry in memberOf(), because fieldText() and updateNotifier()
// apply the member pointer without a null test. A new row also has to be placed with labelled() or
// row() in buildForm(), or its edit gets no parent and never shows. The limits of shortName and
// accountNumber are replaced in buildForm().
const FieldSpec fieldSpecs[] = {
    {"name", "Nazwa Parafii / Kościoła*", "np. Parafia pw. św. Wojciecha lub zacznij pisać...", true, 200},
    {"shortName", "Skrócona nazwa (do menu)", "np. Św. Wojciech", false, 100},
    {"diocese", "Diecezja", "np. Archidiecezja Gdańska", false, 150},
    {"deanery", "Dekanat", "np. Gdańsk-Śródmieście", false, 150},
    {"addressStreet", "Ulica i numer", "np. ul. Długa 1", true, 200},
    {"addressPostalCode", "Kod pocztowy", "00-000", true, 6},
    {"addressCity", "Miejscowość / Miasto", "np. Gdańsk", true, 100},
    {"addressCountry", "Kraj", "", false, 60},
    {"phoneNumber", "Numer telefonu kancelarii", "+48 58 123 45 67", false, 30},
    {"email", "Adres e-mail kancelarii", "np. kancelaria@parafia.pl", false, 254},
    {"website", "Strona WWW parafii", "np. https://www.parafia.pl", false, 300},
    {"accountNumber", "Numer konta bankowego (IBAN)", "PL 00 0000 0000 0000 0000 0000 0000", false, 40},
};

using Field = std::optional<QString> ParishConfiguration::*;

// Maps a field's name to the configuration member it edits, so loops over fieldSpecs can read and
// write by name. "name" is missing on purpose: it is a plain string in the configuration, not an
// optional, and callers handle it apart. An unknown name gives a null member pointer.
Field memberOf(const QString &name)
{
    // Built on the first call and kept, since the lookup runs for almost every field on each edit
    // and each sync.
    static const QHash<QString, Field> members{
        {"shortName", &ParishConfiguration::shortName},       {"diocese", &ParishConfiguration::diocese},
        {"deanery", &ParishConfiguration::deanery},           {"addressStreet", &ParishConfiguration::addressStreet},
        {"addressPostalCode", &ParishConfiguration::addressPostalCode}, {"addressCity", &ParishConfiguration::addressCity},
        {"addressCountry", &ParishConfiguration::addressCountry}, {"phoneNumber", &ParishConfiguration::phoneNumber},
        {"email", &ParishConfiguration::email},               {"website", &ParishConfiguration::website},
        {"accountNumber", &ParishConfiguration::accountNumber}};
    return members.value(name, nullptr);
}

// What a field shows of a configuration. The placeholder a new account's parish carries is no
// name to edit: the field stays empty, so the user types the parish's own name.
QString fieldText(const ParishConfiguration &config, const QString &name)
{
    // An absent value and a stored empty string look the same in the field.
    if (name != QLatin1String("name"))
        return (config.*memberOf(name)).value_or(QString());
    // Only the comparison is trimmed, so the placeholder is recognised with spaces around it while
    // a real name keeps its text unchanged.
    return config.name.trimmed() == unnamedParishConfigurationName ? QString() : config.name;
}

// The configured value wins; the built-in address is used when cleaning the setting leaves no
// value.
QString operatorContactEmail()
{
    const auto configured = Environment::cleanEnv(Environment::fromDotEnv(QStringLiteral("SORVIA_OPERATOR_EMAIL")));
    return configured.value_or(QStringLiteral("kontakt@sorvia.pl"));
}

// An engaged but empty optional counts as missing. updateNotifier() stores exactly that for a
// field left blank, so testing for presence alone would count blank fields as complete.
bool filled(const std::optional<QString> &v) { return v && !v->isEmpty(); }

// Two lines of a suggestion, its badge and the "Wybierz" chip.
class SuggestionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The fixed height leaves paint() two text lines of 21 px: 54 less the margins of 6 above and
    // below is 42, halved.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override { return {option.rect.width(), 54}; }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const SorviaColors colors = themeOf(option.widget).colors;
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(option.rect, colors.hover);
        const QRect r = option.rect.adjusted(10, 6, -10, -6);
        const QColor badge = index.data(DirectorySuggestionsModel::ActiveRole).toBool() ? QColor(0x2E, 0x7D, 0x32) : colors.primary;
        p->setPen(Qt::NoPen);
        p->setBrush(badge);
        // The badge is 28 px wide and starts 14 px above the row's middle, which centres it. The
        // inset of 5 on each side below leaves 18 px, the size the icon is asked for, so it is not
        // rescaled.
        const QRect circle(r.left(), r.center().y() - 14, 28, 28);
        p->drawEllipse(circle);
        p->drawPixmap(circle.adjusted(5, 5, -5, -5), sorviaIcon(QStringLiteral("church"), Qt::white, 18, p->device()->devicePixelRatioF()));
        const int chipWidth = 86;
        // The chip is anchored to the right edge, so it stays in place whatever the length of the
        // texts. Its radius of 13 is half its height, which gives fully round ends.
        const QRect chip(r.right() - chipWidth, r.center().y() - 13, chipWidth, 26);
        QColor chipFill = colors.primary;
        chipFill.setAlphaF(0.1);
        p->setBrush(chipFill);
        p->drawRoundedRect(chip, 13, 13);
        p->drawPixmap(QRect(chip.left() + 8, chip.center().y() - 8, 16, 16),
                      sorviaIcon(QStringLiteral("touch_app"), colors.primary, 16, p->device()->devicePixelRatioF()));
        // The shapes above were drawn with no pen; without a new one the text would not appear.
        p->setPen(colors.primary);
        p->drawText(chip.adjusted(28, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Wybierz"));
        // The text gets what is left between badge and chip, with a gap of 10 px before it and 8
        // px after. In a row 500 px wide starting at 0, the badge ends at 37 and the chip starts
        // at 403, so the text starts at 47 and is 403 - 37 - 18 = 348 px wide.
        const QRect textRect(circle.right() + 10, r.top(), chip.left() - circle.right() - 18, r.height());
        QFont bold = option.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(colors.heading);
        // Measured with the bold font, since bold glyphs are usually wider; the plain font's
        // metrics would cut the line too late.
        const QFontMetrics fm(bold);
        p->drawText(QRect(textRect.left(), textRect.top(), textRect.width(), textRect.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(index.data(DirectorySuggestionsModel::FirstLineRole).toString(), Qt::ElideRight, textRect.width()));
        p->setFont(option.font);
        p->setPen(colors.muted);
        const QFontMetrics small(option.font);
        p->drawText(QRect(textRect.left(), textRect.center().y(), textRect.width(), textRect.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    small.elidedText(index.data(DirectorySuggestionsModel::SecondLineRole).toString(), Qt::ElideRight,
                                     textRect.width()));
        p->restore();
    }
};

} // namespace

// ---- suggestions model ----

void DirectorySuggestionsModel::setEntries(const QList<PolishParishDirectoryEntry> &entries)
{
    // The list is replaced as a whole, so a reset is announced instead of single row changes.
    // Indexes that views held before it are no longer valid.
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

// The model is a flat list: a valid parent is a row, and rows have no children.
int DirectorySuggestionsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_entries.size()); }

QVariant DirectorySuggestionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const auto &e = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case FirstLineRole:
        return firstLine(e);
    case SecondLineRole:
        return secondLine(e);
    case ActiveRole:
        return e.isSorviaActive;
    case Qt::ToolTipRole:
        // The delegate shortens both lines to the row's width, so the tooltip is where the full
        // text can be read.
        return firstLine(e) + QLatin1Char('\n') + secondLine(e);
    default:
        return {};
    }
}

// Prefers the short name and falls back to the full one, with the city to tell parishes of the
// same name apart: "Św. Wojciech" in Gdańsk becomes "Św. Wojciech (Gdańsk)".
QString DirectorySuggestionsModel::firstLine(const PolishParishDirectoryEntry &e)
{
    return (e.shortName.isEmpty() ? e.name : e.shortName) + QStringLiteral(" (") + e.city + QLatin1Char(')');
}

// Joins address, postal code, city and diocese, and leaves the street part out when the address is
// empty. "Długa 1" becomes "ul. Długa 1, ", while "Rynek 5" keeps its own wording. The word
// boundary in the pattern matters: "Alpejska 3" starts with "al" but is a plain street name, so it
// still gets "ul. ".
QString DirectorySuggestionsModel::secondLine(const PolishParishDirectoryEntry &e)
{
    QString line;
    if (!e.address.isEmpty()) {
        // Directory addresses may already name their kind of street.
        static const QRegularExpression named(QStringLiteral("^(ul|al|pl|os|rynek)\\b"), QRegularExpression::CaseInsensitiveOption);
        line = (named.match(e.address).hasMatch() ? QString() : QStringLiteral("ul. ")) + e.address + QStringLiteral(", ");
    }
    return line + e.postalCode + QLatin1Char(' ') + e.city + QStringLiteral(" • ") + e.diocese;
}

// ---- step ----

ParishDetailsStep::ParishDetailsStep(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("parishDetailsStep"));
    // Must come first: the handlers connected below and refreshFromState() use the widgets it
    // creates without testing for null.
    buildForm();

    // The directory loads once per run; until then the built-in list answers.
    QPointer<ParishDetailsStep> self(this);
    // Owned by the step, so destroying the step before the load ends takes the watcher and its
    // handler with it. The handler is connected before setFuture(), so a load that finishes early
    // is not missed.
    auto *watcher = new QFutureWatcher<QList<PolishParishDirectoryEntry>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        refreshSuggestions();
    });
    watcher->setFuture(ParishPolishDirectory::load10kDatabase());

    ParishSetupNotifier &setup = parishSetupNotifierProvider(container);
    connect(&setup, &ParishSetupNotifier::stateChanged, this, [this] {
        // The page is chosen on every change, but the fields are written only in the Data status.
        // A configuration kept through loading or an error does not overwrite what is in the form.
        refreshFromState();
        const auto &data = parishSetupNotifierProvider(m_container).data();
        if (data && data->parishConfiguration && parishSetupNotifierProvider(m_container).status() == ParishSetupNotifier::Status::Data)
            syncControllersWithConfig(*data->parishConfiguration);
    });
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, [this] {
        if (const auto &current = currentParishProvider(m_container).state())
            syncControllersWithConfig(*current);
    });
    refreshFromState();
    // Fills the fields once more when control is back in the event loop, to pick up a state set
    // right after construction. Fields that already hold the right text are skipped by the sync,
    // so the repeat does no harm.
    QTimer::singleShot(0, this, [self] {
        if (self)
            if (const auto c = self->configuration())
                self->syncControllersWithConfig(*c);
    });
}

// The configuration being set up takes precedence over the stored current parish. The result is
// empty when neither exists, and callers have to handle that: updateNotifier() then saves nothing
// and the completeness bar is hidden.
std::optional<ParishConfiguration> ParishDetailsStep::configuration() const
{
    const ParishSetupNotifier &setup = parishSetupNotifierProvider(m_container);
    if (setup.data() && setup.data()->parishConfiguration)
        return setup.data()->parishConfiguration;
    return currentParishProvider(m_container).state();
}

// Gives null for an unknown name. The m_fields[...] form used elsewhere inserts a null entry
// instead, so it is only for names listed in fieldSpecs.
QLineEdit *ParishDetailsStep::field(const QString &name) const { return m_fields.value(name); }

// Works in a fixed order: create all edits and error labels, place them in cards, connect the
// listeners, then set the first values. The listeners are already live during that last step,
// which is why it raises m_isApplyingValues.
void ParishDetailsStep::buildForm()
{
    auto *pages = new QStackedWidget;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages);

    m_loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(new BusyIndicator(32, 3, setup_widgets::primary(this), true), 0, Qt::AlignCenter);
    pages->addWidget(m_loading);

    m_stateError = setup_widgets::text(QString(), QStringLiteral("detailsStateError"));
    m_stateError->setAlignment(Qt::AlignCenter);
    m_stateError->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(setup_widgets::error(this))));
    pages->addWidget(m_stateError);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // refreshSuggestions() casts m_form back to a scroll area to hold the typed field in place.
    // With another kind of widget here the cast gives null and the scroll correction is skipped.
    m_form = scroll;
    pages->addWidget(scroll);
    auto *content = new QWidget;
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(14);

    // Completeness.
    m_completeness = new QFrame;
    // The object names are used again in refreshCompleteness(): this one in its style sheet
    // selectors, the icon's to find the icon.
    m_completeness->setObjectName(QStringLiteral("completenessBar"));
    auto *barRow = new QHBoxLayout(m_completeness);
    barRow->setContentsMargins(14, 10, 14, 10);
    auto *barIcon = new IconView(QStringLiteral("auto_awesome"), 20);
    barIcon->setObjectName(QStringLiteral("completenessIcon"));
    barRow->addWidget(barIcon);
    auto *barLabel = new QLabel(QStringLiteral("Kompletność danych:"));
    barLabel->setObjectName(QStringLiteral("completenessLabel"));
    barRow->addWidget(barLabel);
    m_completenessBar = new QProgressBar;
    m_completenessBar->setRange(0, 100);
    m_completenessBar->setTextVisible(false);
    m_completenessBar->setFixedHeight(6);
    barRow->addWidget(m_completenessBar, 1);
    m_completenessBadge = new QLabel;
    m_completenessBadge->setObjectName(QStringLiteral("completenessBadge"));
    barRow->addWidget(m_completenessBadge);
    column->addWidget(m_completeness);

    // The edits and error labels start without a parent and are adopted by a layout in labelled().
    // They are all created before any card, because the cards take them in another order than the
    // table's.
    for (const FieldSpec &field : fieldSpecs) {
        auto *edit = new QLineEdit;
        const QString name = QString::fromLatin1(field.name);
        edit->setObjectName(name + QStringLiteral("Field"));
        edit->setPlaceholderText(QString::fromUtf8(field.hint));
        // Kept on the edit so that labelled() can word the caption from the field's name alone.
        edit->setProperty("label", QString::fromUtf8(field.label));
        edit->setMaxLength(field.maxLength);
        m_fields.insert(name, edit);
        auto *error = new QLabel;
        error->setObjectName(name + QStringLiteral("Error"));
        error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(setup_widgets::error(this))));
        error->setWordWrap(true);
        error->hide();
        m_errors.insert(name, error);
    }
    // These two limits replace the ones set from fieldSpecs in the loop above, so changing the
    // table's values for them has no effect.
    m_fields["shortName"]->setMaxLength(28);
    m_fields["accountNumber"]->setMaxLength(34);
    // Input hints steer an on-screen keyboard and do not filter a hardware one. The postal code is
    // cleaned by formatPostalCode(); phone and e-mail accept any characters up to their limits.
    m_fields["addressPostalCode"]->setInputMethodHints(Qt::ImhDigitsOnly);
    m_fields["phoneNumber"]->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_fields["email"]->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    // Stacks caption, edit and error label in one box. The error label is hidden and takes no room
    // until setFieldError() shows it. Call it once per field: a second call would move the edit
    // into the new box.
    auto labelled = [this](const QString &name) {
        auto *box = new QWidget;
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        auto *caption = new QLabel(m_fields[name]->property("label").toString());
        caption->setObjectName(name + QStringLiteral("Label"));
        l->addWidget(caption);
        l->addWidget(m_fields[name]);
        l->addWidget(m_errors[name]);
        return box;
    };
    // Puts several labelled fields side by side. A field without a stretch gets 1, so an empty
    // list makes equal shares, while {2, 1, 2} gives the street and the city twice the postal
    // code's share.
    auto row = [&](const QStringList &names, const QList<int> &stretch = {}) {
        auto *r = new QHBoxLayout;
        r->setSpacing(12);
        for (int i = 0; i < names.size(); ++i)
            r->addWidget(labelled(names[i]), stretch.value(i, 1));
        return r;
    };

    // Basic data.
    auto *basic = new setup_widgets::SectionCard(QStringLiteral("church"), QStringLiteral("Dane podstawowe"));
    m_claimWarning = new QFrame;
    m_claimWarning->setObjectName(QStringLiteral("claimWarning"));
    // The background is bound to the frame's object name because QLabel is itself a QFrame: a bare
    // QFrame selector would paint the rounded box behind each label too.
    m_claimWarning->setStyleSheet(QStringLiteral("QFrame#claimWarning { background: %1; border-radius: 12px; } QLabel { color: %2; }")
                                      .arg(cssColor(setup_widgets::errorContainer(this)), cssColor(setup_widgets::onErrorContainer(this))));
    {
        auto *l = new QVBoxLayout(m_claimWarning);
        l->setContentsMargins(14, 12, 14, 12);
        auto *head = new QHBoxLayout;
        auto *lock = new IconView(QStringLiteral("lock"), 20);
        lock->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(setup_widgets::error(this))));
        head->addWidget(lock);
        head->addWidget(setup_widgets::title(QStringLiteral("Parafia jest już zarejestrowana w Sorvia"), QStringLiteral("claimTitle")), 1);
        l->addLayout(head);
        l->addWidget(setup_widgets::text(QStringLiteral("Konto dla tej parafii zostało już utworzone przez innego administratora."),
                                         QStringLiteral("claimText")));
        auto *buttons = new QHBoxLayout;
        LiquidHoverExpandButton::Options report;
        report.icon = QStringLiteral("support_agent");
        report.label = QStringLiteral("Zgłoś do Superadmina");
        report.tooltip = QStringLiteral("Skontaktuj się z administratorem w celu weryfikacji tożsamości");
        report.color = setup_widgets::error(this);
        report.alwaysExpanded = true;
        report.onPressed = [this] { showSuperadminContactDialog(); };
        auto *reportButton = new LiquidHoverExpandButton(report);
        reportButton->setObjectName(QStringLiteral("reportClaimButton"));
        buttons->addWidget(reportButton);
        auto *change = new QPushButton(QStringLiteral("Zmień dane"));
        change->setObjectName(QStringLiteral("changeClaimButton"));
        change->setProperty("variant", QStringLiteral("text"));
        connect(change, &QPushButton::clicked, this, &ParishDetailsStep::clearClaimStatus);
        buttons->addWidget(change);
        buttons->addStretch(1);
        l->addLayout(buttons);
    }
    m_claimWarning->hide();
    basic->body()->addWidget(m_claimWarning);

    // The name with its church icon, and the spinner or clear button at its end.
    m_fields["name"]->addAction(QIcon(sorviaIcon(QStringLiteral("church"), setup_widgets::primary(this), 18)),
                                QLineEdit::LeadingPosition);
    auto *nameBox = labelled(QStringLiteral("name"));
    // At the field's end: a spinner while the claim is checked, else a clear button.
    m_claimSpinner = m_fields["name"]->addAction(QIcon(sorviaIcon(QStringLiteral("hourglass_empty"), setup_widgets::primary(this), 16)),
                                                 QLineEdit::TrailingPosition);
    m_claimSpinner->setObjectName(QStringLiteral("claimSpinner"));
    m_claimSpinner->setVisible(false);
    m_clearName = m_fields["name"]->addAction(QIcon(sorviaIcon(QStringLiteral("close"), themeOf(this).colors.muted, 16)),
                                              QLineEdit::TrailingPosition);
    m_clearName->setObjectName(QStringLiteral("clearNameButton"));
    m_clearName->setToolTip(QStringLiteral("Wyczyść"));
    m_clearName->setVisible(false);
    // The order matters. clear() emits textChanged, which runs triggerSearch() with an empty text;
    // that may build a query from the street or city still filled in and open the box again.
    // Lowering m_showSuggestions afterwards keeps it closed.
    connect(m_clearName, &QAction::triggered, this, [this] {
        m_fields["name"]->clear();
        m_showSuggestions = false;
        refreshSuggestions();
    });
    basic->body()->addWidget(nameBox);

    m_suggestionBox = new QFrame;
    m_suggestionBox->setObjectName(QStringLiteral("suggestionBox"));
    m_suggestionBox->setStyleSheet(QStringLiteral("QFrame#suggestionBox { border: 1px solid %1; border-radius: 12px; }")
                                       .arg(cssColor(setup_widgets::primary(this))));
    m_suggestionBox->setMaximumHeight(220);
    {
        auto *l = new QVBoxLayout(m_suggestionBox);
        l->setContentsMargins(8, 6, 8, 6);
        auto *head = new QHBoxLayout;
        head->addWidget(new IconView(QStringLiteral("search"), 16));
        m_suggestionHeader = new QLabel;
        m_suggestionHeader->setObjectName(QStringLiteral("suggestionHeader"));
        head->addWidget(m_suggestionHeader, 1);
        auto *close = new QToolButton;
        close->setObjectName(QStringLiteral("closeSuggestions"));
        close->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), themeOf(this).colors.muted, 16)));
        close->setAutoRaise(true);
        // Only hides the box and keeps the found entries. The next text change or cursor move in a
        // search field runs a new search and can open it again.
        connect(close, &QToolButton::clicked, this, [this] {
            m_showSuggestions = false;
            refreshSuggestions();
        });
        head->addWidget(close);
        l->addLayout(head);
        m_model = new DirectorySuggestionsModel(this);
        m_suggestionList = new QListView;
        m_suggestionList->setObjectName(QStringLiteral("suggestionList"));
        m_suggestionList->setModel(m_model);
        // A view does not take ownership of its delegate, so the list is passed as the parent to
        // have it deleted along with it.
        m_suggestionList->setItemDelegate(new SuggestionDelegate(m_suggestionList));
        m_suggestionList->setMouseTracking(true);
        m_suggestionList->setFrameShape(QFrame::NoFrame);
        connect(m_suggestionList, &QListView::clicked, this, [this](const QModelIndex &index) {
            if (index.isValid() && index.row() < m_model->entries().size())
                selectParishSuggestion(m_model->entries()[index.row()]);
        });
        l->addWidget(m_suggestionList);
    }
    m_suggestionBox->hide();
    basic->body()->addWidget(m_suggestionBox);
    basic->body()->addLayout(row({QStringLiteral("shortName"), QStringLiteral("diocese"), QStringLiteral("deanery")}));
    column->addWidget(basic);

    auto *address = new setup_widgets::SectionCard(QStringLiteral("location_on"), QStringLiteral("Adres i lokalizacja"));
    address->body()->addLayout(row({QStringLiteral("addressStreet"), QStringLiteral("addressPostalCode"), QStringLiteral("addressCity")},
                                    {2, 1, 2}));
    address->body()->addWidget(labelled(QStringLiteral("addressCountry")));
    column->addWidget(address);

    auto *contact = new setup_widgets::SectionCard(QStringLiteral("contact_phone"), QStringLiteral("Kontakt i finanse"));
    contact->body()->addLayout(row({QStringLiteral("phoneNumber"), QStringLiteral("email")}));
    contact->body()->addLayout(row({QStringLiteral("website"), QStringLiteral("accountNumber")}));
    column->addWidget(contact);
    column->addStretch(1);

    // Listeners: typing (and moving the cursor) in the four address fields searches.
    for (const FieldSpec &field : fieldSpecs) {
        const QString name = QString::fromLatin1(field.name);
        QLineEdit *edit = m_fields[name];
        if (name == QLatin1String("addressPostalCode"))
            formatPostalCodeWhileTyping(edit);
        // Any change of the text, typed or set by code, removes the field's error at once. It is
        // not checked again until the next validate().
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString &) { setFieldError(name, std::nullopt); });
        if (field.search) {
            // The field being edited supplies the query, trimmed. No separate updateNotifier()
            // connection is needed for these fields, because triggerSearch() saves the form before
            // it searches.
            auto search = [this, edit] { triggerSearch(edit->text().trimmed()); };
            connect(edit, &QLineEdit::textChanged, this, search);
            connect(edit, &QLineEdit::cursorPositionChanged, this, search);
        } else {
            connect(edit, &QLineEdit::textChanged, this, &ParishDetailsStep::updateNotifier);
        }
    }
    connect(m_fields["name"], &QLineEdit::textChanged, this, &ParishDetailsStep::refreshNameTrailing);

    // Start: the fields from the configuration, the country "Polska" when it has none.
    m_isApplyingValues = true;
    const auto config = configuration();
    for (const FieldSpec &field : fieldSpecs) {
        const QString name = QString::fromLatin1(field.name);
        QString value = config ? fieldText(*config, name) : QString();
        // The default is only shown here, not saved. It reaches the configuration with the user's
        // next edit, when updateNotifier() copies all the fields.
        if (name == QLatin1String("addressCountry") && value.trimmed().isEmpty())
            value = QStringLiteral("Polska");
        m_fields[name]->setText(value);
    }
    m_isApplyingValues = false;
    refreshNameTrailing();
}

// The loading page shows only while there is no data at all, so a reload with data at hand leaves
// the form on screen. An error takes the form's place even when data exists.
void ParishDetailsStep::refreshFromState()
{
    const ParishSetupNotifier &setup = parishSetupNotifierProvider(m_container);
    // The stack is looked up by type, not kept in a member, so a second QStackedWidget placed
    // directly in this step would make the result ambiguous.
    auto *pages = findChild<QStackedWidget *>();
    if (setup.isLoading() && !setup.data()) {
        pages->setCurrentWidget(m_loading);
    } else if (setup.hasError()) {
        m_stateError->setText(QStringLiteral("Błąd: ") + setup.errorMessage());
        pages->setCurrentWidget(m_stateError);
    } else {
        pages->setCurrentWidget(m_form);
    }
    refreshCompleteness();
}

// Writes a configuration into the fields without saving it back. Fields whose text already matches
// are left alone, because setText() moves the cursor to the end and would disturb someone typing.
void ParishDetailsStep::syncControllersWithConfig(const ParishConfiguration &c)
{
    // A plain bool, not a counter: if this ran inside another block that fills fields, it would
    // lower the flag before that block was done.
    m_isApplyingValues = true;
    try {
        for (const FieldSpec &field : fieldSpecs) {
            const QString name = QString::fromLatin1(field.name);
            // For a name equal to the placeholder this is empty. When the user types exactly that
            // text, updateNotifier() stores it and the change can come back here; the test on
            // c.name below then keeps the field from being wiped.
            QString value = fieldText(c, name);
            if (name == QLatin1String("addressCountry") && value.isEmpty())
                value = QStringLiteral("Polska");
            // What the user typed (the placeholder included) is left as typed.
            if (m_fields[name]->text() != value && !(name == QLatin1String("name") && m_fields[name]->text() == c.name))
                m_fields[name]->setText(value);
        }
    } catch (...) {
        // The flag must drop on this path too. Left raised, it would make updateNotifier() and
        // triggerSearch() return at once, and later edits would be lost silently.
        m_isApplyingValues = false;
        throw;
    }
    m_isApplyingValues = false;
    refreshCompleteness();
}

// Copies the whole form, not just the field that changed, into the setup notifier. It does nothing
// while code is filling the fields or when there is no configuration to start from.
void ParishDetailsStep::updateNotifier()
{
    if (m_isApplyingValues)
        return;
    const auto config = configuration();
    if (!config)
        return;
    // Starting from a copy preserves any part of the configuration that has no field in this form.
    ParishConfiguration copy = *config;
    copy.name = m_fields["name"]->text();
    for (const FieldSpec &field : fieldSpecs) {
        const QString name = QString::fromLatin1(field.name);
        // A blank field is stored as an empty string, not as an absent value. A member that was
        // absent therefore differs after the first edit, even if its field was not touched;
        // filled() treats both as missing.
        if (name != QLatin1String("name"))
            copy.*memberOf(name) = m_fields[name]->text();
    }
    // Cursor moves also lead here through triggerSearch(). Comparing first avoids an update, and
    // the round of refreshes that follows it, when no text has changed.
    if (copy != *config)
        parishSetupNotifierProvider(m_container).updateParishConfiguration(copy);
    refreshCompleteness();
}

// Saves the form, then looks for directory entries that match the changed field. The notifier is
// updated even when the text is too short to search for, since the search fields have no other way
// to be saved.
void ParishDetailsStep::triggerSearch(const QString &changed)
{
    if (m_isApplyingValues)
        return;
    updateNotifier();
    QString query = changed;
    // When the changed field is empty, the query comes from the first field with at least two
    // characters, in the order name, street, city, postal code. The city is added to the name
    // unless the name holds it: "Św. Wojciech" with "Gdańsk" gives "Św. Wojciech Gdańsk", but
    // "Katedra Gdańsk" stays as it is.
    if (query.isEmpty()) {
        const QString name = m_fields["name"]->text().trimmed();
        const QString street = m_fields["addressStreet"]->text().trimmed();
        const QString city = m_fields["addressCity"]->text().trimmed();
        const QString postal = m_fields["addressPostalCode"]->text().trimmed();
        if (name.size() >= 2) {
            query = name;
            if (city.size() >= 2 && !name.toLower().contains(city.toLower()))
                query += QLatin1Char(' ') + city;
        } else if (street.size() >= 2) {
            query = street;
        } else if (city.size() >= 2) {
            query = city;
        } else if (postal.size() >= 2) {
            query = postal;
        }
    }
    query = query.trimmed();
    // A query under two characters drops the old results as well, so entries for an earlier text
    // cannot reappear when the box is next refreshed.
    if (query.size() < 2) {
        m_suggestions.clear();
        m_showSuggestions = false;
    } else {
        m_suggestions = ParishPolishDirectory::searchAdvanced(query);
        m_showSuggestions = !m_suggestions.isEmpty();
    }
    refreshSuggestions();
}

// Escape closes the suggestion box first. Accepting the event keeps it from going on to a parent,
// where it could close a surrounding dialog; with the box closed the key takes its normal way.
void ParishDetailsStep::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_suggestionBox->isVisible()) {
        m_showSuggestions = false;
        refreshSuggestions();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Brings the model, header and box in line with m_suggestions and m_showSuggestions. Code that
// changes either of them calls this afterwards. It runs no search itself.
void ParishDetailsStep::refreshSuggestions()
{
    const bool visible = m_showSuggestions && !m_suggestions.isEmpty();
    // Skipping an equal list avoids a model reset, which would drop the view's current row on each
    // cursor move.
    if (m_model->entries() != m_suggestions)
        m_model->setEntries(m_suggestions);
    m_suggestionHeader->setText(QStringLiteral("Podpowiedzi z bazy (") + QString::number(m_suggestions.size()) + QStringLiteral("):"));
    // Asks whether the box would show if the step did, so the answer is also right while the step
    // itself is hidden. When nothing changes, the costly layout below is skipped.
    if (m_suggestionBox->isVisibleTo(this) == visible)
        return;
    // The box opens above the address fields: the field being typed in keeps its place on screen.
    auto *scroll = qobject_cast<QScrollArea *>(m_form);
    QWidget *focused = focusWidget();
    // Only a focused field under the box is shifted when the box opens or closes. The name field
    // sits above it and needs no correction.
    const bool below = scroll && focused && scroll->widget()->isAncestorOf(focused) &&
        focused->mapTo(scroll->widget(), QPoint()).y() > m_suggestionBox->mapTo(scroll->widget(), QPoint()).y();
    // Measured against the viewport, that is, where the field is on screen, and taken before the
    // box changes. After the change it would be too late to know the shift.
    const int before = below ? focused->mapTo(scroll->viewport(), QPoint()).y() : 0;
    m_suggestionBox->setVisible(visible);
    if (!below)
        return;
    // Lay out now (the scroll area takes the new height with it), then scroll by the shift.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar *bar = scroll->verticalScrollBar();
    // Scrolls by exactly the shift. If the field was at 300 and the opened box pushed it to 500,
    // the bar moves on by 200 and the field is back at 300. Closing gives a negative difference.
    // The bar clamps to its range, so near the top or bottom the field may still move.
    bar->setValue(bar->value() + focused->mapTo(scroll->viewport(), QPoint()).y() - before);
}

// Checks first whether another account holds the chosen parish, and fills the form only if not.
// The work after co_await runs later, when the user may have typed more or closed the step.
QFuture<void> ParishDetailsStep::selectParishSuggestion(const PolishParishDirectoryEntry &chosen)
{
    // Copied before the wait: the parameter refers to an element of the model's list, which a new
    // search can replace while the claim check is running.
    const PolishParishDirectoryEntry entry = chosen;
    QPointer<ParishDetailsStep> self(this);
    m_showSuggestions = false;
    m_isCheckingClaim = true;
    // Refreshed before the wait, so the box closes and the spinner appears as soon as the entry is
    // clicked.
    refreshSuggestions();
    refreshNameTrailing();
    const quint64 request = ++m_claimRequest;
    Q_UNUSED(request);
    ParishClaimService &claims = parishClaimServiceProvider(m_container);
    const ParishClaimStatus status = co_await claims.checkClaimStatus(entry.name, entry.city, entry.id);
    // The step may have been destroyed during the wait. From here on members are reached through
    // self, and only after this test.
    if (!self)
        co_return;
    self->m_isCheckingClaim = false;
    self->m_claimStatus = status;
    self->refreshNameTrailing();
    self->refreshClaimWarning();
    // For a parish held by someone else the fields keep their former text. The stored status shows
    // the warning and makes validate() fail until clearClaimStatus() or another selection replaces
    // it.
    if (status.isClaimedByAnother())
        co_return;

    // Without the flag each setText() on a search field would start a search, which could reopen
    // the box, and would save a half-filled form. Raised here, it leaves a single save at the end.
    self->m_isApplyingValues = true;
    // The message at the end shows this text in full, while the field cuts it at its limit of 28
    // characters.
    const QString shortName = entry.shortName.isEmpty() ? entry.name : entry.shortName;
    self->m_fields["name"]->setText(entry.name);
    self->m_fields["shortName"]->setText(shortName);
    self->m_fields["diocese"]->setText(entry.diocese);
    self->m_fields["deanery"]->setText(entry.deanery);
    self->m_fields["addressCity"]->setText(entry.city);
    // Name, diocese, deanery and city are replaced even by an empty value, but from here on a
    // field is written only when the directory has something for it. A phone number or e-mail the
    // user typed survives an entry without one.
    if (!entry.address.isEmpty())
        self->m_fields["addressStreet"]->setText(entry.address);
    if (!entry.postalCode.isEmpty())
        self->m_fields["addressPostalCode"]->setText(entry.postalCode);
    if (entry.phone && !entry.phone->isEmpty())
        self->m_fields["phoneNumber"]->setText(*entry.phone);
    if (entry.email && !entry.email->isEmpty())
        self->m_fields["email"]->setText(*entry.email);
    if (entry.website && !entry.website->isEmpty())
        self->m_fields["website"]->setText(*entry.website);
    self->m_isApplyingValues = false;
    // Must follow the lowering of the flag, since updateNotifier() returns at once while it is
    // raised.
    self->updateNotifier();
    snackBarMessengerProvider(self->m_container)
        .show(QStringLiteral("Uzupełniono dane: ") + shortName + QStringLiteral(" (") + entry.city + QLatin1Char(')'),
              std::chrono::milliseconds(3000));
}

// Forgets the result of the claim check but leaves the texts as they are, so the user can correct
// them. The warning goes away and validate() no longer reports the parish as taken.
void ParishDetailsStep::clearClaimStatus()
{
    m_claimStatus.reset();
    refreshClaimWarning();
    setFieldError(QStringLiteral("name"), std::nullopt);
}

// Hidden both before any check and after a check that found no other holder.
void ParishDetailsStep::refreshClaimWarning() { m_claimWarning->setVisible(m_claimStatus && m_claimStatus->isClaimedByAnother()); }

// Spinner and clear button share the end of the field and never show together. Depends on the text
// and on m_isCheckingClaim, so it is called when either changes.
void ParishDetailsStep::refreshNameTrailing()
{
    m_claimSpinner->setVisible(m_isCheckingClaim);
    m_clearName->setVisible(!m_isCheckingClaim && !m_fields["name"]->text().isEmpty());
}

QWidget *ParishDetailsStep::showSuperadminContactDialog()
{
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->addWidget(setup_widgets::text(QStringLiteral("Jeśli jesteś prawowitym administratorem lub proboszczem parafii:")));
    l->addWidget(setup_widgets::infoBanner(m_fields["name"]->text() + QStringLiteral(", ") + m_fields["addressCity"]->text(),
                                           QStringLiteral("claimedParishBox")));
    l->addWidget(setup_widgets::text(QStringLiteral("Superadministrator Sorvia po weryfikacji dekretu biskupa / tożsamości odblokuje "
                                                    "rejestrację konta parafii na Twój adres e-mail.")));
    auto *mail = new QHBoxLayout;
    mail->addWidget(new IconView(QStringLiteral("mail"), 18));
    mail->addWidget(setup_widgets::text(operatorContactEmail(), QStringLiteral("operatorEmail")), 1);
    l->addLayout(mail);
    auto *close = new QPushButton(QStringLiteral("Zamknij"));
    close->setProperty("variant", QStringLiteral("text"));
    auto *send = new QPushButton(QStringLiteral("Wyślij zgłoszenie"));
    send->setProperty("variant", QStringLiteral("filled"));
    send->setIcon(QIcon(sorviaIcon(QStringLiteral("send"), Qt::white, 16)));
    auto *dialog = new AppDialog(QStringLiteral("Zgłoszenie do Superadmina"), content, {close, send}, 480);
    dialog->setObjectName(QStringLiteral("superadminContactDialog"));
    dialog->setTitleIcon(QStringLiteral("shield"), setup_widgets::primary(this));
    connect(close, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    // The handler captures the container instead of the step, so it does not depend on the step
    // still existing when the button is pressed. The container has to outlive the dialog.
    ProviderContainer *container = &m_container;
    connect(send, &QPushButton::clicked, dialog, [dialog, container] {
        dialog->closeDialog();
        snackBarMessengerProvider(*container).show(QStringLiteral("Zgłoszenie weryfikacji zostało przekazane do Superadmina."),
                                                   std::chrono::milliseconds(4000));
    });
    showModal(this, dialog);
    return dialog;
}

// Shows a message under the field, or removes it when given none. A name without an error label is
// ignored.
void ParishDetailsStep::setFieldError(const QString &name, const std::optional<QString> &message)
{
    QLabel *label = m_errors.value(name);
    if (!label)
        return;
    label->setText(message.value_or(QString()));
    label->setVisible(message.has_value());
    // Style sheets can select on this property, but Qt does not apply them again when a dynamic
    // property changes, hence the repolish after it.
    m_fields[name]->setProperty("hasError", message.has_value());
    repolish(m_fields[name]);
}

// All three checks run before any result is used, so the user sees every error at once and not one
// per attempt. A field that passes has its old message cleared. The remaining fields are not
// checked here.
bool ParishDetailsStep::validate()
{
    const auto name = validateName(m_fields["name"]->text(), m_claimStatus && m_claimStatus->isClaimedByAnother());
    const auto email = validateEmail(m_fields["email"]->text());
    const auto account = validateAccountNumber(m_fields["accountNumber"]->text());
    setFieldError(QStringLiteral("name"), name);
    setFieldError(QStringLiteral("email"), email);
    setFieldError(QStringLiteral("accountNumber"), account);
    return !name && !email && !account;
}

// Recomputes the bar, badge, icon and colours from the saved configuration, not from the fields.
// This is why updateNotifier() calls it after saving.
void ParishDetailsStep::refreshCompleteness()
{
    const auto config = configuration();
    m_completeness->setVisible(config.has_value());
    if (!config)
        return;
    const int count = filledChecks(*config);
    const int percent = int(std::lround(count * 10.0));
    m_completenessBar->setValue(percent);
    m_completenessBadge->setText(completenessBadge(count));
    const QColor green(0x2E, 0x7D, 0x32);
    // Ten filled checks give green, five to nine the primary colour, and four or fewer the error
    // colour. With 4 filled, percent is 40 and the bar is in the error colour; with 5 it is 50 and
    // already primary.
    const QColor color = count == 10 ? green : (percent >= 50 ? setup_widgets::primary(this) : setup_widgets::error(this));
    m_completenessBar->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(0,0,0,0.08); border: none; border-radius: 3px; }"
                                                    "QProgressBar::chunk { background: %1; border-radius: 3px; }")
                                         .arg(cssColor(color)));
    m_completenessBadge->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(cssColor(color)));
    if (auto *icon = m_completeness->findChild<IconView *>(QStringLiteral("completenessIcon"))) {
        icon->setIconName(count == 10 ? QStringLiteral("verified_user") : QStringLiteral("auto_awesome"));
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    }
    QColor tint = green;
    tint.setAlphaF(0.08);
    m_completeness->setStyleSheet(count == 10 ? QStringLiteral("QFrame#completenessBar { background: %1; border-radius: 12px; }").arg(cssColor(tint))
                                              : QStringLiteral("QFrame#completenessBar { border: 1px solid rgba(0,0,0,0.1); border-radius: 12px; }"));
}

// Counts ten checks: the name and nine optional values. Country and website are not among them, so
// both can stay empty at 100%. Adding a check means changing the factor of 10, the "/10" in the
// badge and the tests for a count of 10 as well.
int ParishDetailsStep::filledChecks(const ParishConfiguration &c)
{
    // The comparison gives 0 or 1. The placeholder counts as a missing name, as does an empty one.
    int n = !c.name.isEmpty() && c.name != unnamedParishConfigurationName;
    for (const auto &v : {c.shortName, c.diocese, c.deanery, c.addressStreet, c.addressCity, c.addressPostalCode, c.phoneNumber,
                          c.email, c.accountNumber})
        n += filled(v);
    return n;
}

// For example, 7 gives "70% (7/10)".
QString ParishDetailsStep::completenessBadge(int count)
{
    return QString::number(int(std::lround(count * 10.0))) + QStringLiteral("% (") + QString::number(count) + QStringLiteral("/10)");
}

// Listens to textEdited, which is emitted for the user's edits and not for setText(). The rewrite
// in the handler therefore does not call it again, and postal codes filled in by code are left as
// they are.
void ParishDetailsStep::formatPostalCodeWhileTyping(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString formatted = formatPostalCode(text);
        if (formatted != text) {
            edit->setText(formatted);
            edit->setCursorPosition(formatted.size());
        }
    });
}

// Keeps the first five digits and puts a dash after the second once there is a third: "808271"
// becomes "80-827". Two digits get no dash, so deleting back from "80-8" gives "80" and the dash
// does not return to block the user.
QString ParishDetailsStep::formatPostalCode(const QString &text)
{
    QString digits;
    // isDigit() also accepts digits of other scripts; the second test limits them to 0-9.
    for (const QChar ch : text)
        if (ch.isDigit() && ch.unicode() < 128)
            digits += ch;
    digits.truncate(5);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        out += digits[i];
        if (i == 1 && digits.size() > 2)
            out += QLatin1Char('-');
    }
    return out;
}

// Returns the first problem found, or nothing when the name is fine. An empty name or the
// placeholder is reported before a claim by someone else, since the user has to enter a name in
// any case.
std::optional<QString> ParishDetailsStep::validateName(const QString &text, bool claimedByAnother)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Nazwa parafii jest wymagana");
    if (text.trimmed() == unnamedParishConfigurationName)
        return QStringLiteral("Wpisz nazwę swojej parafii");
    if (claimedByAnother)
        return QStringLiteral("Ta parafia jest już zarejestrowana w Sorvia.");
    return std::nullopt;
}

std::optional<QString> ParishDetailsStep::validateEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    if (!text.isEmpty() && !pattern.match(text).hasMatch())
        return QStringLiteral("Wprowadź poprawny adres e-mail");
    return std::nullopt;
}

// Optional as well. Spaces do not count, so grouped and ungrouped numbers are treated alike; the
// text is copied first because remove() changes the string it is called on. Only the length is
// tested: 25 characters without spaces fail, 26 pass.
std::optional<QString> ParishDetailsStep::validateAccountNumber(const QString &text)
{
    if (!text.isEmpty() && QString(text).remove(QLatin1Char(' ')).size() < 26)
        return QStringLiteral("Zbyt krótki numer konta");
    return std::nullopt;
}
