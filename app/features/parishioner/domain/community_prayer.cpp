/*
 * Keeps the list of prayer requests and announces each replacement of it. Changes are made on a
 * copy, which set() then stores and signals, so a listener sees only finished lists. The parish id
 * and the time come from two functions given at construction, which lets a test fix both. The
 * provider at the end joins the notifier to the home parish state.
 */
#include "features/parishioner/domain/community_prayer.h"

#include "features/auth/presentation/providers/role_providers.h"

namespace parishioner {

CommunityPrayerNotifier::CommunityPrayerNotifier(HomeParishId homeParishId, Clock clock, QObject *parent)
    : QObject(parent), m_homeParishId(std::move(homeParishId)), m_clock(std::move(clock))
{
    // Assigned directly, not through set(), because nobody can be connected yet. Both functions
    // must be callable from here on.
    m_state = initialRequests(m_homeParishId(), m_clock());
}

QList<CommunityPrayerRequest> CommunityPrayerNotifier::initialRequests(const QString &parishId, const QDateTime &now)
{
    return {
        {QStringLiteral("prayer-1"), parishId, QStringLiteral("Katarzyna"), false,
         QStringLiteral("Proszę o dar zdrowia i siły dla mojej mamy Haliny, która w przyszłym tygodniu przechodzi "
                        "poważną operację, oraz o pokój serca dla całej naszej rodziny."),
         24, now.addSecs(-3 * 3600), false},
        {QStringLiteral("prayer-2"), parishId, QStringLiteral("Anonimowo"), true,
         QStringLiteral("O łaskę nawrócenia, odnalezienia drogi do Boga i uwolnienia od nałogu dla mojego syna."), 42,
         now.addSecs(-8 * 3600), false},
        {QStringLiteral("prayer-3"), parishId, QStringLiteral("Andrzej"), false,
         QStringLiteral("Dziękczynna za 25 lat sakramentu małżeństwa z Bożeną, z prośbą o dalsze błogosławieństwo "
                        "i opiekę Matki Bożej dla naszej rodziny."),
         31, now.addSecs(-24 * 3600), false},
        {QStringLiteral("prayer-4"), parishId, QStringLiteral("Anonimowo"), true,
         QStringLiteral("O wieczny pokój, dar nieba i odpuszczenie win dla śp. Tadeusza, zmarłego 30 dni temu."), 56,
         now.addSecs(-48 * 3600), false},
    };
}

// Requests added since the start and the marks of joined prayers are lost here.
void CommunityPrayerNotifier::rebuild() { set(initialRequests(m_homeParishId(), m_clock())); }

void CommunityPrayerNotifier::addPrayerRequest(const QString &authorName, const QString &content, bool isAnonymous)
{
    const QString text = content.trimmed();
    if (text.isEmpty())
        return;
    const QDateTime now = m_clock();
    const QString name = authorName.trimmed();
    // The author counts as the first to pray, so a new request starts at 1 and already joined;
    // toggling it once gives 0.
    CommunityPrayerRequest request{
        .id = QStringLiteral("prayer-") + QString::number(now.toMSecsSinceEpoch()),
        .parishId = m_homeParishId(),
        .authorName = isAnonymous ? QStringLiteral("Anonimowo") : name.isEmpty() ? QStringLiteral("Parafianin") : name,
        .isAnonymous = isAnonymous,
        .content = text,
        .prayerCount = 1,
        .createdAt = now,
        .isPrayedByMe = true,
    };
    // Putting the new entry before the old ones keeps the newest first without sorting.
    QList<CommunityPrayerRequest> list{request};
    list += m_state;
    set(std::move(list));
}

// An unknown id changes no entry, yet stateChanged is still emitted.
void CommunityPrayerNotifier::prayForRequest(const QString &id)
{
    QList<CommunityPrayerRequest> list = m_state;
    for (CommunityPrayerRequest &r : list)
        if (r.id == id)
            r = toggled(r);
    set(std::move(list));
}

// Works on its own copy. Joining takes 24 to 25 and leaving brings it back to 24; leaving at 0
// stays at 0.
CommunityPrayerRequest CommunityPrayerNotifier::toggled(CommunityPrayerRequest r)
{
    if (r.isPrayedByMe)
        r.prayerCount = qBound<qint64>(0, r.prayerCount - 1, maxCount);
    else
        r.prayerCount += 1;
    r.isPrayedByMe = !r.isPrayedByMe;
    return r;
}

void CommunityPrayerNotifier::set(QList<CommunityPrayerRequest> list)
{
    m_state = std::move(list);
    Q_EMIT stateChanged();
}

const Provider<CommunityPrayerNotifier> communityPrayerNotifierProvider{
    "communityPrayerNotifierProvider", [](ProviderContainer &c) {
        auto *home = &parishionerHomeParishProvider(c);
        auto notifier = std::make_shared<CommunityPrayerNotifier>([home] { return home->state().homeParishId; });
        // With the notifier as receiver, Qt drops the connection when the notifier is destroyed.
        QObject::connect(home, &ValueStateBase::stateChanged, notifier.get(), &CommunityPrayerNotifier::rebuild);
        return notifier;
    }};

} // namespace parishioner
