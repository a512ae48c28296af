#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/dictation_ports.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/families/domain/entities/family.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"

#include <QFuture>
#include <QHash>
#include <QMap>
#include <QPointer>

class AiFieldHighlight;
class InlineDictationButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace db {
class AppDatabase;
}

namespace families {

// Creates a family or edits its card data; for an existing family it also lists the members
// with their entries in the four sacrament books, and adds or deletes members at once.
class FamilyEditDialog : public AppDialog {
    Q_OBJECT
public:
    FamilyEditDialog(ProviderContainer &container, const Family &family, bool isNew, QWidget *parent = nullptr);
    ~FamilyEditDialog() override;

    static QFuture<void> open(ProviderContainer &container, QWidget *context, const Family &family, bool isNew);

    // How many acts carry exactly the member's first and last name, under "chrzty",
    // "bierzmowania", "malzenstwa" (husband or wife) and "pogrzeby"; zeros when the count fails.
    static QFuture<QMap<QString, int>> correlateSacraments(db::AppDatabase &database, const QString &firstName,
                                                           const QString &lastName);

    // The record "Zapisz" stores: trimmed texts, emptied fields cleared, unsynced, now.
    Family editedFamily() const;
    // Refuses a blank family name with a warning; otherwise stores through the list state and
    // closes. Completes when done.
    QFuture<void> save();
    QFuture<void> addMember();
    QFuture<void> deleteMember(const QString &memberId);

    void applyDictatedFields(const DictationFieldMap &fields);
    void undoDictation();
    bool isHighlighted(const QString &key) const { return m_dictated.isMarked(key); }

    QLineEdit *field(const QString &key) const { return m_fields.value(key); }
    QPlainTextEdit *notesEdit() const { return m_notes; }
    QCheckBox *attentionSwitch() const { return m_attention; }
    QPushButton *saveButton() const { return m_save; }
    QWidget *membersSection() const { return m_membersSection; }
    // The member rows on show: "first last|function|chrzty,bierzmowania,malzenstwa,pogrzeby".
    QStringList memberLines() const;
    bool isSaving() const { return m_saving; }

private:
    struct Parts;
    FamilyEditDialog(ProviderContainer &container, const Family &family, bool isNew, Parts parts, QWidget *parent);
    static Parts makeParts(const Family &family, bool isNew);
    DictationSnapshot::Values capture() const;
    void refreshHighlights();
    void showMembers(const Result<QList<FamilyMember>> &members);
    void countFor(const FamilyMember &member);
    void redrawMembers();

    ProviderContainer &m_container;
    Family m_family;
    bool m_isNew;
    bool m_saving = false;
    DictationSnapshot m_dictated;
    QHash<QString, QLineEdit *> m_fields;
    QPlainTextEdit *m_notes;
    QCheckBox *m_attention;
    QPushButton *m_save;
    QWidget *m_membersSection;
    QVBoxLayout *m_memberRows = nullptr;
    QHash<QString, AiFieldHighlight *> m_highlights;
    InlineDictationButton *m_dictation = nullptr;
    LiveSubscription m_members;
    std::optional<Result<QList<FamilyMember>>> m_memberList;
    QHash<QString, QMap<QString, int>> m_counts;
};

} // namespace families
