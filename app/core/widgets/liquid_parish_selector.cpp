/*
 * Shows the current parish on a button and opens a menu to change it. The current-parish notifier
 * drives refresh(), which keeps the full name and puts a shortened one on the label; a resize
 * calls it too, since the cut depends on the width. A click runs choose(), which passes the picked
 * parish to that notifier and leaves the label to its signal.
 */
#include "core/widgets/liquid_parish_selector.h"

#include "core/providers/current_parish_provider.h"
#include "core/theme/icon_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

LiquidParishSelector::LiquidParishSelector(ProviderContainer &container, QWidget *parent)
    : QPushButton(parent), m_container(container), m_label(new QLabel)
{
    setObjectName(QStringLiteral("parishSelector"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Zmień parafię"));
    setMinimumHeight(34);
    m_label->setObjectName(QStringLiteral("parishSelectorLabel"));
    // Mouse events pass the label by and go to the button underneath.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(6);
    row->addWidget(m_label, 1);
    auto *icon = new IconView(QStringLiteral("unfold_more"), 16);
    icon->setObjectName(QStringLiteral("parishSelectorIcon"));
    row->addWidget(icon);

    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &LiquidParishSelector::refresh);
    connect(this, &QPushButton::clicked, this, &LiquidParishSelector::choose);
    // The signal reports only later changes, so the first text is set here.
    refresh();
}

void LiquidParishSelector::refresh()
{
    const auto &current = currentParishProvider(m_container).state();
    // A missing or blank name gives the prompt; m_name stays whole and only the label's text is
    // cut.
    m_name = current && !current->name.trimmed().isEmpty() ? current->name.trimmed() : QStringLiteral("Wybierz parafię");
    // A label still 25 pixels wide is elided as if it had 40, so a narrow width does not swallow
    // the whole name.
    m_label->setText(m_label->fontMetrics().elidedText(m_name, Qt::ElideRight, qMax(40, m_label->width())));
}

void LiquidParishSelector::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    refresh();
}

void LiquidParishSelector::choose()
{
    const QList<ParishConfiguration> parishes = userAssignedParishesProvider(m_container).state();
    QMenu menu(this);
    if (parishes.isEmpty())
        menu.addAction(QStringLiteral("Brak innych parafii"))->setEnabled(false);
    const auto &current = currentParishProvider(m_container).state();
    for (const ParishConfiguration &parish : parishes) {
        QString line = parish.name;
        if (parish.addressCity && !parish.addressCity->isEmpty())
            line += QStringLiteral(" — ") + *parish.addressCity;
        QAction *action = menu.addAction(line);
        action->setCheckable(true);
        action->setChecked(current && current->id == parish.id);
        // The slot holds its own copy of the parish, not a reference to the loop variable.
        connect(action, &QAction::triggered, this,
                [this, parish] { currentParishProvider(m_container).selectParish(parish); });
    }
    // exec() returns only once the menu has closed, so the menu can live on the stack.
    menu.exec(mapToGlobal(QPoint(0, height() + 4)));
}
