#pragma once

#include "base/providers/provider_container.h"

// Starts loading what the home dashboard shows first (the upcoming intentions, the year's
// counts of four registers, the recent baptisms), without waiting for any of it.
class DashboardPrewarm {
public:
    virtual ~DashboardPrewarm() = default;
    virtual void prewarm() { ++m_calls; }
    int calls() const { return m_calls; }

private:
    int m_calls = 0;
};

// Reads the dashboard's providers, so that their loads start before the page is built.
class DashboardProvidersPrewarm : public DashboardPrewarm {
public:
    explicit DashboardProvidersPrewarm(ProviderContainer &container) : m_container(container) {}
    void prewarm() override;

private:
    ProviderContainer &m_container;
};

extern const Provider<DashboardPrewarm> dashboardPrewarmProvider;
