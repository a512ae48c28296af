#pragma once

#include <QPushButton>

class ProviderContainer;
class QLabel;

// The chip naming the current parish; it lists the user's parishes and switches to the one
// chosen.
class LiquidParishSelector : public QPushButton {
    Q_OBJECT
public:
    explicit LiquidParishSelector(ProviderContainer &container, QWidget *parent = nullptr);

    QString parishName() const { return m_name; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void choose();

    ProviderContainer &m_container;
    QLabel *m_label;
    QString m_name;
};
