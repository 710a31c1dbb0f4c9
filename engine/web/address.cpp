#include "engine/web/address.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {

bool iequals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool starts_with_nocase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

bool is_secret_key(std::string_view key)
{
    static constexpr std::array<std::string_view, 4> keys{"pword", "password", "pass", "pwd"};
    return std::any_of(keys.begin(), keys.end(), [&](std::string_view k) { return iequals(k, key); });
}

} // namespace

bool is_web_address(std::string_view address)
{
    if (!starts_with_nocase(address, "http://") && !starts_with_nocase(address, "https://"))
        return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

std::string redact_address(std::string_view address)
{
    std::string out(address);

    // "scheme://user:password@host/..."
    size_t authority = out.find("://");
    if (authority != std::string::npos) {
        authority += 3;
        size_t end = out.find_first_of("/?#", authority);
        if (end == std::string::npos)
            end = out.size();
        size_t at = out.rfind('@', end);
        if (at != std::string::npos && at >= authority) {
            size_t colon = out.find(':', authority);
            if (colon != std::string::npos && colon < at)
                out.replace(colon + 1, at - colon - 1, "***");
        }
    }

    size_t query = out.find('?');
    if (query == std::string::npos)
        return out;
    size_t fragment = out.find('#', query);
    size_t pos = query + 1;
    while (pos < out.size() && (fragment == std::string::npos || pos < fragment)) {
        size_t end = out.find('&', pos);
        size_t limit = std::min(end == std::string::npos ? out.size() : end, fragment == std::string::npos ? out.size() : fragment);
        size_t eq = out.find('=', pos);
        if (eq != std::string::npos && eq < limit && is_secret_key(std::string_view(out).substr(pos, eq - pos))) {
            out.replace(eq + 1, limit - eq - 1, "***");
            size_t shift = limit - eq - 1;
            limit = eq + 4;
            if (fragment != std::string::npos)
                fragment = fragment - shift + 3;
        }
        if (limit >= out.size() || out[limit] != '&')
            break;
        pos = limit + 1;
    }
    return out;
}

std::string url_encode(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

} // namespace engine
