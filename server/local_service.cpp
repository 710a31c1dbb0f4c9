#include "server/local_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace server {

namespace {

// The settings that hold addresses of the service and its pages.
constexpr std::array<std::string_view, 6> address_settings{"config_base_url", "record_base_url", "update_page_url",
                                                           "store_page_url",  "privacy_url",     "privacy_vehicle_url"};

bool under_default(const std::string& address) { return address.rfind(default_local_base_url, 0) == 0; }

} // namespace

bool names_default_local_service(const engine::BuildSettings& settings)
{
    engine::BuildSettings copy = settings;
    for (std::string_view name : address_settings) {
        const std::string* value = copy.find(std::string(name));
        if (!value || !under_default(*value))
            return false;
    }
    return true;
}

LocalServiceChoice choose_local_service(const engine::BuildSettings& settings, bool something_answers)
{
    return names_default_local_service(settings) && !something_answers ? LocalServiceChoice::StartBuiltIn
                                                                       : LocalServiceChoice::UseSettings;
}

bool loopback_answers(int port, int timeout_ms)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, timeout_ms) == 1) {
            int error = 0;
            socklen_t len = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

std::map<std::string, std::string> settings_moved_to(const engine::BuildSettings& settings, const std::string& base_url)
{
    engine::BuildSettings copy = settings;
    std::map<std::string, std::string> values;
    for (std::string_view name : address_settings) {
        const std::string* value = copy.find(std::string(name));
        if (value && under_default(*value))
            values["settings." + std::string(name)] = base_url + value->substr(default_local_base_url.size());
    }
    return values;
}

} // namespace server
