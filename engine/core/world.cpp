/*
 * Passes template loading and instantiation on to the current engine's content service, and turns
 * a service that is not installed into a logged error and an empty result.
 */
#include "engine/core/world.h"

#include "engine/core/log.h"

namespace engine {

TemplateRef load_template(std::string_view path)
{
    auto* content = Engine::current().content();
    if (!content) {
        Log::error("cannot load template '" + std::string(path) + "': no content is installed");
        return nullptr;
    }
    return content->load_template(path);
}

Ref<GameObject> instantiate(const TemplateRef& templ, const InstantiateOptions& options)
{
    auto* content = Engine::current().content();
    if (!content || !templ) {
        Log::error("instantiate: no template given");
        return {};
    }
    return content->instantiate(templ, options);
}

Ref<GameObject> instantiate(std::string_view path, const InstantiateOptions& options)
{
    // A null template stops here, so a failed load does not also log the other overload's error.
    TemplateRef templ = load_template(path);
    return templ ? instantiate(templ, options) : Ref<GameObject>{};
}

} // namespace engine
