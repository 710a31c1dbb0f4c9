// The configuration service's answer, from any bytes: reading it never throws or
// crashes, gives records or says why none are taken (never both), and the records
// it gives are what the game caches: each survives being written and read back.

#include "fuzz/fuzz_target.h"
#include "services/config_answer.h"

#include "engine/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConfigAnswer answer = parse_config_answer(fuzz::text(data, size));
    FUZZ_REQUIRE(answer.records.empty() != answer.error.empty(), "an answer has records or a reason, never both");
    for (const GameConfig& record : answer.records) {
        const std::string text = GameConfig::schema().to_text(record);
        auto again = GameConfig::schema().from_text(text);
        FUZZ_REQUIRE(again.has_value(), "a record written as JSON reads back");
        FUZZ_REQUIRE(GameConfig::schema().to_text(*again) == text, "a record reads back as it was written");
    }
    return 0;
}
