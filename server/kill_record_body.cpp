#include "server/kill_record_body.h"

#include "engine/json/json.h"

#include <algorithm>
#include <array>

namespace server {

namespace {

bool has_control_character(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

} // namespace

std::optional<KillRecordEntry> parse_kill_record_body(std::string_view body, std::string& error)
{
    auto doc = engine::json::parse(body);
    if (!doc) {
        error = "the body is not JSON (" + doc.error + ")";
        return std::nullopt;
    }
    if (!doc.value->is_object()) {
        error = "the body must be a JSON object with the fields name, level and review";
        return std::nullopt;
    }
    KillRecordEntry entry;
    struct Field {
        const char* name;
        std::string KillRecordEntry::*member;
        std::size_t limit;
    };
    static constexpr std::array<Field, 3> fields{{{"name", &KillRecordEntry::name, max_record_name_bytes},
                                                  {"level", &KillRecordEntry::level, max_record_level_bytes},
                                                  {"review", &KillRecordEntry::review, max_record_review_bytes}}};
    for (const Field& field : fields) {
        auto it = doc.value->find(field.name);
        if (it == doc.value->end()) {
            error = std::string("the field '") + field.name + "' is missing";
            return std::nullopt;
        }
        if (!it->is_string()) {
            error = std::string("the field '") + field.name + "' must be a string";
            return std::nullopt;
        }
        std::string value = it->get<std::string>();
        if (value.size() > field.limit) {
            error = std::string("the field '") + field.name + "' is longer than " + std::to_string(field.limit) + " bytes";
            return std::nullopt;
        }
        if (has_control_character(value)) {
            error = std::string("the field '") + field.name + "' holds a control character";
            return std::nullopt;
        }
        entry.*field.member = std::move(value);
    }
    error.clear();
    return entry;
}

} // namespace server
