/*
 * Supplies the spotlight tests with database rows that need only their interesting columns spelled
 * out, and with openers that write down each call instead of opening anything. A test adds its
 * rows, installs the openers in its container, runs an entry's action and compares the recorded
 * strings.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "data/local/database_fixture.h"
#include "features/spotlight/data/spotlight_search_service.h"
#include "features/spotlight/domain/spotlight_openers.h"
#include "features/spotlight/presentation/spotlight_providers.h"
#include "support/await_future.h"

// Registers of two parishes on a real database file, and a container whose palette reads it
// and records where its entries lead.
struct SpotlightDb : TestDatabase {
    // Starts from the table's required values and lays the given ones over them, since insert
    // replaces an existing key. A row counts as not deleted unless the test says otherwise.
    void add(const db::TableInfo &table, QVariantMap values)
    {
        QVariantMap row = requiredValues(table);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        if (!row.contains(QStringLiteral("is_deleted")))
            row.insert(QStringLiteral("is_deleted"), 0);
        database->run([&](db::Connection &c) { c.insert(table, row); });
    }
};

struct RecordingOpeners : spotlight::SpotlightOpeners {
    QStringList opened;
    void openForm(Form form, QWidget *, ProviderContainer &, const QString &parishId) override
    {
        // The form is recorded by its enum number, so form 5 for parish P7 reads "form:5:P7".
        opened << QStringLiteral("form:%1:%2").arg(int(form)).arg(parishId);
    }
    void goToRoute(const QString &route, ProviderContainer &) override { opened << QStringLiteral("route:") + route; }
};

inline std::shared_ptr<RecordingOpeners> recordOpeners(ProviderContainer &c)
{
    auto openers = std::make_shared<RecordingOpeners>();
    c.overrideWithValue(spotlight::spotlightOpenersProvider,
                        std::make_shared<std::shared_ptr<spotlight::SpotlightOpeners>>(openers));
    // The caller gets the same object the container holds, so entries recorded later show up in
    // it.
    return openers;
}

inline QStringList titlesOf(const QList<spotlight::SpotlightItem> &items)
{
    QStringList titles;
    for (const auto &i : items)
        titles << i.title;
    return titles;
}
