#include "postgres_test_server.h"

#ifdef HUNT_HAVE_LIBPQ

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace test {

namespace {

// The newest installed server's binaries, or empty.
std::string find_server_binaries()
{
    std::error_code ec;
    std::string best;
    int best_version = -1;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        fs::path bin = entry.path() / "bin";
        if (!fs::exists(bin / "initdb", ec) || !fs::exists(bin / "postgres", ec))
            continue;
        int version = std::atoi(entry.path().filename().c_str());
        if (version > best_version) {
            best_version = version;
            best = bin.string();
        }
    }
    return best;
}

} // namespace

int free_loopback_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

namespace {

std::string read_file(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string percent_encoded(std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

struct Spawn {
    std::vector<std::string> argv;
    std::string log;       // standard output and error go here
    std::string dir;       // working folder
    bool switch_user = false;
    unsigned uid = 0, gid = 0;
    bool die_with_parent = false;
};

// Starts a program without a shell; its pid, or -1.
pid_t spawn(const Spawn& s)
{
    std::vector<char*> argv;
    for (const std::string& a : s.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int log = ::open(s.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0)
        return -1;
    if (s.switch_user && ::fchown(log, s.uid, s.gid) != 0) {
        ::close(log);
        return -1;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDONLY);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(log, 1) < 0 || ::dup2(log, 2) < 0 || ::chdir(s.dir.c_str()) != 0)
            ::_exit(126);
        if (s.switch_user && (::setgroups(0, nullptr) != 0 || ::setgid(s.gid) != 0 || ::setuid(s.uid) != 0))
            ::_exit(126);
        // After the change of user, which clears it.
        if (s.die_with_parent)
            ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(log);
    return pid;
}

int wait_exit(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

std::unique_ptr<PostgresTestServer> PostgresTestServer::start(std::string& why, bool& skip)
{
    skip = true;
    std::unique_ptr<PostgresTestServer> server(new PostgresTestServer);
    server->m_bin = find_server_binaries();
    if (server->m_bin.empty()) {
        why = "PostgreSQL's server is not installed (no /usr/lib/postgresql/*/bin/initdb): apt-get install postgresql";
        return nullptr;
    }
    std::string base = fs::temp_directory_path().string();
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw)
            pw = ::getpwnam("nobody");
        if (!pw) {
            why = "running as root with neither a 'postgres' nor a 'nobody' user to run PostgreSQL as";
            return nullptr;
        }
        server->m_switch_user = true;
        server->m_uid = pw->pw_uid;
        server->m_gid = pw->pw_gid;
        // The server's user must reach the folder; the socket's path must be short.
        base = "/tmp";
    } else if (base.size() > 60) {
        base = "/tmp";
    }
    skip = false;

    std::string pattern = base + "/hunt-pg-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        why = "cannot make a temporary folder in " + base;
        return nullptr;
    }
    server->m_dir = pattern;
    if (server->m_switch_user && ::chown(server->m_dir.c_str(), server->m_uid, server->m_gid) != 0) {
        why = "cannot hand " + server->m_dir + " to the server's user";
        return nullptr;
    }
    if (!server->launch(why))
        return nullptr;

    std::string password;
    for (char c : kPassword) {
        password += c;
        if (c == '\'')
            password += c;
    }
    std::string error = server->run_sql("postgres", "CREATE ROLE " + std::string(kPasswordUser) + " LOGIN PASSWORD '" +
                                                        password + "'");
    if (!error.empty()) {
        why = "cannot create the password user: " + error;
        return nullptr;
    }
    return server;
}

bool PostgresTestServer::launch(std::string& why)
{
    Spawn common;
    common.dir = m_dir;
    common.switch_user = m_switch_user;
    common.uid = m_uid;
    common.gid = m_gid;

    std::string data = m_dir + "/data";
    Spawn initdb = common;
    initdb.log = m_dir + "/initdb.log";
    initdb.die_with_parent = true;
    initdb.argv = {m_bin + "/initdb", "-D", data, "-U", std::string(kSuperUser), "--auth=trust",
                   "--encoding=UTF8", "--locale=C", "--no-sync"};
    pid_t pid = spawn(initdb);
    if (pid < 0 || wait_exit(pid) != 0) {
        why = "initdb failed: " + read_file(initdb.log);
        return false;
    }
    {
        std::ofstream hba(data + "/pg_hba.conf", std::ios::trunc);
        hba << "local all all trust\n"
            << "host all " << kPasswordUser << " 127.0.0.1/32 scram-sha-256\n"
            << "host all all 127.0.0.1/32 trust\n";
    }

    // A port found free may be taken before the server binds it: try a few.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = free_loopback_port();
        Spawn postgres = common;
        postgres.log = m_dir + "/server.log";
        postgres.die_with_parent = true;
        postgres.argv = {m_bin + "/postgres", "-D", data, "-c", "listen_addresses=127.0.0.1",
                         "-c", "port=" + std::to_string(m_port), "-c", "unix_socket_directories=" + m_dir,
                         // Durability is of no use to a test, and a time zone far from
                         // UTC shows whether times are read back in UTC.
                         "-c", "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off",
                         "-c", "max_connections=20", "-c", "shared_buffers=16MB",
                         "-c", "timezone=<+0545>-05:45"};
        m_pid = spawn(postgres);
        if (m_pid < 0) {
            m_pid = 0;
            why = "cannot start " + postgres.argv[0];
            return false;
        }
        std::string ping = "host=127.0.0.1 port=" + std::to_string(m_port) + " user=" + std::string(kSuperUser) +
                           " dbname=postgres connect_timeout=2";
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool exited = false;
        while (std::chrono::steady_clock::now() < give_up) {
            if (PQping(ping.c_str()) == PQPING_OK)
                return true;
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        std::string log = read_file(postgres.log);
        if (!exited)
            stop();
        m_pid = 0;
        if (log.find("could not bind") == std::string::npos) {
            why = "the PostgreSQL server did not come up: " + log;
            return false;
        }
    }
    why = "no free port for the PostgreSQL server";
    return false;
}

void PostgresTestServer::stop()
{
    if (m_pid <= 0)
        return;
    // A fast shutdown: sessions are ended, nothing is waited for.
    ::kill(m_pid, SIGINT);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = 0;
}

PostgresTestServer::~PostgresTestServer()
{
    stop();
    if (!m_dir.empty()) {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
}

std::string PostgresTestServer::address(std::string_view database, std::string_view user,
                                        std::string_view password) const
{
    std::string out = "postgresql://" + percent_encoded(user);
    if (!password.empty())
        out += ":" + percent_encoded(password);
    return out + "@127.0.0.1:" + std::to_string(m_port) + "/" + std::string(database);
}

std::string PostgresTestServer::create_database()
{
    std::string name = "records_" + std::to_string(++m_databases);
    // Owned by the password user, who may then make tables in it.
    std::string error = run_sql("postgres", "CREATE DATABASE " + name + " OWNER " + std::string(kPasswordUser));
    return error.empty() ? name : std::string{};
}

std::string PostgresTestServer::run_sql(std::string_view database, const std::string& sql) const
{
    std::string conninfo = "host=127.0.0.1 port=" + std::to_string(m_port) + " user=" + std::string(kSuperUser) +
                           " dbname=" + std::string(database);
    PGconn* conn = PQconnectdb(conninfo.c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        PGresult* res = PQexec(conn, sql.c_str());
        ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(res);
        PQclear(res);
    }
    PQfinish(conn);
    return error;
}

} // namespace test

#endif
