#pragma once
// Reading the configuration service's answer into records, with no side effects: it
// touches neither the preference store nor the world, so anything may be fed to it.
//
// The answer is a JSON text. Its first member (an object's first field value, the
// field's name unread; an array's first element) is the list of records: a non-empty
// array, or an object whose field values are the records in document order. Each
// record is an object carrying any of the fields of `GameConfig`; a field that is
// missing or null gives the empty text or false, and fields of other names are
// ignored.
//
// The answer is taken whole or not at all: when any entry of the list is not an
// object, or any known field holds a value of the wrong type (a number for
// "Notice", the text "true" for a flag), no record is returned, so a half-applied
// answer cannot happen and a broken record cannot wipe the cached one.

#include "services/game_config.h"

#include <string>
#include <string_view>
#include <vector>

struct ConfigAnswer {
    // The records in the order they arrived; empty exactly when `error` is set.
    std::vector<GameConfig> records;
    // Why nothing is to be applied, one sentence; empty when `records` holds any.
    std::string error;

    explicit operator bool() const { return error.empty(); }
};

// Never throws, and is bounded in time and stack by the JSON reader's depth cap.
ConfigAnswer parse_config_answer(std::string_view body);
