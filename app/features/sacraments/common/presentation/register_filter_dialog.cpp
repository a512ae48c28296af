/*
 * Builds a filter form from options, lets the user edit it and hands the result to the modal host
 * that shows it. Data runs one way: the caller's current filter seeds the date members and text
 * fields, the pickers and typing change them, and chosen() gathers them into a new value. Widgets
 * are made first by makeParts(), since the base class needs them before this object's members
 * exist. The dates live in members, with the two date buttons only displaying them, so a change of
 * date must be followed by refresh().
 */
#include "features/sacraments/common/presentation/register_filter_dialog.h"

#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/validated_form_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Carries the finished widgets through the constructor chain, so that the base class and this
// class's members receive the same pointers.
struct RegisterFilterDialog::Parts {
    QWidget *content;
    QPushButton *from;
    QPushButton *to;
    QLineEdit *officiant = nullptr;
    QList<std::pair<QString, QLineEdit *>> texts;
    LiquidHoverExpandButton *clear;
    LiquidHoverExpandButton *apply;
    // The buttons are made before the dialog: they reach it through this.
    std::shared_ptr<QPointer<RegisterFilterDialog>> self;
};

RegisterFilterDialog::Parts RegisterFilterDialog::makeParts(const Options &options)
{
    const QString &dateRangeLabel = options.dateRangeLabel;
    Parts p;
    p.self = std::make_shared<QPointer<RegisterFilterDialog>>();
    // The button callbacks capture this shared holder by value, so it stays valid after the local
    // parts are gone.
    auto self = p.self;
    auto *inner = new QWidget;
    inner->setMinimumWidth(420);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new QLabel(dateRangeLabel));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    p.from = new QPushButton;
    p.from->setObjectName(QStringLiteral("filterDateFrom"));
    p.from->setProperty("variant", QStringLiteral("outlined"));
    p.to = new QPushButton;
    p.to->setObjectName(QStringLiteral("filterDateTo"));
    p.to->setProperty("variant", QStringLiteral("outlined"));
    row->addWidget(p.from, 1);
    row->addWidget(p.to, 1);
    column->addLayout(row);
    // Object names join a fixed prefix and the key: key "notes" gives "filter_notes". The fields
    // stand in the order of the options.
    for (const TextCriterion &criterion : options.texts) {
        column->addWidget(new QLabel(criterion.label));
        auto *field = new QLineEdit;
        field->setObjectName(QStringLiteral("filter_") + criterion.key);
        field->setAccessibleName(criterion.label);
        field->setPlaceholderText(criterion.hint);
        column->addWidget(field);
        p.texts.append({criterion.key, field});
    }
    // An empty label leaves the officiant pointer null; the constructor and textOf() both check
    // for that.
    if (!options.officiantLabel.isEmpty()) {
        column->addWidget(new QLabel(options.officiantLabel));
        p.officiant = new QLineEdit;
        p.officiant->setObjectName(QStringLiteral("filterOfficiant"));
        p.officiant->setAccessibleName(options.officiantLabel);
        p.officiant->setPlaceholderText(options.officiantHint);
        column->addWidget(p.officiant);
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    // Read only after every field is in the column: measured earlier, the hint would miss the
    // later rows and the minimum height would be too small.
    scroll->setMinimumHeight(inner->sizeHint().height() + 4);
    p.content = scroll;
    // The holder is null until the constructor body fills it, and becomes null again once the
    // dialog is destroyed, so a press at either time does nothing.
    p.clear = new LiquidHoverExpandButton({.icon = QStringLiteral("refresh"),
                                           .label = QStringLiteral("Wyczyść"),
                                           .onPressed = [self] { if (*self) (*self)->clear(); },
                                           .tooltip = QStringLiteral("Resetuj wszystkie kryteria filtrów"),
                                           .alwaysExpanded = true});
    p.apply = new LiquidHoverExpandButton({.icon = QStringLiteral("filter_alt"),
                                           .label = QStringLiteral("Filtruj"),
                                           .onPressed = [self] { if (*self) (*self)->apply(); },
                                           .tooltip = QStringLiteral("Zastosuj wybrane filtry"),
                                           .filled = true,
                                           .alwaysExpanded = true});
    return p;
}

// The remaining options keep their defaults, so this form has an officiant field and no extra text
// criteria.
RegisterFilterDialog::RegisterFilterDialog(const std::optional<RegisterFilterParams> &current,
                                           const QString &dateRangeLabel, QWidget *parent)
    : RegisterFilterDialog(current, Options{dateRangeLabel}, parent)
{
}

// Passing makeParts() as an argument runs it exactly once; calling it separately for the base and
// for the members would give two unrelated sets of widgets.
RegisterFilterDialog::RegisterFilterDialog(const std::optional<RegisterFilterParams> &current, const Options &options,
                                           QWidget *parent)
    : RegisterFilterDialog(current, makeParts(options), options, parent)
{
}

RegisterFilterDialog::RegisterFilterDialog(const std::optional<RegisterFilterParams> &current, const Parts &parts,
                                           const Options &options, QWidget *parent)
    : AppDialog(options.title, parts.content, {parts.clear, parts.apply}, 480, std::nullopt, parent),
      m_from(parts.from), m_to(parts.to), m_officiant(parts.officiant), m_texts(parts.texts), m_trim(options.trimTexts),
      m_clear(parts.clear), m_apply(parts.apply), m_self(parts.self)
{
    setObjectName(QStringLiteral("registerFilterDialog"));
    *m_self = this;
    if (current) {
        m_dateFrom = current->dateFrom;
        m_dateTo = current->dateTo;
        if (m_officiant)
            m_officiant->setText(current->officiant.value_or(QString()));
        // A key absent from the current filter gives an empty field. A key of the filter that has
        // no field here is not carried on, because chosen() starts from an empty value.
        for (const auto &[key, field] : m_texts)
            field->setText(current->texts.value(key));
    }
    connect(m_from, &QPushButton::clicked, this, &RegisterFilterDialog::pickFrom);
    connect(m_to, &QPushButton::clicked, this, &RegisterFilterDialog::pickTo);
    // Needed even without a current filter: the date buttons are created without text and get it
    // here.
    refresh();
}

// The conversion to local time comes before the day is taken. For example, 2024-05-09 22:00 UTC
// reads as 2024-05-10 where local time is two hours ahead.
QString RegisterFilterDialog::dateText(const db::DateTime &dt)
{
    return dt.toQDateTime().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

void RegisterFilterDialog::refresh()
{
    m_from->setText(m_dateFrom ? QStringLiteral("Od: ") + dateText(*m_dateFrom) : QStringLiteral("Data od"));
    m_to->setText(m_dateTo ? QStringLiteral("Do: ") + dateText(*m_dateTo) : QStringLiteral("Data do"));
}

// Keeps the first moment of the day in local time, which dateText() and the pickers turn back into
// the same day.
void RegisterFilterDialog::setFrom(const QDate &date)
{
    m_dateFrom = db::DateTime(date.startOfDay());
    refresh();
}

void RegisterFilterDialog::setTo(const QDate &date)
{
    m_dateTo = db::DateTime(date.startOfDay());
    refresh();
}

// Returns at once; the date arrives later through the continuation. A dismissed picker or an
// invalid date leaves the earlier choice as it was.
void RegisterFilterDialog::pickFrom()
{
    const QDate initial = m_dateFrom ? m_dateFrom->toQDateTime().toLocalTime().date() : QDate::currentDate();
    QPointer<RegisterFilterDialog> self(this);
    showDatePickerDialog(this, QStringLiteral("Data od"), QDate(1900, 1, 1), QDate(2100, 1, 1), initial)
        .then(this, [self](std::optional<QDate> date) {
            if (self && date && date->isValid())
                self->setFrom(*date);
        });
}

void RegisterFilterDialog::pickTo()
{
    // With a start date set, the picker's range begins on that day, so an earlier end date is not
    // offered.
    const QDate first = m_dateFrom ? m_dateFrom->toQDateTime().toLocalTime().date() : QDate(1900, 1, 1);
    // Today may lie before the start date; the picker then opens on the start date.
    const QDate initial = m_dateTo ? m_dateTo->toQDateTime().toLocalTime().date() : QDate::currentDate();
    QPointer<RegisterFilterDialog> self(this);
    showDatePickerDialog(this, QStringLiteral("Data do"), first, QDate(2100, 1, 1), initial)
        .then(this, [self](std::optional<QDate> date) {
            if (self && date && date->isValid())
                self->setTo(*date);
        });
}

// Searches in display order, so with a repeated key the first field is returned.
QLineEdit *RegisterFilterDialog::textField(const QString &key) const
{
    for (const auto &[k, field] : m_texts)
        if (k == key)
            return field;
    return nullptr;
}

// Turns a missing field or empty text into none. With trimming on, " Jan " gives "Jan" and three
// blanks give none; with it off, both are returned as typed.
std::optional<QString> RegisterFilterDialog::textOf(const QLineEdit *field) const
{
    if (!field)
        return std::nullopt;
    const QString text = m_trim ? field->text().trimmed() : field->text();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

RegisterFilterParams RegisterFilterDialog::chosen() const
{
    RegisterFilterParams p;
    p.dateFrom = m_dateFrom;
    p.dateTo = m_dateTo;
    p.officiant = textOf(m_officiant);
    // A criterion left empty adds no entry at all, so a reader of the map meets a missing key, not
    // an empty string.
    for (const auto &[key, field] : m_texts)
        if (const auto text = textOf(field))
            p.texts.insert(key, *text);
    return p;
}

// Without a modal host around the dialog this does nothing.
void RegisterFilterDialog::finish(const RegisterFilterParams &value)
{
    if (auto *host = ModalDialogHost::of(this))
        host->finish(value);
}

void RegisterFilterDialog::apply() { finish(chosen()); }

// Leaves the fields untouched and answers with an empty filter. That is still an answer, unlike
// dismissal: the list page stores it and so drops the old filter, while no value leaves the filter
// alone.
void RegisterFilterDialog::clear() { finish(RegisterFilterParams{}); }

QFuture<std::optional<RegisterFilterParams>> RegisterFilterDialog::open(QWidget *context,
                                                                        const std::optional<RegisterFilterParams> &current,
                                                                        const QString &dateRangeLabel)
{
    return showPremiumDialog<RegisterFilterParams>(context, new RegisterFilterDialog(current, dateRangeLabel));
}

QFuture<std::optional<RegisterFilterParams>> RegisterFilterDialog::open(QWidget *context,
                                                                        const std::optional<RegisterFilterParams> &current,
                                                                        const Options &options)
{
    return showPremiumDialog<RegisterFilterParams>(context, new RegisterFilterDialog(current, options));
}
