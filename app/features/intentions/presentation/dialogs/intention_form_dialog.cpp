/*
 * Builds the dialog that adds or edits one Mass intention, and for a new one can also write a
 * series of 30 or 7 Masses. Typing flows from the widgets into a shared form notifier, whose state
 * change signal triggers a redraw of errors, marks and the Save button. A filling flag is raised
 * while code writes into the widgets, so that their change signals do not run back into the
 * notifier. Dictation and quick fill enter by the same fields and update calls. Saving takes
 * either the notifier's own save or the series path, and both close through one method that
 * announces the booked description before the modal host finishes. The two free functions at the
 * end turn the host's untyped result into an optional.
 */
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"

#include "core/providers/current_parish_provider.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/polish_dates.h"
#include "base/utils/field_limits.h"
#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/form_fault_reveal.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_fields.h"
#include "data/local/app_database.h"
#include "features/intentions/data/datasources/mass_times.h"
#include "features/intentions/domain/services/series_offering.h"
#include "features/intentions/presentation/dialogs/intention_quick_fill.h"
#include "features/intentions/presentation/notifiers/intention_form_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/intentions/presentation/widgets/calendar_header_actions.h"
#include "features/intentions/presentation/widgets/intention_collision_banner.h"
#include "features/intentions/presentation/widgets/intention_pickers.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace intentions {

namespace {

QLabel *heading(const QString &text)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QString dotted(const QDateTime &d) { return d.date().toString(QStringLiteral("dd.MM.yyyy")); }

// The hidden line under a field that names its fault (the name the kit's reveal of a refused
// form looks for).
QLabel *fieldErrorLine(const QColor &color)
{
    auto *line = new QLabel;
    line->setObjectName(QStringLiteral("fieldError"));
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    line->hide();
    return line;
}

// Whatever is not gregorian counts as 7, single included, so a caller has to rule out single
// first, as calculateSeriesDates does.
int seriesCount(FormSeriesType type) { return type == FormSeriesType::gregorian ? 30 : 7; }

} // namespace

// Lists the days of a series, the start day first, or nothing for a single Mass or an invalid
// start. The preview, the confirm question and the save all use this list, so they agree on the
// days. Daily, 30 Masses end 29 days after the start; weekly, 7 Masses end 42 days after it.
QList<QDateTime> IntentionFormDialog::calculateSeriesDates(const QDateTime &start, FormSeriesType type,
                                                           FormFrequency frequency)
{
    QList<QDateTime> out;
    if (type == FormSeriesType::single || !start.isValid())
        return out;
    const int count = seriesCount(type);
    const QTime time = start.time();
    QDate day = start.date();
    while (out.size() < count) {
        // Only Sunday is skipped; Saturday counts as a weekday here. A skipped day adds nothing to
        // the count, so the series grows longer instead of losing a Mass: 7 Masses from a Saturday
        // fall on that Saturday, then Monday to Saturday, ending 7 days after the start.
        if (frequency == FormFrequency::weekdays && day.dayOfWeek() == Qt::Sunday) {
            day = day.addDays(1);
            continue;
        }
        // Each entry is put together from a calendar day and the same clock time, so the hour of
        // the Mass stays put when the clocks change during the series.
        out << QDateTime(day, time);
        day = day.addDays(frequency == FormFrequency::weekly ? 7 : 1);
    }
    return out;
}

// Builds all widgets at once but leaves the form state to initialise, which runs from the event
// loop. Until then the stack shows its progress page.
IntentionFormDialog::IntentionFormDialog(ProviderContainer &container, const QDateTime &selectedDay,
                                         const QString &presetMassTime, const std::optional<Intention> &intention,
                                         QWidget *parent)
    : QWidget(parent), m_container(container), m_form(intentionFormStateNotifierProvider(container)),
      m_day(selectedDay), m_preset(presetMassTime), m_intention(intention)
{
    setObjectName(QStringLiteral("intentionFormDialog"));
    const SorviaColors colors = themeOf(this).colors;

    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);

    // The title and its mark lie in the frame's own header; the fill-in aids in one row under it.
    auto *aids = new QHBoxLayout;
    aids->setSpacing(12);
    // Quick fill and the series section exist only for a new intention. While editing there is no
    // m_series, which is why setSeriesType and setFrequency test it before touching their buttons.
    if (!isEditing()) {
        m_quickFill = new QPushButton(QIcon(sorviaIcon(QStringLiteral("auto_awesome"), colors.primary, 18)),
                                      QStringLiteral("Autouzupełnianie"));
        m_quickFill->setProperty("variant", QStringLiteral("outlined"));
        connect(m_quickFill, &QPushButton::clicked, this, [this] {
            // These setters write without raising m_filling, so the change handlers of the fields
            // carry the filled texts on into the form. The fields are created further down; the
            // lambda runs only on a click, when they exist.
            IntentionFormFields fields{[this](const QString &t) { m_description->setPlainText(t); },
                                       [this](const QString &t) { m_orderedBy->setText(t); },
                                       [this](const QString &t) { m_amount->setText(t); }};
            showQuickFill(this, m_form, fields, m_day);
        });
    }

    aids->addWidget(new InlineDictationButton(
                        container, QStringLiteral("intention"), [this](const DictationFieldMap &f) { applyDictatedFields(f); },
                        [this] { undoDictation(); }, QStringLiteral("Dyktuj treść intencji mszalnej")),
                    1);
    if (m_quickFill)
        aids->addWidget(m_quickFill);
    l->addLayout(aids);

    // Page 0 is the progress bar and page 1 the scrolled fields. render picks the page by index,
    // so the order of the two addWidget calls on m_body matters.
    m_body = new QStackedWidget;
    auto *progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(120);
    auto *progressBox = new QWidget;
    auto *pl = new QHBoxLayout(progressBox);
    pl->addStretch();
    pl->addWidget(progress);
    pl->addStretch();
    m_body->addWidget(progressBox);

    auto *fieldsBox = new QWidget;
    auto *fl = new QVBoxLayout(fieldsBox);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(12);

    // The Mass of the dialog's day.
    auto *massCard = new QWidget;
    massCard->setObjectName(QStringLiteral("massInfoCard"));
    auto *ml = new QVBoxLayout(massCard);
    ml->addWidget(heading(QStringLiteral("Msza Święta")));
    m_massInfo = new QLabel;
    m_massInfo->setObjectName(QStringLiteral("massInfoLine"));
    ml->addWidget(m_massInfo);
    // The card is handed to its mark and only the mark goes into the layout. The other marks below
    // are used the same way, and render lights them for the fields that dictation filled.
    m_massInfoMark = new AiFieldHighlight(massCard);
    fl->addWidget(m_massInfoMark);

    m_picker = new MassTimeDropdown(container, m_day.date(), m_preset);
    m_pickerMark = new AiFieldHighlight(m_picker);
    // A refused time stands under the time, where the save brings it into view.
    auto *timeField = new QWidget;
    auto *tl = new QVBoxLayout(timeField);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(4);
    tl->addWidget(m_pickerMark);
    m_timeError = fieldErrorLine(colors.error);
    tl->addWidget(m_timeError);
    fl->addWidget(timeField);

    auto *descRow = new QWidget;
    auto *dl = new QVBoxLayout(descRow);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel(QStringLiteral("Opis intencji *")));
    auto *descLine = new QHBoxLayout;
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("intentionDescription"));
    m_description->setPlaceholderText(QStringLiteral("np. Za śp. Jana Kowalskiego w 1. rocznicę śmierci"));
    // The field is one to three text lines high plus 16 pixels: with a line spacing of 17 it stays
    // between 33 and 67 pixels, and longer text scrolls inside it.
    const int line = m_description->fontMetrics().lineSpacing();
    m_description->setMinimumHeight(line + 16);
    m_description->setMaximumHeight(line * 3 + 16);
    auto *formula = new QToolButton;
    formula->setObjectName(QStringLiteral("formulaButton"));
    formula->setIcon(QIcon(sorviaIcon(QStringLiteral("auto_awesome"), colors.primary, 20)));
    formula->setToolTip(QStringLiteral("Formatowanie liturgiczne"));
    connect(formula, &QToolButton::clicked, this, [this] {
        // The assistant hands its text back through a callback, which may come when this dialog is
        // already gone. The guarded pointer turns that case into nothing.
        QPointer<IntentionFormDialog> self(this);
        showFormulaAssistant(this, m_description->toPlainText(), [self](const QString &text) {
            if (self)
                self->m_description->setPlainText(text); // the change handler updates the form
        });
    });
    descLine->addWidget(m_description, 1);
    descLine->addWidget(formula, 0, Qt::AlignTop);
    dl->addLayout(descLine);
    m_descriptionMark = new AiFieldHighlight(descRow);
    fl->addWidget(m_descriptionMark);
    // The form takes what the user types, but not what the dialog itself writes with m_filling
    // raised; those places update the form on their own or are showing what it already holds.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            m_form.updateDescription(m_description->toPlainText());
    });

    if (!isEditing()) {
        m_series = new QWidget;
        m_series->setObjectName(QStringLiteral("seriesSection"));
        auto *sl = new QVBoxLayout(m_series);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->addWidget(heading(QStringLiteral("Rodzaj wpisu / cykl intencji:")));
        auto *types = new QHBoxLayout;
        m_typeGroup = new QButtonGroup(this);
        const QStringList typeLabels{QStringLiteral("Jednorazowa"), QStringLiteral("Gregoriańska (30)"),
                                     QStringLiteral("Suplikacyjna (7)")};
        // The index is the button's id and is cast straight to FormSeriesType, so the labels must
        // stand in the order of that enum. The first, checked at the start, matches the single
        // type set at the end of the constructor.
        for (int i = 0; i < typeLabels.size(); ++i) {
            auto *b = new QRadioButton(typeLabels[i]);
            b->setChecked(i == 0);
            m_typeGroup->addButton(b, i);
            types->addWidget(b);
        }
        types->addStretch();
        sl->addLayout(types);
        m_frequencyBox = new QWidget;
        auto *frl = new QVBoxLayout(m_frequencyBox);
        frl->setContentsMargins(0, 0, 0, 0);
        frl->addWidget(heading(QStringLiteral("Częstotliwość w kalendarzu:")));
        auto *freqs = new QHBoxLayout;
        m_frequencyGroup = new QButtonGroup(this);
        const QStringList freqLabels{QStringLiteral("Codziennie"), QStringLiteral("Dni powszednie"),
                                     QStringLiteral("Co tydzień")};
        // The same tie holds here between the label order and FormFrequency.
        for (int i = 0; i < freqLabels.size(); ++i) {
            auto *b = new QRadioButton(freqLabels[i]);
            b->setChecked(i == 0);
            m_frequencyGroup->addButton(b, i);
            freqs->addWidget(b);
        }
        freqs->addStretch();
        frl->addLayout(freqs);
        m_preview = new QLabel;
        m_preview->setObjectName(QStringLiteral("seriesPreview"));
        frl->addWidget(m_preview);
        m_wizard = new QPushButton(QStringLiteral("Otwórz Zaawansowany Kreator Serii 30 Dni"));
        m_wizard->setObjectName(QStringLiteral("gregorianWizardButton"));
        m_wizard->setProperty("variant", QStringLiteral("outlined"));
        connect(m_wizard, &QPushButton::clicked, this, &IntentionFormDialog::openWizard);
        frl->addWidget(m_wizard);
        sl->addWidget(m_frequencyBox);
        fl->addWidget(m_series);
        // idClicked answers to clicks and not to setChecked, so the setters can check a button
        // themselves without being called again.
        connect(m_typeGroup, &QButtonGroup::idClicked, this, [this](int id) { setSeriesType(FormSeriesType(id)); });
        connect(m_frequencyGroup, &QButtonGroup::idClicked, this, [this](int id) { setFrequency(FormFrequency(id)); });
    }

    auto *orderRow = new QWidget;
    auto *ol = new QVBoxLayout(orderRow);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->addWidget(new QLabel(QStringLiteral("Zamawiający *")));
    m_orderedBy = new QLineEdit;
    m_orderedBy->setObjectName(QStringLiteral("intentionOrderedBy"));
    // The import of intentions holds the same.
    validated_field::limitInput(m_orderedBy, QStringLiteral("Zamówiona przez"),
                                field_limits::kindOfColumn(QStringLiteral("Zamówiona Przez")));
    validated_field::limitInput(m_description, QStringLiteral("Treść intencji"), field_limits::kindOfColumn(QStringLiteral("Opis")));
    m_orderedBy->setPlaceholderText(QStringLiteral("Imię i nazwisko osoby zamawiającej"));
    ol->addWidget(m_orderedBy);
    m_orderedByMark = new AiFieldHighlight(orderRow);
    fl->addWidget(m_orderedByMark);
    connect(m_orderedBy, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_filling)
            m_form.updateOrderedBy(t);
    });

    auto *amountRow = new QWidget;
    auto *al = new QVBoxLayout(amountRow);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(new QLabel(QStringLiteral("Kwota ofiary (zł)")));
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("intentionAmount"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    al->addWidget(m_amount);
    m_amountError = fieldErrorLine(colors.error);
    al->addWidget(m_amountError);
    m_amountMark = new AiFieldHighlight(amountRow);
    fl->addWidget(m_amountMark);
    // The raw text goes to the form, not a number. Whether it is an amount is answered through
    // amountError in the form's state, which render shows under this field and save refuses on.
    connect(m_amount, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_filling)
            m_form.updateAmount(t);
    });

    auto *payment = new QWidget;
    auto *pyl = new QHBoxLayout(payment);
    pyl->setContentsMargins(0, 0, 0, 0);
    m_paid = new QCheckBox(QStringLiteral("Opłacona"));
    m_recorded = new QCheckBox(QStringLiteral("Wpisana w księdze"));
    pyl->addWidget(m_paid);
    pyl->addWidget(m_recorded);
    pyl->addStretch();
    m_paymentMark = new AiFieldHighlight(payment);
    fl->addWidget(m_paymentMark);
    connect(m_paid, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_form.updateIsPaid(on);
    });
    connect(m_recorded, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            m_form.updateIsRecorded(on);
    });

    fl->addWidget(new IntentionTypeDropdown(container));
    m_priestMark = new AiFieldHighlight(new PriestDropdown(container));
    fl->addWidget(m_priestMark);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("formErrorBox"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(colors.error.name()));
    m_error->hide();
    fl->addWidget(m_error);
    fl->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(fieldsBox);
    m_body->addWidget(scroll);
    l->addWidget(m_body, 1);

    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // Cancelling gives no value at all, which callers see as nullopt, distinct from a false.
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("intentionFormSave"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    ModalDialogHost::setMainAction(m_save);

    auto *frame = new AppDialog(isEditing() ? QStringLiteral("Edytuj intencję") : QStringLiteral("Dodaj intencję mszalną"),
                                content, {cancel, m_save}, 640, 760);
    m_title = frame->titleLabel();
    m_title->setObjectName(QStringLiteral("intentionFormTitle"));
    frame->setTitleIcon(isEditing() ? QStringLiteral("edit") : QStringLiteral("add_circle_outline"), colors.primary);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // The dialog's own text fields start from the edited intention.
    m_filling = true;
    // m_filling is up here because initialise passes the intention to the form itself; the change
    // handlers must not send it parts of the intention before that.
    if (m_intention) {
        m_description->setPlainText(m_intention->description);
        m_orderedBy->setText(m_intention->orderedBy);
        setAmountText(m_intention->amount);
    }
    m_filling = false;

    // Connected only after the fields are filled. The setSeriesType call that follows hides the
    // frequency box and the wizard button, and the first render puts up the progress page.
    connect(&m_form, &IntentionFormStateNotifier::stateChanged, this, &IntentionFormDialog::render);
    setSeriesType(FormSeriesType::single);
    render();
    // The zero timer lets the constructor return first, so the form is filled once the event loop
    // runs. With this dialog as its context, the call is dropped if the dialog is destroyed before
    // that.
    QTimer::singleShot(0, this, &IntentionFormDialog::initialise);
}

// Takes the dialog down in a fixed order: stop listening, delete the fields, then drop the form
// state.
IntentionFormDialog::~IntentionFormDialog()
{
    // The form state lives as long as the dialog; its pickers go first.
    disconnect(&m_form, nullptr, this, nullptr);
    // Left to QWidget, the children would be deleted only after this destructor, when the form
    // state has already been invalidated. Deleting the body here lets the pickers go while the
    // state still exists. The null pointer makes a late render return at once.
    delete m_body;
    m_body = nullptr;
    // This must stay last: m_form is a reference to what the provider gave out and is not to be
    // used after the invalidation.
    m_container.invalidate(intentionFormStateNotifierProvider);
}

// Zero shows as an empty field, so the 0.00 placeholder is seen and the user need not delete a
// zero before typing.
void IntentionFormDialog::setAmountText(double amount)
{
    m_amount->setText(amount == 0 ? QString() : IntentionQuickFillDialog::amountText(amount));
}

// Runs once from the timer. It fills the form from the intention, or from the day and the preset
// time, then copies the form's state back into the text fields, so the widgets start out with
// exactly what the form holds.
void IntentionFormDialog::initialise()
{
    m_form.initialize(m_intention, m_day, m_preset);
    const IntentionFormState &s = m_form.state();
    m_filling = true;
    m_description->setPlainText(s.description);
    m_orderedBy->setText(s.orderedBy);
    setAmountText(s.amount);
    m_filling = false;
    const auto &parish = currentParishProvider(m_container).state();
    // Without a parish there is nobody to list. The future is dropped on purpose: the dialog opens
    // without waiting for the priests.
    if (parish && !parish->id.isEmpty())
        (void)priestListNotifierProvider(m_container).fetchPriests(parish->id);
    // Set before the render, which switches from the progress page to the fields by this flag.
    // Renders set off by the form's own signals during initialize still show the progress page.
    m_initialised = true;
    render();
}

// Redraws the dialog from the form's state, the dictation marks and the series fields
// m_seriesError and m_seriesSaving. The text fields are left alone on purpose: they feed the
// state, and writing them back at each keystroke would move the cursor. Changes outside the form's
// state, such as a series error, need a direct call.
void IntentionFormDialog::render()
{
    if (!m_body)
        return;
    const IntentionFormState &s = m_form.state();
    m_body->setCurrentIndex(m_initialised ? 1 : 0);
    // Until the form has a time of its own, the preset one stands in the line.
    const QString time = s.massTime.isEmpty() ? m_preset : s.massTime;
    m_massInfo->setText(polish_dates::longDate(m_day.date()) + QStringLiteral(" r., godz. ") + time);

    // Checking a box emits toggled, whose handler would update the form in the middle of drawing
    // its state.
    m_filling = true;
    if (m_paid->isChecked() != s.isPaid)
        m_paid->setChecked(s.isPaid);
    if (m_recorded->isChecked() != s.isRecorded)
        m_recorded->setChecked(s.isRecorded);
    m_filling = false;

    m_massInfoMark->setHighlighted(m_dictation.isMarked(QStringLiteral("massDate")) ||
                                   m_dictation.isMarked(QStringLiteral("massTime")));
    m_pickerMark->setHighlighted(m_dictation.isMarked(QStringLiteral("massTime")));
    m_descriptionMark->setHighlighted(m_dictation.isMarked(QStringLiteral("description")));
    m_orderedByMark->setHighlighted(m_dictation.isMarked(QStringLiteral("orderedBy")));
    m_amountMark->setHighlighted(m_dictation.isMarked(QStringLiteral("amount")));
    m_paymentMark->setHighlighted(m_dictation.isMarked(QStringLiteral("isPaid")));
    m_priestMark->setHighlighted(m_dictation.isMarked(QStringLiteral("priest")));

    // The two refusals of the time belong to the time field; any other fault to the form's line.
    m_amountError->setText(s.amountError.value_or(QString()));
    m_amountError->setVisible(s.amountError.has_value());
    // The amount's refusal shows under the amount, not twice.
    const QString refusal = s.errorMessage == s.amountError ? QString() : s.errorMessage.value_or(QString());
    const bool aboutTime = isTimeRefusal(refusal);
    m_timeError->setText(aboutTime ? refusal : QString());
    m_timeError->setVisible(aboutTime);
    // An error held by the dialog, from the length check or the series save, comes before the
    // form's own. A refused time leaves this line empty, since its text already stands under the
    // time field.
    const QString error = !m_seriesError.isEmpty() ? m_seriesError : (aboutTime ? QString() : refusal);
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());

    // The two save paths keep separate flags: the form raises isSaving itself, saveSeries raises
    // m_seriesSaving. Either one changes the button's text and disables it.
    const bool saving = s.isSaving || m_seriesSaving;
    m_save->setText(saving ? QStringLiteral("Zapisywanie...")
                           : (isEditing() ? QStringLiteral("Zapisz zmiany") : QStringLiteral("Zapisz intencję")));
    m_save->setIcon(saving ? QIcon() : QIcon(sorviaIcon(QStringLiteral("done"), Qt::white, 18)));
    m_save->setEnabled(!saving && s.isValid());
}

// Keeps the type even when there is no series section. With one, it brings the radio button in
// line, shows the frequency box for a series and the wizard button for the gregorian one only,
// then passes the present frequency on so that the preview is worked out for the new type.
void IntentionFormDialog::setSeriesType(FormSeriesType type)
{
    m_seriesType = type;
    if (!m_series)
        return;
    if (auto *b = m_typeGroup->button(int(type)); b && !b->isChecked())
        b->setChecked(true);
    m_frequencyBox->setVisible(type != FormSeriesType::single);
    m_wizard->setVisible(type == FormSeriesType::gregorian);
    setFrequency(m_frequency);
}

// Stores the frequency and rewrites the preview from the same dates the save would use. For a
// single Mass the list is empty and so is the text.
void IntentionFormDialog::setFrequency(FormFrequency frequency)
{
    m_frequency = frequency;
    if (!m_series)
        return;
    if (auto *b = m_frequencyGroup->button(int(frequency)); b && !b->isChecked())
        b->setChecked(true);
    const QList<QDateTime> dates = calculateSeriesDates(m_day, m_seriesType, m_frequency);
    m_preview->setText(dates.isEmpty() ? QString()
                                       : QStringLiteral("Harmonogram %1 Mszy: od %2 do %3")
                                             .arg(dates.size())
                                             .arg(dotted(dates.first()), dotted(dates.last())));
}

// This is the text as the form holds it. After a series it comes without the number and kind that
// saveSeries adds to each Mass.
QString IntentionFormDialog::bookedDescription() const { return m_form.buildEntity().description; }

// The one way out of the dialog. True means saved, and nullopt means closed without a save of this
// form.
void IntentionFormDialog::closeWith(std::optional<bool> result)
{
    // Emitted before finish, because bookIntentionWithForm reads the description when the modal's
    // result arrives; the other way round it could find none.
    if (result == std::optional<bool>(true))
        Q_EMIT saved(bookedDescription());
    // An empty any stands for nullopt; otherwise it holds a plain bool, the type both functions at
    // the end cast it to.
    if (auto *host = ModalDialogHost::of(this))
        host->finish(result ? std::any(*result) : std::any());
}

// Opens the wizard for the dialog's day, if the header actions provide one.
void IntentionFormDialog::openWizard()
{
    const CalendarHeaderActions &actions = calendarHeaderActionsProvider(m_container);
    if (!actions.openGregorianWizard)
        return;
    QPointer<IntentionFormDialog> self(this);
    actions.openGregorianWizard(this, m_day).then(this, [self](bool saved) {
        // The wizard has saved its own series, so this form closes without a value: true would
        // announce the description of a form that was never saved.
        if (self && saved)
            self->closeWith(std::nullopt);
    });
}

// The refusal is recognised by its exact text. The two strings must match the form's messages to
// the letter; a message worded differently would move from the time field to the general line.
bool IntentionFormDialog::isTimeRefusal(const QString &message)
{
    return message == QStringLiteral("Wybierz godzinę Mszy Świętej")
           || message == QStringLiteral("Na wybraną godzinę istnieje już intencja.");
}

// Checks first, then hands a new series to saveSeries or lets the form write the single intention.
// The dialog closes only on success; otherwise it stays open with what was typed.
QFuture<void> IntentionFormDialog::save()
{
    // The button is disabled in the same cases, but this guard also covers a call that does not
    // come from the button, or a second one while a write is running.
    if (m_seriesSaving || m_form.state().isSaving || !m_form.state().isValid())
        co_return;
    m_seriesError.clear();
    if (auto tooLong = validated_field::refuseTooLong(this)) {
        m_seriesError = *tooLong;
        render();
        co_return;
    }
    if (m_form.state().amountError) {
        // Nothing is saved with an amount that is no amount; its reason shows under the field.
        render();
        revealFirstFault(this);
        co_return;
    }
    // Editing is tested as well because setSeriesType stores the type even without a series
    // section; an edited intention must never be multiplied into a series.
    if (m_seriesType != FormSeriesType::single && !isEditing()) {
        co_await saveSeries();
        co_return;
    }
    QPointer<IntentionFormDialog> self(this);
    m_seriesError.clear();
    // An edited intention is passed along so the update has the earlier values at hand; a new one
    // is simply saved. Both yield whether the write succeeded.
    QFuture<bool> saving = m_intention ? m_form.undoableUpdate(*m_intention) : m_form.undoableSave();
    const bool saved = co_await saving;
    // The dialog may have been closed and destroyed during the wait, so no member may be touched
    // before this test. The same holds after each co_await in saveSeries.
    if (!self)
        co_return;
    if (saved) {
        self->closeWith(true);
        co_return;
    }
    // The reason (and the collision banner above it) is brought into view, the time focused.
    self->render();
    revealFirstFault(self);
    // The banner's own check of the time may end only after the refusal: the banner then
    // appears above the reason and pushes it down, out of sight, so it is brought back once.
    IntentionCollisionBanner *banner = self->m_picker->banner();
    if (banner && banner->isChecking()) {
        IntentionFormDialog *dialog = self.data();
        connect(banner, &IntentionCollisionBanner::settled, dialog, [dialog] { revealFirstFault(dialog); },
                Qt::SingleShotConnection);
    }
}

// Builds the dates, warns about days without a Mass at the chosen hour, asks for consent, and only
// then writes all Masses in one repository call. A refused or dismissed question leaves the form
// as it was.
QFuture<void> IntentionFormDialog::saveSeries()
{
    QPointer<IntentionFormDialog> self(this);
    const QList<QDateTime> dates = calculateSeriesDates(m_day, m_seriesType, m_frequency);
    if (dates.isEmpty())
        co_return;
    const int n = int(dates.size());
    const bool gregorian = m_seriesType == FormSeriesType::gregorian;
    // Days of the series whose chosen hour has no Mass are named before anything is saved.
    QString question = QStringLiteral("Czy na pewno chcesz utworzyć cykl %1 intencji mszalnych w kalendarzu od %2 do %3?")
                           .arg(n)
                           .arg(dotted(dates.first()), dotted(dates.last()));
    const QString chosen = m_form.state().massTime.trimmed();
    // With no hour chosen there is nothing to compare with the schedule, so the question goes out
    // without a warning.
    if (!chosen.isEmpty()) {
        QList<QDate> days;
        for (const QDateTime &d : dates)
            days << d.date();
        QList<QDate> without;
        try {
            const QString parish = m_form.parishId();
            // The query owns copies of the parish, the days and the hour, so it does not depend on
            // the dialog while it runs.
            QFuture<QList<QDate>> reading = appDatabaseProvider(m_container).submit(
                [parish, days, chosen](db::Connection &c) { return mass_times::daysWithoutMassAt(c, parish, days, chosen); });
            without = co_await reading;
        } catch (...) {
            without.clear(); // the question goes without the days it could not read
        }
        if (!self)
            co_return;
        // The warning does not block the save. If 4 of 30 days lack a Mass at that hour, it says 4
        // of 30 and names the four as day and month.
        if (!without.isEmpty()) {
            QStringList named;
            for (const QDate &d : without)
                named << d.toString(QStringLiteral("dd.MM"));
            question += QStringLiteral("\n\nUwaga: o godz. %1 nie ma Mszy w porządku nabożeństw w %2 z %3 dni serii (%4). "
                                       "Kreator serii 30 dni dobiera godziny do porządku nabożeństw.")
                            .arg(chosen)
                            .arg(without.size())
                            .arg(n)
                            .arg(named.join(QStringLiteral(", ")));
        }
    }
    QFuture<std::optional<bool>> asking = showCustomConfirmDialog(
        this,
        QStringLiteral("Utwórz cykl mszy: ") +
            (gregorian ? QStringLiteral("Gregoriańskich (30)") : QStringLiteral("Suplikacyjnych (7)")),
        question, QStringLiteral("Utwórz %1 Mszy").arg(n), false);
    const std::optional<bool> answer = co_await asking;
    // Both a no and a question closed without an answer stop here, before anything is written.
    if (!self || answer != std::optional<bool>(true))
        co_return;

    const Intention base = m_form.buildEntity();
    const QString massTime = m_form.state().massTime.trimmed();
    const QString kind = gregorian ? QStringLiteral("Msza Gregoriańska") : QStringLiteral("Msza Suplikacyjna");
    const QDateTime now = QDateTime::currentDateTime();
    // The offering typed is the one taken for the whole series: each Mass carries its share.
    const QList<double> shares = splitSeriesOffering(base.amount, n);
    QList<Intention> series;
    series.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Each Mass starts as a copy of the form's entity, then gets its own id, day and share.
        // The priest, the payment flag and the other fields stay common to the series, and so does
        // the creation time.
        Intention x = base;
        x.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        x.amount = shares[i];
        x.intentionDate = dates[i];
        // A blank hour is stored as no time, not as an empty text.
        x.time = massTime.isEmpty() ? std::nullopt : std::optional<QString>(massTime);
        // The place in the series is written into the text: the first of thirty ends in "(1/30
        // Msza Gregoriańska)", the last of seven in "(7/7 Msza Suplikacyjna)".
        x.description = QStringLiteral("%1 (%2/%3 %4)").arg(base.description).arg(i + 1).arg(n).arg(kind);
        x.createdAt = now;
        x.updatedAt = now;
        x.isSynced = false;
        series << x;
    }
    // Raised before the render and the wait, so the button is disabled and a second save returns
    // at once while the series is being written.
    m_seriesSaving = true;
    m_seriesError.clear();
    render();
    // Only a starting value, replaced by the repository's answer or, if an exception is thrown, by
    // a failure. Both kinds of error thus reach the same branch below.
    Result<Unit> result = Unit{};
    try {
        QFuture<Result<Unit>> writing = intentionRepositoryProvider(m_container)->createCustomSeries(series);
        result = co_await writing;
    } catch (...) {
        result = fail(UnknownFailure(describeException(std::current_exception())));
    }
    if (!self)
        co_return;
    // Lowered before the outcome is looked at, so that after a failure the render enables the
    // button again and the user can retry.
    m_seriesSaving = false;
    if (!result) {
        // Nothing is reported as saved: the form stays with the reason.
        m_seriesError = result.error().message().isEmpty() ? QStringLiteral("Nie udało się zapisać cyklu intencji.")
                                                         : result.error().message();
        render();
        revealFirstFault(this);
        co_return;
    }
    closeWith(true);
}

// Takes the values heard by dictation into the widgets and the form and marks each field it
// changed. Several keys can name the same field. What was not dictated keeps its value and gets no
// mark.
void IntentionFormDialog::applyDictatedFields(const DictationFieldMap &fields)
{
    if (fields.isEmpty())
        return;
    // The values have to be read before the first field is overwritten, as undoDictation puts them
    // back. The texts come from the widgets, the rest from the form's state.
    m_dictation.takeOnce([this] {
        const IntentionFormState &s = m_form.state();
        return DictationSnapshot::Values{{QStringLiteral("description"), m_description->toPlainText()},
                                         {QStringLiteral("orderedBy"), m_orderedBy->text()},
                                         {QStringLiteral("amount"), m_amount->text()},
                                         {QStringLiteral("massDate"), s.intentionDate},
                                         {QStringLiteral("massTime"), s.massTime},
                                         {QStringLiteral("isPaid"), s.isPaid}};
    });
    // A blank dictated value never overwrites a field.
    auto first = [&fields](const QStringList &keys) -> std::optional<QString> {
        std::optional<QString> t = DictationSnapshot::firstText(fields, keys);
        // Blankness is judged on the trimmed text, but the text is returned as it was dictated.
        if (t && t->trimmed().isEmpty())
            return std::nullopt;
        return t;
    };
    {
    // One redraw for the whole delivery.
    const QSignalBlocker blockRender(&m_form);
    // The widget is written with m_filling raised and the form updated by a direct call, so the
    // form gets the text once, even if the widget already held it and emits no change. The next
    // two fields work alike.
    if (auto t = first({QStringLiteral("description"), QStringLiteral("intention_desc")})) {
        m_filling = true;
        m_description->setPlainText(*t);
        m_filling = false;
        m_form.updateDescription(*t);
        m_dictation.mark(QStringLiteral("description"));
    }
    if (auto t = first({QStringLiteral("ordered_by"), QStringLiteral("intentions_ordered_by")})) {
        m_filling = true;
        m_orderedBy->setText(*t);
        m_filling = false;
        m_form.updateOrderedBy(*t);
        m_dictation.mark(QStringLiteral("orderedBy"));
    }
    if (auto t = first({QStringLiteral("amount"), QStringLiteral("offering")})) {
        m_filling = true;
        m_amount->setText(*t);
        m_filling = false;
        m_form.updateAmount(*t);
        m_dictation.mark(QStringLiteral("amount"));
    }
    if (auto t = first({QStringLiteral("mass_time"), QStringLiteral("time")})) {
        m_form.updateMassTime(*t);
        m_dictation.mark(QStringLiteral("massTime"));
    }
    if (auto t = first({QStringLiteral("mass_date"), QStringLiteral("event_date")})) {
        // The day.month.year form is tried first and gives midnight of that day; otherwise the
        // text is read as an ISO date. If neither fits, the date stays as it was and is not
        // marked.
        QDateTime date(QDate::fromString(*t, QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
        if (!date.date().isValid())
            date = QDateTime::fromString(*t, Qt::ISODate);
        if (date.isValid()) {
            m_form.updateDate(date);
            m_dictation.mark(QStringLiteral("massDate"));
        }
    }
    // Looked up without the helper, because a dictated false is a real answer and has to clear the
    // box. Only a boolean true or the exact text "true" counts as paid; a number 1 or "True" gives
    // unpaid.
    if (fields.contains(QStringLiteral("is_paid"))) {
        const QVariant v = fields.value(QStringLiteral("is_paid"));
        const bool paid = (v.typeId() == QMetaType::Bool && v.toBool()) ||
                          (v.typeId() == QMetaType::QString && v.toString() == QStringLiteral("true"));
        m_form.updateIsPaid(paid);
        m_dictation.mark(QStringLiteral("isPaid"));
    }
    if (auto t = first({QStringLiteral("priest"), QStringLiteral("celebrant"),
                                                       QStringLiteral("priest_name")})) {
        // Compared in lower case and both ways: "jan" is found inside the full name "jan
        // kowalski", while "ks. kowalski" is accepted because it contains the surname. The first
        // priest that fits is taken, so with a shared surname the order of the list decides.
        const QString wanted = t->toLower();
        for (const Priest &p : activePriestsProvider(m_container).priests()) {
            const QString full = (p.firstName + QLatin1Char(' ') + p.lastName).toLower();
            // The test for an empty surname is needed since every text contains the empty one, and
            // such a priest would match whatever was said.
            if (full.contains(wanted) || (!p.lastName.isEmpty() && wanted.contains(p.lastName.toLower()))) {
                m_form.updatePriest(p.id);
                m_dictation.mark(QStringLiteral("priest"));
                break;
            }
        }
    }
    }
    // Signals of the form are on again here; this one emission makes up for the blocked ones, for
    // render and for other listeners of the form.
    Q_EMIT m_form.stateChanged();
}

// Puts back the values kept by applyDictatedFields; without a snapshot it does nothing. The
// widgets are restored first, with the handlers silenced, and the form then gets its texts from
// them, so both sides end up equal.
void IntentionFormDialog::undoDictation()
{
    const std::optional<DictationSnapshot::Values> values = m_dictation.takeForUndo();
    if (!values)
        return;
    m_filling = true;
    m_description->setPlainText(values->value(QStringLiteral("description")).toString());
    m_orderedBy->setText(values->value(QStringLiteral("orderedBy")).toString());
    m_amount->setText(values->value(QStringLiteral("amount")).toString());
    m_filling = false;
    m_form.updateDescription(m_description->toPlainText());
    m_form.updateOrderedBy(m_orderedBy->text());
    m_form.updateAmount(m_amount->text());
    m_form.updateDate(values->value(QStringLiteral("massDate")).toDateTime());
    m_form.updateMassTime(values->value(QStringLiteral("massTime")).toString());
    m_form.updateIsPaid(values->value(QStringLiteral("isPaid")).toBool());
    // Draws once more after the last value is back, so the marks and errors fit the restored state
    // even if an update emitted no signal.
    render();
}

// Shows the dialog and yields true after a save, or nullopt when it was cancelled or closed after
// the wizard had saved.
QFuture<std::optional<bool>> showIntentionFormDialog(ProviderContainer &container, QWidget *context,
                                                     const QDateTime &selectedDay, const QString &presetMassTime,
                                                     const std::optional<Intention> &intention)
{
    auto *dialog = new IntentionFormDialog(container, selectedDay, presetMassTime, intention);
    return showModal(context, dialog).then([](const std::any &result) -> std::optional<bool> {
        if (!result.has_value())
            return std::nullopt;
        return std::any_cast<bool>(result);
    });
}

// Like showIntentionFormDialog, but always for a new intention, and it yields the booked
// description instead of a flag.
QFuture<std::optional<QString>> bookIntentionWithForm(ProviderContainer &container, QWidget *context,
                                                      const QDateTime &selectedDay, const QString &presetMassTime)
{
    auto *dialog = new IntentionFormDialog(container, selectedDay, presetMassTime, std::nullopt);
    // Shared by the signal handler and the continuation, so the text outlives the dialog, which
    // may be gone when the result is read.
    auto booked = std::make_shared<std::optional<QString>>();
    QObject::connect(dialog, &IntentionFormDialog::saved, dialog,
                     [booked](const QString &description) { *booked = description; });
    return showModal(context, dialog).then([booked](const std::any &result) -> std::optional<QString> {
        // The cast is reached only when there is a value. A cancelled form and one closed after
        // the wizard's save both end here as nullopt.
        if (!result.has_value() || !std::any_cast<bool>(result))
            return std::nullopt;
        return *booked;
    });
}

} // namespace intentions
