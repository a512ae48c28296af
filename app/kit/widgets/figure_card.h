#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QGridLayout;
class QLabel;
class QListView;

// A label in the theme's face at a pixel size and weight.
QLabel *pageLabel(const QString &text, int pixelSize, QFont::Weight weight = QFont::Normal);

// A list of painted cards that grows with its rows inside a scrolling page (the page scrolls,
// not the list); `resizeWatcher` hears the viewport's resizes, after which row heights change.
QListView *growingCardList(const QString &objectName, QAbstractItemModel *model, QAbstractItemDelegate *delegate,
                           QObject *resizeWatcher);

// A rounded panel in the page's base colour with a faint edge.
QFrame *pagePanel(const QString &objectName);

// A page's title over its actions, as the shell's pages show it.
QWidget *pageTitleBar(const QString &title, const QList<QWidget *> &actions);

// A figure of a page: a title, a large value and a line below it.
class FigureCard : public QFrame {
    Q_OBJECT
public:
    explicit FigureCard(const QString &title, QWidget *parent = nullptr);

    void setFigure(const QString &value, const QString &line);
    QString title() const;
    QString value() const;
    QString line() const;

private:
    QLabel *m_title;
    QLabel *m_value;
    QLabel *m_line;
};

// Figure cards in one row when the space is wide enough, otherwise `narrowColumns` a line.
class FigureRow : public QWidget {
    Q_OBJECT
public:
    FigureRow(const QStringList &titles, int wideFrom, int narrowColumns, QWidget *parent = nullptr);

    FigureCard *card(int i) const { return m_cards.at(i); }
    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void lay();

    QGridLayout *m_grid;
    QList<FigureCard *> m_cards;
    int m_wideFrom;
    int m_narrowColumns;
    bool m_wide = true;
};
