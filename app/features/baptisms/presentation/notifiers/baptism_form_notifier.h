#pragma once

#include "base/error/failures.h"
#include "base/providers/provider_container.h"
#include "features/baptisms/domain/entities/baptism.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

// The values of the one baptism act open in the form, and its save: a new act gets its
// name-based id (the same parish and act number give the same id on every device) and is
// added; an act with an id is updated.
class BaptismFormNotifier : public QObject {
    Q_OBJECT
public:
    // What the form state is built from (the register's use cases and the parish).
    struct Deps {
        std::function<QFuture<Result<Unit>>(const baptisms::Baptism &)> add;
        std::function<QFuture<Result<Unit>>(const baptisms::Baptism &)> update;
        // The current parish's id; none without a current parish.
        std::function<std::optional<QString>()> currentParishId;
        // The parish-setup configuration's id; none without one.
        std::function<std::optional<QString>()> setupParishId;
        // The act id of a parish and a trimmed act number.
        std::function<QString(const QString &parishId, const QString &actNumber)> newId;
    };

    static inline const QString missingParishMessage = QStringLiteral("Błąd: Brak parishId podczas dodawania chrztu.");

    explicit BaptismFormNotifier(Deps deps, QObject *parent = nullptr);

    const baptisms::BaptismModel &state() const { return m_state; }
    // A fresh act: the current parish, now as baptism and creation time, a Catholic marriage.
    baptisms::BaptismModel initialState() const;
    void reset() { setState(initialState()); }
    void setState(const baptisms::BaptismModel &state);

    void updateBaptismNumber(const QString &v);
    void updateBaptizedFirstName(const QString &v);
    void updateBaptizedLastName(const QString &v);
    void updateBaptismDate(const db::DateTime &v);
    void updateBirthDate(const std::optional<db::DateTime> &v);
    void updateBirthCertificateNumber(const QString &v);
    void updateBirthPlace(const QString &v);
    void updatePriest(const QString &firstName, const QString &lastName, const std::optional<QString> &title);

    // Each part that is given replaces the person's part; an inner none clears it.
    struct PersonPatch {
        std::optional<QString> firstName{};
        std::optional<QString> lastName{};
        std::optional<std::optional<QString>> maidenName{}; // the mother only
        std::optional<std::optional<int>> age{};
        std::optional<QString> religion{};
        std::optional<QString> address{};
    };
    void updateFather(const PersonPatch &p);
    void updateMother(const PersonPatch &p);
    void updateGodfather(const PersonPatch &p);
    void updateGodmother(const PersonPatch &p);
    void updateParentsConnection(ParentsConnectionType v);
    void updateParentsConnectionOther(const std::optional<QString> &v);
    void updateIsMotherAddressSameAsFather(bool v);
    void updatePriestEntries(const QString &v);
    void updateNotes(const QString &v);

    // Done (none) or not saved with the message. The state itself is not changed.
    QFuture<std::optional<QString>> saveBaptism();

    // The parish id a new act takes: the current parish's, else the setup configuration's.
    std::optional<QString> parishIdForNewAct() const;

Q_SIGNALS:
    void stateChanged();

private:
    template <typename F>
    void change(F &&f)
    {
        f(m_state);
        Q_EMIT stateChanged();
    }

    Deps m_deps;
    baptisms::BaptismModel m_state;
};

extern const Provider<BaptismFormNotifier> baptismFormNotifierProvider;
