#pragma once

#include "kit/capture/scan_ports.h"
#include "kit/widgets/app_dialog.h"
#include "features/sacraments/common/presentation/register_form_fields.h"
#include "features/sacraments/common/presentation/register_form_parts.h"
#include "kit/widgets/dictation_ports.h"
#include "features/first_communions/domain/entities/first_communion.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QPointer>

#include <optional>

class AiFieldHighlight;
class InlineDictationButton;
class ProviderContainer;
class QPushButton;

// The one dialog in which a first communion entry is added (no record) or corrected: the
// child, the celebration, the book data, the parents, the baptism and the notes; filled by
// dictation or a scanned page; a new entry is offered the next act number. Saves through the
// list state and reports in snack bars; closes with true after a save.
class FirstCommunionFormDialog : public AppDialog {
    Q_OBJECT
public:
    FirstCommunionFormDialog(ProviderContainer &container, const std::optional<first_communions::FirstCommunion> &record,
                             const QString &parishId, QWidget *parent = nullptr);

    static QFuture<bool> open(ProviderContainer &container, QWidget *context,
                              const std::optional<first_communions::FirstCommunion> &record, const QString &parishId);

    // The twenty field keys in the order shown.
    static const QStringList &fieldKeys();
    // "dd.MM.yyyy", then "yyyy-MM-dd", both strict, then ISO-8601; none for anything else.
    static std::optional<db::DateTime> parseDate(const QString &text);

    // ---- what the user does (the controls call these; tests too) ----
    QFuture<void> save();
    void applyDictatedFields(const DictationFieldMap &fields);
    void undoDictation();
    QFuture<void> openOcrSheet();
    // What a scan's entry fills; the number of fields filled.
    int fillFromScan(const ParishRecordDto &entry);
    // Offers the next act number to a new entry whose number is still empty.
    QFuture<void> generateNextActNumber();

    // ---- what tests look at ----
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);
    QWidget *field(const QString &key) const;
    // The message the last save's check showed under a field ("" when it passed).
    QString errorOf(const QString &key) const { return m_errors.value(key); }
    bool isHighlighted(const QString &key) const { return m_dictation.isMarked(key); }
    const DictationSnapshot &dictation() const { return m_dictation; }
    InlineDictationButton *dictationButton() const { return m_dictationButton; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *scanButton() const { return m_scan; }

private:
    using Buttons = RegisterFormButtons;
    using Field = RegisterFormFields::Field;
    FirstCommunionFormDialog(ProviderContainer &container, const std::optional<first_communions::FirstCommunion> &record,
                             const QString &parishId, Buttons buttons, QWidget *parent);

    QWidget *buildContent();
    QWidget *textField(const QString &key, const QString &label, const QString &hint);
    QWidget *nameField(const QString &key, const QString &label);
    QWidget *dateField(const QString &key, const QString &label, bool required);
    void fill(const QString &key, const QString &value);
    void fillFromRecord(const first_communions::FirstCommunion &record);
    bool validateAll();
    first_communions::FirstCommunion recordToSave(const db::DateTime &communionDate) const;
    void snack(const QString &text, std::optional<QColor> colour);
    void close(bool saved);

    ProviderContainer &m_container;
    std::optional<first_communions::FirstCommunion> m_record;
    QString m_parishId;
    RegisterFormFields m_fields;
    QHash<QString, QString> m_errors;
    DictationSnapshot m_dictation;
    bool m_closed = false;
    bool m_saving = false;
    InlineDictationButton *m_dictationButton = nullptr;
    QPushButton *m_scan;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
