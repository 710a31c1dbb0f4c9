#include "services/kill_record.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/json/json.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/web/address.h"
#include "engine/web/web_client.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

ENGINE_REGISTER(JsonData, "JsonData")
{
    r.field("name", &JsonData::name);
    r.field("level", &JsonData::level);
    r.field("review", &JsonData::review);
}

namespace KillRecord {

JsonData make_record(const std::string& LevelNo)
{
    JsonData record;
    record.name = engine::Device::unique_id();
    record.level = LevelNo;
    record.review = engine::Device::name() + engine::Device::model() + "Total Killed :"
        + std::to_string(engine::Prefs::get_int(PrefKeys::TotalKilled));
    return record;
}

std::string to_json(const JsonData& record)
{
    static const auto schema = engine::json::RecordSchema<JsonData>()
                                   .field("name", &JsonData::name)
                                   .field("level", &JsonData::level)
                                   .field("review", &JsonData::review);
    return schema.to_text(record);
}

std::string endpoint() { return engine::build_settings().record_base_url + "api/create_kib_record.php"; }

namespace {

// The routine is a lambda's body rather than Upload's own: clang 14 cannot compile a
// coroutine that is a free (or static member) function with both the
// undefined-behaviour sanitizer's function-type check and the fuzzer's coverage
// hooks ("Cannot represent a difference across sections"); a lambda's call operator
// carries no such check. The lambda captures nothing and lives as long as the
// program, so a routine never outlives what it refers to.
const auto upload = [](std::string LevelNo) -> engine::Routine {
    std::string body = to_json(make_record(LevelNo));
    engine::Log::info(body);
    const std::string address = endpoint();
    engine::WebOperation request = engine::Web::post(address, std::move(body), "application/json");
    co_await request;
    const engine::WebResponse& response = request.response();
    if (!response.succeeded()) {
        // One line: which service and where, then the upload's own "Erro: " words.
        GameLog::warning("kill record", "the upload failed (" + engine::redact_address(address) + "): Erro: " + response.error);
        co_return;
    }
    engine::Log::info("All OK");
    engine::Log::info("Status Code: " + std::to_string(response.status));
    engine::Log::info(response.body);
};

} // namespace

engine::Routine Upload(std::string LevelNo) { return upload(std::move(LevelNo)); }

} // namespace KillRecord
