#include "engine/ui/sprite.h"

#include "engine/core/content_provider.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"

namespace engine {

// Listed for content (`hunt content types`); sprites come from PNG files, never
// from a data asset's fields.
ENGINE_REGISTER(Sprite, "Sprite") { }

Sprite* Sprite::find(std::string_view name)
{
    Engine* engine = Engine::current_or_null();
    ContentProvider* content = engine ? engine->content() : nullptr;
    if (!content || name.empty())
        return nullptr;
    return dynamic_cast<Sprite*>(content->load_asset(path_for(name), std::type_index(typeid(Sprite))));
}

} // namespace engine
