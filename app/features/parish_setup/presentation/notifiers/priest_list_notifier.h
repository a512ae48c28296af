#pragma once

#include "base/providers/provider_container.h"
#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <optional>

struct PriestListState {
    QList<Priest> priests;
    bool isLoading = false;
    std::optional<QString> error;
    bool operator==(const PriestListState &) const = default;
};

// The parish's priests as the screens see them, in the user's order, and the operations
// that change them. It keeps at most one main priest per parish. Failures end up in
// `error`; nothing is thrown to the caller.
class PriestListNotifier : public QObject {
    Q_OBJECT
public:
    explicit PriestListNotifier(ProviderContainer &container, QObject *parent = nullptr);

    const PriestListState &state() const { return m_state; }

    QFuture<void> fetchPriests(const QString &parishId);
    QFuture<void> addPriest(const Priest &priest);
    QFuture<void> updatePriest(const Priest &priest);
    // The given details become the parish's main priest: the present one is updated in
    // place (keeping its id), else the priest is added as main.
    QFuture<void> upsertMainPriest(const Priest &priest);
    QFuture<void> deletePriest(const QString &priestId, const QString &parishId);
    // Indices as a drag-and-drop list reports them: `newIndex` counts before the moved
    // priest is taken out. Stores the new order under "priest_order_" + parish id.
    void reorderPriests(int oldIndex, int newIndex);

    static QString orderKey(const QString &parishId) { return QStringLiteral("priest_order_") + parishId; }

Q_SIGNALS:
    void stateChanged();

private:
    enum class Save { Add, Update };
    QFuture<void> save(Priest priest, Save kind);
    // After a write: the failure into the state, else the list read again.
    QFuture<void> reloadUnlessFailed(const std::optional<QString> &failure, const QString &parishId);
    void setState(PriestListState state);

    ProviderContainer &m_container;
    PriestListState m_state;
};

extern const Provider<PriestListNotifier> priestListNotifierProvider;

// Fetches the current parish's priests whenever the current parish changes.
class PriestsAutoLoader : public QObject {
    Q_OBJECT
public:
    explicit PriestsAutoLoader(ProviderContainer &container, QObject *parent = nullptr);

private:
    void check();
    ProviderContainer &m_container;
    std::optional<QString> m_loadedFor;
};

extern const Provider<PriestsAutoLoader> priestsAutoLoaderProvider;

// The current list of priests (reading it starts the auto-loading).
class ActivePriests : public QObject {
    Q_OBJECT
public:
    explicit ActivePriests(ProviderContainer &container, QObject *parent = nullptr);
    QList<Priest> priests() const;

Q_SIGNALS:
    void changed();

private:
    ProviderContainer &m_container;
};

extern const Provider<ActivePriests> activePriestsProvider;
