#pragma once

#include "base/providers/provider_container.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QVBoxLayout;
class QLabel;
class QPushButton;

namespace marketing {

class MarketingHubNotifier;

// The strip of curated templates, filtered by category chips.
class MarketingTemplatePicker : public QFrame {
    Q_OBJECT
public:
    explicit MarketingTemplatePicker(ProviderContainer &container, QWidget *parent = nullptr);

    static const QStringList &templateCategories();
    QString selectedCategory() const { return m_category; }
    void selectCategory(const QString &category);
    QList<QPushButton *> chips() const { return m_chips; }
    // The cards on show, in order; each carries its template id as "templateId".
    QList<QWidget *> cards() const { return m_cards; }
    QLabel *countPill() const { return m_pill; }
    QLabel *hint() const { return m_hint; }
    QLabel *emptyText() const { return m_empty; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildCards();
    void updateHeader();

    MarketingHubNotifier &m_hub;
    QString m_category = QStringLiteral("Wszystkie");
    QList<QPushButton *> m_chips;
    QList<QWidget *> m_cards;
    QWidget *m_cardHolder = nullptr;
    QVBoxLayout *m_cardRow; // holds the wrapping row of cards, made anew on each change
    QWidget *m_header;
    QLabel *m_pill;
    QLabel *m_hint;
    QLabel *m_empty;
};

} // namespace marketing
