#pragma once
// Small helpers for web addresses: which schemes the game may use, and how an
// address is written to the log without its secrets.

#include <string>
#include <string_view>

namespace engine {

// True for an address that starts with "http://" or "https://" (any letter case)
// and holds no control characters or spaces.
bool is_web_address(std::string_view address);

// The address as it may be logged: the password of a "user:password@" part and the
// values of the keys that carry passwords ("pword", "password", "passwd", "pass",
// "pwd") are replaced by "***". Keys are found in the query and in the fragment
// alike (a base address ending in "?...#" pushes the real query into the
// fragment), in any letter case, percent-encoded or not ("%70word", "pword%3D..."),
// each time they occur.
std::string redact_address(std::string_view address);

// Percent-encodes everything except unreserved characters (RFC 3986), for values
// placed into a query.
std::string url_encode(std::string_view text);

} // namespace engine
