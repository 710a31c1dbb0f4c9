#pragma once
// The game's web service: the configuration answer, the update, store and privacy
// pages, and the kill-record endpoint with its records listings, over HTTP
// (cpp-httplib). `hunt serve` runs one on its own; `hunt play` runs one in-process
// on loopback when nothing answers at the game's default address.
//
// Routes (anything else: 404):
//   GET  /Read_Config.php?uname=U&pword=P   configuration answer (401 without a
//                                            login, 403 with a wrong one)
//   GET  /update.html, /store.html, /privacy.html, /privacy-vehicle.html
//   POST /api/create_kib_record.php          a kill record (201; 400 bad body,
//                                            413 too large, 503 store failure)
//   GET  /records.html, /records.json        the newest records, newest first
//
// The service keeps nothing between requests but its settings and the store, so
// several processes behind a load balancer can share one PostgreSQL store. Each
// request is logged in one line, its address with passwords redacted. Requests are
// served on a pool of threads; calls on the store are serialised.

#include "server/kill_record_store.h"
#include "server/listen_address.h"
#include "server/service_settings.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace server {

class GameService {
public:
    // Largest request body accepted; a larger one is answered 413.
    static constexpr std::size_t max_body_bytes = 16 * 1024;
    // How many records the records listings show.
    static constexpr std::size_t records_shown = 100;

    // `store` must not be null.
    GameService(ServiceSettings settings, std::unique_ptr<KillRecordStore> store);
    ~GameService();
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    // Takes the address. False with `error` saying why (a port in use, an address
    // that is not this machine's). With port 0 the system picks a free port, which
    // `address()` then holds.
    bool bind(const ListenAddress& address, std::string& error);
    const ListenAddress& address() const { return m_address; }

    // Serves on the calling thread until `stop()`. Needs a successful `bind`.
    void run();
    // Serves on a thread of its own; returns once it accepts connections.
    void start();
    // Stops serving and waits for the serving thread (any thread may call it).
    void stop();

    const KillRecordStore& store() const { return *m_store; }

private:
    void add_routes();

    ServiceSettings m_settings;
    std::unique_ptr<KillRecordStore> m_store;
    std::mutex m_store_mutex;
    std::unique_ptr<httplib::Server> m_http;
    ListenAddress m_address;
    std::thread m_thread;
};

} // namespace server
