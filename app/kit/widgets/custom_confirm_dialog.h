#pragma once

#include <QFuture>
#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;

// The card of a yes-or-no question.
class ConfirmDialogCard : public QWidget {
    Q_OBJECT
public:
    ConfirmDialogCard(const QString &title, const QString &message, const QString &confirmText, bool isDestructive,
                      QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    bool hasWarningIcon() const { return m_hasIcon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_cancel;
    QPushButton *m_confirm;
    bool m_hasIcon;
};

// Asks before an action (above all a delete): true for the confirm button, false for
// "Anuluj", nothing when dismissed by a tap outside or Esc. Callers treat all but true as no.
QFuture<std::optional<bool>> showCustomConfirmDialog(QWidget *context, const QString &title, const QString &message,
                                                     const QString &confirmText = QStringLiteral("Usuń"),
                                                     bool isDestructive = true);
