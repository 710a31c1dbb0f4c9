#pragma once
// The game's JSON reader and writer, on nlohmann::json with objects kept in document
// order (the remote configuration takes "the first member" of an object).
//
//     auto doc = engine::json::parse(body);          // never throws
//     if (!doc) { Log::info(doc.error); return; }
//     const Value* list = engine::json::first_member(*doc.value);
//     for (const Value* item : engine::json::members(*list)) {
//         std::string text = engine::json::to_text(*item);
//         auto record = schema.from_text(text);       // fields by name
//     }
//
// Records are mapped by a `RecordSchema` listing their fields in declaration order:
//
//     const auto schema = engine::json::RecordSchema<GameConfig>()
//         .field("CurrentVersion", &GameConfig::CurrentVersion)
//         .field("IsVideoAdsEnabled", &GameConfig::IsVideoAdsEnabled);
//
// Reading a record: fields are found by name, in any order; other fields are
// ignored; a missing field, or one whose JSON value has another type (a string where
// a bool is expected, null, ...), leaves the record's member as a default-constructed
// record has it (empty text, false, 0). Writing: a compact object, fields in the
// schema's order, strings escaped as JSON requires (quotes, backslashes, control
// characters); bytes that are not UTF-8 are written as U+FFFD rather than failing.

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

using Value = nlohmann::ordered_json;

struct ParseResult {
    std::optional<Value> value;
    // Why the text is not JSON; empty on success.
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

// Parses a whole text; trailing garbage is an error, and so is nesting deeper than
// 256 levels, so any text (a web answer, say) is safe to pass.
ParseResult parse(std::string_view text);

// The first member of an object (its first field's value, whatever the name) or
// of an array (its first element); null for other values and empty containers.
const Value* first_member(const Value& value);

// The elements of an array, or the field values of an object, in document order;
// empty for any other value.
std::vector<const Value*> members(const Value& value);

// Compact JSON text of a value (no whitespace between tokens).
std::string to_text(const Value& value);

template <class T>
class RecordSchema {
public:
    template <class M>
    RecordSchema& field(std::string name, M T::*member)
    {
        Field f;
        f.name = std::move(name);
        f.read = [member](T& record, const Value& v) {
            if constexpr (std::is_same_v<M, bool>) {
                if (v.is_boolean())
                    record.*member = v.get<bool>();
            } else if constexpr (std::is_same_v<M, std::string>) {
                if (v.is_string())
                    record.*member = v.get<std::string>();
            } else if constexpr (std::is_integral_v<M>) {
                if (v.is_number_integer())
                    record.*member = v.get<M>();
            } else if constexpr (std::is_floating_point_v<M>) {
                if (v.is_number())
                    record.*member = v.get<M>();
            } else {
                static_assert(sizeof(M) == 0, "RecordSchema fields are text, bool, integer or floating point");
            }
        };
        f.write = [member](const T& record) { return Value(record.*member); };
        m_fields.push_back(std::move(f));
        return *this;
    }

    // A record from a JSON object; a value that is not an object gives a default
    // record.
    T from_value(const Value& value) const
    {
        T record{};
        if (!value.is_object())
            return record;
        for (const Field& f : m_fields) {
            auto it = value.find(f.name);
            if (it != value.end())
                f.read(record, *it);
        }
        return record;
    }

    // Null when `text` is not JSON or not an object (`error` says why when given).
    std::optional<T> from_text(std::string_view text, std::string* error = nullptr) const
    {
        ParseResult parsed = parse(text);
        if (!parsed) {
            if (error)
                *error = parsed.error;
            return std::nullopt;
        }
        if (!parsed.value->is_object()) {
            if (error)
                *error = "expected a JSON object";
            return std::nullopt;
        }
        return from_value(*parsed.value);
    }

    Value to_value(const T& record) const
    {
        Value out = Value::object();
        for (const Field& f : m_fields)
            out[f.name] = f.write(record);
        return out;
    }

    std::string to_text(const T& record) const { return json::to_text(to_value(record)); }

private:
    struct Field {
        std::string name;
        std::function<void(T&, const Value&)> read;
        std::function<Value(const T&)> write;
    };
    std::vector<Field> m_fields;
};

} // namespace engine::json
