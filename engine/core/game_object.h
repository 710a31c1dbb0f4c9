#pragma once
// Scene objects: a name, a tag, a layer, an active switch, a transform (always the
// first component) and further components. The engine owns every object; game code
// holds `Ref<GameObject>` handles and creates objects through engine/core/world.h.

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;
class Engine;

// An object's components, in the order they were added (transform first).
using ComponentList = std::vector<std::unique_ptr<Component>, internal::PoolAllocator<std::unique_ptr<Component>>>;

// Whether a search of an object's children also looks at inactive objects.
enum class ChildSearch { ActiveOnly, IncludeInactive };

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void set_tag(std::string tag) { m_tag = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void set_layer(int layer) { m_layer = layer; }

    // The object's own switch, and whether it and all its parents are active.
    bool active_self() const { return m_active_self; }
    bool active_in_hierarchy() const { return m_active_in_hierarchy; }
    void set_active(bool active);

    Transform& transform() const { return *m_transform; }

    // Components of the object in the order they were added (transform first).
    const ComponentList& components() const { return m_components; }

    template <class T>
    T* get_component() const
    {
        for (auto& c : m_components)
            if (!c->m_destroy_requested)
                if (auto* t = component_cast<T>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const
    {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->m_destroy_requested)
                if (auto* t = component_cast<T>(c.get()))
                    out.push_back(t);
        return out;
    }
    // This object first, then its children depth-first in order.
    template <class T>
    T* get_component_in_children(ChildSearch search = ChildSearch::ActiveOnly) const;
    template <class T>
    std::vector<T*> get_components_in_children(ChildSearch search = ChildSearch::ActiveOnly) const;
    // This object first, then each parent up to the root.
    template <class T>
    T* get_component_in_parent() const;

    // The first component whose reflected type is `type` or derives from it.
    Component* get_component(const TypeInfo& type) const;

    template <class T>
    T& add_component();
    // Adds a component of a registered type; null when the type is not a component.
    Component* add_component(const TypeInfo& type);

    // Calls the method registered under `method` on every component of this object
    // that has one, with the optional argument. Returns how many were called.
    int send_message(std::string_view method, const Arg& arg = {});

    // Scene objects live in the object pool beside components (object_pool.h).
    static void* operator new(size_t bytes) { return internal::pool_allocate(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { internal::pool_free(block, bytes); }

    // "Root/Child/Leaf".
    std::string path() const;
    std::string describe() const override { return path(); }

    // Objects marked to survive scene loads stay when the scene is replaced.
    void keep_on_scene_load();
    bool kept_on_scene_load() const { return m_keep_on_load; }
    bool destroy_requested() const { return m_destroy_requested; }

private:
    friend class Engine;
    friend class Transform;

    GameObject(Engine& engine, std::string name);
    Component& attach(std::unique_ptr<Component> component);
    void update_active_in_hierarchy(bool parent_active);

    Engine* m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_active_self = true;
    bool m_active_in_hierarchy = false; // false until the engine activates it
    bool m_keep_on_load = false;
    bool m_destroy_requested = false;
    bool m_activation_suspended = false; // while content is still filling it in
    Transform* m_transform = nullptr;
    ComponentList m_components;
    size_t m_index = 0; // position in the engine's object list
};

template <class T>
T& GameObject::add_component()
{
    auto component = make_component<T>();
    // Looked up once per class: the registry is complete before any object exists.
    static const TypeInfo* const type = TypeRegistry::instance().find<T>();
    component->m_type = type;
    return static_cast<T&>(attach(std::move(component)));
}

template <class T>
T* Component::get_component() const
{
    return m_object->get_component<T>();
}

} // namespace engine

#include "engine/core/transform.h"

namespace engine {

template <class T>
T* GameObject::get_component_in_children(ChildSearch search) const
{
    if (search == ChildSearch::IncludeInactive || m_active_in_hierarchy)
        if (T* t = get_component<T>())
            return t;
    for (size_t i = 0; i < m_transform->child_count(); ++i)
        if (T* t = m_transform->child(i)->game_object().get_component_in_children<T>(search))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components_in_children(ChildSearch search) const
{
    std::vector<T*> out;
    if (search == ChildSearch::IncludeInactive || m_active_in_hierarchy)
        for (T* t : get_components<T>())
            out.push_back(t);
    for (size_t i = 0; i < m_transform->child_count(); ++i)
        for (T* t : m_transform->child(i)->game_object().get_components_in_children<T>(search))
            out.push_back(t);
    return out;
}

template <class T>
T* GameObject::get_component_in_parent() const
{
    for (const Transform* t = m_transform; t; t = t->parent())
        if (T* c = t->game_object().get_component<T>())
            return c;
    return nullptr;
}

} // namespace engine
