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
//
// Depth: no document nested deeper than `max_depth` is ever built, so walking,
// copying, comparing and writing a parsed value (which nlohmann does by recursion)
// stays a few hundred frames deep whatever the text. Freeing a value does not
// recurse. Values quoted in messages go through `quote`, which never writes more
// than a short prefix and does not recurse at all.

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

using Value = nlohmann::ordered_json;

// Deepest nesting of arrays and objects that `parse` (and the content loader)
// accepts. Real documents stay below 20 levels; a hostile text of a million '['
// would otherwise exhaust the stack when the value is copied or written.
inline constexpr int max_depth = 256;

// Characters of a value that `quote` keeps before cutting it off with "...".
inline constexpr size_t quote_limit = 80;

struct ParseResult {
    std::optional<Value> value;
    // Why the text is not JSON; empty on success.
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

// Parses a whole text; trailing garbage is an error, and so is nesting deeper than
// 256 levels, so any text (a web answer, say) is safe to pass.
ParseResult parse(std::string_view text);

// Why `text` cannot be parsed within `max_depth` ("nested deeper than 256 levels at
// line 3, column 9"), or empty when its nesting is fine. Counts brackets outside
// strings in one pass without recursion; for readers that parse with nlohmann
// themselves.
std::string depth_problem(std::string_view text);

// The first member of an object (its first field's value, whatever the name) or
// of an array (its first element); null for other values and empty containers.
const Value* first_member(const Value& value);

// The elements of an array, or the field values of an object, in document order;
// empty for any other value.
std::vector<const Value*> members(const Value& value);

// Compact JSON text of a value (no whitespace between tokens).
std::string to_text(const Value& value);

// Compact JSON text of a value for a message: at most `limit` characters, cut with
// "..." when longer, whole characters only. Iterative, so it is safe on any value;
// a huge array costs only the prefix written. For ordered and plain nlohmann values.
template <class J>
std::string quote(const J& value, size_t limit = quote_limit)
{
    std::string out;
    auto text = [](const J& v) { return v.dump(-1, ' ', false, J::error_handler_t::replace); };
    auto scalar = [&](const J& v) {
        if (v.is_string() && v.template get_ref<const std::string&>().size() > limit)
            out += text(J(v.template get_ref<const std::string&>().substr(0, limit + 4)));
        else
            out += text(v);
    };
    struct Frame {
        const J* container;
        typename J::const_iterator next;
        bool first;
    };
    std::vector<Frame> stack;
    auto open = [&](const J& v) {
        if (v.is_array() || v.is_object()) {
            out += v.is_array() ? '[' : '{';
            stack.push_back({&v, v.cbegin(), true});
        } else {
            scalar(v);
        }
    };
    open(value);
    while (!stack.empty() && out.size() <= limit) {
        Frame& top = stack.back();
        if (top.next == top.container->cend()) {
            out += top.container->is_array() ? ']' : '}';
            stack.pop_back();
            continue;
        }
        if (!top.first)
            out += ',';
        top.first = false;
        if (top.container->is_object())
            out += text(J(top.next.key())) + ':';
        const J& item = *top.next;
        ++top.next;
        open(item); // may grow the stack: `top` is not used after this
    }
    if (out.size() > limit) {
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        out.resize(cut);
        out += "...";
    }
    return out;
}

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
