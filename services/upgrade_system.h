#pragma once
// The update notice's data: what is known about the latest release. Only `Url` is
// read (the update button opens it).

#include <string>

namespace UpgradeSystem {

struct GameData {
    std::string Description;
    std::string Version;
    std::string Url; // opened by the update button
};

} // namespace UpgradeSystem
