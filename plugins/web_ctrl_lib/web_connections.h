#pragma once
// The open connections of one WebSocket service, counted from the moment they are accepted
// (before their WebSocket handshake): at most a fixed number at a time in all and from one
// client address, and only a small share of them may be connections that have not shown the
// login yet. Such a connection has a short deadline to do so; one that overstays its grace
// makes room for a newcomer, so a flood of clients that never log in cannot keep the owner
// out. Connections are identified by their handle; the table never keeps one alive.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WebConnections {
public:
    // As many connections as the VXI-11 server takes links, in all, counted from accept.
    static constexpr std::size_t kMaxConnections = 64;
    // Connections from one client address.
    static constexpr std::size_t kMaxPerAddress = 16;
    // Connections that have not shown the login yet (half-open ones included), in all and
    // from one client address: a crowd from one or two addresses leaves room for the owner.
    static constexpr std::size_t kMaxUntrusted = 16;
    static constexpr std::size_t kMaxUntrustedPerAddress = 8;
    // A connection that has not shown the login this long after its accept (or after its last
    // login attempt, which may wait out the login delay) is closed.
    static constexpr std::int64_t kLoginDeadlineMs = 10000;
    // A connection without the login is never pushed out for a newcomer before this age: time
    // enough for a client to finish its handshake and send its login.
    static constexpr std::int64_t kLoginGraceMs = 2000;
    // A connection that sends nothing for this long is closed (a logged-in page pings every second).
    static constexpr std::int64_t kIdleCloseMs = 30000;

    // A connection just accepted from peer. False refuses it (the newest is shed). When a
    // share of connections without the login is full, one of it is handed back in *evicted
    // (when given) for closing and the newcomer takes its place: in its address's share the
    // oldest past its grace; in the share of all the oldest of the address holding the most of
    // it, when that is at least two more than the newcomer's address holds (grace or not),
    // else the oldest past its grace.
    bool accept(const std::shared_ptr<void>& conn, const std::string& peer, std::int64_t now_ms,
                std::shared_ptr<void>* evicted = nullptr);
    // Whether a connection is in the table (its handshake may go on). Connections that reach
    // the handshake without passing accept (tests) are taken here under the same limits.
    bool admit(const std::shared_ptr<void>& conn, std::int64_t now_ms);
    // The connection showed the login (it is the owner's): it no longer counts in the share
    // of connections without it, and has no login deadline.
    void trust(const std::shared_ptr<void>& conn);
    bool trusted(const std::shared_ptr<void>& conn);
    // The connection sent a login: its login deadline starts again (its age, which decides
    // who makes room for a newcomer, does not).
    void attempt(const std::shared_ptr<void>& conn, std::int64_t now_ms);
    // The connection sent a message.
    void touch(const std::shared_ptr<void>& conn, std::int64_t now_ms);
    void remove(const std::shared_ptr<void>& conn);
    // Connections to close now: silent for longer than kIdleCloseMs, or without the login past
    // kLoginDeadlineMs (they stay in the table until removed).
    std::vector<std::shared_ptr<void>> idle(std::int64_t now_ms);
    std::size_t size();
    std::size_t untrusted();
    void clear();

private:
    struct Entry {
        std::weak_ptr<void> conn;
        std::string peer;
        std::int64_t accepted_ms = 0;
        std::int64_t attempt_ms = 0; // accept or the last login attempt
        std::int64_t last_ms = 0;
        bool trusted = false;
        bool leaving = false; // handed back for closing; no longer counted
    };
    void prune();
    // The entry of this connection: nullptr when there is none, or when the one at its address
    // is a connection gone without its close notice (dropped then: a new connection allocated
    // where a freed one was is a stranger to the old one's login and its leaving).
    Entry* find(const std::shared_ptr<void>& conn);
    std::mutex mtx_;
    std::map<const void*, Entry> table_;
};
