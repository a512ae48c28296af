#pragma once

#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace parishioner {

struct CommunityPrayerRequest {
    QString id;
    QString parishId;
    QString authorName;
    bool isAnonymous = false;
    QString content;
    qint64 prayerCount = 0;
    QDateTime createdAt;
    bool isPrayedByMe = false;
    bool operator==(const CommunityPrayerRequest &) const = default;
};

// The prayer wall, held in memory only: four demonstration requests at start, newest first.
// A change of the home parish record starts it again from those four.
class CommunityPrayerNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxCount = 99999;
    using HomeParishId = std::function<QString()>;
    using Clock = std::function<QDateTime()>;

    explicit CommunityPrayerNotifier(HomeParishId homeParishId, Clock clock = &QDateTime::currentDateTime,
                                     QObject *parent = nullptr);

    const QList<CommunityPrayerRequest> &state() const { return m_state; }
    void rebuild();
    // Blank content adds nothing; an anonymous request never keeps the typed name.
    void addPrayerRequest(const QString &authorName, const QString &content, bool isAnonymous);
    // Joins the prayer, or leaves it (the count never below 0 nor above 99999 when leaving).
    void prayForRequest(const QString &id);

    // Joined when it was not, left when it was.
    static CommunityPrayerRequest toggled(CommunityPrayerRequest request);
    static QList<CommunityPrayerRequest> initialRequests(const QString &parishId, const QDateTime &now);

Q_SIGNALS:
    void stateChanged();

private:
    void set(QList<CommunityPrayerRequest> list);

    HomeParishId m_homeParishId;
    Clock m_clock;
    QList<CommunityPrayerRequest> m_state;
};

extern const Provider<CommunityPrayerNotifier> communityPrayerNotifierProvider;

} // namespace parishioner
