#pragma once
// The kill record upload: a small JSON record about the device and the player's
// lifetime kills, posted to <record_base_url>api/create_kib_record.php. The outcome
// is only logged; nothing in the game depends on it. Both owners of the operation
// (the end-of-mission menu and the level-list entry) start the same routine.

#include "engine/core/routine.h"

#include <string>

// The record, serialised by field name in this order.
struct JsonData {
    std::string name;   // the device's unique identifier
    std::string level;  // the level number as given, unchanged (may be empty)
    std::string review; // device name + model + "Total Killed :" + stored "TotalKilled"
};

namespace KillRecord {

// The record for `LevelNo` from the device facts and the preference store.
JsonData make_record(const std::string& LevelNo);
// Compact JSON: {"name":...,"level":...,"review":...}.
std::string to_json(const JsonData& record);
// The endpoint's address from the build settings.
std::string endpoint();
// Builds, logs and posts the record, then logs the outcome. Start it on the
// component that owns it.
engine::Routine Upload(std::string LevelNo);

} // namespace KillRecord
