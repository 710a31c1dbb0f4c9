#include "server/login_check.h"

#include <algorithm>

namespace server {

bool same_secret(std::string_view a, std::string_view b)
{
    const size_t n = std::max(a.size(), b.size());
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

LoginOutcome check_login(const std::string* user, const std::string* password, const ServiceSettings& settings)
{
    if (!user || !password)
        return LoginOutcome::Missing;
    // Both comparisons always run, so the time says nothing about which one failed.
    const bool user_ok = same_secret(*user, settings.user);
    const bool password_ok = same_secret(*password, settings.password);
    return user_ok && password_ok ? LoginOutcome::Accepted : LoginOutcome::Refused;
}

} // namespace server
