#pragma once

#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The frame of a register's bulk edit: a tick box per field, the field under it usable only
// while ticked, "Anuluj" and the apply button. It changes no record itself: the register
// turns the ticked values into changed copies.
class RegisterBulkEditDialog : public QWidget {
    Q_OBJECT
public:
    enum class Kind { text, date, notes };
    struct Field {
        QString key;
        QString label;
        Kind kind = Kind::text;
        QString hint = {};
        // Shares its line with the next field.
        bool pairedWithNext = false;
    };
    // What the user ticked: texts as typed, the chosen date (none when ticked without one),
    // and whether notes are appended.
    struct Choices {
        QHash<QString, QString> texts;
        QHash<QString, std::optional<QDate>> dates;
        bool appendNotes = true;
        bool any() const { return !texts.isEmpty() || !dates.isEmpty(); }
    };

    // The register's own wording of the frame, and whether applying needs a ticked field.
    struct Options {
        QString title = QStringLiteral("Edycja masowa");
        // The line under the title ("Zaznaczono: …").
        QString summary;
        // The apply button.
        QString apply;
        // A date field without a chosen date.
        QString datePrompt = QStringLiteral("Wybierz datę...");
        QString appendLabel = QStringLiteral("Dopisz do istniejących uwag");
        bool applyNeedsTick = false;
        // An unticked field shows its title only (else its input is greyed).
        bool hideUnticked = false;
        // "Zastosuj dla N wpisów"
        static QString applyToEntries(qsizetype count);
        // The frame of framed sections (title, "Zaznaczono N rekord|rekordów. Wybierz pola do
        // zmiany.", "Zastosuj (N)"): an unticked section shows its title only, applying needs a tick.
        static Options ofSections(const QString &title, qsizetype count);
        static QString recordsSummary(qsizetype count);
    };

    RegisterBulkEditDialog(Options options, QList<Field> fields, QString dateTitle, QWidget *parent = nullptr);

    Choices choices() const;
    void setDate(const QString &key, const QDate &date);
    void pickDate(const QString &key);
    // The ticked choices, or nothing when none is ticked.
    void submit();

    QCheckBox *check(const QString &key) const { return m_checks.value(key); }
    QLineEdit *lineField(const QString &key) const { return m_lines.value(key); }
    QPlainTextEdit *notesField(const QString &key) const { return m_notes.value(key); }
    QPushButton *dateButton(const QString &key) const { return m_dateButtons.value(key); }
    QCheckBox *appendCheck() const { return m_append; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *summaryLabel() const { return m_summary; }

Q_SIGNALS:
    void submitted(const RegisterBulkEditDialog::Choices &choices);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *row(const Field &field);
    void refresh();
    void dismiss();

    Options m_options;
    QList<Field> m_fields;
    QString m_dateTitle;
    QHash<QString, QCheckBox *> m_checks;
    QHash<QString, QWidget *> m_inputs;
    QHash<QString, QLineEdit *> m_lines;
    QHash<QString, QPlainTextEdit *> m_notes;
    QHash<QString, QPushButton *> m_dateButtons;
    QHash<QString, QDate> m_dates;
    QLabel *m_summary;
    QCheckBox *m_append = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_apply;
    QToolButton *m_close;
};

// Shows a register's bulk edit over the context: the copies `apply` makes of the ticked
// choices, or nothing when it was closed or nothing was ticked.
template <typename T>
QFuture<std::optional<QList<T>>> showRegisterBulkEdit(QWidget *context, RegisterBulkEditDialog *dialog,
                                                      std::function<QList<T>(const RegisterBulkEditDialog::Choices &)> apply)
{
    QObject::connect(dialog, &RegisterBulkEditDialog::submitted, dialog,
                     [dialog, apply](const RegisterBulkEditDialog::Choices &choices) {
                         if (auto *host = ModalDialogHost::of(dialog))
                             host->finish(apply(choices));
                     });
    return showPremiumDialog<QList<T>>(context, dialog);
}
