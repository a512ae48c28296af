#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

// The standard frame of a form or information dialog: a title with a close button, the
// content, and a row of action buttons aligned to the end.
class AppDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 560;

    AppDialog(const QString &title, QWidget *content, const QList<QWidget *> &actions = {}, int width = defaultWidth,
              std::optional<int> height = std::nullopt, QWidget *parent = nullptr);

    // The box on a screen of that size: below 700 px wide at most 95 % of the width, else
    // 16 px from the sides; at most 92 % of the height and 24 px from top and bottom.
    static QSize boxSize(int width, std::optional<int> height, QSize screen);
    // 24 px on screens at least 500 px wide, 16 px on narrower ones.
    static int innerSpacing(int screenWidth);
    // A dialog's row of actions in the kit's look: plain buttons become text buttons and the
    // main action (the last) a filled one; buttons with a look of their own keep it. Enter
    // presses the main action. For dialogs that lay out their own footer as well.
    static void styleActions(const QList<QWidget *> &actions);

    QWidget *content() const { return m_content; }
    QToolButton *closeButton() const { return m_close; }
    QWidget *actionRow() const { return m_actionRow; }
    QLabel *titleLabel() const { return m_title; }

    // Closes the dialog that shows this frame, without a result.
    void closeDialog();
    // A small mark before the title.
    void setTitleIcon(const QString &icon, const QColor &color);
    QLabel *titleIcon() const { return m_titleIcon; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitToScreen();

    int m_width;
    std::optional<int> m_height;
    QLabel *m_title;
    QLabel *m_titleIcon;
    QToolButton *m_close;
    QWidget *m_content;
    QWidget *m_actionRow = nullptr;
};

// Lays its children out in rows from the right end, wrapping onto further lines.
class WrapRow : public QWidget {
    Q_OBJECT
public:
    WrapRow(int spacing, int lineSpacing, Qt::Alignment alignment = Qt::AlignRight, QWidget *parent = nullptr);
    void addWidget(QWidget *widget);
    QList<QWidget *> widgets() const { return m_items; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int arrange(int width, bool apply) const;

    QList<QWidget *> m_items;
    int m_spacing;
    int m_lineSpacing;
    Qt::Alignment m_alignment;
};
