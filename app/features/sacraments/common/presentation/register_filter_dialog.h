#pragma once

#include "core/widgets/app_dialog.h"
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
    // `dateRangeLabel`: "Zakres dat chrztu:" for baptisms.
    RegisterFilterDialog(const std::optional<RegisterFilterParams> &current, const QString &dateRangeLabel,
                         QWidget *parent = nullptr);

    static QFuture<std::optional<RegisterFilterParams>> open(QWidget *context,
                                                             const std::optional<RegisterFilterParams> &current,
                                                             const QString &dateRangeLabel);

    QPushButton *fromButton() const { return m_from; }
    QPushButton *toButton() const { return m_to; }
    QLineEdit *officiantField() const { return m_officiant; }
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
    RegisterFilterDialog(const std::optional<RegisterFilterParams> &current, const Parts &parts, QWidget *parent);
    static Parts makeParts(const QString &dateRangeLabel);
    void refresh();
    void finish(const RegisterFilterParams &value);

    std::optional<db::DateTime> m_dateFrom;
    std::optional<db::DateTime> m_dateTo;
    QPushButton *m_from;
    QPushButton *m_to;
    QLineEdit *m_officiant;
    LiquidHoverExpandButton *m_clear;
    LiquidHoverExpandButton *m_apply;
    std::shared_ptr<QPointer<RegisterFilterDialog>> m_self;
};
