/*
 * Provides two dialogs for correcting read register entries, along with the plain functions that
 * turn their input into records. Each dialog builds its widgets in makeParts before its base class
 * exists, keeps pointers to the fields, and reads them only when the confirming button is pressed.
 * The single-entry dialog passes its texts through correctedRecord, while the bulk dialog returns
 * a BulkFormulaResult that applyBulkFormula can merge into an entry. Both end through finishWith,
 * which hands a value to the modal host or dismisses it. The button callbacks reach their dialog
 * through a shared pointer slot that the constructor fills.
 */
#include "features/dictation/presentation/review_corrections.h"

#include "kit/theme/icon_view.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/premium_dialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace review_corrections {
namespace {

// Makes a cleared field absent instead of storing an empty text.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// Does not trim: a value holding only spaces is not blank here. Callers may dereference the
// optional once this returns false.
bool isBlank(const std::optional<QString> &value) { return !value || value->isEmpty(); }

} // namespace

// Builds a new record instead of editing a copy: only the sacrament type comes from the opened
// one. A key missing from the texts reads as an empty string, so its field ends up absent and does
// not keep the opened value.
ParishRecordDto correctedRecord(const ParishRecordDto &opened, const FieldTexts &texts)
{
    ParishRecordDto r;
    r.sacramentType = opened.sacramentType;
    r.actNumber = trimmedOrNone(texts.value(QStringLiteral("actNumber")));
    r.dateOfSacrament = trimmedOrNone(texts.value(QStringLiteral("dateOfSacrament")));
    r.dateOfBirth = trimmedOrNone(texts.value(QStringLiteral("dateOfBirth")));
    r.firstName = trimmedOrNone(texts.value(QStringLiteral("firstName")));
    r.lastName = trimmedOrNone(texts.value(QStringLiteral("lastName")));
    r.fatherName = trimmedOrNone(texts.value(QStringLiteral("fatherName")));
    r.motherName = trimmedOrNone(texts.value(QStringLiteral("motherName")));
    r.placeOrParish = trimmedOrNone(texts.value(QStringLiteral("placeOrParish")));
    r.notes = trimmedOrNone(texts.value(QStringLiteral("notes")));
    // Commas separate the names, and empty pieces are dropped: "Jan Nowak, , Anna Nowak" gives two
    // entries. A comma inside a name would split it in two.
    for (const QString &piece : texts.value(QStringLiteral("godparentsOrWitnesses")).split(QLatin1Char(',')))
        if (auto name = trimmedOrNone(piece))
            r.godparentsOrWitnesses << *name;
    // The corrected record gets full confidence and no warnings, whatever the opened one carried.
    r.confidence = 1.0;
    r.validationWarnings.clear();
    return r;
}

// Only values present in the result have an effect, and they differ in how they do: minister and
// formula are added to the notes, the year completes the date, and the place replaces the old one.
// The entry itself is not changed.
ParishRecordDto applyBulkFormula(const ParishRecordDto &entry, const BulkFormulaResult &result)
{
    ParishRecordDto r = entry;
    std::optional<QString> notes = entry.notes;
    // Joins with "; " only when there is something before it. Notes "Odpis" with a minister and a
    // formula become "Odpis; Szafarz: …; …", the minister always ahead of the formula.
    const auto addNote = [&notes](const QString &note) {
        notes = isBlank(notes) ? note : *notes + QStringLiteral("; ") + note;
    };
    if (result.minister)
        addNote(QStringLiteral("Szafarz: ") + *result.minister);
    if (result.formula)
        addNote(*result.formula);
    r.notes = notes;
    // An absent date becomes the year alone. "12.05" with the year 1985 becomes "12.05.1985", and
    // a date that already contains "1985" is left as it is.
    if (result.year) {
        if (isBlank(entry.dateOfSacrament))
            r.dateOfSacrament = *result.year;
        else if (!entry.dateOfSacrament->contains(*result.year))
            r.dateOfSacrament = *entry.dateOfSacrament + QLatin1Char('.') + *result.year;
    }
    if (result.place)
        r.placeOrParish = *result.place;
    return r;
}

// The type is compared in lower case against keys written without diacritics. A type that matches
// none of them gets the two general formulas, so the list is never empty.
QStringList presetFormulas(const QString &sacramentType)
{
    const QString type = sacramentType.toLower();
    if (type == QStringLiteral("chrzest"))
        return {QStringLiteral("Chrzest z wody i Ducha Świętego"), QStringLiteral("Chrzest z ceremoniami uzupełniającymi"),
                QStringLiteral("Za pozwoleniem proboszcza parafii zamieszkania")};
    if (type == QStringLiteral("bierzmowanie"))
        return {QStringLiteral("Szafarz: J.E. Biskup Diecezjalny"), QStringLiteral("Bierzmowanie w kościele parafialnym"),
                QStringLiteral("Świadek bierzmowania z kartą kwalifikacyjną")};
    if (type == QStringLiteral("slub"))
        return {QStringLiteral("Wobec świadków i asystującego kapłana"),
                QStringLiteral("Po wygłoszeniu trzech zapowiedzi przedślubnych"),
                QStringLiteral("Za dyspensą od przeszkody kanonicznej")};
    if (type == QStringLiteral("zgon"))
        return {QStringLiteral("Zaopatrzony Sakramentami Świętymi"), QStringLiteral("Pochowany na cmentarzu parafialnym"),
                QStringLiteral("Pochowany na cmentarzu komunalnym")};
    if (type == QStringLiteral("komunia") || type == QStringLiteral("pierwsza_komunia"))
        return {QStringLiteral("Po należytym przygotowaniu katechetycznym"), QStringLiteral("I Komunia Święta wczesna")};
    return {QStringLiteral("Wpis zweryfikowany kancelaryjnie"), QStringLiteral("Zgodnie z dekretem kurii")};
}

} // namespace review_corrections

namespace {

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// A labelled field in a small column.
QWidget *labelled(const QString &label, QWidget *field)
{
    // The layout belongs to the box, so adding the title and the field makes the box their parent.
    // The caller only has to place the box.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *title = caption(label);
    // The buddy link ties the caption to its field, which lets accessibility tools name the field
    // by it.
    title->setBuddy(field);
    column->addWidget(title);
    column->addWidget(field);
    return box;
}

// The height is fixed from the font at creation: a line spacing of 15 gives 15 * 2 + 16 = 46
// pixels. Longer text scrolls inside. Tab moves on to the next field instead of being typed into
// the text.
QPlainTextEdit *twoLineEdit()
{
    auto *edit = new QPlainTextEdit;
    const int line = edit->fontMetrics().lineSpacing();
    edit->setFixedHeight(line * 2 + 16);
    edit->setTabChangesFocus(true);
    return edit;
}

// Closes the dialog that shows `content` with the value, or without a result.
template <typename T>
void finishWith(QWidget *content, const std::optional<T> &result)
{
    // Content that is not shown in a modal host has nothing to close, so the call then does
    // nothing.
    auto *host = ModalDialogHost::of(content);
    if (!host)
        return;
    if (result)
        host->finish(*result);
    else
        host->dismiss();
}

// The scroll area takes ownership of the inner widget and resizes it to its own width. The callers
// fill the layout of the inner widget before passing it in, as QScrollArea expects.
QScrollArea *scrolling(QWidget *inner)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    return scroll;
}

} // namespace

// ---------------------------------------------------------------- correction dialog

struct InlineEditRecordDialog::Parts {
    QWidget *content = nullptr;
    // The edits by record key; corrected() passes the same keys on to correctedRecord, so the
    // spelling must agree in both places.
    QHash<QString, QLineEdit *> lines;
    QPlainTextEdit *notes = nullptr;
    LiquidHoverExpandButton *cancel = nullptr;
    LiquidHoverExpandButton *save = nullptr;
    // A shared slot for the dialog's address. The buttons are made before the dialog exists, so
    // their callbacks hold this slot, which stays null until the constructor fills it.
    std::shared_ptr<InlineEditRecordDialog *> self = std::make_shared<InlineEditRecordDialog *>(nullptr);
};

// The keys of the one-line fields, in the order makeParts lays them out. The notes are left out
// because they live in a separate multi-line edit.
const QStringList &InlineEditRecordDialog::fieldKeys()
{
    static const QStringList keys{"actNumber",    "dateOfSacrament", "firstName",  "lastName",
                                  "dateOfBirth",  "placeOrParish",   "fatherName", "motherName",
                                  "godparentsOrWitnesses"};
    return keys;
}

// Called while the constructor arguments are being prepared, before the object is built, so it
// works only from the entry and may not rely on any member.
InlineEditRecordDialog::Parts InlineEditRecordDialog::makeParts(const ParishRecordDto &e)
{
    Parts p;
    auto *inner = new QWidget;
    auto *grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // Creates one edit, with an absent value shown as empty text, and files it under its key. The
    // key also becomes the object name. A field made without this helper would not be read back by
    // corrected().
    const auto line = [&p](const QString &key, const std::optional<QString> &value) {
        auto *edit = new QLineEdit(value.value_or(QString()));
        edit->setObjectName(key);
        p.lines.insert(key, edit);
        return edit;
    };
    // Ten equal columns: the first row splits two fifths to three fifths, the others share evenly.
    grid->addWidget(labelled(QStringLiteral("Nr aktu"), line(QStringLiteral("actNumber"), e.actNumber)), 0, 0, 1, 4);
    grid->addWidget(labelled(QStringLiteral("Data sakramentu"),
                             line(QStringLiteral("dateOfSacrament"), e.dateOfSacrament)), 0, 4, 1, 6);
    grid->addWidget(labelled(QStringLiteral("Imię"), line(QStringLiteral("firstName"), e.firstName)), 1, 0, 1, 5);
    grid->addWidget(labelled(QStringLiteral("Nazwisko"), line(QStringLiteral("lastName"), e.lastName)), 1, 5, 1, 5);
    grid->addWidget(labelled(QStringLiteral("Data urodzenia/zgonu"), line(QStringLiteral("dateOfBirth"), e.dateOfBirth)),
                    2, 0, 1, 5);
    grid->addWidget(labelled(QStringLiteral("Miejscowość / Parafia"),
                             line(QStringLiteral("placeOrParish"), e.placeOrParish)), 2, 5, 1, 5);
    grid->addWidget(labelled(QStringLiteral("Ojciec / Mąż"), line(QStringLiteral("fatherName"), e.fatherName)), 3, 0, 1, 5);
    grid->addWidget(labelled(QStringLiteral("Matka / Żona"), line(QStringLiteral("motherName"), e.motherName)), 3, 5, 1, 5);
    // The list is shown joined with ", ", the reverse of the split in correctedRecord, so an
    // untouched list of names without commas returns the same names.
    grid->addWidget(labelled(QStringLiteral("Świadkowie / Chrzestni (oddzieleni przecinkami)"),
                             line(QStringLiteral("godparentsOrWitnesses"),
                                  e.godparentsOrWitnesses.join(QStringLiteral(", ")))),
                    4, 0, 1, 10);
    p.notes = twoLineEdit();
    p.notes->setObjectName(QStringLiteral("notes"));
    p.notes->setPlainText(e.notes.value_or(QString()));
    grid->addWidget(labelled(QStringLiteral("Uwagi / adnotacje marginesowe"), p.notes), 5, 0, 1, 10);
    for (int column = 0; column < 10; ++column)
        grid->setColumnStretch(column, 1);
    grid->setRowStretch(6, 1); // spare height stays below the fields
    p.content = scrolling(inner);
    // Asks for the full height of the form up to a limit: a hint of 380 gives 384, while a hint of
    // 600 gives 420 and the rest is reached by scrolling.
    p.content->setMinimumHeight(qMin(inner->sizeHint().height() + 4, 420));
    // A separate copy of the shared pointer for the callbacks, because p is a local value and
    // cannot be captured by reference beyond this call.
    const auto self = p.self;
    p.cancel = new LiquidHoverExpandButton({.icon = QStringLiteral("close"),
                                            .label = QStringLiteral("Anuluj"),
                                            .onPressed = [self] { if (*self) (*self)->finish(std::nullopt); },
                                            .alwaysExpanded = true});
    // The fields are read at the moment of the press, so the record holds the latest edits.
    p.save = new LiquidHoverExpandButton({.icon = QStringLiteral("save"),
                                          .label = QStringLiteral("Zapisz"),
                                          .onPressed = [self] { if (*self) (*self)->finish((*self)->corrected()); },
                                          .filled = true,
                                          .alwaysExpanded = true});
    return p;
}

// Delegates so that makeParts runs once and the same widgets reach both the base class and the
// members.
InlineEditRecordDialog::InlineEditRecordDialog(const ParishRecordDto &entry, QWidget *parent)
    : InlineEditRecordDialog(entry, makeParts(entry), parent)
{
}

InlineEditRecordDialog::InlineEditRecordDialog(const ParishRecordDto &entry, const Parts &parts, QWidget *parent)
    : AppDialog(QStringLiteral("Korekta odczytanej pozycji"), parts.content, {parts.cancel, parts.save}, dialogWidth,
                std::nullopt, parent),
      m_entry(entry), m_lines(parts.lines), m_notes(parts.notes), m_cancel(parts.cancel), m_save(parts.save),
      m_self(parts.self)
{
    // The slot is filled in the constructor body, when the base and the members are ready; from
    // here on the two buttons act on this dialog.
    setObjectName(QStringLiteral("inlineEditRecordDialog"));
    *m_self = this;
}

// Collects the current texts of all the edits, untouched ones included, since correctedRecord
// would clear a field whose key is missing.
ParishRecordDto InlineEditRecordDialog::corrected() const
{
    review_corrections::FieldTexts texts;
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
        texts.insert(it.key(), it.value()->text());
    texts.insert(QStringLiteral("notes"), m_notes->toPlainText());
    return review_corrections::correctedRecord(m_entry, texts);
}

void InlineEditRecordDialog::finish(std::optional<ParishRecordDto> result) { finishWith(this, result); }

// The future carries an optional record: saving finishes with the corrected one, while cancelling
// dismisses the dialog without a value.
QFuture<std::optional<ParishRecordDto>> InlineEditRecordDialog::open(QWidget *context, const ParishRecordDto &entry)
{
    return showPremiumDialog<ParishRecordDto>(context, new InlineEditRecordDialog(entry));
}

// ---------------------------------------------------------------- bulk formula dialog

struct BulkFormulaDialog::Parts {
    // The same arrangement as in the correction dialog: widgets made ahead of the dialog, plus the
    // shared slot through which the buttons find it.
    QWidget *content = nullptr;
    QLineEdit *minister = nullptr;
    QLineEdit *year = nullptr;
    QLineEdit *place = nullptr;
    QPlainTextEdit *formula = nullptr;
    QList<QAbstractButton *> chips;
    LiquidHoverExpandButton *cancel = nullptr;
    LiquidHoverExpandButton *apply = nullptr;
    std::shared_ptr<BulkFormulaDialog *> self = std::make_shared<BulkFormulaDialog *>(nullptr);
};

// The count appears only in the caption, and the sacrament type only selects the preset chips. The
// fields start empty, which result() reads as "leave unchanged".
BulkFormulaDialog::Parts BulkFormulaDialog::makeParts(int selectedCount, const QString &sacramentType)
{
    Parts p;
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *count = caption(QStringLiteral("Zastosuj do %1 zaznaczonych pozycji").arg(selectedCount));
    count->setObjectName(QStringLiteral("bulkFormulaCount"));
    column->addWidget(count);
    column->addWidget(caption(QStringLiteral("Wprowadź wartości, które mają zostać przypisane do zaznaczonych aktów. "
                                             "Pozostaw puste pola, jeśli nie chcesz ich zmieniać.")));
    p.minister = new QLineEdit;
    p.minister->setObjectName(QStringLiteral("bulkMinister"));
    p.minister->setPlaceholderText(QStringLiteral("np. ks. prob. Jan Kowalski"));
    p.year = new QLineEdit;
    p.year->setObjectName(QStringLiteral("bulkYear"));
    p.year->setPlaceholderText(QStringLiteral("np. 1985"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // The stretch factors give the minister three fifths of the row and the year two fifths.
    row->addWidget(labelled(QStringLiteral("Szafarz / Celebrans"), p.minister), 3);
    row->addWidget(labelled(QStringLiteral("Rok sakramentu"), p.year), 2);
    column->addLayout(row);
    p.place = new QLineEdit;
    p.place->setObjectName(QStringLiteral("bulkPlace"));
    p.place->setPlaceholderText(QStringLiteral("np. Parafia pw. św. Wojciecha"));
    column->addWidget(labelled(QStringLiteral("Parafia / Miejscowość"), p.place));
    p.formula = twoLineEdit();
    p.formula->setObjectName(QStringLiteral("bulkFormula"));
    p.formula->setPlaceholderText(QStringLiteral("Wpisz lub wybierz z gotowych szablonów poniżej"));
    column->addWidget(labelled(QStringLiteral("Formuła kanoniczna / Adnotacja"), p.formula));
    column->addWidget(caption(QStringLiteral("Szybkie szablony formuł dla tej księgi:")));
    auto *chips = new WrapRow(8, 8, Qt::AlignLeft);
    // The chip callbacks copy this plain pointer, because p is gone from this scope once the
    // function returns.
    QPlainTextEdit *formula = p.formula;
    for (const QString &preset : review_corrections::presetFormulas(sacramentType)) {
        auto *chip = new QPushButton(QIcon(sorviaIcon(QStringLiteral("add"), QColor(QStringLiteral("#2E7D32")), 16)),
                                     preset);
        chip->setObjectName(QStringLiteral("formulaChip"));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #A5D6A7; border-radius: 14px; "
                                           "padding: 4px 10px; background: #F1F8E9; }"));
        // The formula edit is the context object, so the connection ends when the edit is
        // destroyed. A click replaces whatever was typed, and choosing a second preset does not
        // append to the first.
        QObject::connect(chip, &QPushButton::clicked, formula, [formula, preset] { formula->setPlainText(preset); });
        chips->addWidget(chip);
        p.chips << chip;
    }
    column->addWidget(chips);
    column->addStretch();
    p.content = scrolling(inner);
    // The same rule as in the correction dialog with a higher limit: a hint of 400 gives 404, and
    // one of 500 gives 460.
    p.content->setMinimumHeight(qMin(inner->sizeHint().height() + 4, 460));
    const auto self = p.self;
    p.cancel = new LiquidHoverExpandButton({.icon = QStringLiteral("close"),
                                            .label = QStringLiteral("Anuluj"),
                                            .onPressed = [self] { if (*self) (*self)->finish(std::nullopt); },
                                            .alwaysExpanded = true});
    // Finishes even when no field is filled; the result then holds four absent values and
    // applyBulkFormula changes nothing.
    p.apply = new LiquidHoverExpandButton({.icon = QStringLiteral("done"),
                                           .label = QStringLiteral("Zastosuj"),
                                           .onPressed = [self] { if (*self) (*self)->finish((*self)->result()); },
                                           .tooltip = QStringLiteral("Zastosuj te formuły do zaznaczonych pozycji"),
                                           .filled = true,
                                           .alwaysExpanded = true});
    return p;
}

BulkFormulaDialog::BulkFormulaDialog(int selectedCount, const QString &sacramentType, QWidget *parent)
    : BulkFormulaDialog(makeParts(selectedCount, sacramentType), parent)
{
}

// The base class receives the content and the buttons, while the members keep plain pointers to
// the same widgets for reading them later.
BulkFormulaDialog::BulkFormulaDialog(const Parts &parts, QWidget *parent)
    : AppDialog(QStringLiteral("Hurtowe formuły księgi"), parts.content, {parts.cancel, parts.apply}, defaultWidth,
                std::nullopt, parent),
      m_minister(parts.minister), m_year(parts.year), m_place(parts.place), m_formula(parts.formula),
      m_chips(parts.chips), m_cancel(parts.cancel), m_apply(parts.apply), m_self(parts.self)
{
    setObjectName(QStringLiteral("bulkFormulaDialog"));
    *m_self = this;
}

BulkFormulaResult BulkFormulaDialog::result() const
{
    // Blank input becomes absent, which is how applyBulkFormula knows to leave that part of an
    // entry alone.
    const auto value = [](const QString &text) -> std::optional<QString> {
        const QString t = text.trimmed();
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    };
    // Filled by position, with the place ahead of the year although the form shows them the other
    // way round. All four values have the same type, so the compiler would not notice a swap.
    return {value(m_minister->text()), value(m_place->text()), value(m_year->text()),
            value(m_formula->toPlainText())};
}

void BulkFormulaDialog::finish(std::optional<BulkFormulaResult> result) { finishWith(this, result); }

// Gives only the entered values: this dialog never sees the entries, so applying the result to
// each selected one is left to the caller.
QFuture<std::optional<BulkFormulaResult>> BulkFormulaDialog::open(QWidget *context, int selectedCount,
                                                                  const QString &sacramentType)
{
    return showPremiumDialog<BulkFormulaResult>(context, new BulkFormulaDialog(selectedCount, sacramentType));
}
