#pragma once
// Every preference key the game uses, in one place. No other file spells a key.
// Keys are case-sensitive ("score" and "Score" are different keys). Indexed keys are
// a prefix followed by the decimal index with no separator ("unlockcar3"); an item
// is owned when its key holds its own index, so item 0 of each family is owned from
// the start (an absent key reads 0).

#include <string>

namespace PrefKeys {

// Currencies.
inline constexpr const char* score = "score";       // int: earned and spent
inline constexpr const char* Earnings = "Earnings"; // int: the second balance, held by Coins
inline constexpr const char* Score = "Score";       // int: last amount over "Earnings" (earnings check)

// Progress.
inline constexpr const char* LastLevel = "LastLevel";         // int: level check
inline constexpr const char* UnlockLeveld = "UnlockLeveld";   // int: unlock progress, first level list
inline constexpr const char* UnlockLeveli = "UnlockLeveli";   // int: unlock progress, second level list
inline constexpr const char* unlocklevels1 = "unlocklevels1"; // int: mode unlock progress
inline constexpr const char* TotalKilled = "TotalKilled";     // int: lifetime kills

// Shops.
inline std::string unlockcar(int index) { return "unlockcar" + std::to_string(index); } // vehicle shop item owned
inline std::string Sniper(int index) { return "Sniper" + std::to_string(index); }       // sniper list weapon owned
inline std::string Ar(int index) { return "Ar" + std::to_string(index); }               // rifle list weapon owned
inline constexpr const char* Gun = "Gun";                         // int: selected weapon
inline constexpr const char* AnimalSelection = "AnimalSelection"; // int: selection screen index
inline constexpr const char* Mode = "Mode";                       // int: vehicle-template sub-mode

// Settings and consent.
inline constexpr const char* music = "music";                 // int 0/1; readers check it exists
inline constexpr const char* Sound = "Sound";                 // int; readers check it exists
inline constexpr const char* SlowMo = "Slow-Mo";              // int 0/1; the settings' second toggle
inline constexpr const char* KillCam = "KillCam";             // int 0/1: kill cam replays; absent reads as on
inline constexpr const char* sensitivity = "sensitivity";     // float: look sensitivity
inline constexpr const char* privacy = "privacy";             // int: menus' privacy notice accepted
inline constexpr const char* privacypolicy = "privacypolicy"; // int: vehicle template's notice accepted
inline constexpr const char* FX = "FX";                       // int: 1 enables the countdown warning
inline constexpr const char* GameType = "Game Type";          // int: character group of the kit

// Night-vision level flags (1 = set).
inline constexpr const char* Wolflevel3 = "Wolflevel3";
inline constexpr const char* Wolflevel4 = "Wolflevel4";
inline constexpr const char* Wolflevel5 = "Wolflevel5";
inline constexpr const char* Wolflevel6 = "Wolflevel6";
inline constexpr const char* Wolflevel7 = "Wolflevel7";
inline constexpr const char* Wolflevel8 = "Wolflevel8";
inline constexpr const char* Boarlevel3 = "Boarlevel3";
inline constexpr const char* Boarlevel5 = "Boarlevel5";
inline constexpr const char* Boarlevel6 = "Boarlevel6";
inline constexpr const char* Boarlevel7 = "Boarlevel7";
inline constexpr const char* Staglevel1 = "Staglevel1";
inline constexpr const char* Staglevel6 = "Staglevel6";

// The cached remote configuration (strings; flags stored as "True" / "False").
inline constexpr const char* CurrentVersion = "CurrentVersion";
inline constexpr const char* Notice = "Notice";
inline constexpr const char* IsDisplayAdsEnabled = "IsDisplayAdsEnabled";
inline constexpr const char* IsVideoAdsEnabled = "IsVideoAdsEnabled";
inline constexpr const char* DisplayAdsTesting = "DisplayAdsTesting";
inline constexpr const char* VideoAdsTesting = "VideoAdsTesting";

} // namespace PrefKeys
