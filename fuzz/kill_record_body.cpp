// The kill-record endpoint's body, from any bytes: parsing never throws or crashes,
// gives a record or says why not (never both), a record it gives keeps the field
// limits, and the server takes back whatever the game itself would send for that
// record.

#include "fuzz/fuzz_target.h"
#include "server/kill_record_body.h"
#include "services/kill_record.h"

#include <algorithm>

namespace {

bool has_control_character(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    std::optional<server::KillRecordEntry> entry = server::parse_kill_record_body(fuzz::text(data, size), error);
    FUZZ_REQUIRE(entry.has_value() == error.empty(), "a body gives a record or a reason, never both");
    if (!entry)
        return 0;
    FUZZ_REQUIRE(entry->name.size() <= server::max_record_name_bytes, "the name is within its limit");
    FUZZ_REQUIRE(entry->level.size() <= server::max_record_level_bytes, "the level is within its limit");
    FUZZ_REQUIRE(entry->review.size() <= server::max_record_review_bytes, "the review is within its limit");
    FUZZ_REQUIRE(!has_control_character(entry->name) && !has_control_character(entry->level)
                     && !has_control_character(entry->review),
                 "no field holds a control character");

    const std::string sent = KillRecord::to_json(JsonData{entry->name, entry->level, entry->review});
    std::string again_error;
    auto again = server::parse_kill_record_body(sent, again_error);
    FUZZ_REQUIRE(again.has_value(), "the server takes the body the game sends for an accepted record");
    FUZZ_REQUIRE(again->name == entry->name && again->level == entry->level && again->review == entry->review,
                 "the game's body for a record reads back as that record");
    return 0;
}
