#include "services/game_config.h"

#include "state/pref_keys.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/prefs/pref_store.h"

#include <algorithm>
#include <cctype>

ENGINE_REGISTER(GameConfig, "GameConfig")
{
    r.field("CurrentVersion", &GameConfig::CurrentVersion);
    r.field("IsUnityAdsEnabled", &GameConfig::IsUnityAdsEnabled);
    r.field("IsAdMobAdsEnabled", &GameConfig::IsAdMobAdsEnabled);
    r.field("Notice", &GameConfig::Notice);
    r.field("AdmobTesting", &GameConfig::AdmobTesting);
    r.field("UnityTesting", &GameConfig::UnityTesting);
}

const engine::json::RecordSchema<GameConfig>& GameConfig::schema()
{
    static const auto schema = engine::json::RecordSchema<GameConfig>()
                                   .field("CurrentVersion", &GameConfig::CurrentVersion)
                                   .field("IsUnityAdsEnabled", &GameConfig::IsUnityAdsEnabled)
                                   .field("IsAdMobAdsEnabled", &GameConfig::IsAdMobAdsEnabled)
                                   .field("Notice", &GameConfig::Notice)
                                   .field("AdmobTesting", &GameConfig::AdmobTesting)
                                   .field("UnityTesting", &GameConfig::UnityTesting);
    return schema;
}

std::optional<bool> parse_config_flag(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

namespace {

void restore_flag(const char* key, bool& flag)
{
    std::string text = engine::Prefs::get_string(key);
    if (text.empty())
        return;
    if (auto value = parse_config_flag(text))
        flag = *value;
    else
        engine::Log::warning(std::string("configuration: stored \"") + key + "\" is not True or False: \"" + text + "\"; the flag keeps its value");
}

const char* flag_text(bool flag) { return flag ? "True" : "False"; }

} // namespace

void GameConfig::restore()
{
    CurrentVersion = engine::Prefs::get_string(PrefKeys::CurrentVersion);
    restore_flag(PrefKeys::IsUnityAdsEnabled, IsUnityAdsEnabled);
    restore_flag(PrefKeys::IsAdMobAdsEnabled, IsAdMobAdsEnabled);
    restore_flag(PrefKeys::UnityTesting, UnityTesting);
    restore_flag(PrefKeys::AdmobTesting, AdmobTesting);
    Notice = engine::Prefs::get_string(PrefKeys::Notice);
}

void GameConfig::store() const
{
    engine::Prefs::set_string(PrefKeys::CurrentVersion, CurrentVersion);
    engine::Prefs::set_string(PrefKeys::Notice, Notice);
    engine::Prefs::set_string(PrefKeys::IsAdMobAdsEnabled, flag_text(IsAdMobAdsEnabled));
    engine::Prefs::set_string(PrefKeys::IsUnityAdsEnabled, flag_text(IsUnityAdsEnabled));
    engine::Prefs::set_string(PrefKeys::AdmobTesting, flag_text(AdmobTesting));
    engine::Prefs::set_string(PrefKeys::UnityTesting, flag_text(UnityTesting));
}
