#pragma once
// A real PostgreSQL server for one test program, run from the Debian package's
// binaries (/usr/lib/postgresql/<version>/bin) in a temporary folder: a fresh
// cluster, listening on 127.0.0.1 on a free port and on a socket in that folder
// only. Every login is trusted except the user `kPasswordUser`, who must give
// `kPassword` over TCP.
//
// PostgreSQL will not run as root: when the tests do, the cluster belongs to the
// `postgres` user (or `nobody`) and the server runs as that user. The server is
// told to quit if the test program dies, and is stopped and its folder removed
// when this object goes away.

#include <memory>
#include <string>
#include <string_view>

namespace test {

class PostgresTestServer {
public:
    static constexpr std::string_view kSuperUser = "hunt_admin";
    static constexpr std::string_view kPasswordUser = "hunt_pw";
    // Quotes, a semicolon and a percent sign, so that the address must encode it.
    static constexpr std::string_view kPassword = "Tr0ub4dor;'%x";

    // Null when the server cannot run here. `skip` is true when that is because
    // PostgreSQL is not installed (or there is no user to run it as), with `why`
    // saying so; false for a real failure, `why` quoting the server's log.
    static std::unique_ptr<PostgresTestServer> start(std::string& why, bool& skip);
    ~PostgresTestServer();
    PostgresTestServer(const PostgresTestServer&) = delete;
    PostgresTestServer& operator=(const PostgresTestServer&) = delete;

    int port() const { return m_port; }
    // The temporary folder; removed with everything in it when the server goes.
    const std::string& data_folder() const { return m_dir; }
    // "postgresql://user[:password]@127.0.0.1:port/database", the password
    // percent-encoded.
    std::string address(std::string_view database, std::string_view user = kSuperUser,
                        std::string_view password = {}) const;
    // A new, empty database; its name.
    std::string create_database();
    // Runs one statement as the superuser in `database`; empty on success, else
    // the server's message.
    std::string run_sql(std::string_view database, const std::string& sql) const;

private:
    PostgresTestServer() = default;
    bool launch(std::string& why);
    void stop();

    std::string m_dir;     // the temporary folder: data/, the socket, the logs
    std::string m_bin;     // the folder with initdb and postgres
    int m_port = 0;
    int m_pid = 0;         // the postmaster, 0 when not running
    unsigned m_uid = 0;    // whom the server runs as (0: ourselves)
    unsigned m_gid = 0;
    bool m_switch_user = false;
    int m_databases = 0;
};

// A port on 127.0.0.1 that nothing listened on a moment ago.
int free_loopback_port();

} // namespace test
