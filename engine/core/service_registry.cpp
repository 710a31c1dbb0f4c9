/*
 * Collects service factories during static initialisation, then runs a sorted copy of the list to
 * fill an engine, leaving the list itself as it was.
 */
#include "engine/core/service_registry.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
struct Entry {
    int order;
    size_t sequence;
    const char* name;
    ServiceFactory factory;
};
std::vector<Entry>& factories()
{
    // A local static is constructed on first use, so registration works whichever source file's
    // static initialisers run first.
    static std::vector<Entry> f;
    return f;
}
} // namespace

bool internal::register_service_factory(int order, const char* name, ServiceFactory factory)
{
    factories().push_back({order, factories().size(), name, std::move(factory)});
    return true;
}

void install_services(Engine& engine, const ServiceConfig& config)
{
    auto sorted = factories();
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (auto& e : sorted)
        if (auto service = e.factory(engine, config))
            engine.add_service_erased(std::move(service));
}

} // namespace engine
