#pragma once

#include "features/intentions/domain/entities/intention.h"

#include <QFuture>
#include <QWidget>

class ProviderContainer;
class QLabel;
class QToolButton;
class QVariantAnimation;

namespace intentions {

// One booked intention in the calendar's day view: paid mark, texts and actions; a drag to
// the right toggles the paid state, to the left deletes after a question.
class IntentionCard : public QWidget {
    Q_OBJECT
public:
    // How far a drag must go, as a share of the card's width, to count as a swipe.
    static constexpr qreal swipeThreshold = 0.35;

    IntentionCard(ProviderContainer &container, const Intention &intention, int verticalMargin, QWidget *parent = nullptr);

    const Intention &intention() const { return m_intention; }
    QString swipeKey() const { return QStringLiteral("dismissible_intention_") + m_intention.id; }
    bool isHighlighted() const { return m_highlighted; }
    QString subtitle() const;
    static QString subtitleFor(const Intention &intention);

    QToolButton *paidButton() const { return m_paid; }
    QToolButton *notificationsButton() const { return m_notify; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    QLabel *descriptionLabel() const { return m_description; }
    // The horizontal offset of a drag in progress.
    int dragOffset() const { return m_offset; }

    QFuture<void> togglePaid();
    QFuture<void> deleteByButton();
    // True when the user confirmed and the intention was deleted; otherwise the card returns.
    QFuture<bool> deleteBySwipe();
    // A drag released at this offset: past the threshold to the right toggles, to the left deletes.
    void releaseDrag(int offset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshHighlight();
    // Asks, then deletes with undo; only the button's delete starts a sync run.
    QFuture<bool> confirmAndDelete(bool startSync);
    void setOffset(int offset);
    void showError(const QString &message);

    ProviderContainer &m_container;
    Intention m_intention;
    QWidget *m_front;
    QToolButton *m_paid;
    QLabel *m_description;
    QLabel *m_subtitle;
    QToolButton *m_notify;
    QToolButton *m_edit;
    QToolButton *m_delete;
    QVariantAnimation *m_tint;
    qreal m_tintLevel = 0;
    bool m_highlighted = false;
    int m_pressX = -1;
    int m_offset = 0;
    bool m_dragging = false;
};

} // namespace intentions
