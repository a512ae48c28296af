#pragma once

#include "features/confirmations/domain/entities/confirmation.h"
#include "features/confirmations/presentation/widgets/confirmation_fields_dialog.h"
#include "features/sacraments/common/presentation/record_edit_session.h"

#include <QFuture>
#include <QJsonObject>

#include <memory>

class QComboBox;
class QPushButton;

// Corrects one confirmation act. While open it holds the act's presence and lock; saving
// updates the act locally through the list state and then sends the changed fields to the
// backend's patch function. Closes with true after a save.
class ConfirmationEditDialog : public ConfirmationFieldsDialog {
    Q_OBJECT
public:
    static inline const QString parishPlace = QStringLiteral("__parish__");
    static inline const QString otherPlace = QStringLiteral("__other_place__");

    // `ports`: the presence and lock calls (the backend's when none).
    ConfirmationEditDialog(ProviderContainer &container, const confirmations::Confirmation &act,
                           std::optional<RecordEditSession::Ports> ports = std::nullopt, QWidget *parent = nullptr);
    ~ConfirmationEditDialog() override;

    static QFuture<bool> open(ProviderContainer &container, QWidget *context, const confirmations::Confirmation &act);

    // ---- what the user does ----
    QFuture<void> save();
    void choosePlace(const QString &value);

    // The fifteen values sent to the patch function, dates as yyyy-MM-dd, empty optional
    // fields as null.
    static QJsonObject patchOf(const confirmations::Confirmation &record);

    const QString &placeOption() const { return m_placeOption; }
    bool isOtherPlace() const { return m_otherPlace; }
    QComboBox *placeCombo() const { return m_placeCombo; }
    QWidget *placeTextBox() const { return m_placeBox; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    RecordEditSession *editSession() const { return m_session.get(); }
    // The parish name the place choice stands for ("" without a configuration).
    QString parishName() const;

protected:
    QString highlightKeyOf(const QString &name) const override;
    void applyDictatedPlace(const QString &text) override;
    std::optional<db::DateTime> dictatedDate(const QString &text, const std::optional<db::DateTime> &held) const override;
    std::optional<db::DateTime> dictatedBirthDate(const QString &text,
                                                  const std::optional<db::DateTime> &held) const override;
    void captureExtra(DictationSnapshot::Values &values) const override;
    void restoreExtra(const DictationSnapshot::Values &values) override;

private:
    struct Buttons {
        QPushButton *cancel;
        QPushButton *save;
    };
    ConfirmationEditDialog(ProviderContainer &container, const confirmations::Confirmation &act,
                           std::optional<RecordEditSession::Ports> ports, Buttons buttons, QWidget *parent);
    static Buttons makeButtons();
    QWidget *buildContent();
    void fillFromRecord();
    void setPlaceOption(const QString &value);
    void close(bool saved);

    confirmations::Confirmation m_act;
    std::optional<RecordEditSession::Ports> m_ports;
    QString m_placeOption;
    bool m_otherPlace = false;
    bool m_saving = false;
    QComboBox *m_placeCombo = nullptr;
    QWidget *m_placeBox = nullptr;
    std::shared_ptr<RecordEditSession> m_session;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
