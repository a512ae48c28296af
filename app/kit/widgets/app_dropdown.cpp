/*
 * Stacks a small label over a combo box and reports the user's choice as an index, which the
 * AppDropdown template turns back into a value.
 */
#include "kit/widgets/app_dropdown.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/widget_kit.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

AppDropdownBase::AppDropdownBase(const QString &label, const QStringList &texts, int currentIndex, QWidget *parent)
    : QWidget(parent), m_combo(new QComboBox), m_label(new QLabel(label))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label->setObjectName(QStringLiteral("appDropdownLabel"));
    m_label->setFont(widget_kit::font(12, QFont::DemiBold));
    column->addWidget(m_label);
    m_combo->addItems(texts);
    m_combo->setCurrentIndex(currentIndex);
    // Shows while the index is -1, that is, when no value was given or it is not among the items.
    m_combo->setPlaceholderText(label);
    m_combo->setAccessibleName(label);
    column->addWidget(m_combo);
    // The label floats above only once a value shows; before that the box carries it.
    m_label->setVisible(currentIndex >= 0);
    // activated fires for a choice by the user, even of the entry already shown, and not when code
    // sets the index.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        m_label->setVisible(true);
        Q_EMIT picked(index);
    });
}
