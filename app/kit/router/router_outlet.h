#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;

// The router's view: shows the shell frame or a page outside it, and cross-fades from the
// previous look when the page on top changes.
class RouterOutlet : public QWidget {
    Q_OBJECT
public:
    explicit RouterOutlet(QWidget *parent = nullptr);

    void addPage(QWidget *page);
    void showPage(QWidget *page);
    QWidget *currentPage() const;

    void setAnimated(bool animated) { m_animated = animated; }
    // Keeps the current look over the next change and fades it out: 140 ms when a page
    // opens, 90 ms when one closes.
    void prepareTransition(bool forward);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QStackedLayout *m_layout;
    QPointer<QLabel> m_fading;
    bool m_animated = true;
};
