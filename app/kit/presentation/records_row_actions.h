#pragma once

#include "kit/presentation/records_actions.h"

#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;

// The actions at the end of a register row: "Edytuj", "Drukuj" and "Więcej" (a menu with
// "Podgląd", "Eksport" and "Usuń"). Every press starts its callback; nothing guards repeats.
class RecordsRowActions : public QWidget {
    Q_OBJECT
public:
    using OnAction = std::function<void(RecordsRowMenuAction)>;

    RecordsRowActions(std::function<void()> onPreview, OnAction onAction, QWidget *parent = nullptr);

    QToolButton *editButton() const { return m_edit; }
    QToolButton *printButton() const { return m_print; }
    QToolButton *moreButton() const { return m_more; }

    // The "Więcej" menu; shared with the table, which draws the same three buttons itself.
    static QMenu *buildMoreMenu(QWidget *parent, std::function<void()> onPreview, OnAction onAction);

    static inline const QString editTooltip = QStringLiteral("Edytuj");
    static inline const QString printTooltip = QStringLiteral("Drukuj");
    static inline const QString moreTooltip = QStringLiteral("Więcej");

private:
    QToolButton *m_edit;
    QToolButton *m_print;
    QToolButton *m_more;
};
