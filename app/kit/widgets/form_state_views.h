#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class FormErrorNotifier;
class QLabel;

// Shows what the shared form state says about one field (its key given) under the field,
// or, without a key, the general error in a box above the form.
class FormErrorDisplay : public QWidget {
    Q_OBJECT
public:
    FormErrorDisplay(ProviderContainer &container, const std::optional<QString> &fieldKey, QWidget *child = nullptr,
                     QWidget *parent = nullptr);

    // The message shown, empty when none.
    QString shownMessage() const;

private:
    void refresh();

    QPointer<FormErrorNotifier> m_notifier;
    std::optional<QString> m_key;
    QLabel *m_fieldError = nullptr;
    QWidget *m_box = nullptr;
    QLabel *m_boxMessage = nullptr;
};

// Covers its child with a dimmed veil, a progress indicator and an optional message while the
// form's action runs.
class FormLoadingIndicator : public QWidget {
    Q_OBJECT
public:
    FormLoadingIndicator(ProviderContainer &container, QWidget *child = nullptr, const QString &message = {},
                         QWidget *parent = nullptr);

    bool isVeilShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QPointer<FormErrorNotifier> m_notifier;
    QWidget *m_veil;
};

// A confirmation box shown while the form's action has just succeeded.
class FormSuccessMessage : public QWidget {
    Q_OBJECT
public:
    FormSuccessMessage(ProviderContainer &container, const QString &message, std::function<void()> onDismiss = {},
                       QWidget *parent = nullptr);

private:
    void refresh();

    QPointer<FormErrorNotifier> m_notifier;
};
