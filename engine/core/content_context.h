#pragma once
// What a field reader needs from the loader while it reads one value: references
// resolved by path, and a place to report an error. The loader keeps the file,
// object path and field being read, so readers only describe what is wrong with the
// value. Field readers are declared in engine/core/type_info.h (`FieldInfo::read`).

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class GameObject;
class Asset;
class Template;
using TemplateRef = std::shared_ptr<const Template>; // as in engine/core/type_info.h

class ContentContext {
public:
    virtual ~ContentContext() = default;
    // "@Path/To/Object" with the '@' removed. Null (after reporting) when not found.
    virtual GameObject* resolve_object(std::string_view path) = 0;
    virtual Asset* resolve_asset(std::string_view path, const std::type_index& type) = 0;
    virtual TemplateRef resolve_template(std::string_view path) = 0;
    virtual void error(std::string message) = 0;
};

} // namespace engine
