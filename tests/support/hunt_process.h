#pragma once
// The real program run as a player or operator runs it: `hunt ARGS`, with `env`
// added to its environment, its standard output and error read through one pipe.
// Include it from a test target that defines HUNT_BINARY (the program's path).

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace test {

class HuntProcess {
public:
    explicit HuntProcess(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {})
    {
        args.insert(args.begin(), HUNT_BINARY);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            for (auto& [name, value] : env)
                ::setenv(name.c_str(), value.c_str(), 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        m_out = fds[0];
    }
    HuntProcess(const HuntProcess&) = delete;
    HuntProcess& operator=(const HuntProcess&) = delete;
    ~HuntProcess()
    {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }

    // Reads output until it holds `text`, the output ends or `seconds` pass.
    bool wait_for(const std::string& text, double seconds = 10.0)
    {
        return read_until([&] { return m_output.find(text) != std::string::npos; }, seconds);
    }
    // Reads output until it matches `pattern` (the match in `found`), the output
    // ends or `seconds` pass.
    bool wait_for(const std::regex& pattern, std::smatch* found = nullptr, double seconds = 20.0)
    {
        std::smatch local;
        return read_until([&] { return std::regex_search(m_output, found ? *found : local, pattern); }, seconds);
    }
    // Reads the output to its end and returns the exit status (-1: a signal).
    int exit_code()
    {
        wait_for("\x01", 20.0); // never printed: reads until the output closes
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void signal(int sig) { ::kill(m_pid, sig); }
    const std::string& output() const { return m_output; }

private:
    template <class Done>
    bool read_until(Done done, double seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            pollfd p{m_out, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_output.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    bool m_exited = false;
    std::string m_output;
};

} // namespace test
