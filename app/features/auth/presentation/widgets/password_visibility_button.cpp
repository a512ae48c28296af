/*
 * Flips a field between hidden and plain text and mirrors the state in its icon and tooltip. The
 * field's echo mode is the only record of that state; refresh reads it at construction and after
 * each click.
 */
#include "features/auth/presentation/widgets/password_visibility_button.h"

#include "kit/theme/icon_view.h"
#include "features/auth/presentation/widgets/auth_text_field.h"

#include <QHBoxLayout>

// The field is kept as a plain pointer and must be valid from here on, since the constructor
// already reads it through refresh.
PasswordVisibilityButton::PasswordVisibilityButton(AuthTextField *field, QWidget *parent)
    : QToolButton(parent), m_field(field)
{
    setObjectName(QStringLiteral("authEyeButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(36, 36);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_icon = new IconView({}, 20);
    layout->addWidget(m_icon, 0, Qt::AlignCenter);
    connect(this, &QToolButton::clicked, this, [this] {
        // The field changes first, because refresh reads the new mode back from it.
        m_field->setObscureText(!m_field->obscureText());
        refresh();
    });
    refresh();
}

bool PasswordVisibilityButton::textHidden() const { return m_field->obscureText(); }

QString PasswordVisibilityButton::iconName() const { return m_icon->iconName(); }

void PasswordVisibilityButton::refresh()
{
    const bool hidden = m_field->obscureText();
    m_icon->setIconName(hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"));
    setToolTip(hidden ? QStringLiteral("Pokaż hasło") : QStringLiteral("Ukryj hasło"));
}
