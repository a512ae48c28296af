#pragma once

#include "base/providers/provider_container.h"
#include "features/spotlight/data/spotlight_search_service.h"

#include <QObject>

#include <memory>

namespace spotlight {

// The palette's text; it outlives the palette.
class SpotlightQueryNotifier : public QObject {
    Q_OBJECT
public:
    const QString &state() const { return m_state; }
    void setState(const QString &text);
Q_SIGNALS:
    void stateChanged();

private:
    QString m_state;
};

// The palette's category filter (none: everything); it outlives the palette.
class SpotlightCategoryFilterNotifier : public QObject {
    Q_OBJECT
public:
    const std::optional<SpotlightCategory> &state() const { return m_state; }
    void setState(std::optional<SpotlightCategory> category);
Q_SIGNALS:
    void stateChanged();

private:
    std::optional<SpotlightCategory> m_state;
};

extern const Provider<SpotlightQueryNotifier> spotlightQueryProvider;
extern const Provider<SpotlightCategoryFilterNotifier> spotlightCategoryFilterProvider;
// Made anew for each database scope.
extern const Provider<std::shared_ptr<SpotlightSearchService>> spotlightSearchServiceProvider;

// The parish the palette searches: "test_parish" under the test runner or in test mode,
// else the current parish's id, else the empty text.
QString spotlightParishId(ProviderContainer &container);

} // namespace spotlight
