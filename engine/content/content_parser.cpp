/*
 * Turns content JSON into ObjectDesc trees, without creating any live object. A file's text
 * becomes a Json value first; parse_object then walks one object, calls itself for the children
 * and hands component and override lists to their own parsers. Problems go to the library as
 * reports, and parsing carries on with what is left, so one pass can report several mistakes and a
 * refused value leaves its field unset. The set of templates being loaded is shared by reference
 * with the library's template loading, which is how cycles and overlong chains are noticed across
 * files.
 */
#include "engine/content/content_parser.h"

#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/json/json.h"

#include <fstream>
#include <sstream>

namespace engine {

void ContentParser::error(const std::string& object_path, const std::string& field, const std::string& message)
{
    m_library.report({m_file, object_path, field, message});
}

// `out` is assigned only when the whole text has parsed; on each failure it keeps its earlier
// value and one error is reported for the file, with no object path or field.
bool ContentParser::read_file(const std::filesystem::path& path, Json& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error("", "", "cannot be read");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // nlohmann copies, compares and writes values by recursion: too deep a file is
    // refused before it becomes a value.
    if (std::string problem = json::depth_problem(text); !problem.empty()) {
        error("", "", "invalid JSON: " + problem);
        return false;
    }
    try {
        out = Json::parse(text);
    } catch (const Json::exception& e) {
        error("", "", std::string("invalid JSON: ") + e.what());
        return false;
    }
    return true;
}

bool ContentParser::read_vec3(const Json& j, glm::vec3& out, const std::string& object_path, const char* key)
{
    // The order of the tests matters: indexing a const Json is only defined for an array that has
    // the element, so the shape and size are settled before j[0] to j[2] are looked at.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
        error(object_path, key, "expected a list of 3 numbers, got " + json::quote(j));
        return false;
    }
    // All three numbers are checked before any is converted. A refused vector therefore leaves
    // `out` unwritten, and callers must not read it after a false result.
    for (size_t i = 0; i < 3; ++i)
        if (std::string problem = internal::float_problem(j[i]); !problem.empty()) {
            error(object_path, key, internal::index_prefix(i) + problem);
            return false;
        }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// Always returns a description, even after errors. For JSON that is not an object it is the
// default one: named "GameObject", height 1, nothing else set.
ObjectDesc ContentParser::parse_object(const Json& j, const std::string& parent_path, int depth)
{
    ObjectDesc desc;
    if (!j.is_object()) {
        error(parent_path, "", "an object is a JSON object, got " + json::quote(j));
        return desc;
    }
    // The name is settled before the other keys are visited because each later error is reported
    // under the path built from it. An error in the name itself can only be reported under the
    // parent's path.
    if (auto it = j.find("name"); it != j.end()) {
        if (it->is_string())
            desc.name = it->get<std::string>();
        else
            error(parent_path, "name", "expected a string");
    }
    if (auto it = j.find("template"); it != j.end() && it->is_string() && desc.name == "GameObject") {
        // An unnamed instance takes the last part of the template's path, as a
        // person reading the scene would expect.
        std::string t = it->get<std::string>();
        // "Menus/Gameover" gives "Gameover". Without a slash find_last_of returns npos, and npos +
        // 1 wraps to 0, so the whole path becomes the name.
        desc.name = t.substr(t.find_last_of('/') + 1);
    }
    const std::string path = parent_path.empty() ? desc.name : parent_path + "/" + desc.name;

    for (auto& [key, value] : j.items()) {
        // These keys are handled outside the loop. Overrides and children depend on what
        // "template" sets (instance_of and height), and the loop may meet the keys in another
        // order.
        if (key == "name" || key == "components" || key == "children" || key == "overrides") {
            continue;
        } else if (key == "tag") {
            if (!value.is_string()) {
                error(path, key, "expected a string");
            } else if (!m_library.is_known_tag(value.get<std::string>())) {
                error(path, key, "unknown tag '" + value.get<std::string>() + "' (declare it in build.json)");
            } else {
                desc.tag = value.get<std::string>();
            }
        } else if (key == "layer") {
            // Read as 64 bits, so that 4294967296 is refused, not wrapped to layer 0.
            if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < 32)
                desc.layer = static_cast<int>(value.get<int64_t>());
            else
                error(path, key, "expected a layer number from 0 to 31, got " + json::quote(value));
        } else if (key == "active") {
            if (value.is_boolean())
                desc.active = value.get<bool>();
            else
                error(path, key, "expected true or false");
        } else if (key == "position") {
            glm::vec3 v;
            if (read_vec3(value, v, path, "position"))
                desc.position = v;
        } else if (key == "rotation") {
            glm::vec3 v;
            if (read_vec3(value, v, path, "rotation"))
                desc.rotation = quat_from_euler_degrees(v);
        } else if (key == "scale") {
            glm::vec3 v;
            if (read_vec3(value, v, path, "scale"))
                desc.scale = v;
        } else if (key == "template") {
            if (!value.is_string()) {
                error(path, key, "expected a template path");
                continue;
            }
            std::string template_path = value.get<std::string>();
            // A path in the set is a template whose loading has not finished. If A instances B and
            // B instances A, the set holds A when the inner instance is reached, and following it
            // would recurse without end.
            if (m_loading.count(template_path)) {
                error(path, key, "template '" + template_path + "' contains itself");
                continue;
            }
            // This instance would add one more template to those already loading, so a full set is
            // refused here, before the loader is called and recursion goes further.
            if (m_loading.size() >= ContentLibrary::max_template_nesting) {
                error(path, key,
                      "template '" + template_path + "' is instanced " + std::to_string(m_loading.size() + 1) +
                          " templates deep, more than " + std::to_string(ContentLibrary::max_template_nesting));
                continue;
            }
            // The loader can put a more exact reason here; the general message is used only when
            // it stays empty.
            std::string missing;
            desc.instance_of = m_library.load_template_locked(template_path, m_loading, &missing);
            if (!desc.instance_of) {
                error(path, key, missing.empty() ? "template '" + template_path + "' cannot be used" : missing);
            } else if (depth + desc.instance_of->root.height > ContentLibrary::max_object_depth) {
                error(path, key,
                      "template '" + template_path + "' would nest objects " + std::to_string(depth + desc.instance_of->root.height) +
                          " levels deep here, more than " + std::to_string(ContentLibrary::max_object_depth));
                // Dropping the reference keeps the description within the limit: it stays at
                // height 1, and its overrides are skipped below.
                desc.instance_of = nullptr;
            } else {
                desc.height = 1 + desc.instance_of->root.height;
            }
        } else {
            error(path, key, "unknown key");
        }
    }

    if (auto it = j.find("components"); it != j.end())
        parse_components(*it, desc, path);
    if (auto it = j.find("overrides"); it != j.end()) {
        // When a template was named but refused, the overrides are passed over without a second
        // error, since the template's own error has been reported.
        if (desc.instance_of)
            parse_overrides(*it, desc, path);
        else if (!j.contains("template"))
            error(path, "overrides", "only a template instance has overrides");
    }
    // A child sits at depth + 1, so an object already at the limit may carry only an empty list.
    // This test also bounds the recursion of parse_object.
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            error(path, "children", "expected a list of objects");
        } else if (!it->empty() && depth >= ContentLibrary::max_object_depth) {
            error(path, "children",
                  "objects nested deeper than " + std::to_string(ContentLibrary::max_object_depth) +
                      " levels (template instances count as a level); the children are left out");
        } else {
            for (auto& child : *it) {
                desc.children.push_back(parse_object(child, path, depth + 1));
                // Height is one more than the tallest branch: children of heights 1 and 3 give 4.
                // Taking the maximum keeps the height set by a template when that is greater.
                desc.height = std::max(desc.height, 1 + desc.children.back().height);
            }
        }
    }
    return desc;
}

// Each entry stands alone: a faulty one is reported and skipped, and the others are kept in the
// order written.
void ContentParser::parse_components(const Json& j, ObjectDesc& desc, const std::string& path)
{
    if (!j.is_array()) {
        error(path, "components", "expected a list of components");
        return;
    }
    for (auto& c : j) {
        // The key must be known to exist before c["type"] is read, because operator[] on a const
        // Json cannot add a missing member.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            error(path, "components", "a component is {\"type\": \"TypeName\", ...fields}, got " + json::quote(c));
            continue;
        }
        std::string type_name = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(type_name);
        // A registered type of another kind is refused in the same way as an unregistered one.
        if (!type || type->kind() != TypeKind::Component) {
            error(path, type_name, "unknown component type '" + type_name + "'");
            continue;
        }
        if (type_name == "Transform") {
            error(path, type_name, "every object has its transform already; set position, rotation and scale on the object");
            continue;
        }
        ComponentDesc component;
        component.type = type;
        for (auto& [key, value] : c.items()) {
            if (key == "type")
                continue;
            if (key == "enabled") {
                if (value.is_boolean())
                    component.enabled = value.get<bool>();
                else
                    error(path, type_name + ".enabled", "expected true or false");
                continue;
            }
            // Copied without checking the field's name or value. Decoding may load data assets and
            // belongs to the main thread, so such mistakes surface when the description is built.
            component.fields.json[key] = value;
        }
        desc.components.push_back(std::move(component));
    }
}

void ContentParser::parse_overrides(const Json& j, ObjectDesc& desc, const std::string& path)
{
    if (!j.is_object()) {
        error(path, "overrides", "expected {\"Path#Type\": {fields}}");
        return;
    }
    for (auto& [key, value] : j.items()) {
        // The split is at the first '#'. "Panel/Title#Text" gives path "Panel/Title" and type
        // "Text"; "#Text" gives an empty path, which means the template's root.
        auto hash = key.find('#');
        if (hash == std::string::npos || !value.is_object()) {
            error(path, "overrides", "expected \"Path#Type\": {fields}, got \"" + key + "\"");
            continue;
        }
        OverrideDesc o;
        o.path = key.substr(0, hash);
        std::string type_name = key.substr(hash + 1);
        o.type = TypeRegistry::instance().find(type_name);
        if (!o.type || o.type->kind() != TypeKind::Component) {
            error(path, "overrides", "unknown component type '" + type_name + "'");
            continue;
        }
        // Whether the path leads to an object in the template, and whether that object has the
        // component, is not checked here.
        o.fields.json = value;
        desc.overrides.push_back(std::move(o));
    }
}

} // namespace engine
