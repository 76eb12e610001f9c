#pragma once
// The open connections of one WebSocket service, counted from the moment they are accepted
// (before their WebSocket handshake): at most a fixed number at a time in all and from one
// client address, and only a small share of them may be connections that have not shown the
// login yet. Such a connection has a short deadline to do so; one that overstays its grace
// makes room for a newcomer, so a flood of clients that never log in cannot keep the owner
// out. Connections are identified by their handle; the table never keeps one alive.
//
// A flood from many addresses (each holding one or two connections, and renewing them as they
// are closed) fills that share with connections that are all young at every moment. So every
// address also keeps a record of its connections that left without the login (refused, pushed
// out, closed at their deadline, or closed by their client), fading with time: a newcomer from
// an address with a clean record (the owner's, which the flood cannot use) may push out a
// connection of the address with the worst record, however young. An address that shows the
// login is the owner's: it is remembered (the last few), keeps no record, and a newcomer from it
// may push out the oldest connection without the login of any other address, however young: a
// page reloaded under a flood that has only just begun gets in as well. A flood from more
// addresses than records can tell apart (thousands, each new) is told from a client by its
// progress: a connection that has not begun its WebSocket handshake makes room for a newcomer
// before any that has, however young.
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
    // The largest message a connection may send before it has shown the login: room for a
    // login and the other requests allowed then. A larger one closes the connection as its
    // frame's head arrives, before its payload is read.
    static constexpr std::size_t kMaxMessageBeforeLogin = 16 * 1024;
    // An address's record of connections that left without the login halves in this time.
    static constexpr std::int64_t kStrikeHalfLifeMs = 30000;
    // How much worse the record of a connection's address must be than the newcomer's for the
    // newcomer to push it out within its grace.
    static constexpr double kStrikeMargin = 2.0;
    // Addresses whose record is kept at most (the faintest are forgotten first).
    static constexpr std::size_t kMaxRecordedAddresses = 4096;
    // Addresses that showed the login, remembered at most (the most recent ones).
    static constexpr std::size_t kMaxOwnerAddresses = 8;

    // A connection just accepted from peer. False refuses it (the newest is shed). When a
    // share of connections without the login is full, one of it is handed back in *evicted
    // (when given) for closing and the newcomer takes its place: in its address's share the
    // oldest past its grace; in the share of all the oldest of the address holding the most of
    // it, when that is at least two more than the newcomer's address holds (grace or not);
    // else, for a newcomer from an address that showed the login, the oldest of any other
    // address (grace or not); else the oldest of the address with the worst record of
    // connections that left without the login, when that record is kStrikeMargin worse than the
    // newcomer's (grace or not); else the oldest of another address that has not begun its
    // handshake (grace or not); else the oldest past its grace. A refused newcomer counts in its
    // address's record.
    bool accept(const std::shared_ptr<void>& conn, const std::string& peer, std::int64_t now_ms,
                std::shared_ptr<void>* evicted = nullptr);
    // Whether a connection is in the table (its handshake may go on); from then on it counts
    // as one that has begun its handshake. Connections that reach the handshake without passing
    // accept (tests) are taken here under the same limits.
    bool admit(const std::shared_ptr<void>& conn, std::int64_t now_ms);
    // The connection showed the login (it is the owner's): it no longer counts in the share
    // of connections without it, and has no login deadline; its address is remembered as the
    // owner's and keeps no record.
    void trust(const std::shared_ptr<void>& conn);
    bool trusted(const std::shared_ptr<void>& conn);
    // The connection sent a login: its login deadline starts again (its age, which decides
    // who makes room for a newcomer, does not).
    void attempt(const std::shared_ptr<void>& conn, std::int64_t now_ms);
    // The connection sent a message.
    void touch(const std::shared_ptr<void>& conn, std::int64_t now_ms);
    // The connection has gone; one that never showed the login counts in its address's record.
    void remove(const std::shared_ptr<void>& conn);
    // An address's record of connections that left without the login, faded to now (0 while
    // the address holds a connection that showed the login).
    double strikes(const std::string& peer, std::int64_t now_ms);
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
        bool opened = false;  // its handshake arrived (admit)
        bool leaving = false; // handed back for closing; no longer counted
    };
    struct Record {
        double strikes = 0;
        std::int64_t at_ms = 0;
    };
    void prune();
    // The record of peer faded to now; 0 for an address holding a trusted connection.
    double record_of(const std::string& peer, std::int64_t now_ms);
    void strike(const std::string& peer, std::int64_t now_ms);
    bool owner_address(const std::string& peer) const;
    // The entry of this connection: nullptr when there is none, or when the one at its address
    // is a connection gone without its close notice (dropped then: a new connection allocated
    // where a freed one was is a stranger to the old one's login and its leaving).
    Entry* find(const std::shared_ptr<void>& conn);
    std::mutex mtx_;
    std::map<const void*, Entry> table_;
    std::map<std::string, Record> records_;
    // Addresses that showed the login, the most recent first.
    std::vector<std::string> owners_;
    // The clock of the last call that gave one (remove() has none of its own).
    std::int64_t last_now_ms_ = 0;
};
