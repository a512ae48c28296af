#pragma once

#include <QToolButton>

class AuthTextField;
class IconView;

// The eye at the end of a password field: crossed out while the text is hidden, open while
// it shows; a press flips it.
class PasswordVisibilityButton : public QToolButton {
    Q_OBJECT
public:
    explicit PasswordVisibilityButton(AuthTextField *field, QWidget *parent = nullptr);
    bool textHidden() const;
    QString iconName() const;

private:
    void refresh();

    AuthTextField *m_field;
    IconView *m_icon;
};
