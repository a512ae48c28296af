#pragma once

#include "features/sacraments/common/register_list_types.h"

#include <QList>

#include <functional>
#include <memory>

// A clock the test moves by hand for a register's timed steps; a dropped handle cancels its shot.
struct ManualClock {
    struct Pending {
        qint64 due;
        std::weak_ptr<void> alive;
        std::function<void()> fire;
    };
    qint64 now = 0;
    QList<Pending> pending;

    RegisterDelay delay()
    {
        return [this](int ms, std::function<void()> fire) -> std::shared_ptr<void> {
            auto token = std::make_shared<int>(0);
            pending.append({now + ms, token, std::move(fire)});
            return token;
        };
    }
    void advance(qint64 ms)
    {
        now += ms;
        const QList<Pending> due = pending;
        pending.removeIf([this](const Pending &p) { return p.due <= now; });
        for (const Pending &p : due)
            if (p.due <= now && !p.alive.expired())
                p.fire();
    }
};
