#pragma once
// Where the service listens: "ADDR:PORT", as `hunt serve --listen` takes it.
// ADDR is an IPv4 address (127.0.0.1, 0.0.0.0 for every interface), a host name
// (localhost) or an IPv6 address in brackets ([::1]); PORT is 0 to 65535, where 0
// lets the system choose a free port.

#include <optional>
#include <string>
#include <string_view>

namespace server {

struct ListenAddress {
    std::string host; // without brackets
    int port = 0;     // 0: any free port

    // "host:port" again, with brackets around an IPv6 host.
    std::string to_string() const;
    // The address a client would use: "http://host:port/".
    std::string base_url() const;
};

// Null with `error` saying what is wrong and what is expected.
std::optional<ListenAddress> parse_listen_address(std::string_view text, std::string& error);

} // namespace server
