#pragma once
// The engine's services as game code calls them: finding, creating and destroying
// objects, templates and data assets, scenes. Each call reaches the running engine
// (`Engine::current()`).

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

#include <string_view>

namespace engine {

// Active objects only. `name` may be a path from a root ("Canvas/Panel").
inline GameObject* find(std::string_view name) { return Engine::current().find(name); }
inline GameObject* find_with_tag(std::string_view tag) { return Engine::current().find_with_tag(tag); }
inline std::vector<GameObject*> find_all_with_tag(std::string_view tag) { return Engine::current().find_all_with_tag(tag); }
template <class T>
std::vector<T*> find_all()
{
    return Engine::current().find_all<T>();
}
template <class T>
T* find_first()
{
    auto all = Engine::current().find_all<T>();
    return all.empty() ? nullptr : all.front();
}

inline GameObject& create_object(std::string name = "GameObject", Transform* parent = nullptr)
{
    return Engine::current().create_object(std::move(name), parent);
}
inline void destroy(Object& object, float delay = 0.0f) { Engine::current().destroy(object, delay); }
template <class T>
void destroy(const Ref<T>& ref, float delay = 0.0f)
{
    if (T* object = ref.get())
        Engine::current().destroy(*object, delay);
}
inline void keep_on_scene_load(GameObject& object) { object.keep_on_scene_load(); }

// A template from the resource folder ("Menus/Gameover"); null (logged) when missing.
TemplateRef load_template(std::string_view path);
// Fresh objects from a template, at its own position or the one given.
Ref<GameObject> instantiate(const TemplateRef& templ, const InstantiateOptions& options = {});
// Loads the template by path and instantiates it; empty (logged) when missing.
Ref<GameObject> instantiate(std::string_view path, const InstantiateOptions& options = {});

// A data asset from the resource folder, loaded once and shared.
template <class T>
T* load_asset(std::string_view path)
{
    auto* content = Engine::current().content();
    return content ? static_cast<T*>(content->load_asset(path, std::type_index(typeid(T)))) : nullptr;
}

} // namespace engine
