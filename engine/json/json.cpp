/*
 * Puts a depth check and an exception barrier in front of nlohmann's parser and gives ordered
 * access to its values. Text reaches the parser only after a flat bracket count has passed it, and
 * either failure comes back as an error string. The member helpers return pointers into the
 * caller's value, so that value must stay alive and unchanged while they are used.
 */
#include "engine/json/json.h"

namespace engine::json {

std::string depth_problem(std::string_view text)
{
    int depth = 0;
    bool in_string = false;
    size_t line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            line_start = i + 1;
        }
        if (in_string) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 256, the 256th open bracket passes and the 257th is refused.
            if (++depth > max_depth)
                return "nested deeper than " + std::to_string(max_depth) + " levels at line " + std::to_string(line) + ", column " +
                       std::to_string(i - line_start + 1);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closing brackets leave the depth at zero; rejecting them is the parser's job.
            --depth;
        }
    }
    return {};
}

ParseResult parse(std::string_view text)
{
    ParseResult result;
    if (std::string problem = depth_problem(text); !problem.empty()) {
        result.error = "JSON " + problem;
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
