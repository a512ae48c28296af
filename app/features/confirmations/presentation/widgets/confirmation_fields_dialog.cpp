/*
 * Keeps the texts, held dates and highlights of a confirmation form in maps keyed by name, so that
 * dictation can fill them and undo can put them back. A subclass registers its widgets through
 * addText, addDate and wrap; text() and setText() then reach them by field name. A dictation
 * result passes through applyDictatedFields, which takes a snapshot, writes the texts, marks their
 * highlight keys and refreshes the highlights. undoDictation writes that snapshot back. Place,
 * dates and extra state go through virtual hooks, so a subclass can change how they are read and
 * restored.
 */
#include "features/confirmations/presentation/widgets/confirmation_fields_dialog.h"

#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/validated_fields.h"
#include "kit/widgets/validated_form_fields.h"
#include "features/sacraments/common/presentation/register_form_parts.h"

#include <QLabel>

namespace {

// Must match the entry in fieldNames() and the name the widget is registered under, since setText
// ignores a name it does not know.
const QString place = QStringLiteral("confirmationPlace");

} // namespace

// The snapshot and its undo walk this list, so a field left out of it would keep its dictated text
// after an undo. The list is static, so the returned reference stays valid.
const QStringList &ConfirmationFieldsDialog::fieldNames()
{
    static const QStringList names{"firstName",        "lastName",        "confirmationName", "birthDate",
                                   "birthPlace",       "confirmationDate", "confirmationPlace", "certificateNumber",
                                   "bookNumber",       "pageNumber",      "entryNumberInBook", "bishopPerforming",
                                   "witnessName",      "witnessOriginParish", "notes"};
    return names;
}

ConfirmationFieldsDialog::ConfirmationFieldsDialog(ProviderContainer &container, const QString &title, QWidget *content,
                                                   const QList<QWidget *> &actions, QWidget *parent)
    : AppDialog(title, content, actions, 640, std::nullopt, parent), m_container(container)
{
    setMaximumWidth(640);
}

// Text fields are looked up before the date controllers. A name in neither map gives an empty
// string.
QString ConfirmationFieldsDialog::text(const QString &name) const
{
    if (const ValidatedTextField *f = m_textFields.value(name))
        return f->text();
    const TextController *c = m_controllers.value(name);
    return c ? c->text() : QString();
}

// Has the same lookup order as text(); an unregistered name is silently ignored. For a date this
// writes only the shown text, so callers set the held date as well.
void ConfirmationFieldsDialog::setText(const QString &name, const QString &value)
{
    if (ValidatedTextField *f = m_textFields.value(name))
        f->setText(value);
    else if (TextController *c = m_controllers.value(name))
        c->setText(value);
}

// Wrapping a second widget under the same key replaces the map entry, and refreshHighlights then
// no longer reaches the first wrapper.
QWidget *ConfirmationFieldsDialog::wrap(const QString &highlightKey, QWidget *widget)
{
    auto *h = new AiFieldHighlight(widget, false, QStringLiteral("Uzupełniono z dyktowania"), 12);
    m_highlights.insert(highlightKey, h);
    return h;
}

QWidget *ConfirmationFieldsDialog::addText(const QString &name, const QString &highlightKey, ValidatedTextField *field)
{
    m_textFields.insert(name, field);
    return wrap(highlightKey, field);
}

QWidget *ConfirmationFieldsDialog::addDate(const QString &name, const QString &fieldKey, const QString &highlightKey,
                                           const QString &label, bool required)
{
    auto *controller = new TextController(QString(), this);
    m_controllers.insert(name, controller);
    Validator validator;
    // The label is captured by value because the validator outlives this call. It rejects blank
    // text only; an optional date gets an empty validator.
    if (required)
        validator = [label](const QString &t) -> std::optional<QString> {
            if (t.trimmed().isEmpty())
                return label + QStringLiteral(" jest wymagane");
            return std::nullopt;
        };
    // A date picked under any name but birthDate goes to m_heldDate, so a third date field would
    // overwrite the confirmation date.
    const bool birth = name == QLatin1String("birthDate");
    auto *field = new ValidatedDateField(m_container, fieldKey, label, controller, validator, [this, birth](const QDate &d) {
        const db::DateTime picked(d.startOfDay());
        (birth ? m_heldBirth : m_heldDate) = picked;
    });
    m_dateFields.insert(name, field);
    return wrap(highlightKey, field);
}

QWidget *ConfirmationFieldsDialog::section(const QString &title) { return registerFormSection(title); }

InlineDictationButton *ConfirmationFieldsDialog::makeDictationButton()
{
    m_dictation = inlineDictationFor(m_container, QStringLiteral("confirmation"), this, QStringLiteral("Dyktuj treść aktu bierzmowania"));
    return m_dictation;
}

bool ConfirmationFieldsDialog::validateAll()
{
    bool ok = true;
    // validate() stands left of && so that it runs even after an earlier failure; the other way
    // round, checking would stop at the first bad field.
    for (ValidatedTextField *f : std::as_const(m_textFields))
        ok = !f->validate().has_value() && ok;
    for (ValidatedDateField *f : std::as_const(m_dateFields))
        ok = !f->validate().has_value() && ok;
    return ok;
}

void ConfirmationFieldsDialog::refreshHighlights()
{
    // The map is keyed by highlight key, not field name: entryNumberInBook lights up only if it
    // was wrapped under what highlightKeyOf returns, here entryNumber.
    for (auto it = m_highlights.cbegin(); it != m_highlights.cend(); ++it)
        it.value()->setHighlighted(m_dictationState.isMarked(it.key()));
}

QString ConfirmationFieldsDialog::highlightKeyOf(const QString &name) const
{
    if (name == QLatin1String("entryNumberInBook"))
        return QStringLiteral("entryNumber");
    if (name == QLatin1String("witnessOriginParish"))
        return QStringLiteral("witnessParish");
    return name;
}

void ConfirmationFieldsDialog::applyDictatedPlace(const QString &text) { setText(place, text); }

std::optional<db::DateTime> ConfirmationFieldsDialog::dictatedDate(const QString &text,
                                                                   const std::optional<db::DateTime> &held) const
{
    // Text that cannot be read as a date leaves the held date as it was instead of clearing it.
    const auto read = readDate(text);
    return read ? read : held;
}

std::optional<db::DateTime> ConfirmationFieldsDialog::dictatedBirthDate(const QString &text,
                                                                        const std::optional<db::DateTime> &held) const
{
    // Calls the virtual dictatedDate, so a subclass that overrides only that one changes birth
    // dates too.
    return dictatedDate(text, held);
}

std::optional<db::DateTime> ConfirmationFieldsDialog::readDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The day comes first: 03.05.2024 is 3 May. An impossible day such as 31.02.2024 gives an
    // invalid QDate and falls through to the next forms.
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (d.isValid())
        return db::DateTime(d.startOfDay());
    if (const auto iso = db::DateTime::parseIso8601(t))
        return iso;
    const QDate plain = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (plain.isValid())
        return db::DateTime(plain.startOfDay());
    return std::nullopt;
}

QString ConfirmationFieldsDialog::dayText(const std::optional<db::DateTime> &date)
{
    // Converts to local time before taking the day: 2024-05-02 22:00 UTC shows as 03.05.2024 in a
    // zone two hours ahead.
    return date ? date->toQDateTime().toLocalTime().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

void ConfirmationFieldsDialog::applyDictatedFields(const DictationFieldMap &fields)
{
    // An empty result returns before the snapshot is taken, and once m_closed is set the fields
    // stay untouched.
    if (m_closed || fields.isEmpty())
        return;
    // Must come before the first fill, or the snapshot would hold dictated values. A missing held
    // date is stored as an invalid QVariant, which undoDictation turns back into no date.
    m_dictationState.takeOnce([this] {
        DictationSnapshot::Values v;
        for (const QString &name : fieldNames())
            v.insert(name, text(name));
        v.insert(QStringLiteral("heldDate"), m_heldDate ? QVariant::fromValue(m_heldDate->toQDateTime()) : QVariant());
        v.insert(QStringLiteral("heldBirthDate"), m_heldBirth ? QVariant::fromValue(m_heldBirth->toQDateTime()) : QVariant());
        captureExtra(v);
        return v;
    });
    // The keys are alternative names for one value. Without a value the field keeps its text and
    // gets no mark.
    auto fill = [&](const QStringList &keys, const QString &name) {
        const auto value = DictationSnapshot::firstText(fields, keys);
        if (!value)
            return false;
        setText(name, *value);
        m_dictationState.mark(highlightKeyOf(name));
        return true;
    };
    fill({"certificate_number", "act_number", "number"}, QStringLiteral("certificateNumber"));
    fill({"book_number", "book", "tom"}, QStringLiteral("bookNumber"));
    fill({"page_number", "page", "strona", "folium"}, QStringLiteral("pageNumber"));
    fill({"entry_number_in_book", "entry_number", "entry", "pozycja"}, QStringLiteral("entryNumberInBook"));
    fill({"first_name"}, QStringLiteral("firstName"));
    fill({"last_name"}, QStringLiteral("lastName"));
    // The full name is used only if the first name is still empty after the fills above. "Anna
    // Maria Nowak" gives first name Anna and last name "Maria Nowak"; a single word leaves the
    // last name alone. split() returns at least one piece, so first() is valid.
    if (text(QStringLiteral("firstName")).isEmpty()) {
        if (const auto candidate = DictationSnapshot::firstText(fields, {QStringLiteral("candidate_name")})) {
            const QStringList pieces = candidate->split(QLatin1Char(' '));
            setText(QStringLiteral("firstName"), pieces.first());
            m_dictationState.mark(highlightKeyOf(QStringLiteral("firstName")));
            if (pieces.size() >= 2) {
                setText(QStringLiteral("lastName"), pieces.mid(1).join(QLatin1Char(' ')));
                m_dictationState.mark(highlightKeyOf(QStringLiteral("lastName")));
            }
        }
    }
    fill({"patron_name", "confirmation_name", "patron"}, QStringLiteral("confirmationName"));
    fill({"witness_name", "witness"}, QStringLiteral("witnessName"));
    fill({"witness_origin_parish", "witness_parish"}, QStringLiteral("witnessOriginParish"));
    fill({"bishop_performing", "bishop", "given_by", "priest", "celebrant"}, QStringLiteral("bishopPerforming"));
    if (const auto p = DictationSnapshot::firstText(fields, {"confirmation_place", "place_of_confirmation", "place"})) {
        applyDictatedPlace(*p);
        m_dictationState.mark(highlightKeyOf(place));
    }
    if (const auto d = DictationSnapshot::firstText(fields, {"date_of_confirmation", "confirmation_date", "event_date"})) {
        setText(QStringLiteral("confirmationDate"), *d);
        // The text is shown as dictated, while the held date goes through the hook, which receives
        // the previous value to fall back on.
        m_heldDate = dictatedDate(*d, m_heldDate);
        m_dictationState.mark(highlightKeyOf(QStringLiteral("confirmationDate")));
    }
    if (const auto d = DictationSnapshot::firstText(fields, {QStringLiteral("birth_date")})) {
        setText(QStringLiteral("birthDate"), *d);
        m_heldBirth = dictatedBirthDate(*d, m_heldBirth);
        m_dictationState.mark(highlightKeyOf(QStringLiteral("birthDate")));
    }
    fill({"birth_place"}, QStringLiteral("birthPlace"));
    if (const auto n = DictationSnapshot::firstText(fields, {QStringLiteral("notes")})) {
        // Notes are added to, not replaced: "A" followed by a dictated "B" becomes two lines.
        const QString current = text(QStringLiteral("notes")).trimmed();
        setText(QStringLiteral("notes"), current.isEmpty() ? *n : current + QLatin1Char('\n') + *n);
        m_dictationState.mark(highlightKeyOf(QStringLiteral("notes")));
    }
    refreshHighlights();
}

void ConfirmationFieldsDialog::undoDictation()
{
    // Without a snapshot there is nothing to undo and the form stays as it is.
    const auto values = m_dictationState.takeForUndo();
    if (!values)
        return;
    for (const QString &name : fieldNames())
        setText(name, values->value(name).toString());
    auto date = [](const QVariant &v) -> std::optional<db::DateTime> {
        return v.isValid() && !v.isNull() ? std::optional<db::DateTime>(db::DateTime(v.toDateTime())) : std::nullopt;
    };
    m_heldDate = date(values->value(QStringLiteral("heldDate")));
    m_heldBirth = date(values->value(QStringLiteral("heldBirthDate")));
    // Runs after the texts and dates are back, so a subclass restores its extra state on top of
    // them.
    restoreExtra(*values);
    refreshHighlights();
}
