#pragma once

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The frame of a register's bulk edit: a tick box per field, the field under it usable only
// while ticked, "Anuluj" and "Zastosuj dla N wpisów". It changes no record itself: the
// register turns the ticked values into changed copies.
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

    // `summary`: the line under the title ("Zaznaczono: …").
    RegisterBulkEditDialog(const QString &summary, int count, QList<Field> fields, QString dateTitle,
                           QWidget *parent = nullptr);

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
