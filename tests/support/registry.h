#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Several Qt Test classes share one executable per folder; each registers itself here.
namespace sorvia_test {
using Factory = std::function<std::unique_ptr<QObject>()>;
std::vector<std::pair<const char *, Factory>> &registry();
struct Registrar {
    Registrar(const char *name, Factory f) { registry().emplace_back(name, std::move(f)); }
};
} // namespace sorvia_test

#define SORVIA_TEST(Class)                                                                                   \
    static sorvia_test::Registrar sorvia_registrar_##Class(#Class, [] { return std::make_unique<Class>(); });
