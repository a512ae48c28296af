#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The next Mass intentions of the parish (at most three), each opening the intention form,
// with a print of the sacristy sheet of those shown.
class UpcomingIntentionsList : public QFrame {
    Q_OBJECT
public:
    explicit UpcomingIntentionsList(ProviderContainer &container, QWidget *parent = nullptr);

    // The intentions shown (what a print lists).
    const QList<intentions::Intention> &shown() const { return m_shown; }
    QString bodyText() const;
    QPushButton *printButton() const { return m_print; }
    QPushButton *addButton() const { return m_add; }
    QList<QPushButton *> rows() const { return m_rows; }

    void print();
    void open(const intentions::Intention &intention);
    void addNew();

private:
    void bind();
    void refresh();

    ProviderContainer &m_container;
    QVBoxLayout *m_body;
    QLabel *m_message;
    QPushButton *m_add;
    QPushButton *m_print;
    QList<QPushButton *> m_rows;
    QList<intentions::Intention> m_shown;
    QList<QMetaObject::Connection> m_links;
};
