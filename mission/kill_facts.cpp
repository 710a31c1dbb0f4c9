/*
 * Keeps one static list of listeners, each stored with its owner's id instead of a pointer, so a
 * destroyed owner shows up as a failed table lookup. Publishing first drops the entries of dead
 * owners, then calls the rest from a snapshot of the list.
 */
#include "mission/kill_facts.h"

#include "engine/core/guard.h"
#include "engine/core/statics.h"

#include "engine/core/object.h"

namespace {

struct Entry {
    engine::ObjectId owner;
    KillFeed::Listener listener;
};
std::vector<Entry> s_listeners;
int s_published = 0;

ENGINE_STATICS(s_listeners, s_published);

} // namespace

int KillFeed::published() { return s_published; }

void KillFeed::listen(const engine::Object& owner, Listener listener)
{
    if (listener)
        s_listeners.push_back({owner.id(), std::move(listener)});
}

void KillFeed::forget(const engine::Object& owner)
{
    std::erase_if(s_listeners, [&](const Entry& e) { return e.owner == owner.id(); });
}

void KillFeed::publish(const KillFacts& kill)
{
    ++s_published;
    auto& table = engine::internal::ObjectTable::instance();
    std::erase_if(s_listeners, [&](const Entry& e) { return !table.get(e.owner); });
    // A copy: a listener may add or drop listeners while the kill is told.
    const std::vector<Entry> listeners = s_listeners;
    for (const Entry& e : listeners) {
        // Looked up again because an earlier listener of this round may have destroyed the owner.
        // A listener forgotten during the round still hears this kill if its owner lives.
        engine::Object* owner = table.get(e.owner);
        if (!owner)
            continue;
        engine::guarded(owner, "kill listener", [&] { e.listener(kill); });
    }
}
