#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>

#include <optional>

namespace intentions {

struct IntentionFormState {
    std::optional<QString> id;
    QDateTime intentionDate = QDateTime::currentDateTime();
    QString massTime;
    QString description;
    QString orderedBy;
    double amount = 0;
    // Why the typed amount is no amount; the save is refused with it.
    std::optional<QString> amountError;
    bool isPaid = false;
    bool isRecorded = false;
    bool isSaving = false;
    std::optional<QString> errorMessage;
    std::optional<QString> intentionTypeId;
    std::optional<QString> priestId;

    static IntentionFormState initial() { return {}; }
    bool operator==(const IntentionFormState &) const = default;
    bool isValid() const { return !description.trimmed().isEmpty() && !orderedBy.trimmed().isEmpty(); }
    Intention toEntity(const QString &parishId) const;
};

// The intention form's state and its two saves, both undoable through the command history.
class IntentionFormStateNotifier : public QObject {
    Q_OBJECT
public:
    explicit IntentionFormStateNotifier(ProviderContainer &container, QObject *parent = nullptr);

    const IntentionFormState &state() const { return m_state; }
    const QString &parishId() const { return m_parishId; }

    void initialize(const std::optional<Intention> &intention, const QDateTime &date, const QString &presetTime);
    const IntentionFormState &updateMassTime(const std::optional<QString> &time);
    const IntentionFormState &updateDate(const QDateTime &date);
    const IntentionFormState &updateDescription(const QString &text);
    const IntentionFormState &updateOrderedBy(const QString &text);
    // "12,5" → 12.5, blank → 0; text that is no amount keeps its reason in amountError.
    const IntentionFormState &updateAmount(const QString &text);
    const IntentionFormState &updateIsPaid(bool paid);
    const IntentionFormState &updateIsRecorded(std::optional<bool> recorded);
    const IntentionFormState &updateIntentionType(const std::optional<QString> &id);
    const IntentionFormState &updatePriest(const std::optional<QString> &id);
    Intention buildEntity() const { return m_state.toEntity(m_parishId); }

    // True when the new intention was saved.
    QFuture<bool> undoableSave();
    // True when the edit of the stored intention was saved.
    QFuture<bool> undoableUpdate(const Intention &stored);

Q_SIGNALS:
    void stateChanged();

private:
    const IntentionFormState &set(IntentionFormState state);
    QFuture<bool> save(std::optional<Intention> stored);

    ProviderContainer &m_container;
    IntentionFormState m_state;
    QString m_parishId;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~IntentionFormStateNotifier() override { *m_alive = false; }
};

extern const Provider<IntentionFormStateNotifier> intentionFormStateNotifierProvider;

} // namespace intentions
