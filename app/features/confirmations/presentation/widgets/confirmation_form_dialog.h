#pragma once

#include "kit/capture/scan_ports.h"
#include "features/confirmations/domain/entities/confirmation.h"
#include "features/confirmations/presentation/widgets/confirmation_fields_dialog.h"
#include "features/sacraments/common/presentation/register_form_parts.h"

#include <QFuture>

class QPushButton;

// The dialog in which a new confirmation act is entered: typed, dictated or filled from one
// scanned act. Saves through the list state and closes with true when it reports no error.
class ConfirmationFormDialog : public ConfirmationFieldsDialog {
    Q_OBJECT
public:
    // `parishId`: the parish of the new act; the current parish when none.
    explicit ConfirmationFormDialog(ProviderContainer &container, const std::optional<QString> &parishId = std::nullopt,
                                    QWidget *parent = nullptr);
    ~ConfirmationFormDialog() override;

    // Shows the dialog over the context; true after a save.
    static QFuture<bool> open(ProviderContainer &container, QWidget *context,
                              const std::optional<QString> &parishId = std::nullopt);

    // ---- what the user does (the controls call these; tests too) ----
    QFuture<void> save();
    QFuture<void> openOcrSheet();
    // What a scanned act fills; the number of fields filled.
    int fillFromScan(const ParishRecordDto &entry);

    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *scanButton() const { return m_scan; }
    bool isSaving() const { return m_saving; }

    // The parish's name, and ", " and its city when it has one.
    static QString defaultPlace(const QString &name, const QString &city);

private:
    using Buttons = RegisterFormButtons;
    ConfirmationFormDialog(ProviderContainer &container, const std::optional<QString> &parishId, Buttons buttons,
                           QWidget *parent);
    QWidget *buildContent();
    void startUp();
    void close(bool saved);
    void snack(const QString &message, bool error);

    std::optional<QString> m_parishId;
    QPushButton *m_scan;
    QPushButton *m_cancel;
    QPushButton *m_save;
    bool m_saving = false;
};
