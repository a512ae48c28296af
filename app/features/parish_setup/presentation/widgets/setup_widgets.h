#pragma once

#include "kit/widgets/liquid_hover_expand_button.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QLayout;
class QScrollArea;
class QVBoxLayout;

// The building blocks the setup steps share: bordered cards with an icon and a title, texts
// in the theme's colours and the action buttons.
namespace setup_widgets {

// A lightly bordered card with soft corners; its body() takes the card's content.
class SectionCard : public QFrame {
    Q_OBJECT
public:
    // Without a title the card has no header row.
    SectionCard(const QString &icon, const QString &title, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }
    QLabel *titleLabel() const { return m_title; }

private:
    QVBoxLayout *m_body;
    QLabel *m_title = nullptr;
};

// A header card: the icon, the title in bold and the explanation under it.
SectionCard *headerCard(const QString &icon, const QString &title, const QString &text, QWidget *parent = nullptr);

QLabel *text(const QString &text, const QString &objectName = {}, QWidget *parent = nullptr);
QLabel *title(const QString &text, const QString &objectName = {}, QWidget *parent = nullptr);
// A box in the error colours with the message.
QLabel *errorBox(const QString &message, const QString &objectName = {}, QWidget *parent = nullptr);
// A tinted information strip.
QLabel *infoBanner(const QString &message, const QString &objectName = {}, QWidget *parent = nullptr);

struct ButtonOptions {
    QString icon;
    QString label;
    QString tooltip = {};
    std::function<void()> onPressed = {};
    bool primary = false;
    bool destructive = false;
};
// A pill button that shows its label on hover; without an action it is disabled.
LiquidHoverExpandButton *button(const ButtonOptions &options, QWidget *parent = nullptr);

// Empties a layout: its widgets are deleted later, nested layouts at once.
void clearLayout(QLayout *layout);

// A frameless scroll area that fills the whole step.
QScrollArea *stepScrollArea(QWidget *step);

// The theme's primary, error and error-container colours above `context`.
QColor primary(const QWidget *context);
QColor error(const QWidget *context);
QColor errorContainer(const QWidget *context);
QColor onErrorContainer(const QWidget *context);

// Monday..Sunday for 0..6: "Pn", "Wt", "Śr", "Cz", "Pt", "So", "Nd".
QString weekdayAbbreviation(int day);
// A JSON list of weekday numbers as "Pn, Nd": whole numbers only, clamped to 0..6, without
// duplicates, sorted; a text that is not a JSON list is given back unchanged.
QString formatDays(const QString &daysOfWeek);

} // namespace setup_widgets
