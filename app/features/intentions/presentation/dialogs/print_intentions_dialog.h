#pragma once

#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QFuture>
#include <QMap>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace intentions {

// "Drukuj intencje mszalne": the list of the intentions of a week, a month or chosen days.
class PrintIntentionsDialog : public QWidget {
    Q_OBJECT
public:
    explicit PrintIntentionsDialog(ProviderContainer &container, QWidget *parent = nullptr);

    // "current_week", "next_week", "current_month" or "custom" (the range chosen so far).
    void setPeriod(const QString &key);
    // A picked range: selects "custom".
    void setCustomRange(const QDate &first, const QDate &last);
    QFuture<void> print();

    const QString &period() const { return m_period; }
    std::optional<std::pair<QDateTime, QDateTime>> range() const { return m_range; }
    QLabel *rangeLabel() const { return m_rangeLabel; }
    QPushButton *periodRow(const QString &key) const { return m_rows.value(key); }
    QPushButton *generateButton() const { return m_generate; }
    QPushButton *changeDatesButton() const { return m_changeDates; }
    bool isGenerating() const { return m_generating; }
    bool wasClosed() const { return m_closed; }

private:
    void selectCustomRange();
    void refresh();
    void setGenerating(bool on);

    ProviderContainer &m_c;
    QString m_period;
    std::optional<std::pair<QDateTime, QDateTime>> m_range;
    QMap<QString, QPushButton *> m_rows;
    QPushButton *m_changeDates;
    QLabel *m_rangeLabel;
    QPushButton *m_generate;
    bool m_generating = false;
    bool m_closed = false;
};

void showPrintIntentionsDialog(QWidget *parent, ProviderContainer &container);

} // namespace intentions
