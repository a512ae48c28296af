#pragma once

#include "base/providers/provider_container.h"
#include "features/parish_setup/domain/entities/priest.h"

#include <QFrame>
#include <QFuture>

class QLabel;
class QToolButton;

// One priest as a card: "title first last" (a star for the main priest), "Proboszcz" or
// "Kapłan", and the edit and delete actions, which go through the priest list.
class PriestListTile : public QFrame {
    Q_OBJECT
public:
    PriestListTile(ProviderContainer &container, const Priest &priest, const QString &parishId, QWidget *parent = nullptr);

    // "title first last", the title empty when absent.
    static QString displayName(const Priest &priest);

    QFuture<void> edit();
    QFuture<void> remove();
    QLabel *nameLabel() const { return m_name; }
    QLabel *roleLabel() const { return m_role; }

private:
    ProviderContainer &m_container;
    Priest m_priest;
    QString m_parishId;
    QLabel *m_name;
    QLabel *m_role;
};
