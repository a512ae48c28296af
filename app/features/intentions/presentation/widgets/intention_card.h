#pragma once

#include "kit/widgets/drawn_buttons_widget.h"
#include "features/intentions/domain/entities/intention.h"

#include <QFuture>

#include <array>
#include <optional>

class ProviderContainer;
class QSpacerItem;
class QVariantAnimation;

namespace intentions {

// One booked intention in the calendar's day view: paid mark, texts and actions; a drag to
// the right toggles the paid state, to the left deletes after a question. The card draws its
// four buttons itself (a day shows dozens of cards, and each button as a widget would be
// restyled alone): Tab walks them, Space presses, each shows its tooltip and is named to
// assistive tools. Its two texts are painted by the card too, where labels would stand: a day's
// cards would otherwise each take two labels' styling from the window's sheet.
class IntentionCard : public DrawnButtonsWidget {
    Q_OBJECT
public:
    enum class Action { paid, notifications, edit, remove };
    static constexpr int actionCount = 4;

    // How far a drag must go, as a share of the card's width, to count as a swipe.
    static constexpr qreal swipeThreshold = 0.35;

    IntentionCard(ProviderContainer &container, const Intention &intention, int verticalMargin, QWidget *parent = nullptr);

    const Intention &intention() const { return m_intention; }
    QString swipeKey() const { return QStringLiteral("dismissible_intention_") + m_intention.id; }
    bool isHighlighted() const { return m_highlighted; }
    QString subtitle() const;
    static QString subtitleFor(const Intention &intention);

    // Runs the button as a click on it would.
    void trigger(Action action);
    QString toolTip(Action action) const;
    // Where the button lies in the card.
    QRect actionRect(Action action) const;
    // The button the keyboard is on while the card has the focus.
    std::optional<Action> focusedAction() const;
    // Where the description is shown, in the card's coordinates.
    QRect descriptionRect() const;
    // The description and the line under it, as shown.
    QStringList texts() const;
    // The horizontal offset of a drag in progress.
    int dragOffset() const { return m_offset; }

    QFuture<void> togglePaid();
    QFuture<void> deleteByButton();
    // True when the user confirmed and the intention was deleted; otherwise the card returns.
    QFuture<bool> deleteBySwipe();
    // A drag released at this offset: past the threshold to the right toggles, to the left deletes.
    void releaseDrag(int offset);

    int buttonCount() const override { return actionCount; }
    QRect buttonRect(int index) const override { return actionRect(Action(index)); }
    QString buttonToolTip(int index) const override { return toolTip(Action(index)); }
    void pressButton(int index) override { trigger(Action(index)); }
    QString accessibleSummary() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Text;
    struct Button {
        QString icon;
        QColor color;
        QString toolTip;
        QSpacerItem *room = nullptr;
    };
    void refreshHighlight();
    void takeFonts();
    // The layout measures the card anew: its texts' fonts or lines changed.
    void relayout();
    // Asks, then deletes with undo; only the button's delete starts a sync run.
    QFuture<bool> confirmAndDelete(bool startSync);
    void setOffset(int offset);
    void showError(const QString &message);

    ProviderContainer &m_container;
    Intention m_intention;
    // The row of the paid mark, texts and buttons: the card's face, which a drag moves.
    QLayout *m_front;
    Text *m_description;
    Text *m_subtitle;
    std::array<Button, actionCount> m_buttons;
    QSize m_buttonSize;
    // The description's most lines, set when the card is first sized.
    int m_lines = 0;
    QVariantAnimation *m_tint;
    qreal m_tintLevel = 0;
    bool m_highlighted = false;
    int m_pressX = -1;
    int m_offset = 0;
    bool m_dragging = false;
};

} // namespace intentions
