/*
 * Builds the dialog in which an offering is entered or corrected, and hands the resulting record
 * to an undoable add or update command. Categories load asynchronously, so fillCategories redraws
 * the list whenever their state changes, while the chosen id lives in m_categoryId and outlasts
 * each redraw. The method and date are likewise mirrored into members; amount, description and
 * donor are read from their widgets only when the record is built. save runs validate, then
 * buildOffering, then the command, and close reports the outcome both by signal and to the modal
 * host. Code after the wait in save must first check that the form still exists.
 */
#include "features/offerings/presentation/widgets/offering_form_dialog.h"

#include "core/providers/current_parish_provider.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/fixed_decimal.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/money_format.h"
#include "base/utils/field_limits.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_fields.h"
#include "kit/widgets/validated_form_fields.h"
#include "data/local/app_database.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

namespace offerings {

namespace {

// Text of spaces alone counts as absent: "  " gives nothing and " Jan " gives "Jan", so a blank
// optional field is stored as missing and not as an empty string.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The position in this list is also the index in the method combo box: the constructor fills the
// box in this order and the change handler reads the method back with at(index), so index 2 is
// blik in both. Adding or moving an entry here keeps the two in step; adding an item to the box
// directly would not.
const QList<PaymentMethod> &OfferingFormDialog::methodOrder()
{
    static const QList<PaymentMethod> order{PaymentMethod::cash, PaymentMethod::transfer, PaymentMethod::blik,
                                            PaymentMethod::stripe, PaymentMethod::other};
    return order;
}

// Only a text with no characters at all gets the first message. Text that does not parse, zero and
// negative amounts share the second, so "0" is refused as not being above zero.
std::optional<QString> OfferingFormDialog::amountError(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Podaj kwotę");
    const std::optional<double> v = parseDecimalAmount(text);
    if (!v || *v <= 0)
        return QStringLiteral("Kwota musi być > 0");
    return std::nullopt;
}

// Gives 0 for text that cannot be parsed, which amountError would have refused; callers validate
// first if they need to tell the two apart.
double OfferingFormDialog::amountOf(const QString &text) { return parseDecimalAmount(text).value_or(0); }

// The order of the steps matters: members are taken from the offering first, then the widgets are
// made from them, and the signals that may call fillCategories are connected once every widget it
// touches exists.
OfferingFormDialog::OfferingFormDialog(ProviderContainer &container, std::optional<OfferingEntity> offering, QWidget *parent)
    : QWidget(parent), m_container(container), m_offering(std::move(offering)),
      m_categories(std::make_unique<AsyncValue<QList<OfferingCategoryEntity>>>(
          [repository = offeringRepositoryProvider(container)] { return loadOfferingCategories(repository); }))
{
    setObjectName(QStringLiteral("offeringFormDialog"));
    const bool edit = m_offering.has_value();
    // A new offering starts at the current date and time; an edited one keeps its stored moment
    // unless another day is picked.
    m_date = edit ? m_offering->offeringDate : QDateTime::currentDateTime();
    if (edit) {
        // An empty string stands for "no category" throughout the form; buildOffering turns it
        // back into an absent value.
        m_categoryId = m_offering->categoryId.value_or(QString());
        m_paymentMethod = m_offering->paymentMethod;
    }

    auto *form = new QWidget;
    auto *l = new QVBoxLayout(form);
    l->setSpacing(16);

    auto *categoryBox = new QVBoxLayout;
    categoryBox->setSpacing(4);
    categoryBox->addWidget(caption(QStringLiteral("Kategoria")));
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("categoryField"));
    m_categoryLoading = new QProgressBar;
    // A range of 0 to 0 makes Qt draw a moving busy bar instead of a percentage.
    m_categoryLoading->setRange(0, 0);
    m_categoryLoading->setMaximumHeight(4);
    m_categoryLoading->setTextVisible(false);
    m_categoryFailed = new QLabel(QStringLiteral("Błąd ładowania kategorii"));
    m_categoryError = errorLabel();
    categoryBox->addWidget(m_categoryLoading);
    categoryBox->addWidget(m_categoryFailed);
    categoryBox->addWidget(m_category);
    categoryBox->addWidget(m_categoryError);
    l->addLayout(categoryBox);
    // activated fires only when the user picks an item, not on clear() or setCurrentIndex(). With
    // currentIndexChanged, each refill in fillCategories would overwrite m_categoryId with an
    // empty id and lose the choice.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        m_categoryId = m_category->itemData(index).toString();
    });

    auto *amountBox = new QVBoxLayout;
    amountBox->setSpacing(4);
    amountBox->addWidget(caption(QStringLiteral("Kwota (PLN)")));
    m_amount = new QLineEdit(edit ? fixedDecimal(m_offering->amount, 2) : QString());
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amountError = errorLabel();
    amountBox->addWidget(m_amount);
    amountBox->addWidget(m_amountError);
    l->addLayout(amountBox);

    auto *methodBox = new QVBoxLayout;
    methodBox->setSpacing(4);
    methodBox->addWidget(caption(QStringLiteral("Metoda płatności")));
    m_method = new QComboBox;
    m_method->setObjectName(QStringLiteral("methodField"));
    for (PaymentMethod m : methodOrder())
        m_method->addItem(paymentMethodLabel(m), paymentMethodName(m));
    // Set before the handler below is connected, so the initial selection does not write back to
    // m_paymentMethod. A method missing from the list would give index -1: nothing is selected and
    // the stored method stays.
    m_method->setCurrentIndex(int(methodOrder().indexOf(m_paymentMethod)));
    // Here changes made by code count as well as those of the user, unlike in the category box. An
    // index of -1, as after clearing the box, falls back to cash because at() needs a valid
    // position.
    connect(m_method, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_paymentMethod = index >= 0 ? methodOrder().at(index) : PaymentMethod::cash;
    });
    methodBox->addWidget(m_method);
    l->addLayout(methodBox);

    auto *dateRow = new QHBoxLayout;
    auto *dateColumn = new QVBoxLayout;
    dateColumn->addWidget(caption(QStringLiteral("Data ofiary")));
    m_dateText = new QLabel;
    m_dateText->setObjectName(QStringLiteral("dateText"));
    dateColumn->addWidget(m_dateText);
    dateRow->addLayout(dateColumn, 1);
    auto *pick = new QPushButton(QStringLiteral("Zmień"));
    pick->setProperty("variant", QStringLiteral("outlined"));
    connect(pick, &QPushButton::clicked, this, [this] {
        // The picker answers later, when the form may already be gone, so the continuation goes
        // through a guarded pointer.
        QPointer<OfferingFormDialog> self(this);
        // The last day offered is the date 24 hours from now, normally tomorrow; the first is 1
        // January 2020.
        const QDate latest = QDateTime::currentDateTime().addSecs(24 * 3600).date();
        showDatePickerDialog(this, QStringLiteral("Data ofiary"), QDate(2020, 1, 1), latest, m_date.date())
            .then(this, [self](const std::optional<QDate> &day) {
                // A cancelled picker gives no day and leaves the date as it was. A picked day is
                // stored at midnight local time, so the time of day held before is dropped.
                if (self && day)
                    self->setSelectedDate(QDateTime(*day, QTime(0, 0)));
            });
    });
    dateRow->addWidget(pick);
    l->addLayout(dateRow);
    // Writes the date into its label, which therefore has to exist by now.
    setSelectedDate(m_date);

    l->addWidget(caption(QStringLiteral("Opis (opcjonalnie)")));
    m_description = new QPlainTextEdit(edit ? m_offering->description.value_or(QString()) : QString());
    m_description->setObjectName(QStringLiteral("descriptionField"));
    // Room for two lines of text in the current font plus 16 pixels for the frame and margins;
    // longer text scrolls.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 2 + 16);
    l->addWidget(m_description);

    l->addWidget(caption(QStringLiteral("Ofiarodawca (opcjonalnie)")));
    m_donor = new QLineEdit(edit ? m_offering->donorName.value_or(QString()) : QString());
    m_donor->setObjectName(QStringLiteral("donorField"));
    l->addWidget(m_donor);
    // The import of offerings holds the same.
    validated_field::limitInput(m_description, QStringLiteral("Opis"), field_limits::kindOfColumn(QStringLiteral("Opis")));
    validated_field::limitInput(m_donor, QStringLiteral("Ofiarodawca"), field_limits::kindOfColumn(QStringLiteral("Ofiarodawca")));

    m_saveError = errorLabel();
    m_saveError->setObjectName(QStringLiteral("saveError"));
    l->addWidget(m_saveError);
    l->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);

    m_cancel = new QPushButton(QStringLiteral("Anuluj"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    // close here is the form's own method taking a bool, which hides QWidget::close().
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(false); });
    m_save = new QPushButton(edit ? QStringLiteral("Zapisz") : QStringLiteral("Dodaj"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    connect(m_save, &QPushButton::clicked, this, [this] { (void)save(); });
    ModalDialogHost::setMainAction(m_save);

    auto *frame = new AppDialog(edit ? QStringLiteral("Edytuj ofiarę") : QStringLiteral("Nowa ofiara"), scroll,
                                {m_cancel, m_save}, 500);
    m_title = frame->titleLabel();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // The signal reports later changes only, so the constructor also calls fillCategories once at
    // its end to show the present state.
    connect(m_categories.get(), &AsyncValueBase::changed, this, &OfferingFormDialog::fillCategories);
    // A new parish may become known only after the form opened (its configuration is stored or
    // pulled a moment later): an empty list is made sure of and read again then. A list on show
    // is left alone, so an open dropdown does not close under the user.
    auto again = [this] {
        // Having no value counts like an empty list, so a load that failed without one is tried
        // again too. A load already running is left to finish, as several of the sources below may
        // report in quick succession.
        const auto &list = m_categories->value();
        if (!m_categories->isLoading() && (!list || list->isEmpty()))
            m_categories->reload();
    };
    db::AppDatabase &database = appDatabaseProvider(container);
    const QStringList tables{QStringLiteral("parish_configurations"), QStringLiteral("parishes"),
                             QStringLiteral("offering_categories")};
    // A table without a change notifier gives null and is skipped.
    for (const QString &table : tables)
        if (auto *changes = database.changes(table))
            connect(changes, &db::TableChanges::changed, this, again);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, again);
    fillCategories();
}

// Starts hidden and without a parent; the layout it is added to brings it into the form. The
// colour is read from the theme once, at creation.
QLabel *OfferingFormDialog::errorLabel()
{
    auto *l = new QLabel;
    l->setStyleSheet(QStringLiteral("color: %1;").arg(themeOf(this).colors.error.name()));
    l->setWordWrap(true);
    l->hide();
    return l;
}

// Shows exactly one of three things: the busy bar, the failure text or the list. The list is
// rebuilt from nothing each time, and the selection is restored from m_categoryId by id, so it
// survives reloads and reordering.
void OfferingFormDialog::fillCategories()
{
    auto &categories = *m_categories;
    const bool loading = categories.isLoading();
    const bool failed = !loading && categories.error().has_value();
    m_categoryLoading->setVisible(loading);
    m_categoryFailed->setVisible(failed);
    m_category->setVisible(!loading && !failed);
    m_category->clear();
    if (loading || failed || !categories.value())
        return;
    // Inactive categories are left out of the choice, even if the edited offering uses one.
    for (const OfferingCategoryEntity &c : *categories.value())
        if (c.isActive)
            m_category->addItem(c.name, c.id);
    // A category no longer offered shows no selection but stays the offering's.
    m_category->setCurrentIndex(m_categoryId.isEmpty() ? -1 : m_category->findData(m_categoryId));
}

void OfferingFormDialog::setSelectedDate(const QDateTime &date)
{
    m_date = date;
    m_dateText->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
}

// Category and amount are both checked before returning, so both messages can appear at once. The
// length check runs only after these two pass, and its message goes to the general error label.
bool OfferingFormDialog::validate()
{
    // A hidden list means the categories are loading or failed to load; saving is refused then
    // even if an id is held. isVisible() also needs the form itself to be on screen.
    const bool categoryOk = !m_categoryId.isEmpty() && m_category->isVisible();
    m_categoryError->setText(QStringLiteral("Wybierz kategorię"));
    m_categoryError->setVisible(!categoryOk);
    const std::optional<QString> amount = amountError(m_amount->text());
    m_amountError->setText(amount.value_or(QString()));
    m_amountError->setVisible(amount.has_value());
    const std::optional<QString> tooLong = categoryOk && !amount ? validated_field::refuseTooLong(this) : std::nullopt;
    m_saveError->setText(tooLong.value_or(QString()));
    m_saveError->setVisible(tooLong.has_value());
    return categoryOk && !amount && !tooLong;
}

// Reads the form without validating it: an unreadable amount becomes 0 and a missing category
// stays absent. save calls it only after validate has agreed.
OfferingEntity OfferingFormDialog::buildOffering() const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    OfferingEntity o;
    if (m_offering) {
        // An edit starts from the whole stored record, so its id, creation time and any field the
        // form does not show are carried over.
        o = *m_offering;
    } else {
        // Each call for a new offering makes a fresh id, so two calls do not give the same record.
        o.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        o.createdAt = now;
    }
    o.categoryId = m_categoryId.isEmpty() ? std::nullopt : std::optional<QString>(m_categoryId);
    o.amount = amountOf(m_amount->text());
    o.currency = QStringLiteral("PLN");
    o.paymentMethod = m_paymentMethod;
    o.description = trimmedOrNone(m_description->toPlainText());
    o.donorName = trimmedOrNone(m_donor->text());
    o.offeringDate = m_date;
    o.updatedAt = now;
    // Marks the record as not yet synchronised, for edits as well as for new offerings.
    o.isSynced = false;
    o.isDeleted = false;
    o.revision = 0;
    return o;
}

// Cancel is disabled along with Save, so neither button can close the form while the command runs.
void OfferingFormDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
}

// The signal is emitted whether or not a host is found, so the form also works outside a modal
// dialog. Cancelling passes an empty value to the host, which open reads as false.
void OfferingFormDialog::close(bool saved)
{
    Q_EMIT finished(saved);
    if (auto *host = ModalDialogHost::of(this))
        host->finish(saved ? std::any(true) : std::any());
}

QFuture<void> OfferingFormDialog::save()
{
    QPointer<OfferingFormDialog> self(this);
    // save is public and can be called without the button, so the flag is checked here and not
    // left to the disabled button alone.
    if (m_saving || !validate())
        co_return;
    setSaving(true);
    m_saveError->hide();
    // The record is fixed before the wait; typing while the command runs does not change what is
    // saved.
    const OfferingEntity offering = buildOffering();
    ProviderContainer *c = &m_container;
    std::optional<QString> error;
    // Covers both a command that throws at once and one whose future fails. The error is kept as
    // text and dealt with after the form is known to be alive.
    try {
        QFuture<void> running = m_offering ? undoableUpdateOffering(*c, offering) : undoableAddOffering(*c, offering);
        co_await running;
    } catch (...) {
        error = describeException(std::current_exception());
    }
    // The form may have been destroyed during the wait; nothing of it may be touched before this
    // check. The command itself has finished by then.
    if (!self)
        co_return;
    self->setSaving(false);
    // On failure the form stays open with its input and with both buttons enabled again, so the
    // user can retry. The message appears in the form and in the snack bar.
    if (error) {
        const QString text = QStringLiteral("Błąd: ") + *error;
        self->m_saveError->setText(text);
        self->m_saveError->show();
        snackBarMessengerProvider(*c).show(text);
        co_return;
    }
    self->close(true);
}

QFuture<bool> OfferingFormDialog::open(ProviderContainer &container, QWidget *context, std::optional<OfferingEntity> offering)
{
    return showModal(context, new OfferingFormDialog(container, std::move(offering))).then([](const std::any &result) {
        // The pointer form of any_cast gives null instead of throwing when the value is empty or
        // of another type, so every ending other than a save comes out as false.
        const bool *saved = std::any_cast<bool>(&result);
        return saved && *saved;
    });
}

} // namespace offerings
