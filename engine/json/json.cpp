#include "engine/json/json.h"

namespace engine::json {

namespace {

// Deepest nesting accepted. Writing a value back to text recurses once per level, so
// a hostile answer of a million '[' would otherwise exhaust the stack later on.
constexpr int max_depth = 256;

bool too_deep(std::string_view text)
{
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

ParseResult parse(std::string_view text)
{
    ParseResult result;
    if (too_deep(text)) {
        result.error = "JSON nested deeper than " + std::to_string(max_depth) + " levels";
        return result;
    }
    try {
        result.value = Value::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

const Value* first_member(const Value& value)
{
    if ((value.is_object() || value.is_array()) && !value.empty())
        return &*value.begin();
    return nullptr;
}

std::vector<const Value*> members(const Value& value)
{
    std::vector<const Value*> out;
    if (value.is_object() || value.is_array())
        for (auto it = value.begin(); it != value.end(); ++it)
            out.push_back(&*it);
    return out;
}

std::string to_text(const Value& value) { return value.dump(-1, ' ', false, Value::error_handler_t::replace); }

} // namespace engine::json
