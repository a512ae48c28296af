#pragma once

#include <QPointer>
#include <QWidget>

class ProviderContainer;
class QGridLayout;
class QVBoxLayout;
class StaggeredEntrance;

namespace parishioner {

// The home page of a parishioner: the parish being viewed, today's liturgy, the next Mass,
// four quick actions, the two newest prayer requests and the thought of the day.
class ParishionerDashboardPage : public QWidget {
    Q_OBJECT
public:
    explicit ParishionerDashboardPage(ProviderContainer &container, QWidget *parent = nullptr);

    // 4 tiles a row from 600 px of width, else 2.
    static int tilesPerRow(int availableWidth) { return availableWidth >= 600 ? 4 : 2; }
    int shownTilesPerRow() const { return m_perRow; }
    QString language() const { return m_language; }
    StaggeredEntrance *entrance() const { return m_entrance; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void layoutTiles();
    QWidget *header();
    QWidget *gospelCard();
    QWidget *massCard();
    QWidget *prayerSection();
    QWidget *thoughtCard();

    ProviderContainer &m_container;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_grid = nullptr;
    StaggeredEntrance *m_entrance = nullptr;
    QList<QWidget *> m_tiles;
    int m_perRow = 0;
    QString m_language;
    bool m_pending = false;
};

} // namespace parishioner
