#pragma once
// The body of a kill-record post: the compact JSON object the game sends,
// {"name":...,"level":...,"review":...}. Parsing is pure (no store, no log), so
// anything a client sends can be handed to it.
//
// Rules: the body is one JSON object; "name", "level" and "review" are each
// present and a string (empty is fine); other fields are ignored; no field is
// longer than its limit below, and none holds a control character (the game never
// sends one, and the records page shows them as text).

#include "server/kill_record_store.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Longest accepted values, in bytes of UTF-8.
constexpr std::size_t max_record_name_bytes = 256;   // a device identifier
constexpr std::size_t max_record_level_bytes = 64;   // a level number as text
constexpr std::size_t max_record_review_bytes = 1024; // device name, model and a kill count

// The record, or null with `error` saying in one sentence what is wrong with the body.
std::optional<KillRecordEntry> parse_kill_record_body(std::string_view body, std::string& error);

} // namespace server
