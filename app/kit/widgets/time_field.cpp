/*
 * Builds the time from typed digits itself and leaves keys such as the arrows to QTimeEdit.
 * m_typed holds the digits typed so far in the current section; typeDigit() writes their value
 * into the time at once and moves from the hour to the minutes when it is complete. enterSection()
 * empties m_typed, so a change of section by focus, click or separator starts a new value.
 */
#include "kit/widgets/time_field.h"

#include "kit/theme/app_theme.h"

#include <QKeyEvent>

TimeField::TimeField(const QTime &time, QWidget *parent) : QTimeEdit(time, parent)
{
    setObjectName(QStringLiteral("timeField"));
    // The kit's input look: the theme's face at a size that reads at a glance, as tall as the
    // line fields beside it (the platform's small spin-box text otherwise).
    setFont(themeFont(16, QFont::DemiBold));
    setMinimumSize(96, 40);
    setDisplayFormat(QStringLiteral("HH:mm"));
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignCenter);
    setCurrentSection(HourSection);
}

void TimeField::enterSection(Section section)
{
    m_typed.clear();
    setCurrentSection(section);
    setSelectedSection(section);
}

void TimeField::focusInEvent(QFocusEvent *event)
{
    QTimeEdit::focusInEvent(event);
    // After the base class, so that its own selection does not win.
    enterSection(HourSection);
}

void TimeField::mousePressEvent(QMouseEvent *event)
{
    QTimeEdit::mousePressEvent(event);
    enterSection(currentSection() == MinuteSection ? MinuteSection : HourSection);
}

void TimeField::typeDigit(int digit)
{
    const bool hour = currentSection() != MinuteSection;
    m_typed += QChar(u'0' + digit);
    const int value = m_typed.toInt();
    if (hour && value > 23) {
        // "25" is 2 o'clock and the start of the minutes.
        const int first = m_typed.at(0).digitValue();
        setTime(QTime(first, time().minute()));
        enterSection(MinuteSection);
        // Runs once more at most, as the section is now the minutes.
        typeDigit(digit);
        return;
    }
    const int firstDigitMax = hour ? 2 : 5;
    const QTime now = time();
    if (hour)
        setTime(QTime(value, now.minute()));
    else
        setTime(QTime(now.hour(), value));
    // For "0930", 0 waits, 09 has two digits and moves on, 3 waits and 30 completes. For "930", 9
    // is over 2 and moves on at once.
    const bool complete = m_typed.size() == 2 || value > firstDigitMax;
    if (!complete) {
        setSelectedSection(hour ? HourSection : MinuteSection);
        return;
    }
    enterSection(MinuteSection);
}

void TimeField::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isDigit() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeDigit(text.at(0).digitValue());
        return;
    }
    if (text == QLatin1String(":") || text == QLatin1String(".") || text == QLatin1String(" ")) {
        enterSection(MinuteSection);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // Only the typed digits are forgotten; the time stays.
        m_typed.clear();
        return;
    }
    QTimeEdit::keyPressEvent(event);
    m_typed.clear();
}
