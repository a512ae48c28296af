#pragma once

#include "kit/capture/scan_ports.h"
#include "kit/widgets/app_dialog.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class LiquidHoverExpandButton;

// Common values for the selected entries of a scan review; each is trimmed and missing when empty.
struct BulkFormulaResult {
    std::optional<QString> minister; // added to the notes as "Szafarz: <minister>"
    std::optional<QString> place;    // replaces the place or parish
    std::optional<QString> year;     // completes the date of the sacrament
    std::optional<QString> formula;  // added to the notes

    bool operator==(const BulkFormulaResult &) const = default;
};

namespace review_corrections {

// The texts of the correction dialog's fields, by the entry's field names.
using FieldTexts = QHash<QString, QString>;

// The entry as retyped by hand: every field trimmed (missing when empty), witnesses cut at
// commas, and certain: confidence 1.0 without warnings.
ParishRecordDto correctedRecord(const ParishRecordDto &opened, const FieldTexts &texts);
// One selected entry with the formulas applied; everything else stays.
ParishRecordDto applyBulkFormula(const ParishRecordDto &entry, const BulkFormulaResult &result);
// The quick formulas offered for a register word ("chrzest", "slub" …).
QStringList presetFormulas(const QString &sacramentType);

} // namespace review_corrections

// "Korekta odczytanej pozycji": retyping one recognised entry.
class InlineEditRecordDialog : public AppDialog {
    Q_OBJECT
public:
    static constexpr int dialogWidth = 520;
    static const QStringList &fieldKeys();

    explicit InlineEditRecordDialog(const ParishRecordDto &entry, QWidget *parent = nullptr);
    // The corrected entry, or nothing when closed without saving.
    static QFuture<std::optional<ParishRecordDto>> open(QWidget *context, const ParishRecordDto &entry);

    QLineEdit *lineField(const QString &key) const { return m_lines.value(key); }
    QPlainTextEdit *notesField() const { return m_notes; }
    LiquidHoverExpandButton *saveButton() const { return m_save; }
    LiquidHoverExpandButton *cancelButton() const { return m_cancel; }
    ParishRecordDto corrected() const;

private:
    struct Parts;
    InlineEditRecordDialog(const ParishRecordDto &entry, const Parts &parts, QWidget *parent);
    static Parts makeParts(const ParishRecordDto &entry);
    void finish(std::optional<ParishRecordDto> result);

    ParishRecordDto m_entry;
    QHash<QString, QLineEdit *> m_lines;
    QPlainTextEdit *m_notes;
    LiquidHoverExpandButton *m_cancel;
    LiquidHoverExpandButton *m_save;
    std::shared_ptr<InlineEditRecordDialog *> m_self;
};

// "Hurtowe formuły księgi": common values for the selected entries.
class BulkFormulaDialog : public AppDialog {
    Q_OBJECT
public:
    BulkFormulaDialog(int selectedCount, const QString &sacramentType, QWidget *parent = nullptr);
    // The values, or nothing when closed without applying.
    static QFuture<std::optional<BulkFormulaResult>> open(QWidget *context, int selectedCount,
                                                          const QString &sacramentType);

    QLineEdit *ministerField() const { return m_minister; }
    QLineEdit *yearField() const { return m_year; }
    QLineEdit *placeField() const { return m_place; }
    QPlainTextEdit *formulaField() const { return m_formula; }
    QList<QAbstractButton *> presetChips() const { return m_chips; }
    LiquidHoverExpandButton *applyButton() const { return m_apply; }
    LiquidHoverExpandButton *cancelButton() const { return m_cancel; }
    BulkFormulaResult result() const;

private:
    struct Parts;
    BulkFormulaDialog(const Parts &parts, QWidget *parent);
    static Parts makeParts(int selectedCount, const QString &sacramentType);
    void finish(std::optional<BulkFormulaResult> result);

    QLineEdit *m_minister;
    QLineEdit *m_year;
    QLineEdit *m_place;
    QPlainTextEdit *m_formula;
    QList<QAbstractButton *> m_chips;
    LiquidHoverExpandButton *m_cancel;
    LiquidHoverExpandButton *m_apply;
    std::shared_ptr<BulkFormulaDialog *> m_self;
};
