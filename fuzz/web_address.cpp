// Web addresses as the game builds and logs them, from any bytes. The input is a
// base address, a user name and a password (split at the first two zero bytes);
// the password is placed where the game places it (the configuration request's
// query, or the "user:password@" part of an address) and the address is redacted
// for the log. The redacted address must not hold the password, unless the rest of
// the address already holds the same text; a web address stays one when redacted.

#include "engine/web/address.h"
#include "fuzz/fuzz_target.h"

#include <string>

namespace {

std::string_view next_piece(std::string_view& input)
{
    size_t zero = input.find('\0');
    std::string_view piece = input.substr(0, zero);
    input = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);
    return piece;
}

void require_hidden(const std::string& address, const std::string& without_password, const std::string& password)
{
    const std::string shown = engine::redact_address(address);
    // Text the address holds anyway (in the base or next to it) cannot be told apart
    // from the password; only the password's own place must be hidden.
    if (password.size() >= 3 && without_password.find(password) == std::string::npos)
        FUZZ_REQUIRE(shown.find(password) == std::string::npos, "the logged address holds the password");
    if (engine::is_web_address(address))
        FUZZ_REQUIRE(engine::is_web_address(shown), "a redacted web address is still a web address");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input = fuzz::text(data, size);
    const std::string base(next_piece(input));
    const std::string user = engine::url_encode(next_piece(input));
    const std::string password = engine::url_encode(next_piece(input));

    engine::is_web_address(base);
    engine::redact_address(base);

    // The configuration request: <base>Read_Config.php?uname=<user>&pword=<password>.
    const std::string query_prefix = base + "Read_Config.php?uname=" + user + "&pword=";
    require_hidden(query_prefix + password, query_prefix, password);

    // A password given in the address itself: http://<user>:<password>@<rest of base>.
    const std::string rest = base.substr(std::min(base.find("://") == std::string::npos ? 0 : base.find("://") + 3, base.size()));
    const std::string authority_prefix = "http://" + user + ":";
    require_hidden(authority_prefix + password + "@" + rest, authority_prefix + "@" + rest, password);
    return 0;
}
