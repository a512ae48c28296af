#pragma once

#include "kit/widgets/drawn_buttons_widget.h"

#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace families {

// One line of the family card that draws itself: texts under their captions, tags, sacrament
// badges and buttons. Its buttons and badges take the keyboard in turn (Tab, Space, Enter),
// show their tooltips, answer clicks and are named to assistive tools. A card shows dozens of
// such fields; as widgets under the window's style sheet each one would be polished alone.
class CardRowView : public DrawnButtonsWidget {
    Q_OBJECT
public:
    enum class Look {
        body,
        bold,
        boldStruck,
        caption,
        muted,
        empty,
        familyName,
        mark,
        attentionTag,
        deceasedTag,
        yearTag,
        accepted,
        notes,
        button,
        destructive,
        badge,
    };
    struct Piece {
        Look look = Look::body;
        QString text;
        // What a test or an assistive tool knows it by ("editPersonButton", "badge_Chrzty").
        QString name;
        QString toolTip;
        // Buttons: the kit's icon before the text.
        QString icon;
        // Texts: words wrap over the column's width, at most `maxLines` lines when set.
        bool wrap = false;
        int maxLines = 0;
        // Notes: a bold lead-in before the text.
        QString lead;
        std::function<void()> run;
        bool acts() const { return bool(run); }
    };
    // Pieces side by side, going on to a further line where the column is too narrow.
    struct Line {
        QList<Piece> pieces;
        Qt::Alignment align = Qt::AlignLeft;
    };
    // Lines one under another; a column with no stretch takes its content's width.
    struct Column {
        int stretch = 0;
        QList<Line> lines;
    };
    // Columns side by side.
    struct Band {
        QList<Column> columns;
    };

    explicit CardRowView(QList<Band> bands, QWidget *parent = nullptr);
    // A thin rule drawn over the row, parting it from the one above.
    void setRuleAbove(bool rule);
    void setVerticalPadding(int padding);

    // ---- what tests look at ----
    // The text of the first piece of that name, or nothing.
    std::optional<QString> text(const QString &name) const;
    QStringList actionNames() const;
    // Runs the button or badge of that name as a click would; false when there is none.
    bool trigger(const QString &name);
    // The texts in reading order, as assistive tools read them.
    QStringList texts() const;
    // The texts of its buttons and badges, and the texts it shows besides them.
    QStringList actionTexts() const;
    QStringList plainTexts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    struct Placed {
        const Piece *piece;
        QRect rect;
    };
    // Where each piece lies at the row's present width.
    const QList<Placed> &placed() const;
    int focusedAction() const { return focusedButton(); }

    int buttonCount() const override { return int(m_actions.size()); }
    QRect buttonRect(int index) const override;
    QString buttonToolTip(int index) const override { return m_actions.at(index)->toolTip; }
    QString buttonName(int index) const override { return m_actions.at(index)->text; }
    void pressButton(int index) override;
    QString accessibleSummary() const override { return texts().join(QLatin1Char(' ')); }

    // A piece's text shaped once in its font, for its measures and its drawing alike.
    struct Shaped;
    // Sizes once measured in the row's font.
    struct MeasureCache {
        std::array<std::optional<QFontMetrics>, 16> metrics;
        QHash<const Piece *, QSize> single;
        QHash<const Piece *, int> least;
        QHash<std::pair<const Piece *, int>, int> wrapped;
        QHash<const Piece *, std::shared_ptr<Shaped>> shaped;
        std::optional<QSize> minimum;
    };

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    std::pair<QString, QRect> toolTipAt(const QPoint &at) const override;

private:
    int arrange(int width, QList<Placed> *out) const;
    const Placed *placedAction(int index) const;

    QList<Band> m_bands;
    QList<const Piece *> m_actions;
    bool m_rule = false;
    int m_padding = 4;
    mutable int m_placedWidth = -1;
    mutable QList<Placed> m_placed;
    mutable QHash<int, int> m_heights;
    mutable MeasureCache m_cache;
};

} // namespace families
