#pragma once
// Every live instance of one component type, for the few per-frame readers that must
// not walk the world (whether a player is on foot, the canvases to lay out, the
// outlines to draw, the wind, the guns a tally watches). A herd is tens of thousands
// of components, and a walk over all of them with a cast each is most of a frame.
//
// A type opts in by adding itself when it is made and offering the list:
//
//     Wind::Wind() { InstanceList<Wind>::add(*this); }
//     const std::vector<Wind*>& Wind::all() { return InstanceList<Wind>::live(); }
//
// The list is in the order the instances were made, which for content is the order
// of their objects (as `Engine::find_all` gives them). It holds instances on inactive
// objects too: readers check `is_active_and_enabled` or what they need. Instances are held by id: one that
// died reads as gone at the next `live()`, whichever way it died. The vector `live()`
// returns stays as it is until an instance is added or dies, so a reader may call
// `live()` again while walking it.

#include "engine/core/object.h"

#include <vector>

namespace engine {

template <class T>
class InstanceList {
public:
    static void add(const T& instance)
    {
        InstanceList& l = list();
        l.m_ids.push_back(instance.id());
        l.m_changed = true;
    }

    static const std::vector<T*>& live()
    {
        InstanceList& l = list();
        const auto& table = internal::ObjectTable::instance();
        for (size_t i = 0; i < l.m_live.size() && !l.m_changed; ++i)
            l.m_changed = table.get(l.m_ids[i]) != l.m_live[i];
        if (!l.m_changed)
            return l.m_live;
        l.m_changed = false;
        l.m_live.clear();
        size_t kept = 0;
        for (ObjectId id : l.m_ids)
            if (Object* o = table.get(id)) {
                l.m_ids[kept++] = id;
                l.m_live.push_back(static_cast<T*>(o));
            }
        l.m_ids.resize(kept);
        return l.m_live;
    }

private:
    static InstanceList& list()
    {
        static InstanceList instance;
        return instance;
    }

    std::vector<ObjectId> m_ids; // creation order; m_live[i] is m_ids[i] when unchanged
    std::vector<T*> m_live;
    bool m_changed = false;
};

} // namespace engine
