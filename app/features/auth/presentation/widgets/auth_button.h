#pragma once

#include <QPushButton>

class BusyIndicator;

// The full-width main button of the sign-in and sign-up forms. While loading it is disabled
// and shows a small white ring instead of its label.
class AuthButton : public QPushButton {
    Q_OBJECT
public:
    explicit AuthButton(const QString &label, QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    QString label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_label;
    bool m_loading = false;
    BusyIndicator *m_ring;
};
