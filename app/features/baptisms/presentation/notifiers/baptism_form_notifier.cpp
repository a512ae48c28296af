/*
 * Holds the act being edited and sends it to the add or update use case. The update methods and
 * setState go through change, which alters m_state and then emits stateChanged, so listeners read
 * the new values. Saving picks its path by whether the act has an id, and works on a copy when it
 * has to fill one in.
 */
#include "base/async/future_utils.h"
#include "features/baptisms/presentation/notifiers/baptism_form_notifier.h"

#include <QDebug>

using baptisms::BaptismModel;

namespace {

// Serves Parent and Godparent alike. Age has two layers: an outer none keeps the present age, an
// outer value holding none clears it, and one holding 40 sets 40.
template <typename Person>
void patch(Person &person, const BaptismFormNotifier::PersonPatch &p)
{
    if (p.firstName)
        person.firstName = *p.firstName;
    if (p.lastName)
        person.lastName = *p.lastName;
    if (p.age)
        person.age = *p.age;
    if (p.religion)
        person.religion = *p.religion;
    if (p.address)
        person.address = *p.address;
    // Godparent has no maidenName, so this block is compiled for Parent only; a maiden name in a
    // godparent's patch has no effect.
    if constexpr (requires { person.maidenName; }) {
        if (p.maidenName)
            person.maidenName = *p.maidenName;
    }
}

} // namespace

BaptismFormNotifier::BaptismFormNotifier(Deps deps, QObject *parent) : QObject(parent), m_deps(std::move(deps))
{
    // Must follow the move into m_deps, since initialState asks it for the parish. Assigned
    // directly, so construction emits no stateChanged.
    m_state = initialState();
}

BaptismModel BaptismFormNotifier::initialState() const
{
    BaptismModel s;
    // May stay empty without harm to a later save, which looks the parish up again for a new act.
    s.parishId = m_deps.currentParishId ? m_deps.currentParishId().value_or(QString()) : QString();
    // Read once, so the baptism, creation and update times of a fresh act are exactly equal.
    const db::DateTime now = db::DateTime::nowLocal();
    s.baptismDate = now;
    s.parentsConnection = ParentsConnectionType::catholicMarriage;
    s.createdAt = now;
    s.updatedAt = now;
    return s;
}

void BaptismFormNotifier::setState(const BaptismModel &state) { change([&](BaptismModel &s) { s = state; }); }

void BaptismFormNotifier::updateBaptismNumber(const QString &v) { change([&](BaptismModel &s) { s.baptismNumber = v; }); }
void BaptismFormNotifier::updateBaptizedFirstName(const QString &v)
{
    change([&](BaptismModel &s) { s.baptizedFirstName = v; });
}
void BaptismFormNotifier::updateBaptizedLastName(const QString &v)
{
    change([&](BaptismModel &s) { s.baptizedLastName = v; });
}
void BaptismFormNotifier::updateBaptismDate(const db::DateTime &v) { change([&](BaptismModel &s) { s.baptismDate = v; }); }
void BaptismFormNotifier::updateBirthDate(const std::optional<db::DateTime> &v)
{
    change([&](BaptismModel &s) { s.birthDate = v; });
}
void BaptismFormNotifier::updateBirthCertificateNumber(const QString &v)
{
    change([&](BaptismModel &s) { s.birthCertificateNumber = v; });
}
void BaptismFormNotifier::updateBirthPlace(const QString &v) { change([&](BaptismModel &s) { s.birthPlace = v; }); }
void BaptismFormNotifier::updatePriest(const QString &firstName, const QString &lastName,
                                       const std::optional<QString> &title)
{
    // The whole minister is replaced, so a title of none clears the old one. Priest is filled in
    // the order title, first name, last name, unlike the parameters.
    change([&](BaptismModel &s) { s.priest = baptisms::Priest{title, firstName, lastName}; });
}
void BaptismFormNotifier::updateFather(const PersonPatch &p) { change([&](BaptismModel &s) { patch(s.father, p); }); }
void BaptismFormNotifier::updateMother(const PersonPatch &p) { change([&](BaptismModel &s) { patch(s.mother, p); }); }
void BaptismFormNotifier::updateGodfather(const PersonPatch &p) { change([&](BaptismModel &s) { patch(s.godfather, p); }); }
void BaptismFormNotifier::updateGodmother(const PersonPatch &p) { change([&](BaptismModel &s) { patch(s.godmother, p); }); }
void BaptismFormNotifier::updateParentsConnection(ParentsConnectionType v)
{
    change([&](BaptismModel &s) { s.parentsConnection = v; });
}
void BaptismFormNotifier::updateParentsConnectionOther(const std::optional<QString> &v)
{
    change([&](BaptismModel &s) { s.parentsConnectionOther = v; });
}
void BaptismFormNotifier::updateIsMotherAddressSameAsFather(bool v)
{
    // Sets the flag only; the mother's address is not copied from the father's here.
    change([&](BaptismModel &s) { s.isMotherAddressSameAsFather = v; });
}
void BaptismFormNotifier::updatePriestEntries(const QString &v) { change([&](BaptismModel &s) { s.priestEntries = v; }); }
void BaptismFormNotifier::updateNotes(const QString &v) { change([&](BaptismModel &s) { s.notes = v; }); }

std::optional<QString> BaptismFormNotifier::parishIdForNewAct() const
{
    // The setup configuration is asked only when the current parish gives no id at all. Either
    // function may be unset.
    if (m_deps.currentParishId)
        if (auto id = m_deps.currentParishId())
            return id;
    return m_deps.setupParishId ? m_deps.setupParishId() : std::nullopt;
}

QFuture<std::optional<QString>> BaptismFormNotifier::saveBaptism()
{
    auto outcome = [](const Result<Unit> &r) -> std::optional<QString> {
        if (r)
            return std::nullopt;
        return r.error().message();
    };
    // An act with an id is sent as held, with its own parishId, whatever parish is current now.
    if (!m_state.id.isEmpty())
        return finishedHere(m_deps.update(m_state.entity())).then(outcome);
    const std::optional<QString> parish = parishIdForNewAct();
    // Stops before an id is made or add is called; the caller gets the message as an ordinary
    // result.
    if (!parish || parish->isEmpty()) {
        qDebug().noquote() << missingParishMessage;
        return QtFuture::makeReadyFuture<std::optional<QString>>(missingParishMessage);
    }
    // Id and parish go into the copy. m_state keeps its empty id, so saving again without a reset
    // or setState takes the add path once more.
    baptisms::Baptism act = m_state.entity();
    // Trimmed for the id only: " 12/2024 " gives the same id as "12/2024", while the act keeps the
    // number as typed.
    act.id = m_deps.newId(*parish, m_state.baptismNumber.trimmed());
    act.parishId = *parish;
    return finishedHere(m_deps.add(act)).then(outcome);
}
