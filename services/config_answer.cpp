#include "services/config_answer.h"

#include "engine/json/json.h"

namespace {

using engine::json::Value;

enum class FieldType { Text, Flag };

struct FieldRule {
    const char* name;
    FieldType type;
};

constexpr FieldRule field_rules[] = {
    {"CurrentVersion", FieldType::Text},   {"IsVideoAdsEnabled", FieldType::Flag}, {"IsDisplayAdsEnabled", FieldType::Flag},
    {"Notice", FieldType::Text},           {"DisplayAdsTesting", FieldType::Flag}, {"VideoAdsTesting", FieldType::Flag},
};

// Empty when every known field of `record` has its type (or is null).
std::string type_problem(const Value& record)
{
    for (const FieldRule& rule : field_rules) {
        auto it = record.find(rule.name);
        if (it == record.end() || it->is_null())
            continue;
        const bool fits = rule.type == FieldType::Text ? it->is_string() : it->is_boolean();
        if (!fits)
            return std::string("\"") + rule.name + "\" is " + it->type_name() + ", expected "
                + (rule.type == FieldType::Text ? "text" : "true or false");
    }
    return {};
}

ConfigAnswer refuse(std::string why)
{
    ConfigAnswer answer;
    answer.error = std::move(why);
    return answer;
}

} // namespace

ConfigAnswer parse_config_answer(std::string_view body)
{
    try {
        engine::json::ParseResult doc = engine::json::parse(body);
        if (!doc)
            return refuse("the answer is not JSON: " + doc.error);
        const Value* list = engine::json::first_member(*doc.value);
        if (!list || !(list->is_array() || list->is_object()) || list->empty())
            return refuse("the answer holds no list of records");

        ConfigAnswer answer;
        int number = 0;
        for (const Value* item : engine::json::members(*list)) {
            ++number;
            if (!item->is_object())
                return refuse("record " + std::to_string(number) + " is " + item->type_name() + ", not an object; nothing is applied");
            if (std::string problem = type_problem(*item); !problem.empty())
                return refuse("record " + std::to_string(number) + ": " + problem + "; nothing is applied");
            // The schema's reader passes over null fields, so they stay empty or false.
            answer.records.push_back(GameConfig::schema().from_value(*item));
        }
        return answer;
    } catch (const std::exception& e) {
        // The reader does not throw on any input it accepted; this only guards a
        // library surprise (an allocation failure, say) from reaching the game.
        return refuse(std::string("the answer could not be read: ") + e.what());
    }
}
