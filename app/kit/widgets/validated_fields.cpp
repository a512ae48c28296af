/*
 * Builds labelled inputs that check their own text, plus the loose helpers for inputs that are not
 * validated fields. Typing goes through changed(), which clears the form state's error, may take
 * back the field's own message and then calls the caller's callback. A new message appears only
 * through validate(). Both rest on check(), which lets an allowed gap pass, then asks the
 * validator, then the length limit. The classes at the end add no behaviour; they fill in the
 * options of ValidatedTextField.
 */
#include "kit/widgets/validated_fields.h"

#include "kit/theme/app_theme.h"
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/form_state_views.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace validated_field {
QLabel *label(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("fieldLabel"));
    label->setFont(themeFont(13, QFont::DemiBold));
    return label;
}

QLabel *errorLine()
{
    // Made without a parent; the layout it is added to takes it over. The explicit hide() keeps it
    // hidden when the form around it is shown.
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("validatorError"));
    label->setWordWrap(true);
    // Messages may carry user text or labels, so characters such as "<" must show as typed and not
    // be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(0, 4, 0, 0);
    label->hide();
    return label;
}

void showMessage(QLabel *line, QWidget *input, const std::optional<QString> &message)
{
    line->setText(message.value_or(QString()));
    // Presence decides, not length: a message that is present but empty still marks the input and
    // shows a blank line.
    line->setVisible(message.has_value());
    input->setProperty("hasError", message.has_value());
    // Qt does not evaluate style sheet rules again when a dynamic property changes, so the input
    // is repolished for hasError to take effect.
    repolish(input);
}

// Keeps the limit on the widget itself as dynamic properties, which refuseTooLong() looks up by
// the same names; rename them in both places or the check silently skips the input.
void limitInput(QWidget *input, const QString &fieldName, field_limits::Kind kind)
{
    input->setProperty("limitName", fieldName);
    input->setProperty("limitChars", field_limits::maxLength(kind));
}

std::optional<QString> refuseTooLong(QWidget *form)
{
    // Searches all descendants, hidden ones included, but not `form` itself. Inputs without
    // limitChars are passed over; validated fields do not set it here, as validate() checks their
    // length.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const QVariant max = w->property("limitChars");
        if (!max.isValid())
            continue;
        QString text;
        if (auto *line = qobject_cast<QLineEdit *>(w))
            text = line->text();
        else if (auto *multi = qobject_cast<QPlainTextEdit *>(w))
            text = multi->toPlainText();
        if (auto message = field_limits::tooLong(w->property("limitName").toString(), text, max.toInt())) {
            // Stops at the first overlong input, so the message returned and the focus belong to
            // the same widget.
            w->setFocus();
            return message;
        }
    }
    return std::nullopt;
}
} // namespace validated_field

using validated_field::errorLine;
using validated_field::showMessage;

ValidatedTextField::ValidatedTextField(ProviderContainer &container, Options options, QWidget *parent)
    : QWidget(parent), m_container(container), m_options(std::move(options)), m_validatorError(errorLine())
{
    setObjectName(QStringLiteral("validatedTextField"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(validated_field::label(m_options.label));

    const Keyboard keyboard = this->keyboard();
    // More than one line gives the multi-line editor even if the options name another keyboard.
    if (m_options.lines > 1 || keyboard == Keyboard::multiline) {
        m_multi = new QPlainTextEdit;
        m_multi->setPlaceholderText(m_options.hint);
        // Tab moves on to the next field instead of typing a tab character.
        m_multi->setTabChangesFocus(true);
        const int lineHeight = m_multi->fontMetrics().lineSpacing();
        // Room for the asked lines plus 20 px for the frame and margins: 3 lines at a spacing of
        // 17 give 71.
        m_multi->setFixedHeight(lineHeight * qMax(1, m_options.lines) + 20);
        // textChanged also fires for setPlainText(), so setText() on a multi-line field runs
        // changed() and the caller's callback.
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] { changed(m_multi->toPlainText()); });
        column->addWidget(m_multi);
    } else {
        m_line = new QLineEdit;
        m_line->setPlaceholderText(m_options.hint);
        // A hint for on-screen keyboards only; it does not stop letters, which are left to the
        // validator.
        if (keyboard == Keyboard::number)
            m_line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // textEdited fires for the user's edits only, so setText() on a one-line field does not
        // reach changed() or the callback.
        connect(m_line, &QLineEdit::textEdited, this, &ValidatedTextField::changed);
        column->addWidget(m_line);
    }
    input()->setAccessibleName(m_options.label);
    column->addWidget(m_validatorError);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The wrapper gets the label, input and message line as one widget and is given the field's
    // key for errors from the form state.
    outer->addWidget(new FormErrorDisplay(container, m_options.fieldKey, inner));
}

ValidatedTextField::Keyboard ValidatedTextField::keyboard() const
{
    if (m_options.keyboard)
        return *m_options.keyboard;
    return m_options.lines > 1 ? Keyboard::multiline : Keyboard::text;
}

// The constructor creates exactly one of the two editors, which is why a null m_line means m_multi
// is set, here and in text() and setText().
QWidget *ValidatedTextField::input() const { return m_line ? static_cast<QWidget *>(m_line) : m_multi; }

QString ValidatedTextField::text() const { return m_line ? m_line->text() : m_multi->toPlainText(); }

void ValidatedTextField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void ValidatedTextField::changed(const QString &text)
{
    // The recorded error goes first; the caller then sees the new value.
    formErrorProvider(m_container).clearFieldError(m_options.fieldKey);
    // A message shown by the last check goes as soon as the value passes it.
    if (!m_validatorError->isHidden() && !check(text))
        showMessage(m_validatorError, input(), std::nullopt);
    showMissing();
    if (m_options.onChanged)
        m_options.onChanged(text);
}

std::optional<QString> ValidatedTextField::validate()
{
    const std::optional<QString> message = check(text());
    showMessage(m_validatorError, input(), message);
    showMissing();
    return message;
}

// An explicit limit wins; otherwise the keyboard decides, so a field of several lines with the
// keyboard set to text gets the one-line limit.
int ValidatedTextField::maxLength() const
{
    using field_limits::Kind;
    return field_limits::maxLength(m_options.limit.value_or(keyboard() == Keyboard::multiline ? Kind::entries : Kind::line));
}

std::optional<QString> ValidatedTextField::check(const QString &text) const
{
    // isMissing() reads the widget, not the parameter, so callers must pass the field's current
    // text, as changed() and validate() do.
    if (isMissing())
        return std::nullopt;
    if (m_options.validator)
        if (auto message = m_options.validator(text))
            return message;
    // Reached when the validator is absent or content, so an optional field without a rule still
    // has its length checked.
    return field_limits::tooLong(m_options.label, text, maxLength());
}

void ValidatedTextField::allowMissing(bool allowed)
{
    m_missingAllowed = allowed;
    // The note is created once, on the first permission, and later only shown or hidden.
    // Withdrawing permission makes isMissing() false, which hides it.
    if (allowed && !m_missingNote) {
        m_missingNote = new QLabel(QStringLiteral("Brak w akcie – uzupełnij, gdy będzie znane"));
        m_missingNote->setObjectName(QStringLiteral("missingNote"));
        m_missingNote->setWordWrap(true);
        // The error line's parent is the inner widget, since its layout took the line over; this
        // puts the note right below the message.
        m_validatorError->parentWidget()->layout()->addWidget(m_missingNote);
    }
    showMissing();
}

// Spaces alone count as empty, so a field holding only blanks also passes once a gap is allowed.
bool ValidatedTextField::isMissing() const { return m_missingAllowed && text().trimmed().isEmpty(); }

// Finds out by trying: the validator is run on an empty string, and a message means it refuses
// one. No validator means the value is optional.
bool ValidatedTextField::requiresValue() const { return m_options.validator && m_options.validator(QString()).has_value(); }

void ValidatedTextField::showMissing()
{
    if (m_missingNote)
        m_missingNote->setVisible(isMissing());
}

// Looks at the fields as they are now, so call it after the stored values are filled in; before
// that, every required field would be let through. The list must not hold null pointers.
void allowMissingWhereEmpty(const QList<ValidatedTextField *> &fields)
{
    for (ValidatedTextField *field : fields)
        // An optional field is empty without being missing: it gets no note.
        if (field->text().trimmed().isEmpty() && field->requiresValue())
            field->allowMissing(true);
}

// With isRequired false the validator is empty, so blanks and any wording pass, but the name limit
// still holds.
ValidatedNameField::ValidatedNameField(ProviderContainer &c, const QString &fieldKey, const QString &label,
                                       bool isRequired, ChangeCallback onChanged, QWidget *parent)
    : ValidatedTextField(c,
                         {.fieldKey = fieldKey,
                          .label = label,
                          .validator = isRequired ? FormValidators::name(label) : Validator(),
                          .lines = 1,
                          .onChanged = std::move(onChanged),
                          .limit = field_limits::Kind::name},
                         parent)
{
}

// The key is always "notes", so two of these under one form state would share the same error.
// Three lines select the multi-line editor, and the note limit replaces the default for entries.
ValidatedNotesField::ValidatedNotesField(ProviderContainer &c, const QString &label, ChangeCallback onChanged,
                                         QWidget *parent)
    : ValidatedTextField(c,
                         {.fieldKey = QStringLiteral("notes"),
                          .label = label,
                          .validator = &FormValidators::notes,
                          .lines = 3,
                          .onChanged = std::move(onChanged),
                          .limit = field_limits::Kind::note},
                         parent)
{
}

ValidatedAgeField::ValidatedAgeField(ProviderContainer &c, const QString &fieldKey, const QString &label,
                                     ChangeCallback onChanged, QWidget *parent)
    : ValidatedTextField(c,
                         {.fieldKey = fieldKey,
                          .label = label,
                          .validator = &FormValidators::age,
                          .keyboard = Keyboard::number,
                          .lines = 1,
                          .onChanged = std::move(onChanged),
                          .limit = field_limits::Kind::number},
                         parent)
{
}

// The validator is built from the label, and two lines give the multi-line editor, so setText()
// here triggers the change callback.
ValidatedAddressField::ValidatedAddressField(ProviderContainer &c, const QString &fieldKey, const QString &label,
                                             ChangeCallback onChanged, QWidget *parent)
    : ValidatedTextField(c,
                         {.fieldKey = fieldKey,
                          .label = label,
                          .validator = FormValidators::address(label),
                          .lines = 2,
                          .onChanged = std::move(onChanged),
                          .limit = field_limits::Kind::address},
                         parent)
{
}

// Key and label are fixed, and there is no switch for an optional value: documentNumber alone
// decides whether an empty one passes.
ValidatedDocumentNumberField::ValidatedDocumentNumberField(ProviderContainer &c, ChangeCallback onChanged,
                                                           QWidget *parent)
    : ValidatedTextField(c,
                         {.fieldKey = QStringLiteral("birthCertificateNumber"),
                          .label = QStringLiteral("Numer aktu urodzenia"),
                          .validator = &FormValidators::documentNumber,
                          .lines = 1,
                          .onChanged = std::move(onChanged),
                          .limit = field_limits::Kind::number},
                         parent)
{
}

// "chrztu" gives the label "Numer chrztu", while the validator receives the bare word. The
// keyboard stays text, so no numeric hint is set, though the length limit is the one for numbers.
ValidatedSacramentNumberField::ValidatedSacramentNumberField(ProviderContainer &c, const QString &fieldKey,
                                                             const QString &sacramentWord, bool isRequired,
                                                             ChangeCallback onChanged, QWidget *parent)
    : ValidatedTextField(c,
                         {.fieldKey = fieldKey,
                          .label = QStringLiteral("Numer ") + sacramentWord,
                          .validator = isRequired ? FormValidators::sacramentNumber(sacramentWord) : Validator(),
                          .keyboard = Keyboard::text,
                          .lines = 1,
                          .onChanged = std::move(onChanged),
                          .limit = field_limits::Kind::number},
                         parent)
{
}

