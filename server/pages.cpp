#include "server/pages.h"

#include "engine/json/json.h"

namespace server {

namespace {

std::string page(std::string_view title, std::string_view body)
{
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    out += html_escape(title);
    out += "</title>\n<style>body{font-family:sans-serif;max-width:46em;margin:2em auto;padding:0 1em;line-height:1.5}"
           "table{border-collapse:collapse}th,td{border:1px solid #bbb;padding:.2em .6em;text-align:left}</style>\n"
           "</head>\n<body>\n";
    out += body;
    out += "</body>\n</html>\n";
    return out;
}

// The privacy policy's shared part: what leaves the device, and what does not.
constexpr std::string_view privacy_text =
    "<p>The game keeps its progress (coins, unlocked levels, weapons, settings and the last configuration it "
    "received) in a file on your device. Of these only your lifetime number of animals killed is sent, in the "
    "kill record below.</p>\n"
    "<h2>What the game sends</h2>\n"
    "<ul>\n"
    "<li><b>Configuration request.</b> At start-up the game asks this service for its configuration (the latest "
    "released version, a notice for the start screen, advertising switches). The request carries the game's "
    "service login and nothing about you or your device.</li>\n"
    "<li><b>Update check.</b> The game reads the released version from this service's update page. The request "
    "carries nothing about you.</li>\n"
    "<li><b>Kill record.</b> When a mission ends the game sends one record: your device's identifier (a random "
    "number the game made on its first start), your device's name and model, your lifetime number of animals "
    "killed and the level played.</li>\n"
    "</ul>\n"
    "<h2>What the service keeps</h2>\n"
    "<p>Each kill record as it arrived, with the time it arrived. The service keeps nothing else: no "
    "configuration request or page visit is stored. Kill records are listed on the service's records page.</p>\n"
    "<p>Deleting the game's data folder gives the device a new identifier on the next start.</p>\n";

} // namespace

std::string html_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string update_page(std::string_view version)
{
    // The label, four tags, the version, then a tag: the game's read lands on the
    // version. The paragraph after the table gives the 99 characters it reads.
    std::string body = "<h1>Updates</h1>\n<table>\n<tr><th>Current Version</th></tr><tr><td>";
    body += version;
    body += "</td></tr>\n</table>\n<p>When the game you play is older than this version, the game offers to "
            "open the store page, where the new version is.</p>\n<p><a href=\"store.html\">Store page</a></p>\n";
    return page("Updates", body);
}

std::string store_page(std::string_view version)
{
    std::string body = "<h1>The hunting game</h1>\n<p>A first-person animal-hunting game: two maps, story levels, "
                       "contract kills, free hunting and a vehicle course.</p>\n<p>Released version: ";
    body += html_escape(version);
    body += "</p>\n<p>This service is run by whoever runs it for you; the game itself is built from its source "
            "with <code>make play</code>.</p>\n<p><a href=\"privacy.html\">Privacy policy</a></p>\n";
    return page("Store", body);
}

std::string privacy_page()
{
    return page("Privacy policy", "<h1>Privacy policy</h1>\n" + std::string(privacy_text));
}

std::string privacy_vehicle_page()
{
    return page("Privacy policy: vehicle levels",
                "<h1>Privacy policy: vehicle levels</h1>\n<p>The vehicle levels send and keep exactly what the rest "
                "of the game does.</p>\n" + std::string(privacy_text));
}

std::string records_page(const std::vector<StoredKillRecord>& records)
{
    std::string body = "<h1>Kill records</h1>\n";
    if (records.empty()) {
        body += "<p>No kill records yet.</p>\n";
        return page("Kill records", body);
    }
    body += "<p>Newest first; " + std::to_string(records.size()) + " shown.</p>\n<table>\n"
            "<tr><th>#</th><th>Arrived (UTC)</th><th>Device</th><th>Level</th><th>Review</th></tr>\n";
    for (const StoredKillRecord& r : records) {
        body += "<tr><td>" + std::to_string(r.id) + "</td><td>" + html_escape(r.received_at) + "</td><td>" +
                html_escape(r.record.name) + "</td><td>" + html_escape(r.record.level) + "</td><td>" +
                html_escape(r.record.review) + "</td></tr>\n";
    }
    body += "</table>\n";
    return page("Kill records", body);
}

std::string records_json(const std::vector<StoredKillRecord>& records)
{
    engine::json::Value list = engine::json::Value::array();
    for (const StoredKillRecord& r : records) {
        engine::json::Value item = engine::json::Value::object();
        item["id"] = r.id;
        item["received_at"] = r.received_at;
        item["name"] = r.record.name;
        item["level"] = r.record.level;
        item["review"] = r.record.review;
        list.push_back(std::move(item));
    }
    engine::json::Value doc = engine::json::Value::object();
    doc["records"] = std::move(list);
    return engine::json::to_text(doc);
}

} // namespace server
