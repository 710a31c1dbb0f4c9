#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name))
{
    static const TypeInfo* const transform_type = TypeRegistry::instance().find<Transform>();
    // Room for the transform and the few components most objects carry, in one go.
    m_components.reserve(4);
    auto transform = make_component<Transform>();
    transform->m_type = transform_type;
    transform->m_object = this;
    transform->m_transform = transform.get();
    m_transform = transform.get();
    m_components.push_back(std::move(transform));
}

GameObject::~GameObject()
{
    // Components go in reverse order so the transform, which others may read while
    // being destroyed, goes last.
    while (!m_components.empty())
        m_components.pop_back();
}

void GameObject::set_active(bool active)
{
    if (m_active_self == active)
        return;
    m_active_self = active;
    Transform* parent = m_transform->parent();
    update_active_in_hierarchy(parent ? parent->game_object().active_in_hierarchy() : true);
}

void GameObject::update_active_in_hierarchy(bool parent_active)
{
    bool now = parent_active && m_active_self && !m_activation_suspended;
    if (now == m_active_in_hierarchy)
        return;
    m_active_in_hierarchy = now;
    m_engine->on_active_changed(*this, now);
    // A hook may have switched this object again; children follow what it is now.
    for (size_t i = 0; i < m_transform->child_count(); ++i)
        m_transform->child(i)->game_object().update_active_in_hierarchy(m_active_in_hierarchy);
}

Component* GameObject::get_component(const TypeInfo& type) const
{
    for (auto& c : m_components)
        if (c->type_info() && c->type_info()->is_a(type) && !c->m_destroy_requested)
            return c.get();
    return nullptr;
}

Component* GameObject::add_component(const TypeInfo& type)
{
    if (type.kind() != TypeKind::Component)
        return nullptr;
    std::unique_ptr<Object> created = type.create();
    if (!created)
        return nullptr; // an abstract type
    // Registration gives the component kind only to classes derived from Component.
    auto* component = static_cast<Component*>(created.release());
    component->m_type = &type;
    return &attach(std::unique_ptr<Component>(component));
}

Component& GameObject::attach(std::unique_ptr<Component> component)
{
    component->m_object = this;
    component->m_transform = m_transform;
    Component& ref = *component;
    m_components.push_back(std::move(component));
    m_engine->attach_started(ref);
    return ref;
}

int GameObject::send_message(std::string_view method, const Arg& arg)
{
    int called = 0;
    // Receivers may add or remove components; walk by index over a stable count.
    std::vector<ObjectId> receivers;
    for (auto& c : m_components)
        if (c->type_info() && c->type_info()->find_method(method))
            receivers.push_back(c->id());
    auto& table = internal::ObjectTable::instance();
    for (ObjectId id : receivers) {
        auto* c = static_cast<Component*>(table.get(id));
        if (!c)
            continue;
        const MethodInfo* m = c->type_info()->find_method(method);
        if (!arg_convertible(arg_kind_of(arg), m->arg)) {
            Log::error(c->describe() + ": message " + std::string(method) + " takes " + std::string(arg_kind_name(m->arg)) +
                       ", was sent " + std::string(arg_kind_name(arg_kind_of(arg))));
            continue;
        }
        ++called;
        try {
            m->call(*c, arg);
        } catch (...) {
            report_exception(c, "message " + std::string(method));
        }
    }
    return called;
}

std::string GameObject::path() const
{
    std::string p = m_name;
    for (const Transform* t = m_transform->parent(); t; t = t->parent())
        p = t->game_object().name() + "/" + p;
    return p;
}

void GameObject::keep_on_scene_load()
{
    // Only whole trees survive a scene load: marking a child keeps its root.
    GameObject& root = m_transform->root().game_object();
    root.m_keep_on_load = true;
}

} // namespace engine
