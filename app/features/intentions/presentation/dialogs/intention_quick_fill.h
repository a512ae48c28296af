#pragma once

#include <QDateTime>
#include <QFuture>
#include <QWidget>

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace intentions {

class IntentionFormStateNotifier;

// The intention form's own text fields, which the helpers fill besides the form state.
struct IntentionFormFields {
    std::function<void(const QString &)> setDescription;
    std::function<void(const QString &)> setOrderedBy;
    std::function<void(const QString &)> setAmount;
};

// "Inteligentne uzupełnienie": one sentence, read by the local parser, fills the form.
class IntentionQuickFillDialog : public QWidget {
    Q_OBJECT
public:
    IntentionQuickFillDialog(IntentionFormStateNotifier &form, IntentionFormFields fields, const QDateTime &day,
                             QWidget *parent = nullptr);

    QPlainTextEdit *textField() const { return m_text; }
    QList<QPushButton *> sampleChips() const { return m_samples; }
    // "Uzupełnij formularz": false (and nothing changes) for a blank text.
    bool apply();

    static QString amountText(double amount);

private:
    IntentionFormStateNotifier &m_form;
    IntentionFormFields m_fields;
    QDateTime m_day;
    QPlainTextEdit *m_text;
    QList<QPushButton *> m_samples;
};

// "Asystent Formuły Liturgicznej": rewrites the text into a traditional formula.
class LiturgicalFormulaDialog : public QWidget {
    Q_OBJECT
public:
    explicit LiturgicalFormulaDialog(const QString &description, QWidget *parent = nullptr);

    QComboBox *kindPicker() const { return m_kind; }
    QPlainTextEdit *textField() const { return m_text; }
    QPushButton *formatChip() const { return m_format; }
    QPushButton *sampleChip() const { return m_sample; }
    QString currentKind() const;

private:
    QComboBox *m_kind;
    QPlainTextEdit *m_text;
    QPushButton *m_format;
    QPushButton *m_sample;
};

// Opens the quick fill over the context (the form's dialog).
void showQuickFill(QWidget *context, IntentionFormStateNotifier &form, IntentionFormFields fields, const QDateTime &day);
// Opens the formula assistant; a non-empty chosen text goes to `onChosen`.
void showFormulaAssistant(QWidget *context, const QString &description, std::function<void(const QString &)> onChosen);

} // namespace intentions
