#include "server/listen_address.h"

#include <gtest/gtest.h>

namespace {

TEST(ListenAddress, ReadsAddrColonPort)
{
    struct Case {
        const char* text;
        const char* host; // null: refused
        int port;
        const char* error;
    } cases[] = {
        {"127.0.0.1:8080", "127.0.0.1", 8080, ""},
        {"0.0.0.0:0", "0.0.0.0", 0, ""},
        {"localhost:65535", "localhost", 65535, ""},
        {"[::1]:9000", "::1", 9000, ""},
        {"8080", nullptr, 0, "no port"},
        {"127.0.0.1", nullptr, 0, "no port"},
        {":8080", nullptr, 0, "no address before the port"},
        {"127.0.0.1:", nullptr, 0, "the port must be a number from 0 to 65535"},
        {"127.0.0.1:65536", nullptr, 0, "the port must be a number from 0 to 65535"},
        {"127.0.0.1:-1", nullptr, 0, "the port must be a number from 0 to 65535"},
        {"127.0.0.1:80x", nullptr, 0, "the port must be a number from 0 to 65535"},
        {"::1:80", nullptr, 0, "an IPv6 address goes in brackets"},
        {"bad host:80", nullptr, 0, "characters no host name"},
        {"http://x:80", nullptr, 0, "an IPv6 address goes in brackets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto address = server::parse_listen_address(c.text, error);
        if (!c.host) {
            EXPECT_FALSE(address);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("expected ADDR:PORT"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(address) << error;
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->to_string(), c.text);
    }
}

} // namespace
