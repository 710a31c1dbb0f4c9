#pragma once
// Small helpers for web addresses: which schemes the game may use, and how an
// address is written to the log without its secrets.

#include <string>
#include <string_view>

namespace engine {

// True for an address that starts with "http://" or "https://" (any letter case)
// and holds no control characters or spaces.
bool is_web_address(std::string_view address);

// The address as it may be logged: the values of the query keys that carry
// passwords ("pword", "password", "pass", "pwd", any letter case) and the password
// of a "user:password@" part are replaced by "***".
std::string redact_address(std::string_view address);

// Percent-encodes everything except unreserved characters (RFC 3986), for values
// placed into a query.
std::string url_encode(std::string_view text);

} // namespace engine
