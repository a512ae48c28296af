#pragma once

#include "base/providers/provider_container.h"
#include "features/offerings/presentation/providers/offering_providers.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace offerings {

// The form of a new offering, or of a correction of one; every save is an entry of the undo
// history. Closes with true after a save.
class OfferingFormDialog : public QWidget {
    Q_OBJECT
public:
    OfferingFormDialog(ProviderContainer &container, std::optional<OfferingEntity> offering, QWidget *parent = nullptr);

    // Shown as a modal dialog over the context; true when the offering was saved.
    static QFuture<bool> open(ProviderContainer &container, QWidget *context, std::optional<OfferingEntity> offering);

    // "Podaj kwotę", "Kwota musi być > 0", or nothing for a valid amount.
    static std::optional<QString> amountError(const QString &text);
    // The amount of a valid text.
    static double amountOf(const QString &text);

    // The order of the payment-method list.
    static const QList<PaymentMethod> &methodOrder();

    QLineEdit *amountField() const { return m_amount; }
    QComboBox *categoryField() const { return m_category; }
    QComboBox *methodField() const { return m_method; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QLineEdit *donorField() const { return m_donor; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *saveErrorLabel() const { return m_saveError; }
    QString selectedCategoryId() const { return m_categoryId; }
    QDateTime selectedDate() const { return m_date; }
    void setSelectedDate(const QDateTime &date);
    bool isSaving() const { return m_saving; }

    // Validates and saves; completes when the command has run (or the form refused).
    QFuture<void> save();
    // The record the form would save now.
    OfferingEntity buildOffering() const;

Q_SIGNALS:
    void finished(bool saved);

private:
    void fillCategories();
    bool validate();
    void setSaving(bool saving);
    void close(bool saved);
    QLabel *errorLabel();

    ProviderContainer &m_container;
    std::optional<OfferingEntity> m_offering;
    std::unique_ptr<AsyncValue<QList<OfferingCategoryEntity>>> m_categories;
    QLabel *m_title = nullptr;
    QComboBox *m_category = nullptr;
    QProgressBar *m_categoryLoading = nullptr;
    QLabel *m_categoryFailed = nullptr;
    QLabel *m_categoryError = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_amountError = nullptr;
    QComboBox *m_method = nullptr;
    QLabel *m_dateText = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLineEdit *m_donor = nullptr;
    QLabel *m_saveError = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_categoryId;
    PaymentMethod m_paymentMethod = PaymentMethod::cash;
    QDateTime m_date;
    bool m_saving = false;
};

} // namespace offerings
