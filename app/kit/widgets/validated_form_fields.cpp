#include "kit/widgets/validated_form_fields.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/validated_fields.h"
#include "kit/widgets/kit_calendar.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using validated_field::errorLine;
using validated_field::showMessage;

ValidatedDateField::ValidatedDateField(ProviderContainer &container, const QString &fieldKey, const QString &label,
                                       TextController *controller, Validator validator,
                                       std::function<void(const QDate &)> onDateSelected, QWidget *parent)
    : QWidget(parent), m_container(container), m_fieldKey(fieldKey), m_controller(controller),
      m_validator(std::move(validator)), m_onDateSelected(std::move(onDateSelected)), m_input(new QLineEdit),
      m_validatorError(errorLine())
{
    setObjectName(QStringLiteral("validatedDateField"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(validated_field::label(label));
    m_input->setReadOnly(true);
    m_input->setCursor(Qt::PointingHandCursor);
    m_input->setAccessibleName(label);
    m_input->setPlaceholderText(QStringLiteral("dd.mm.rrrr"));
    m_input->setText(controller ? controller->text() : QString());
    QAction *calendar = m_input->addAction(
        QIcon(sorviaIcon(QStringLiteral("calendar_today"), themeOf(parent).colors.primary, 18)), QLineEdit::TrailingPosition);
    connect(calendar, &QAction::triggered, this, [this] { openPicker(); });
    m_input->installEventFilter(this);
    column->addWidget(m_input);
    column->addWidget(m_validatorError);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FormErrorDisplay(container, fieldKey, inner));
    if (controller)
        connect(controller, &TextController::textChanged, m_input, &QLineEdit::setText);
}

bool ValidatedDateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openPicker();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCalendarWidget *ValidatedDateField::openPicker()
{
    QCalendarWidget *calendar = nullptr;
    QPointer<ValidatedDateField> self(this);
    // Always opens on today; the field's own text does not place it.
    showDatePickerDialog(this, m_input->accessibleName(), firstDate(), lastDate(), QDate::currentDate(), &calendar)
        .then(this, [self](std::optional<QDate> date) {
            if (self && date && date->isValid())
                self->applyPickedDate(*date);
        });
    return calendar;
}

QFuture<std::optional<QDate>> showDatePickerDialog(QWidget *context, const QString &title, const QDate &first,
                                                   const QDate &last, const QDate &initial, QCalendarWidget **calendarOut)
{
    auto *calendar = new KitCalendar;
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(qBound(first, initial, last));
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto *pick = new QPushButton(QStringLiteral("Wybierz"));
    pick->setObjectName(QStringLiteral("datePickerPick"));
    pick->setProperty("variant", QStringLiteral("filled"));
    auto *dialog = new AppDialog(title, calendar, {cancel, pick}, 420, std::nullopt, context);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    auto pickSelected = [dialog, calendar] {
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(calendar->selectedDate());
    };
    QObject::connect(pick, &QPushButton::clicked, dialog, pickSelected);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, pickSelected);
    if (calendarOut)
        *calendarOut = calendar;
    return showPremiumDialog<QDate>(context, dialog);
}

void ValidatedDateField::applyPickedDate(const QDate &date)
{
    if (m_controller)
        m_controller->setText(format(date));
    m_input->setText(format(date));
    if (m_onDateSelected)
        m_onDateSelected(date);
    formErrorProvider(m_container).clearFieldError(m_fieldKey);
    if (m_validatorError->isVisible())
        validate();
}

std::optional<QString> ValidatedDateField::validate()
{
    const std::optional<QString> message = m_validator ? m_validator(m_input->text()) : std::nullopt;
    showMessage(m_validatorError, m_input, message);
    return message;
}

const QList<std::pair<QString, QString>> &ValidatedReligionSelectField::options()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("Rzymskokatolickie"), QStringLiteral("Rzymskokatolickie")},
        {QStringLiteral("Grekokatolickie"), QStringLiteral("Grekokatolickie")},
        {QStringLiteral("Prawosławne"), QStringLiteral("Prawosławne")},
        {otherValue, QStringLiteral("Inne")},
    };
    return list;
}

QString ValidatedReligionSelectField::initialSelection(const QString &stored)
{
    QString t = stored.trimmed();
    if (t.compare(QLatin1String("katolickie"), Qt::CaseInsensitive) == 0)
        t = QStringLiteral("Rzymskokatolickie");
    if (!t.isEmpty() && t.compare(QLatin1String("rzymskokatolickie"), Qt::CaseInsensitive) != 0) {
        for (const auto &[value, shown] : options())
            if (value != otherValue && t.compare(value, Qt::CaseInsensitive) == 0)
                return value;
        return otherValue;
    }
    return QStringLiteral("Rzymskokatolickie");
}

ValidatedReligionSelectField::ValidatedReligionSelectField(ProviderContainer &container, const QString &fieldKey,
                                                           const QString &label, TextController *controller,
                                                           std::function<void(const QString &)> onChanged,
                                                           QWidget *parent)
    : QWidget(parent), m_container(container), m_fieldKey(fieldKey), m_label(label), m_controller(controller),
      m_onChanged(std::move(onChanged)), m_combo(new QComboBox), m_otherBox(new QWidget), m_other(new QLineEdit),
      m_validatorError(errorLine())
{
    setObjectName(QStringLiteral("validatedReligionSelectField"));
    const QString stored = controller ? controller->text() : QString();
    m_selected = initialSelection(stored);

    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(validated_field::label(label));
    for (const auto &[value, shown] : options())
        m_combo->addItem(shown, value);
    m_combo->setAccessibleName(label);
    m_combo->setCurrentIndex(m_combo->findData(m_selected));
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            choose(m_combo->itemData(index).toString());
    });
    column->addWidget(m_combo);

    auto *otherColumn = new QVBoxLayout(m_otherBox);
    otherColumn->setContentsMargins(0, 8, 0, 0);
    otherColumn->setSpacing(4);
    otherColumn->addWidget(validated_field::label(label + QStringLiteral(" (inne)")));
    m_other->setAccessibleName(label + QStringLiteral(" (inne)"));
    m_other->setText(stored);
    otherColumn->addWidget(m_other);
    otherColumn->addWidget(m_validatorError);
    connect(m_other, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setText(text);
        formErrorProvider(m_container).clearFieldError(m_fieldKey);
        if (m_onChanged)
            m_onChanged(text);
    });
    if (controller)
        connect(controller, &TextController::textChanged, this, [this](const QString &text) {
            if (m_other->text() != text)
                m_other->setText(text);
        });
    column->addWidget(m_otherBox);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FormErrorDisplay(container, fieldKey, inner));
    refresh();
    settleAfterFirstFrame(stored);
}

void ValidatedReligionSelectField::settleAfterFirstFrame(const QString &stored)
{
    const QString t = stored.trimmed();
    QTimer::singleShot(0, this, [this, t] {
        if (!m_controller)
            return;
        // The stored text is brought to the option's exact spelling, and an empty one to
        // the default; "Rzymskokatolickie" in another letter case stays as stored.
        if (m_selected != otherValue && m_selected != QLatin1String("Rzymskokatolickie")) {
            if (m_controller->text() != m_selected) {
                m_controller->setText(m_selected);
                if (m_onChanged)
                    m_onChanged(m_selected);
            }
        } else if (m_selected == QLatin1String("Rzymskokatolickie")) {
            if (t.compare(QLatin1String("katolickie"), Qt::CaseInsensitive) == 0) {
                m_controller->setText(m_selected);
                if (m_onChanged)
                    m_onChanged(m_selected);
            } else if (t.isEmpty()) {
                if (m_controller->text().trimmed().isEmpty())
                    m_controller->setText(m_selected);
                if (m_onChanged)
                    m_onChanged(m_selected);
            }
        }
    });
}

void ValidatedReligionSelectField::choose(const QString &value)
{
    if (value.isEmpty())
        return;
    m_selected = value;
    formErrorProvider(m_container).clearFieldError(m_fieldKey);
    if (value != otherValue) {
        if (m_controller)
            m_controller->setText(value);
        if (m_onChanged)
            m_onChanged(value);
    } else if (m_controller) {
        // Switching from one of the three to "Inne" empties the text for the other name.
        const QString t = m_controller->text().trimmed();
        for (const auto &[option, shown] : options())
            if (option != otherValue && t.compare(option, Qt::CaseInsensitive) == 0) {
                m_controller->clear();
                break;
            }
    }
    refresh();
}

void ValidatedReligionSelectField::refresh()
{
    m_combo->setCurrentIndex(m_combo->findData(m_selected));
    m_otherBox->setVisible(m_selected == otherValue);
    if (m_controller && m_other->text() != m_controller->text())
        m_other->setText(m_controller->text());
}

std::optional<QString> ValidatedReligionSelectField::validate()
{
    if (m_selected != otherValue)
        return std::nullopt;
    const std::optional<QString> message = FormValidators::religion(m_label)(m_other->text());
    showMessage(m_validatorError, m_other, message);
    return message;
}
