#pragma once
// The pages the service serves: the update page (read by the game's update check),
// the store page, the two privacy policies and the records listings. Each is built
// whole as text; everything that comes from outside (records, versions) is escaped
// for where it goes.

#include "server/kill_record_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace server {

// Text made safe inside HTML elements and quoted attributes.
std::string html_escape(std::string_view text);

// The update page. The game finds the label "Current Version" and reads the text
// after the fourth '>' that follows it, up to the next '<': `version` is placed
// there, and the page is long enough after the label for the game's read.
// `version` must pass `usable_version` (service_settings.h).
std::string update_page(std::string_view version);
std::string store_page(std::string_view version);
// What the game stores and sends, for the menus' and the vehicle levels' links.
std::string privacy_page();
std::string privacy_vehicle_page();

// The records, newest first as given: an HTML table, and JSON
// {"records":[{"id":..,"received_at":..,"name":..,"level":..,"review":..}]}.
std::string records_page(const std::vector<StoredKillRecord>& records);
std::string records_json(const std::vector<StoredKillRecord>& records);

} // namespace server
