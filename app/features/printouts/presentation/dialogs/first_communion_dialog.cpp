/*
 * Shows a form for a first communion memento and hands the entered data to the modal host. The two
 * dates live in members and the buttons merely display them, while the texts live in the line
 * edits themselves. Turning the register switch on loads the baptisms asynchronously, and picking
 * one copies its values into the same fields that can be filled by hand. On generating, the fields
 * are checked and collected into one value, which finishes the host and comes out of show() as an
 * optional.
 */
#include "features/printouts/presentation/dialogs/first_communion_dialog.h"

#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/popup_placement.h"
#include "kit/widgets/widget_kit.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "kit/widgets/kit_calendar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using first_communions::FirstCommunionData;

namespace {

const QString dayFormat = QStringLiteral("dd.MM.yyyy");

QLineEdit *field(const QString &placeholder, const QString &icon, const SorviaTheme &theme, qreal dpr)
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    // The placeholder disappears once something is typed, so the tooltip keeps the field's meaning
    // within reach.
    edit->setToolTip(placeholder);
    edit->setMinimumHeight(44);
    edit->addAction(QIcon(sorviaIcon(icon, theme.colors.muted, 20, dpr)), QLineEdit::LeadingPosition);
    return edit;
}

QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setFont(widget_kit::font(12, QFont::DemiBold));
    return l;
}

// Starts hidden and without text; generate() sets the message and decides whether it shows.
QLabel *errorLabel(const SorviaTheme &theme)
{
    auto *l = new QLabel;
    l->setStyleSheet(widget_kit::labelStyle(theme.colors.error));
    l->setFont(widget_kit::font(11));
    l->hide();
    return l;
}

// Blank input counts as no value: three spaces give nullopt, " abc " gives "abc".
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Converts to local time before taking the day: 22:30 UTC on 2 May is already 3 May in a UTC+2
// zone.
QDate localDay(const db::DateTime &dt)
{
    return dt.toQDateTime().toLocalTime().date();
}

} // namespace

// Unlike the baptism picker, this one also offers days after today.
FirstCommunionDialog::PickerRange FirstCommunionDialog::communionPicker(const QDate &communion)
{
    return {communion, QDate(2000, 1, 1), QDate(2100, 1, 1)};
}

FirstCommunionDialog::PickerRange FirstCommunionDialog::baptismPicker(const std::optional<QDate> &baptism,
                                                                      const QDate &communion, const QDate &today)
{
    const QDate first(1990, 1, 1);
    // A communion in 2024 gives 1 May 2015 as the default. A known baptism of 1985 opens the
    // picker at 1 January 1990, but m_baptism itself stays as it was until a day is chosen.
    const QDate initial = baptism ? *baptism : QDate(communion.year() - 9, 5, 1);
    // A communion far ahead would put the default after today: start within the range.
    return {std::clamp(initial, first, today), first, today};
}

// The widget pointers have no initial values, so a method that reads one may run only after the
// line here that creates it.
FirstCommunionDialog::FirstCommunionDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_communion(QDate::currentDate())
{
    setObjectName(QStringLiteral("firstCommunionDialog"));
    setFixedWidth(580);
    const SorviaTheme theme = themeOf(parent);
    const qreal dpr = devicePixelRatioF();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    QScrollArea *scroll = widget_kit::transparentScrollArea(inner);
    widget_kit::fitScrollToContent(scroll, 760);
    outer->addWidget(scroll);

    // Heading: the IHS emblem, title and line, close.
    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    auto *emblem = new QWidget;
    emblem->setFixedSize(42, 42);
    emblem->setAttribute(Qt::WA_StyledBackground);
    emblem->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(cssColor(widget_kit::withAlpha(theme.colors.primary, 0.12))));
    auto *emblemLayout = new QVBoxLayout(emblem);
    emblemLayout->setContentsMargins(10, 10, 10, 10);
    emblemLayout->addWidget(new IhsIcon(22, theme.colors.primary));
    heading->addWidget(emblem);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Pamiątka I Komunii Świętej"));
    title->setFont(widget_kit::font(20, QFont::Bold));
    auto *line = new QLabel(QStringLiteral("Wypełnij dane dziecka i uroczystości do druku pamiątki"));
    line->setFont(widget_kit::font(12));
    line->setStyleSheet(widget_kit::labelStyle(theme.colors.muted));
    titles->addWidget(title);
    titles->addWidget(line);
    heading->addLayout(titles, 1);
    auto *close = widget_kit::dialogCloseButton(QStringLiteral("firstCommunionClose"), theme.colors.muted, theme.colors.hover, dpr);
    close->setToolTip(QStringLiteral("Zamknij"));
    // Does nothing when the dialog is not inside a ModalDialogHost.
    connect(close, &QToolButton::clicked, this, [this] {
        if (auto *host = ModalDialogHost::of(this))
            host->dismiss();
    });
    heading->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(heading);
    column->addSpacing(16);

    // Taking the data over from the baptism register.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("registerPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector keeps the background and border on the panel itself; a bare rule would also
    // apply to the labels and the switch inside it.
    panel->setStyleSheet(QStringLiteral("#registerPanel { background: %1; border: 1px solid %2; border-radius: 14px; }")
                             .arg(cssColor(widget_kit::withAlpha(theme.colors.primary, 0.06)),
                                  cssColor(widget_kit::withAlpha(theme.colors.primary, 0.15))));
    auto *panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(12, 12, 12, 12);
    auto *sync = new QLabel;
    sync->setPixmap(sorviaIcon(QStringLiteral("sync"), theme.colors.primary, 22, dpr));
    panelRow->addWidget(sync);
    auto *panelTexts = new QVBoxLayout;
    auto *panelTitle = new QLabel(QStringLiteral("Pobierz dane z kartoteki ochrzczonych"));
    panelTitle->setFont(widget_kit::font(14, QFont::DemiBold));
    auto *panelLine = new QLabel(QStringLiteral("Automatycznie uzupełni dane dziecka oraz datę chrztu"));
    panelLine->setFont(widget_kit::font(12));
    panelLine->setStyleSheet(widget_kit::labelStyle(theme.colors.muted));
    panelTexts->addWidget(panelTitle);
    panelTexts->addWidget(panelLine);
    panelRow->addLayout(panelTexts, 1);
    m_switch = new QCheckBox;
    m_switch->setObjectName(QStringLiteral("registerSwitch"));
    // The switch has no text of its own, so the title beside it becomes its name for screen
    // readers.
    m_switch->setAccessibleName(panelTitle->text());
    // setFromRegister() uses m_chooser, m_chooserStates and m_combo, which are created further
    // down, so the switch must not be toggled before they exist.
    connect(m_switch, &QCheckBox::toggled, this, &FirstCommunionDialog::setFromRegister);
    panelRow->addWidget(m_switch);
    column->addWidget(panel);

    m_chooser = new QWidget;
    auto *chooserColumn = new QVBoxLayout(m_chooser);
    chooserColumn->setContentsMargins(0, 12, 0, 0);
    m_chooserStates = new QStackedWidget;
    auto *loading = new QProgressBar;
    // An empty range of 0 to 0 turns the bar into a busy indicator, as the length of the load is
    // unknown.
    loading->setRange(0, 0);
    loading->setFixedHeight(4);
    loading->setTextVisible(false);
    m_chooserError = new QLabel(QStringLiteral("Błąd ładowania chrztów"));
    m_chooserError->setStyleSheet(widget_kit::labelStyle(theme.colors.error));
    m_combo = new QComboBox;
    m_combo->setObjectName(QStringLiteral("baptismCombo"));
    m_combo->setPlaceholderText(QStringLiteral("Wybierz ochrzczone dziecko"));
    m_combo->setToolTip(QStringLiteral("Wybierz ochrzczone dziecko"));
    m_combo->setMinimumHeight(44);
    // activated comes only from the user's choice, so refilling the combo or resetting its index
    // in code never overwrites the fields. The index is also the position in m_baptisms.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_baptisms.size())
            chooseBaptism(m_baptisms[index]);
    });
    // The order of these pages matters: loadBaptisms() and chooserLoading() refer to them by
    // number, 0 for loading, 1 for the error and 2 for the list.
    m_chooserStates->addWidget(loading);
    m_chooserStates->addWidget(m_chooserError);
    m_chooserStates->addWidget(m_combo);
    m_chooserStates->setFixedHeight(48);
    chooserColumn->addWidget(m_chooserStates);
    m_chooser->hide();
    column->addWidget(m_chooser);
    column->addSpacing(16);

    auto *section = new QLabel(QStringLiteral("Dane kandydata i uroczystości"));
    section->setFont(widget_kit::font(16, QFont::DemiBold));
    column->addWidget(section);
    column->addSpacing(8);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(12);
    m_name = field(QStringLiteral("Imię i nazwisko dziecka *"), QStringLiteral("person"), theme, dpr);
    m_name->setObjectName(QStringLiteral("childName"));
    m_nameError = errorLabel(theme);
    auto *nameBox = new QVBoxLayout;
    nameBox->setSpacing(2);
    nameBox->addWidget(m_name);
    nameBox->addWidget(m_nameError);
    fields->addLayout(nameBox);

    auto *communionBox = new QVBoxLayout;
    communionBox->setSpacing(2);
    communionBox->addWidget(caption(QStringLiteral("Data I Komunii Świętej")));
    m_communionButton = new QPushButton;
    m_communionButton->setObjectName(QStringLiteral("communionDate"));
    m_communionButton->setIcon(QIcon(sorviaIcon(QStringLiteral("calendar_today"), theme.colors.muted, 20, dpr)));
    m_communionButton->setMinimumHeight(44);
    m_communionButton->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px;"));
    // The range is worked out at each click, so the picker opens on the date currently stored.
    connect(m_communionButton, &QPushButton::clicked, this, [this] {
        openPicker(m_communionButton, communionPicker(m_communion), [this](const QDate &d) { setCommunionDate(d); });
    });
    communionBox->addWidget(m_communionButton);
    fields->addLayout(communionBox);

    m_parish = field(QStringLiteral("Nazwa parafii *"), QStringLiteral("church"), theme, dpr);
    m_parish->setObjectName(QStringLiteral("parishName"));
    m_parishError = errorLabel(theme);
    auto *parishBox = new QVBoxLayout;
    parishBox->setSpacing(2);
    parishBox->addWidget(m_parish);
    parishBox->addWidget(m_parishError);
    fields->addLayout(parishBox);
    m_celebrant = field(QStringLiteral("Szafarz / Proboszcz"), QStringLiteral("edit"), theme, dpr);
    m_celebrant->setObjectName(QStringLiteral("celebrant"));
    fields->addWidget(m_celebrant);
    m_place = field(QStringLiteral("Miejsce chrztu (opcjonalnie)"), QStringLiteral("water_drop"), theme, dpr);
    m_place->setObjectName(QStringLiteral("baptismPlace"));
    fields->addWidget(m_place);

    auto *baptismBox = new QVBoxLayout;
    baptismBox->setSpacing(2);
    baptismBox->addWidget(caption(QStringLiteral("Data chrztu (opcjonalnie)")));
    auto *baptismRow = new QHBoxLayout;
    m_baptismButton = new QPushButton;
    m_baptismButton->setObjectName(QStringLiteral("baptismDate"));
    m_baptismButton->setIcon(QIcon(sorviaIcon(QStringLiteral("calendar_month"), theme.colors.muted, 20, dpr)));
    m_baptismButton->setMinimumHeight(44);
    // Today is read at the click too, so the upper limit stays right in a dialog left open past
    // midnight.
    connect(m_baptismButton, &QPushButton::clicked, this, [this] {
        openPicker(m_baptismButton, baptismPicker(m_baptism, m_communion, QDate::currentDate()),
                   [this](const QDate &d) { setBaptismDate(d); });
    });
    m_clearBaptism = new QToolButton;
    m_clearBaptism->setObjectName(QStringLiteral("clearBaptismDate"));
    m_clearBaptism->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.muted, 18, dpr)));
    m_clearBaptism->setToolTip(QStringLiteral("Usuń datę chrztu"));
    m_clearBaptism->setAutoRaise(true);
    connect(m_clearBaptism, &QToolButton::clicked, this, [this] { setBaptismDate(std::nullopt); });
    baptismRow->addWidget(m_baptismButton, 1);
    baptismRow->addWidget(m_clearBaptism);
    baptismBox->addLayout(baptismRow);
    fields->addLayout(baptismBox);
    column->addLayout(fields);
    column->addSpacing(24);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (auto *host = ModalDialogHost::of(this))
            host->dismiss();
    });
    auto *make = new QPushButton(QStringLiteral("Generuj pamiątkę"));
    make->setObjectName(QStringLiteral("generateButton"));
    make->setIcon(QIcon(sorviaIcon(QStringLiteral("picture_as_pdf"), theme.colors.onPrimary, 18, dpr)));
    make->setProperty("filled", true);
    ModalDialogHost::setMainAction(make);
    connect(make, &QPushButton::clicked, this, [this] { generate(); });
    actions->addWidget(cancel);
    actions->addSpacing(12);
    actions->addWidget(make);
    column->addLayout(actions);

    // The parish is read once, when the dialog opens.
    if (const auto &parish = currentParishProvider(m_container).state()) {
        // Without a current parish both fields stay empty, and the parish has to be typed in
        // before generate() can succeed. The filled-in texts can still be edited.
        m_parish->setText(parish->name);
        m_celebrant->setText(QStringLiteral("Proboszcz Parafii"));
    }
    // Runs last because it writes to both date buttons and the clear button.
    refreshDates();
}

QFuture<std::optional<FirstCommunionData>> FirstCommunionDialog::show(ProviderContainer &container, QWidget *context)
{
    auto *dialog = new FirstCommunionDialog(container);
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing, so closing without data ends as nullopt. generate() must therefore finish the host
    // with exactly a FirstCommunionData.
    return showModal(context, dialog, {}).then([](const std::any &value) -> std::optional<FirstCommunionData> {
        if (const auto *data = std::any_cast<FirstCommunionData>(&value))
            return *data;
        return std::nullopt;
    });
}

void FirstCommunionDialog::paintEvent(QPaintEvent *)
{
    // The theme is read at each paint, whereas the colours set in the constructor are fixed when
    // the dialog is built.
    const SorviaTheme theme = themeOf(this);
    widget_kit::paintDialogCard(this, theme.colors.surface, theme.colors.divider, 20);
}

// Brings the buttons in line with m_communion and m_baptism. Code that changes either member has
// to call this afterwards, as both setters do.
void FirstCommunionDialog::refreshDates()
{
    m_communionButton->setText(m_communion.toString(dayFormat));
    const SorviaTheme theme = themeOf(this);
    m_baptismButton->setText(m_baptism ? m_baptism->toString(dayFormat) : QStringLiteral("Nie określono (kliknij, aby wybrać)"));
    // The muted colour marks the text as a hint and not a value; a chosen date gets the body
    // colour.
    m_baptismButton->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px; color: %1;")
                                       .arg(cssColor(m_baptism ? theme.colors.body : theme.colors.muted)));
    m_clearBaptism->setVisible(m_baptism.has_value());
}

// An invalid date is ignored. Since m_communion starts as today and changes only here, data() can
// use it without a check.
void FirstCommunionDialog::setCommunionDate(const QDate &date)
{
    if (date.isValid())
        m_communion = date;
    refreshDates();
}

// nullopt is a valid value and means that the baptism date is unknown; the clear button passes it.
void FirstCommunionDialog::setBaptismDate(const std::optional<QDate> &date)
{
    m_baptism = date;
    refreshDates();
}

// Page 0 is also current before the first load, so this is true from the start, even with the
// switch off.
bool FirstCommunionDialog::chooserLoading() const
{
    return m_chooserStates->currentIndex() == 0;
}

void FirstCommunionDialog::setFromRegister(bool on)
{
    // Lets code and the switch share this method. When the states differ, setChecked() emits
    // toggled and enters the method again; there they are equal, which ends the recursion. The
    // outer call then goes on, so turning on from code starts two loads, of which only the second
    // may fill the list.
    if (m_switch->isChecked() != on)
        m_switch->setChecked(on);
    m_chooser->setVisible(on);
    // Off forgets the choice; the copied values stay in the fields.
    m_combo->setCurrentIndex(-1);
    // Turning off also advances the counter, so a load still under way finds its number outdated
    // and leaves the chooser alone.
    if (on)
        loadBaptisms();
    else
        ++m_loads;
}

void FirstCommunionDialog::loadBaptisms()
{
    // Each load remembers its number. If load 1 answers after load 2 has begun, 1 no longer equals
    // m_loads and its list is dropped, so the latest request wins whatever the order of the
    // answers.
    const quint64 load = ++m_loads;
    m_chooserStates->setCurrentIndex(0);
    QPointer<FirstCommunionDialog> self(this);
    // Passing this as the context runs both handlers in the dialog's thread, where widgets may be
    // touched. The QPointer covers a dialog that is already gone.
    baptisms::allBaptismsProvider(m_container)
        .then(this,
              [self, load](const QList<baptisms::Baptism> &list) {
                  if (!self || load != self->m_loads)
                      return;
                  // The list and the combo are refilled together and in the same order, because
                  // the activated handler finds the baptism by the combo's index.
                  self->m_baptisms = list;
                  self->m_combo->clear();
                  for (const baptisms::Baptism &b : list)
                      self->m_combo->addItem(b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName + QStringLiteral(" (")
                                             + localDay(b.baptismDate).toString(dayFormat) + QLatin1Char(')'));
                  // Index -1 selects nothing, so the placeholder shows and the first child does
                  // not look chosen.
                  self->m_combo->setCurrentIndex(-1);
                  self->m_chooserStates->setCurrentIndex(2);
              })
        .onFailed(this, [self, load](const std::exception &) {
            // Only the chooser changes on a failure; the fields keep their contents. Turning the
            // switch off and on asks the provider again.
            if (self && load == self->m_loads)
                self->m_chooserStates->setCurrentIndex(1);
        });
}

// Overwrites the name, the baptism date and the place, including anything typed there before. The
// parish, the celebrant and the communion date are not touched.
void FirstCommunionDialog::chooseBaptism(const baptisms::Baptism &b)
{
    m_name->setText(b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName);
    setBaptismDate(localDay(b.baptismDate));
    // With no birth place in the record, the parish text of this moment is copied; editing the
    // parish later does not change the place.
    m_place->setText(!b.birthPlace.isEmpty() ? b.birthPlace : m_parish->text());
}

// Reads the current fields without changing the dialog, and gives nothing when the name or the
// parish is blank after trimming.
std::optional<FirstCommunionData> FirstCommunionDialog::data() const
{
    if (m_name->text().trimmed().isEmpty() || m_parish->text().trimmed().isEmpty())
        return std::nullopt;
    FirstCommunionData d;
    d.fullName = m_name->text().trimmed();
    // Noon keeps the day steady when the value is converted to a nearby zone: 12:00 in UTC+2 is
    // 10:00 UTC on the same day, while midnight would be 22:00 on the day before.
    d.communionDate = db::DateTime(QDateTime(m_communion, QTime(12, 0)));
    d.parishName = m_parish->text().trimmed();
    // Blank optional texts become nullopt, so the receiver can tell a missing value without
    // testing for an empty string.
    d.celebrantName = trimmedOrNone(m_celebrant->text());
    d.baptismParish = trimmedOrNone(m_place->text());
    if (m_baptism)
        d.baptismDate = db::DateTime(QDateTime(*m_baptism, QTime(12, 0)));
    return d;
}

bool FirstCommunionDialog::generate()
{
    // Repeats the conditions of data() so that each field gets its own message. The two must
    // change together, or the dialog could refuse to close without showing why.
    const bool nameMissing = m_name->text().trimmed().isEmpty();
    const bool parishMissing = m_parish->text().trimmed().isEmpty();
    m_nameError->setText(QStringLiteral("Wprowadź imię i nazwisko"));
    // The messages are updated only here, so one stays visible while the field is being corrected,
    // until the next attempt.
    m_nameError->setVisible(nameMissing);
    m_parishError->setText(QStringLiteral("Wprowadź parafię"));
    m_parishError->setVisible(parishMissing);
    const auto result = data();
    if (!result)
        return false;
    // Without a host nothing closes, yet the result is still true, as it reports that the data was
    // complete.
    if (auto *host = ModalDialogHost::of(this))
        host->finish(*result);
    return true;
}

void FirstCommunionDialog::openPicker(QPushButton *anchor, const PickerRange &range, std::function<void(const QDate &)> chosen)
{
    auto *popup = new KitCalendar(this);
    // The popup flag makes the calendar a window of its own, which closes on a click outside
    // although the dialog is its parent. Deleting on close keeps used pickers from piling up in
    // the dialog.
    popup->setWindowFlags(Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setDateRange(range.first, range.last);
    popup->setSelectedDate(range.initial);
    // Choosing a date replaces the value; closing the picker leaves it.
    connect(popup, &QCalendarWidget::clicked, popup, [popup, chosen](const QDate &d) {
        chosen(d);
        popup->close();
    });
    // Covers Enter and a double click as well as a single one. If both signals arrive for one
    // choice, the same date is merely set again. The callback is captured by copy because it runs
    // after the parameter may be gone.
    connect(popup, &QCalendarWidget::activated, popup, [popup, chosen](const QDate &d) {
        chosen(d);
        popup->close();
    });
    // The point (0, height) is the button's lower left corner, mapped to screen coordinates
    // because the popup is a separate window.
    widget_kit::showPopupAt(popup, anchor->mapToGlobal(QPoint(0, anchor->height())));
}
