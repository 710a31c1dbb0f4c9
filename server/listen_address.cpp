#include "server/listen_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace server {

namespace {

bool host_characters(std::string_view host, bool ipv6)
{
    return std::all_of(host.begin(), host.end(), [ipv6](char c) {
        const auto u = static_cast<unsigned char>(c);
        return ipv6 ? (std::isxdigit(u) || c == ':' || c == '.') : (std::isalnum(u) || c == '.' || c == '-');
    });
}

} // namespace

std::string ListenAddress::to_string() const
{
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string ListenAddress::base_url() const { return "http://" + to_string() + "/"; }

std::optional<ListenAddress> parse_listen_address(std::string_view text, std::string& error)
{
    const std::string shown(text.substr(0, 80));
    const auto refuse = [&](const std::string& why) {
        error = "'" + shown + "' is not an address to listen on (" + why + "; expected ADDR:PORT, e.g. 127.0.0.1:8080)";
        return std::nullopt;
    };
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return refuse("no port");
    std::string_view host = text.substr(0, colon);
    const std::string_view port_text = text.substr(colon + 1);
    bool ipv6 = false;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        ipv6 = true;
    } else if (host.find(':') != std::string_view::npos) {
        return refuse("an IPv6 address goes in brackets");
    }
    if (host.empty())
        return refuse("no address before the port");
    if (host.size() > 253 || !host_characters(host, ipv6))
        return refuse("the address holds characters no host name or IP address has");
    int port = -1;
    const char* end = port_text.data() + port_text.size();
    const auto [stop, ec] = std::from_chars(port_text.data(), end, port);
    if (port_text.empty() || ec != std::errc() || stop != end || port < 0 || port > 65535)
        return refuse("the port must be a number from 0 to 65535");
    return ListenAddress{std::string(host), port};
}

} // namespace server
