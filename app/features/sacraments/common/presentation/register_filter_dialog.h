#pragma once

#include "kit/widgets/app_dialog.h"
#include "features/sacraments/common/register_list_types.h"

#include <QFuture>
#include <QPointer>

#include <memory>

#include <optional>

class LiquidHoverExpandButton;
class QLineEdit;
class QPushButton;

// Narrows a register list by a range of act dates and by the officiant. It only edits the
// filter value and returns it: "Filtruj" the chosen one, "Wyczyść" the empty one, nothing
// when dismissed.
class RegisterFilterDialog : public AppDialog {
    Q_OBJECT
public:
    // A text criterion of RegisterFilterParams::texts with its field.
    struct TextCriterion {
        QString key;
        QString label;
        QString hint;
    };
    // What a register shows in the dialog.
    struct Options {
        QString dateRangeLabel;
        QString title = QStringLiteral("Filtruj wpisy");
        // Empty: no officiant criterion (its field is left out).
        QString officiantLabel = QStringLiteral("Szafarz");
        QString officiantHint = {};
        // Fields shown before the officiant's.
        QList<TextCriterion> texts = {};
        // Texts go back trimmed, a blank one as none (else as typed, an empty one as none).
        bool trimTexts = false;
    };

    // `dateRangeLabel`: "Zakres dat chrztu:" for baptisms.
    RegisterFilterDialog(const std::optional<RegisterFilterParams> &current, const QString &dateRangeLabel,
                         QWidget *parent = nullptr);

    RegisterFilterDialog(const std::optional<RegisterFilterParams> &current, const Options &options,
                         QWidget *parent = nullptr);

    static QFuture<std::optional<RegisterFilterParams>> open(QWidget *context,
                                                             const std::optional<RegisterFilterParams> &current,
                                                             const QString &dateRangeLabel);
    static QFuture<std::optional<RegisterFilterParams>> open(QWidget *context,
                                                             const std::optional<RegisterFilterParams> &current,
                                                             const Options &options);

    QPushButton *fromButton() const { return m_from; }
    QPushButton *toButton() const { return m_to; }
    // Null when the register has no officiant criterion.
    QLineEdit *officiantField() const { return m_officiant; }
    // The field of a text criterion, null for an unknown key.
    QLineEdit *textField(const QString &key) const;
    LiquidHoverExpandButton *clearButton() const { return m_clear; }
    LiquidHoverExpandButton *applyButton() const { return m_apply; }

    void pickFrom();
    void pickTo();
    void setFrom(const QDate &date);
    void setTo(const QDate &date);
    // What "Filtruj" returns: the dates and the officiant as typed (none when empty).
    RegisterFilterParams chosen() const;
    void apply();
    void clear();

    // yyyy-MM-dd of the local date.
    static QString dateText(const db::DateTime &dt);

private:
    struct Parts;
    RegisterFilterDialog(const std::optional<RegisterFilterParams> &current, const Parts &parts, const Options &options,
                         QWidget *parent);
    static Parts makeParts(const Options &options);
    std::optional<QString> textOf(const QLineEdit *field) const;
    void refresh();
    void finish(const RegisterFilterParams &value);

    std::optional<db::DateTime> m_dateFrom;
    std::optional<db::DateTime> m_dateTo;
    QPushButton *m_from;
    QPushButton *m_to;
    QLineEdit *m_officiant;
    QList<std::pair<QString, QLineEdit *>> m_texts;
    bool m_trim = false;
    LiquidHoverExpandButton *m_clear;
    LiquidHoverExpandButton *m_apply;
    std::shared_ptr<QPointer<RegisterFilterDialog>> m_self;
};
