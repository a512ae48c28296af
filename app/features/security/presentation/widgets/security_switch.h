#pragma once

#include <QAbstractButton>

// An on/off switch. It shows what it is given: a press asks for the change through
// toggleRequested and leaves the state to whoever owns it.
class SecuritySwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit SecuritySwitch(QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override { return {46, 26}; }

Q_SIGNALS:
    void toggleRequested(bool wanted);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
};
