#pragma once

#include "kit/widgets/app_dialog.h"
#include "kit/widgets/dictation_ports.h"
#include "data/local/date_time.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"

#include <QHash>
#include <QPointer>

#include <optional>

class AiFieldHighlight;
class InlineDictationButton;
class ProviderContainer;
class QLabel;
class TextController;
class ValidatedDateField;
class ValidatedTextField;

// What the add form and the edit dialog of a confirmation share: fifteen fields known by the
// record's field names, two held dates, dictation with its highlights and one undo.
class ConfirmationFieldsDialog : public AppDialog {
    Q_OBJECT
public:
    // The record's field names, the keys of text() and setText().
    static const QStringList &fieldNames();

    QString text(const QString &name) const;
    void setText(const QString &name, const QString &value);
    ValidatedTextField *field(const QString &name) const { return m_textFields.value(name); }
    ValidatedDateField *dateField(const QString &name) const { return m_dateFields.value(name); }
    bool isHighlighted(const QString &highlightKey) const { return m_dictationState.isMarked(highlightKey); }
    AiFieldHighlight *highlight(const QString &highlightKey) const { return m_highlights.value(highlightKey); }
    InlineDictationButton *dictationButton() const { return m_dictation; }
    const std::optional<db::DateTime> &heldDate() const { return m_heldDate; }
    const std::optional<db::DateTime> &heldBirthDate() const { return m_heldBirth; }
    void setHeldDate(const std::optional<db::DateTime> &date) { m_heldDate = date; }

    void applyDictatedFields(const DictationFieldMap &fields);
    void undoDictation();

    // dd.MM.yyyy (strict), else ISO-8601 (with or without time), else yyyy-MM-dd; none when
    // no form reads the trimmed text.
    static std::optional<db::DateTime> readDate(const QString &text);
    static QString dayText(const std::optional<db::DateTime> &date);

protected:
    ConfirmationFieldsDialog(ProviderContainer &container, const QString &title, QWidget *content,
                             const QList<QWidget *> &actions, QWidget *parent);

    // A text field under a record field name, wrapped in the dictation highlight.
    QWidget *addText(const QString &name, const QString &highlightKey, ValidatedTextField *field);
    QWidget *addDate(const QString &name, const QString &fieldKey, const QString &highlightKey, const QString &label,
                     bool required);
    // Any widget under a highlight key (the place choice of the edit dialog).
    QWidget *wrap(const QString &highlightKey, QWidget *widget);
    QWidget *section(const QString &title);
    InlineDictationButton *makeDictationButton();
    // Runs every field's check; false when one failed.
    bool validateAll();
    void refreshHighlights();

    // The highlight key of a field name; the edit dialog names some fields otherwise.
    virtual QString highlightKeyOf(const QString &name) const;
    // A dictated place; the edit dialog also chooses "Inne".
    virtual void applyDictatedPlace(const QString &text);
    // The held date that a dictated date text leaves.
    virtual std::optional<db::DateTime> dictatedDate(const QString &text, const std::optional<db::DateTime> &held) const;
    virtual std::optional<db::DateTime> dictatedBirthDate(const QString &text, const std::optional<db::DateTime> &held) const;
    // What the snapshot holds besides the texts and the dates.
    virtual void captureExtra(DictationSnapshot::Values &) const {}
    virtual void restoreExtra(const DictationSnapshot::Values &) {}

    ProviderContainer &m_container;
    QHash<QString, TextController *> m_controllers;
    QHash<QString, ValidatedTextField *> m_textFields;
    QHash<QString, ValidatedDateField *> m_dateFields;
    QHash<QString, AiFieldHighlight *> m_highlights;
    std::optional<db::DateTime> m_heldDate;
    std::optional<db::DateTime> m_heldBirth;
    DictationSnapshot m_dictationState;
    InlineDictationButton *m_dictation = nullptr;
    bool m_closed = false;
};
