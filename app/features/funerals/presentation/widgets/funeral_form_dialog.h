#pragma once

#include "kit/capture/scan_ports.h"
#include "kit/widgets/app_dialog.h"
#include "features/sacraments/common/presentation/register_form_parts.h"
#include "kit/widgets/dictation_ports.h"
#include "features/funerals/domain/entities/funeral.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"
#include "features/sacraments/common/presentation/record_edit_session.h"
#include "features/sacraments/common/presentation/register_form_fields.h"

#include <QFuture>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AiFieldHighlight;
class InlineDictationButton;
class ProviderContainer;
class QCheckBox;
class QPushButton;
class QTimeEdit;

// The one dialog in which a funeral act is entered or corrected: the deceased, the liturgy,
// the cemetery and the web publication, with parish and priest defaults, the next free act
// number, dictation and a scanned entry. While an existing act is open it holds the act's
// presence and lock. Closes with true after a save.
class FuneralFormDialog : public AppDialog {
    Q_OBJECT
public:
    // `ports` stand in for the backend's presence and lock calls (tests); without them an edited
    // act joins the backend, except in test mode.
    FuneralFormDialog(ProviderContainer &container, const std::optional<funerals::Funeral> &act,
                      QWidget *parent = nullptr, std::optional<RecordEditSession::Ports> ports = std::nullopt);
    ~FuneralFormDialog() override;

    // Shows the dialog over the context; true after a save, false otherwise.
    static QFuture<bool> open(ProviderContainer &container, QWidget *context, const std::optional<funerals::Funeral> &act);

    // The save's readings of a date text: ISO (date, or date and time after "T" or a blank),
    // then dd.MM.yyyy HH:mm, dd.MM.yyyy, yyyy-MM-dd HH:mm, yyyy-MM-dd; none when nothing reads.
    static std::optional<db::DateTime> readDateTime(const QString &text);
    // The priest field of an act: the title before the performer unless the performer starts
    // with it.
    static QString priestText(const QString &title, const std::optional<QString> &performing);
    // The patch of an edit, keys in the server function's order.
    static QJsonObject patchOf(const funerals::Funeral &funeral);

    // ---- what the user does (the controls call these; tests too) ----
    QFuture<void> save();
    void applyDictatedFields(const DictationFieldMap &fields);
    void undoDictation();
    QFuture<void> openOcrSheet();
    // What a scan's entry fills; the number of fields filled.
    int fillFromScan(const ParishRecordDto &entry);

    // ---- what tests look at ----
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);
    bool isHighlighted(const QString &key) const { return m_dictation.isMarked(key); }
    AiFieldHighlight *highlight(const QString &key) const;
    QCheckBox *publishedSwitch() const { return m_published; }
    QCheckBox *onlineSwitch() const { return m_online; }
    QTimeEdit *funeralTime() const { return m_time; }
    InlineDictationButton *dictationButton() const { return m_dictationButton; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *scanButton() const { return m_scan; }
    RecordEditSession *editSession() const { return m_session.get(); }
    bool isNew() const { return !m_act; }

Q_SIGNALS:
    void saved();

private:
    using Buttons = RegisterFormButtons;
    using Field = RegisterFormFields::Field;
    FuneralFormDialog(ProviderContainer &container, const std::optional<funerals::Funeral> &act, Buttons buttons,
                      QWidget *parent, std::optional<RecordEditSession::Ports> ports);

    QWidget *buildContent();
    QWidget *textField(const QString &key, const QString &label, const QString &hint, int lines = 1);
    QWidget *dateField(const QString &key, const QString &label, const QString &wrongMessage);
    void fillFromAct();
    void startUp();
    void applyParishDefaults();
    void suggestNumber();
    void startEditSession();
    // The act the fields describe; none (with the message shown) without a parish.
    funerals::Funeral buildRecord(const QString &parishId) const;
    void close(bool saved);

    ProviderContainer &m_container;
    std::optional<funerals::Funeral> m_act;
    RegisterFormFields m_fields;
    QString m_diocese;
    DictationSnapshot m_dictation;
    std::optional<RecordEditSession::Ports> m_ports;
    std::shared_ptr<RecordEditSession> m_session;
    bool m_closed = false;
    bool m_saving = false;

    InlineDictationButton *m_dictationButton = nullptr;
    QCheckBox *m_published = nullptr;
    QCheckBox *m_online = nullptr;
    QTimeEdit *m_time = nullptr;
    QPushButton *m_scan;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
