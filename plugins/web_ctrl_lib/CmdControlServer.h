#pragma once
// The WebSocket command service of web remote control: sessions named by a client-chosen
// uuid, one login at a time kept alive by pings, the password files, and the hand-over of
// every other request to the application callback. One thread runs the event loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "plugins/web_ctrl_lib/web_connections.h"

struct WebSession;

class CmdControlServer {
public:
    // Takes the request text and whether it comes from the client holding the login; returns
    // the reply text ("" sends nothing).
    using cmd_callback_t = std::function<std::string(const std::string& request, bool logged_in)>;

    static CmdControlServer& instance();
    void set_cmd_callback(cmd_callback_t cb);
    // Listening address and port; "" listens on every IPv4 address. Before Start.
    void set_listen(const std::string& address, std::uint16_t port);
    void Start();
    // The uuid holding the login, "" when none (any thread).
    std::string get_login_uuid();

    // A dropped login may be taken up again by its uuid only this long after the drop.
    static constexpr std::int64_t kResumeWindowMs = 10000;
    // A login whose pings stop is first asked whether its client is still there: a WebSocket
    // ping, which the browser answers by itself even while its page is too busy to send its own
    // pings. It is closed only when that ask stays unanswered this long; a client that answers
    // keeps its login, and a connection that sends nothing at all is still closed by the
    // connection table's silence rule.
    static constexpr std::int64_t kAskAnswerMs = 5000;

    // Failed logins from one client address delay its next login: 100 ms after the first,
    // doubling with each further failure up to 1 s; a success clears the count.
    static constexpr std::int64_t kLoginDelayFirstMs = 100;
    static constexpr std::int64_t kLoginDelayMaxMs = 1000;
    // Logins of one address held back at a time; more are refused at once.
    static constexpr unsigned kMaxHeldLogins = 4;
    // A client that lets more reply bytes than this queue up unread is closed.
    static constexpr std::size_t kMaxQueuedReplyBytes = 8u << 20;
    // The delay after `failures` failed logins in a row.
    static std::int64_t login_delay_ms(unsigned failures);

    // One request as the server thread handles it: the reply text and whether the
    // connection is closed after it. conn identifies the requesting connection, peer its
    // client address. A login that must wait for its address's delay does nothing and sets
    // *retry_after_ms (when given) to the wait. Exposed for the tests of the session rules.
    std::string handleRequest(const std::string& payload, const std::shared_ptr<void>& conn, bool* close,
                              const std::string& peer = "", std::int64_t* retry_after_ms = nullptr);
    // How long a login from peer must still wait (0: none).
    std::int64_t login_wait_ms(const std::string& peer);
    // The open connections: capped, and the silent ones closed by the session check.
    WebConnections& connections() { return conns_; }
    // The periodic check of silent logins; closes go through close_fn. Exposed for tests.
    void checkSessionTimeout();
    // A connection's close as the close handler sees it. Exposed for tests.
    void connection_closed(const std::shared_ptr<void>& conn);
    // How a recorded connection is closed with code 3000 (the server installs its own).
    void set_close_fn(std::function<void(const std::shared_ptr<void>&)> fn);
    // How a silent login's connection is asked whether its client is still there (the server
    // installs a WebSocket ping; without one a silent login is closed at once).
    void set_ask_fn(std::function<void(const std::shared_ptr<void>&)> fn);
    // The connection answered the ask (the WebSocket pong). Exposed for tests.
    void connection_answered(const std::shared_ptr<void>& conn);
    // Forget every session (tests).
    void reset_sessions();

    CmdControlServer(const CmdControlServer&) = delete;
    CmdControlServer& operator=(const CmdControlServer&) = delete;

private:
    CmdControlServer();
    ~CmdControlServer();
    void start();
    std::string login(const std::string& uuid, const std::string& user, const std::string& password,
                      const std::shared_ptr<void>& conn, const std::string& peer);
    void on_message(const std::shared_ptr<void>& conn, const std::string& payload);
    // The client address of a connection ("" when unknown).
    std::string peer_of(const std::weak_ptr<void>& hdl);
    // Closes a connection with code 3000, or shuts its socket while its handshake is not done.
    void drop(const std::shared_ptr<void>& conn);
    std::string set_password(const std::string& password);
    bool set_password_remember(bool remember);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    cmd_callback_t cmd_cb_;
    std::string address_;
    std::uint16_t port_ = 9001;
    std::thread thread_;
    std::mutex mtx_session_;
    std::map<std::string, WebSession> sessions_;
    std::string current_; // uuid of the current login, "" when none
    std::function<void(const std::shared_ptr<void>&)> close_fn_;
    std::function<void(const std::shared_ptr<void>&)> ask_fn_;
    WebConnections conns_;
    bool refusing_ = false; // connections are being refused (logged once per run of refusals)
    struct LoginFailures {
        unsigned count = 0;
        std::int64_t next_ms = 0; // no login from the address is checked before this
    };
    std::map<std::string, LoginFailures> failures_; // by client address, under the session mutex
    std::map<std::string, unsigned> held_logins_;   // by client address, server thread only
};

struct WebSession {
    std::string uuid;
    bool logged_in = false;
    bool resumable = false;
    std::weak_ptr<void> connection;
    std::int64_t last_active_ms = 0;
    // When the connection holding the login dropped; -1 while none did.
    std::int64_t dropped_ms = -1;
    // When the silent login's connection was asked and has not answered yet; -1 while no ask is open.
    std::int64_t asked_ms = -1;
};
