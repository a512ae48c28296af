#pragma once

#include <QTimeEdit>

// A time typed as the office writes it ("0930", "9:30", "18 00") as well as moved with the
// arrow keys. Digits fill the hour, then the minutes; a digit that cannot start a two-digit
// value (a 3 for the hour, a 6 for the minutes) completes its section at once.
class TimeField : public QTimeEdit {
    Q_OBJECT
public:
    explicit TimeField(const QTime &time = QTime(0, 0), QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void enterSection(Section section);
    void typeDigit(int digit);

    QString m_typed;
};
