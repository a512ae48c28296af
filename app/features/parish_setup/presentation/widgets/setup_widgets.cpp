/*
 * Builds the cards, labels, buttons and scroll areas that the setup steps put together, and turns
 * stored weekday lists into Polish abbreviations. Widget builders read the theme when they run and
 * bake its colours into style sheets, so a widget keeps the colours it was made with. The labels
 * start from text(), and title(), errorBox() and infoBanner() add their look to what it returns.
 * Nothing here keeps state between calls; a widget built without a parent gets one when the caller
 * adds it to a layout.
 */
#include "features/parish_setup/presentation/widgets/setup_widgets.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace setup_widgets {

SectionCard::SectionCard(const QString &icon, const QString &titleText, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("setupSectionCard"));
    // A card is often built before it has a place in the window, so the theme comes from the
    // parent when there is one and from the card itself otherwise.
    const SorviaColors colors = themeOf(parent ? parent : this).colors;
    // The selector names this object, so the border and background stay on the card. A bare rule
    // would also reach the labels and frames inside it.
    setStyleSheet(QStringLiteral("QFrame#setupSectionCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
                      .arg(cssColor(colors.card), cssColor(colors.divider)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(12);
    if (!titleText.isEmpty()) {
        auto *header = new QHBoxLayout;
        header->setSpacing(10);
        if (!icon.isEmpty()) {
            auto *iconView = new IconView(icon, 22);
            iconView->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.primary)));
            header->addWidget(iconView);
        }
        m_title = title(titleText, QStringLiteral("sectionTitle"));
        header->addWidget(m_title, 1);
        column->addLayout(header);
    }
    // The body layout exists with or without a header, so callers can add to body() straight after
    // construction.
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    column->addLayout(m_body);
}

SectionCard *headerCard(const QString &icon, const QString &titleText, const QString &explanation, QWidget *parent)
{
    auto *card = new SectionCard(icon, titleText, parent);
    card->body()->addWidget(text(explanation, QStringLiteral("headerText")));
    return card;
}

QLabel *text(const QString &value, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setWordWrap(true);
    // Plain text keeps characters such as < and & in a message visible instead of having Qt read
    // them as rich text.
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

QLabel *title(const QString &value, const QString &objectName, QWidget *parent)
{
    auto *label = text(value, objectName, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(16);
    label->setFont(f);
    return label;
}

QLabel *errorBox(const QString &message, const QString &objectName, QWidget *parent)
{
    auto *label = text(message, objectName, parent);
    const SorviaColors colors = themeOf(parent).colors;
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 10px 12px;")
                             .arg(cssColor(colors.errorContainer), cssColor(colors.onErrorContainer)));
    return label;
}

QLabel *infoBanner(const QString &message, const QString &objectName, QWidget *parent)
{
    auto *label = text(message, objectName, parent);
    const SorviaColors colors = themeOf(parent).colors;
    QColor tint = colors.primary;
    // At 8 % opacity the strip takes its tint from the primary colour while text in that same
    // colour stays readable on it.
    tint.setAlphaF(0.08);
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 10px 12px;")
                             .arg(cssColor(tint), cssColor(colors.primary)));
    return label;
}

LiquidHoverExpandButton *button(const ButtonOptions &o, QWidget *parent)
{
    LiquidHoverExpandButton::Options options;
    options.icon = o.icon;
    options.label = o.label;
    options.tooltip = o.tooltip;
    options.onPressed = o.onPressed;
    options.filled = o.primary;
    options.alwaysExpanded = true;
    // The colour is set only for destructive buttons; otherwise the option keeps its own default.
    if (o.destructive)
        options.color = error(parent);
    auto *b = new LiquidHoverExpandButton(options, parent);
    // An empty std::function converts to false, so the button is enabled exactly when a callback
    // was given.
    b->setEnabled(bool(o.onPressed));
    return b;
}

QScrollArea *stepScrollArea(QWidget *step)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // This installs the layout on the step itself, so the step must not have one yet: Qt refuses a
    // second layout on the same widget.
    auto *outer = new QVBoxLayout(step);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    return scroll;
}

void clearLayout(QLayout *layout)
{
    // takeAt(0) hands the item over to this loop and moves the rest up, so index 0 is right until
    // it returns null on an empty layout.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // deleteLater() waits for the event loop, which lets a button's own click handler
            // clear the layout it sits in. Hiding first keeps the old widget from showing beside
            // its replacement until then.
            w->hide();
            w->deleteLater();
            delete item;
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
            // A nested layout is its own layout item, so this one delete frees both; deleting item
            // as well would free it twice.
            delete inner;
        } else {
            delete item;
        }
    }
}

QColor primary(const QWidget *context) { return themeOf(context).colors.primary; }
QColor error(const QWidget *context) { return themeOf(context).colors.error; }
QColor errorContainer(const QWidget *context) { return themeOf(context).colors.errorContainer; }
QColor onErrorContainer(const QWidget *context) { return themeOf(context).colors.onErrorContainer; }

QString weekdayAbbreviation(int day)
{
    static const QStringList names{QStringLiteral("Pn"), QStringLiteral("Wt"), QStringLiteral("Śr"), QStringLiteral("Cz"),
                                   QStringLiteral("Pt"), QStringLiteral("So"), QStringLiteral("Nd")};
    // Clamping keeps the index inside the list: -1 gives "Pn" and 9 gives "Nd".
    return names.value(std::clamp(day, 0, 6));
}

QString formatDays(const QString &daysOfWeek)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(daysOfWeek.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return daysOfWeek;
    std::set<int> days;
    for (const QJsonValue &v : doc.array()) {
        // Strings and fractions are skipped: 2.5 truncates to 2, which differs from 2.5, while 2.0
        // passes.
        if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble())))
            continue;
        // Clamping comes before the insert so that clamped values merge too. For "[6, 0, 9, 2.5]"
        // the 2.5 is skipped, 9 becomes 6, the set holds 0 and 6, and the result is "Pn, Nd".
        days.insert(int(std::clamp<qint64>(qint64(v.toDouble()), 0, 6)));
    }
    QStringList names;
    for (int d : days)
        names << weekdayAbbreviation(d);
    return names.join(QStringLiteral(", "));
}

} // namespace setup_widgets
