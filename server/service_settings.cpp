/*
 * Turns an operator's JSON file into the settings the service runs with, and builds from them the
 * answer the game fetches. The starting values come from the game's build. Loading works on a copy
 * of the current settings, checks size, syntax, field names, types and then the merged result, and
 * hands the copy over once all of that has passed. The inner readers give just the reason for a
 * refusal, and the loader puts the file's name in front.
 */
#include "server/service_settings.h"

#include "engine/json/json.h"
#include "engine/platform/build_settings.h"

#include <fstream>
#include <sstream>

namespace server {

namespace {

// An operator's file is small; anything bigger is not one.
constexpr std::uintmax_t max_file_bytes = 1 << 20;

// Pairs a JSON key with the member it fills, so read_record needs one loop for its bools. A new
// bool also needs a line in config_answer, which spells out its fields separately.
struct BoolField {
    const char* name;
    bool ConfigRecord::*member;
};
struct TextField {
    const char* name;
    std::string ConfigRecord::*member;
};
constexpr BoolField bool_fields[] = {{"IsVideoAdsEnabled", &ConfigRecord::IsVideoAdsEnabled},
                                     {"IsDisplayAdsEnabled", &ConfigRecord::IsDisplayAdsEnabled},
                                     {"DisplayAdsTesting", &ConfigRecord::DisplayAdsTesting},
                                     {"VideoAdsTesting", &ConfigRecord::VideoAdsTesting}};
constexpr TextField text_fields[] = {{"CurrentVersion", &ConfigRecord::CurrentVersion}, {"Notice", &ConfigRecord::Notice}};

// Reads one record; false with `error` naming the field.
bool read_record(const engine::json::Value& value, const std::string& where, ConfigRecord& out, std::string& error)
{
    if (!value.is_object()) {
        error = where + " must be an object";
        return false;
    }
    // Walks the keys present rather than the tables, which is how a misspelt one is caught:
    // "Notise" matches no row, `known` stays false and the record is refused.
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (const TextField& f : text_fields) {
            if (it.key() != f.name)
                continue;
            known = true;
            if (!it->is_string()) {
                error = where + "." + f.name + " must be a string";
                return false;
            }
            out.*f.member = it->get<std::string>();
        }
        for (const BoolField& f : bool_fields) {
            if (it.key() != f.name)
                continue;
            known = true;
            if (!it->is_boolean()) {
                error = where + "." + f.name + " must be true or false";
                return false;
            }
            out.*f.member = it->get<bool>();
        }
        if (!known) {
            error = where + " has an unknown field '" + it.key() + "'";
            return false;
        }
    }
    return true;
}

// Writes into `s` as it goes, so a false return can leave it half changed; the caller passes a
// copy for that reason. `s.records` must hold a record on entry, because the last one is read
// below even when the file has no "records".
bool read_settings(const engine::json::Value& doc, ServiceSettings& s, std::string& error)
{
    if (!doc.is_object()) {
        error = "it must be a JSON object";
        return false;
    }
    bool version_given = false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "user" || key == "password" || key == "released_version") {
            if (!it->is_string()) {
                error = "'" + key + "' must be a string";
                return false;
            }
            std::string& target = key == "user" ? s.user : key == "password" ? s.password : s.released_version;
            target = it->get<std::string>();
            version_given = version_given || key == "released_version";
        } else if (key == "records") {
            if (!it->is_array() || it->empty()) {
                error = "'records' must be a list of at least one record";
                return false;
            }
            // The list replaces the earlier records instead of adding to them, and each record
            // starts from empty texts and false, not from the values of the default welcome
            // record.
            std::vector<ConfigRecord> records;
            for (size_t i = 0; i < it->size(); ++i) {
                ConfigRecord record;
                if (!read_record((*it)[i], "records[" + std::to_string(i) + "]", record, error))
                    return false;
                records.push_back(std::move(record));
            }
            s.records = std::move(records);
        } else {
            error = "unknown field '" + key + "' (known: user, password, released_version, records)";
            return false;
        }
    }
    // Waits for the end of the loop because the keys may come in any order. With a last record of
    // "0.3.0" and no "released_version" the result is "0.3.0"; a given one wins, even an empty
    // one, which is then refused below.
    if (!version_given && !s.records.back().CurrentVersion.empty())
        s.released_version = s.records.back().CurrentVersion;
    if (s.user.empty()) {
        error = "'user' must not be empty";
        return false;
    }
    // Tests the merged value, so a version taken over from a record has to pass too. The message
    // quotes at most max_version_bytes of it.
    if (!usable_version(s.released_version)) {
        error = "the released version '" + s.released_version.substr(0, max_version_bytes) +
                "' cannot be shown on the update page (1 to " + std::to_string(max_version_bytes) +
                " printable characters, none of < > & \" ')";
        return false;
    }
    return true;
}

} // namespace

ServiceSettings ServiceSettings::defaults()
{
    const engine::BuildSettings build = engine::BuildSettings::defaults();
    ServiceSettings s;
    s.user = build.config_user;
    s.password = build.config_password;
    ConfigRecord welcome;
    welcome.CurrentVersion = HUNT_VERSION;
    welcome.Notice = "Welcome, hunter! The season is open: good luck out there.";
    // The game sets its advertising switches from the record it receives; these are
    // the ones the start-up scene gives them, so the game's own stand-in video adverts
    // (and the rewarded video's coins) play as they do offline.
    welcome.IsVideoAdsEnabled = true;
    welcome.VideoAdsTesting = true;
    s.records.push_back(welcome);
    s.released_version = HUNT_VERSION;
    return s;
}

bool usable_version(std::string_view version)
{
    if (version.empty() || version.size() > max_version_bytes)
        return false;
    for (char c : version) {
        const auto u = static_cast<unsigned char>(c);
        // Works on bytes, not characters: "é" in UTF-8 is 0xC3 0xA9, both above 0x7e, so it is
        // refused. A space (0x20) passes.
        if (u < 0x20 || u > 0x7e || c == '<' || c == '>' || c == '&' || c == '"' || c == '\'')
            return false;
    }
    return true;
}

bool load_service_settings(const std::filesystem::path& file, ServiceSettings& out, std::string& error)
{
    const std::string name = "the config file " + file.string();
    std::error_code ec;
    // With the error_code overload a missing file becomes a message instead of an exception, and
    // the size limit applies before any content is read.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = name + " cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > max_file_bytes) {
        error = name + " is larger than 1 MiB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        error = name + " cannot be read";
        return false;
    }
    auto doc = engine::json::parse(text.str());
    if (!doc) {
        error = name + " is not JSON (" + doc.error + ")";
        return false;
    }
    // Keys the file omits keep the caller's values, and `out` changes only after the whole file is
    // accepted.
    ServiceSettings s = out;
    std::string why;
    if (!read_settings(*doc.value, s, why)) {
        error = name + " is refused: " + why;
        return false;
    }
    out = std::move(s);
    return true;
}

std::string config_answer(const ServiceSettings& settings)
{
    engine::json::Value list = engine::json::Value::array();
    // Empty texts and false are written out too, so each record carries the same six fields.
    for (const ConfigRecord& r : settings.records) {
        engine::json::Value record = engine::json::Value::object();
        record["CurrentVersion"] = r.CurrentVersion;
        record["IsVideoAdsEnabled"] = r.IsVideoAdsEnabled;
        record["IsDisplayAdsEnabled"] = r.IsDisplayAdsEnabled;
        record["Notice"] = r.Notice;
        record["DisplayAdsTesting"] = r.DisplayAdsTesting;
        record["VideoAdsTesting"] = r.VideoAdsTesting;
        list.push_back(std::move(record));
    }
    engine::json::Value answer = engine::json::Value::object();
    answer["config"] = std::move(list);
    return engine::json::to_text(answer);
}

} // namespace server
