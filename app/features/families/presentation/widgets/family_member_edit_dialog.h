#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/dictation_ports.h"
#include "features/families/domain/entities/family_member.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"

#include <QDate>
#include <QFuture>

#include <functional>
#include <optional>

class AiFieldHighlight;
class InlineDictationButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace families {

// An icon of the kit (by name), a label and a date (dd.MM.yyyy or "—"); a tap picks a date
// between 1 January 1900 and today, the close mark clears it. A stored date after today is
// kept: the picker then opens on today, and only a picked date replaces it.
class FamilyDateTile : public QWidget {
    Q_OBJECT
public:
    FamilyDateTile(const QString &icon, const QString &label, const std::optional<db::DateTime> &date,
                   QWidget *parent = nullptr);

    const std::optional<db::DateTime> &date() const { return m_date; }
    void setDate(const std::optional<db::DateTime> &date);
    QString shownText() const;
    // What the picker answered: a picked day replaces the date; a dismissed picker keeps it.
    void applyPicked(const std::optional<QDate> &picked);
    void pick();
    QToolButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void dateChanged();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();
    std::optional<db::DateTime> m_date;
    QLabel *m_value;
    QToolButton *m_clear;
    QLabel *m_chevron;
};

// Edits the personal data of one member. It stores nothing: "Zapisz" hands the edited member
// to `onSave` and closes.
class FamilyMemberEditDialog : public AppDialog {
    Q_OBJECT
public:
    using OnSave = std::function<void(const FamilyMember &)>;
    // A member not stored yet is added under its own title.
    enum class Purpose { edit, add };

    FamilyMemberEditDialog(ProviderContainer &container, const QString &familyId, const FamilyMember &member, OnSave onSave,
                           QWidget *parent = nullptr, Purpose purpose = Purpose::edit);
    ~FamilyMemberEditDialog() override;

    static QFuture<void> open(ProviderContainer &container, QWidget *context, const QString &familyId,
                              const FamilyMember &member, OnSave onSave, Purpose purpose = Purpose::edit);
    static QString titleFor(Purpose purpose);

    // The group's label of the list "Grupa" and its default function.
    static QString groupLabel(const QString &role);
    static QString defaultFunction(const QString &role);
    // The group a dictated role names.
    static QString roleFromDictated(const QString &text);

    // Validates; hands on the edited member and closes. False when a name is missing.
    bool submit();
    // The member "Zapisz" would hand on.
    FamilyMember editedMember() const;
    void applyDictatedFields(const DictationFieldMap &fields);
    void undoDictation();
    void setRole(const QString &role);
    const QString &role() const { return m_role; }
    bool isHighlighted(const QString &key) const;

    QLineEdit *firstNameEdit() const { return m_firstName; }
    QLineEdit *lastNameEdit() const { return m_lastName; }
    QLineEdit *functionEdit() const { return m_function; }
    QLineEdit *placeOfBirthEdit() const { return m_placeOfBirth; }
    QPlainTextEdit *contactEdit() const { return m_contact; }
    QComboBox *groupBox() const { return m_group; }
    QCheckBox *deceasedSwitch() const { return m_deceased; }
    FamilyDateTile *birthTile() const { return m_birth; }
    FamilyDateTile *weddingTile() const { return m_wedding; }
    FamilyDateTile *deathTile() const { return m_death; }
    QLabel *firstNameError() const { return m_firstError; }
    QLabel *lastNameError() const { return m_lastError; }
    QLabel *groupLine() const { return m_groupLine; }
    QPushButton *saveButton() const { return m_save; }
    InlineDictationButton *dictationButton() const { return m_dictation; }

private:
    struct Parts;
    FamilyMemberEditDialog(ProviderContainer &container, const QString &familyId, const FamilyMember &member, OnSave onSave,
                           Parts parts, QWidget *parent, Purpose purpose);
    static Parts makeParts(const FamilyMember &member);
    void refreshHighlights();
    void refreshDeceased();
    DictationSnapshot::Values capture() const;

    QString m_familyId;
    FamilyMember m_member;
    OnSave m_onSave;
    QString m_role;
    DictationSnapshot m_dictated;
    QLineEdit *m_firstName;
    QLineEdit *m_lastName;
    QLineEdit *m_function;
    QLineEdit *m_placeOfBirth;
    QPlainTextEdit *m_contact;
    QComboBox *m_group;
    QCheckBox *m_deceased;
    QLabel *m_deceasedSubtitle;
    FamilyDateTile *m_birth;
    FamilyDateTile *m_wedding;
    FamilyDateTile *m_death;
    QLabel *m_firstError;
    QLabel *m_lastError;
    QLabel *m_groupLine;
    QPushButton *m_save;
    InlineDictationButton *m_dictation;
    QHash<QString, AiFieldHighlight *> m_highlights;
};

} // namespace families
