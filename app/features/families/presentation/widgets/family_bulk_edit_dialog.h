#pragma once

#include "kit/widgets/app_dialog.h"
#include "features/families/domain/entities/family.h"

#include <QFuture>
#include <QList>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace families {

// Sets up to five values at once on the selected families. It stores nothing: it hands the
// edited copies back and the list page stores them.
class FamilyBulkEditDialog : public AppDialog {
    Q_OBJECT
public:
    // The ticked values; an unticked one is none.
    struct Choices {
        std::optional<QString> city;
        std::optional<QString> postalCode;
        std::optional<QString> street;
        std::optional<bool> attentionRequired;
        std::optional<QString> notes;
        bool appendNotes = true;
        bool any() const { return city || postalCode || street || attentionRequired || notes; }
    };

    explicit FamilyBulkEditDialog(const QList<Family> &families, QWidget *parent = nullptr);

    // One edited copy per family, in order: unsynced, updated now.
    static QList<Family> apply(const QList<Family> &families, const Choices &choices);

    Choices choices() const;
    // Closes with the edited families, or without a result when nothing is ticked.
    void submit();

    QCheckBox *tick(const QString &row) const;
    QLineEdit *text(const QString &row) const;
    QCheckBox *attentionSwitch() const { return m_attention; }
    QPlainTextEdit *notesEdit() const { return m_notes; }
    QCheckBox *appendBox() const { return m_append; }
    QPushButton *applyButton() const { return m_apply; }
    QString subtitle() const;

private:
    void refreshRows();

    QList<Family> m_families;
    QHash<QString, QCheckBox *> m_ticks;
    QHash<QString, QLineEdit *> m_texts;
    QHash<QString, QWidget *> m_rows;
    QCheckBox *m_attention;
    QPlainTextEdit *m_notes;
    QCheckBox *m_append;
    QPushButton *m_apply;
};

// Shows the dialog for the families; the edited copies, or none when closed without applying.
QFuture<std::optional<QList<Family>>> showFamilyBulkEditDialog(QWidget *context, const QList<Family> &families);

} // namespace families
