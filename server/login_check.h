#pragma once
// The configuration request's login: the "uname" and "pword" values of its query
// against the operator's user name and password. Both are compared in time that
// does not depend on where they first differ.

#include "server/service_settings.h"

#include <string_view>

namespace server {

enum class LoginOutcome {
    Accepted,
    Missing, // the request carries no user name or no password
    Refused, // it carries both, and they are not the operator's
};

// Null `user` or `password`: that query value is absent.
LoginOutcome check_login(const std::string* user, const std::string* password, const ServiceSettings& settings);

// Whether two texts are equal, reading every byte of the longer one whatever the
// contents.
bool same_secret(std::string_view a, std::string_view b);

} // namespace server
