/*
 * Two helper dialogs for writing an intention, and the functions that open them. The quick fill
 * parses one free sentence and writes what it found straight into the form, through the field
 * callbacks and the form notifier, before it closes. The formula assistant touches no form: it
 * rewrites text in its own editor and hands the final string back as the modal result, which
 * showFormulaAssistant passes to its callback. Both wrap their content in an AppDialog frame and
 * close through the ModalDialogHost found around them.
 */
#include "features/intentions/presentation/dialogs/intention_quick_fill.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/sorvia_toast.h"
#include "features/intentions/domain/services/ai_intention_parser_service.h"
#include "features/intentions/domain/services/liturgical_formula.h"
#include "features/intentions/presentation/notifiers/intention_form_state.h"

#include <QComboBox>
#include <cmath>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace intentions {

namespace {

// Height follows the font: three line spacings plus 16 pixels, so a spacing of 17 gives 67. The
// editor is made without a parent and gets one when its layout is placed on a widget.
QPlainTextEdit *threeLines()
{
    auto *edit = new QPlainTextEdit;
    const int line = edit->fontMetrics().lineSpacing();
    edit->setFixedHeight(line * 3 + 16);
    return edit;
}

QPushButton *chip(const QString &text)
{
    auto *b = new QPushButton(text);
    b->setProperty("variant", QStringLiteral("outlined"));
    return b;
}

const QString deceasedSample = QStringLiteral("W niedzielę o 11:30 za śp. Jana Kowalskiego od syna z rodziną, ofiara 100 zł");
const QString thanksgivingSample =
    QStringLiteral("Dziękczynna w 25. rocznicę ślubu Anny i Piotra z prośbą o Boże błogosławieństwo, ofiara 150 zł");
const QString sampleName = QStringLiteral("Jana Kowalskiego");

} // namespace

QString IntentionQuickFillDialog::amountText(double amount)
{
    // Whole amounts lose their decimals and others keep two: 100.0 becomes "100", 99.5 becomes
    // "99.50". QString::number ignores the user's locale, so the separator is a dot.
    return amount == std::floor(amount) ? QString::number(amount, 'f', 0) : QString::number(amount, 'f', 2);
}

// The form notifier is held by reference and must outlive the dialog. The day is kept until
// apply(), where the parser receives it together with the sentence.
IntentionQuickFillDialog::IntentionQuickFillDialog(IntentionFormStateNotifier &form, IntentionFormFields fields,
                                                   const QDateTime &day, QWidget *parent)
    : QWidget(parent), m_form(form), m_fields(std::move(fields)), m_day(day)
{
    setObjectName(QStringLiteral("intentionQuickFill"));
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    auto *intro = new QLabel(QStringLiteral("Wpisz lub podyktuj treść intencji językiem naturalnym. System automatycznie "
                                            "rozpozna datę, godzinę, zamawiającego oraz kwotę ofiary."));
    intro->setWordWrap(true);
    l->addWidget(intro);
    m_text = threeLines();
    m_text->setObjectName(QStringLiteral("quickFillText"));
    m_text->setPlaceholderText(QStringLiteral("np. ") + deceasedSample);
    l->addWidget(m_text);
    auto *samples = new QHBoxLayout;
    for (const auto &[label, text] : {std::pair{QStringLiteral("Za śp. zmarłego"), deceasedSample},
                                      std::pair{QStringLiteral("Dziękczynna"), thanksgivingSample}}) {
        auto *c = chip(label);
        // A chip only replaces the text; the form stays as it was until the fill button runs
        // apply(). The sample is copied into the handler because the loop's pair no longer exists
        // when the click comes.
        connect(c, &QPushButton::clicked, this, [this, text = text] { m_text->setPlainText(text); });
        samples->addWidget(c);
        m_samples << c;
    }
    samples->addStretch(1);
    l->addLayout(samples);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto *fill = new QPushButton(QStringLiteral("Uzupełnij formularz"));
    fill->setObjectName(QStringLiteral("quickFillApply"));
    fill->setProperty("variant", QStringLiteral("filled"));
    auto *frame = new AppDialog(QStringLiteral("Inteligentne uzupełnienie"), content, {cancel, fill}, 560);
    frame->setTitleIcon(QStringLiteral("auto_awesome"), themeOf(this).colors.primary);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    connect(cancel, &QPushButton::clicked, frame, &AppDialog::closeDialog);
    connect(fill, &QPushButton::clicked, this, [this] {
        if (!apply())
            return;
        // The toast needs a widget that stays after this dialog closes, so the host's parent is
        // preferred, then this widget's parent, then the widget itself. It is picked before
        // finish(), while the host can still be asked.
        QWidget *context = parentWidget() ? parentWidget() : this;
        if (auto *host = ModalDialogHost::of(this)) {
            context = host->parentWidget() ? host->parentWidget() : context;
            host->finish(true);
        }
        SorviaToast::success(context, QStringLiteral("Pomyślnie uzupełniono formularz przez Asystenta Kancelarii!"),
                             std::chrono::seconds(4));
    });
    m_text->setFocus();
}

// The description is written on every successful run, while the other values are written only when
// the parser found them, so a missing one leaves the form's earlier entry in place. Description,
// orderer and amount go both to the visible field and to the form state; time, date and the paid
// mark go to the state alone. A field callback may be unset, and calling an empty std::function
// would throw, hence the test before each.
bool IntentionQuickFillDialog::apply()
{
    const QString text = m_text->toPlainText().trimmed();
    if (text.isEmpty())
        return false;
    const ParsedIntentionResult r = AIIntentionParserService().parse(text, m_day);
    if (m_fields.setDescription)
        m_fields.setDescription(r.description);
    m_form.updateDescription(r.description);
    if (r.orderedBy && !r.orderedBy->isEmpty()) {
        if (m_fields.setOrderedBy)
            m_fields.setOrderedBy(*r.orderedBy);
        m_form.updateOrderedBy(*r.orderedBy);
    }
    if (r.amount) {
        // Formatted once so that the field and the state get the same string: a parsed 100.0
        // reaches both as "100".
        const QString amount = amountText(*r.amount);
        if (m_fields.setAmount)
            m_fields.setAmount(amount);
        m_form.updateAmount(amount);
    }
    if (r.time && !r.time->isEmpty())
        m_form.updateMassTime(*r.time);
    if (r.date)
        m_form.updateDate(*r.date);
    // The mark is only ever set here, not cleared: a sentence without an amount leaves an
    // intention already marked as paid unchanged.
    if (r.amountFound)
        m_form.updateIsPaid(true);
    return true;
}

// Starts from the form's description and changes it only inside this dialog; the caller gets the
// text when it is accepted.
LiturgicalFormulaDialog::LiturgicalFormulaDialog(const QString &description, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("liturgicalFormulaDialog"));
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    auto *intro = new QLabel(QStringLiteral("Sformułuj intencję według tradycyjnej formuły liturgicznej i poprawnej polszczyzny:"));
    intro->setWordWrap(true);
    l->addWidget(intro);
    l->addWidget(new QLabel(QStringLiteral("Wybierz typ sformułowania")));
    m_kind = new QComboBox;
    // The label is what the user sees; the kind travels as item data and is read back by
    // currentKind().
    for (const auto &[kind, label] : LiturgicalFormula::kinds())
        m_kind->addItem(label, kind);
    l->addWidget(m_kind);
    l->addWidget(new QLabel(QStringLiteral("Treść intencji")));
    m_text = threeLines();
    m_text->setPlainText(description);
    l->addWidget(m_text);
    auto *chips = new QHBoxLayout;
    m_format = chip(QStringLiteral("Formatuj liturgicznie"));
    m_sample = chip(QStringLiteral("Za śp. ") + sampleName);
    chips->addWidget(m_format);
    chips->addWidget(m_sample);
    chips->addStretch(1);
    l->addLayout(chips);
    // activated fires only when the user picks an entry, so selecting a kind from code does not
    // rewrite the text. Picking the entry already selected does fire it and formats again.
    connect(m_kind, &QComboBox::activated, this,
            [this] { m_text->setPlainText(LiturgicalFormula::generate(m_text->toPlainText(), currentKind())); });
    // Works on whatever the editor holds now, so an earlier result becomes the input of the next
    // run.
    connect(m_format, &QPushButton::clicked, this,
            [this] { m_text->setPlainText(LiturgicalFormula::generate(m_text->toPlainText(), currentKind())); });
    // Ignores both the typed text and the picked kind, and leaves the picker where it was.
    connect(m_sample, &QPushButton::clicked, this,
            [this] { m_text->setPlainText(LiturgicalFormula::generate(sampleName, LiturgicalFormula::forDeceased)); });

    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto *use = new QPushButton(QStringLiteral("Użyj tej intencji"));
    use->setObjectName(QStringLiteral("useFormula"));
    use->setProperty("variant", QStringLiteral("filled"));
    auto *frame = new AppDialog(QStringLiteral("Asystent Formuły Liturgicznej"), content, {cancel, use}, 560);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    connect(cancel, &QPushButton::clicked, frame, &AppDialog::closeDialog);
    connect(use, &QPushButton::clicked, this, [this] {
        // The result must stay a QString, because showFormulaAssistant casts it back to exactly
        // that type. Without a host the click does nothing.
        if (auto *host = ModalDialogHost::of(this))
            host->finish(m_text->toPlainText());
    });
}

QString LiturgicalFormulaDialog::currentKind() const { return m_kind->currentData().toString(); }

// The modal result is dropped because apply() has already written to the form by the time the
// dialog finishes.
void showQuickFill(QWidget *context, IntentionFormStateNotifier &form, IntentionFormFields fields, const QDateTime &day)
{
    (void)showModal(context, new IntentionQuickFillDialog(form, std::move(fields), day));
}

void showFormulaAssistant(QWidget *context, const QString &description, std::function<void(const QString &)> onChosen)
{
    QPointer<QWidget> guard(context);
    showModal(context, new LiturgicalFormulaDialog(description)).then(context, [guard, onChosen](const std::any &result) {
        // A result without a value means no text was chosen, and casting it would throw. The guard
        // covers a context destroyed while the dialog was open.
        if (!guard || !result.has_value())
            return;
        const QString text = std::any_cast<QString>(result);
        // Trimming serves only the test: a text of spaces is dropped, but an accepted one is
        // passed on with its outer spaces.
        if (!text.trimmed().isEmpty() && onChosen)
            onChosen(text);
    });
}

} // namespace intentions
