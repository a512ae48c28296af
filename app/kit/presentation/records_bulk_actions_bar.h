#pragma once

#include "kit/widgets/busy_action_button.h"

#include <QFuture>
#include <QWidget>

#include <functional>

// One round button of the bulk action bar.
class CircularBulkButton : public BusyActionButton {
    Q_OBJECT
public:
    CircularBulkButton(const QString &icon, const QString &tooltip, const QColor &color, bool destructive,
                       QWidget *parent = nullptr);

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    int spinnerSize() const override { return 16; }
    QColor spinnerColor() const override { return m_color; }

private:
    QString m_icon;
    QColor m_color;
    bool m_destructive;
};

// The actions on the selected rows of a register list: print, edit (when the register can
// edit several records together), export and delete. Every tooltip ends with the count.
class RecordsBulkActionsBar : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<QFuture<void>()>;

    RecordsBulkActionsBar(int selectedCount, Action onPrint, Action onEdit, Action onDelete, Action onExport,
                          QWidget *parent = nullptr);

    QList<CircularBulkButton *> buttons() const;
    // A new number of selected rows: the tooltips follow.
    void setSelectedCount(int count);

private:
    QStringList m_tooltips;
};
