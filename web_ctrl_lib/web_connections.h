#pragma once
// The open connections of one WebSocket service: at most a fixed number at a time, and the
// ones that stay silent too long are handed back for closing. Connections are identified by
// their handle; the table never keeps one alive.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WebConnections {
public:
    // As many connections as the VXI-11 server takes links.
    static constexpr std::size_t kMaxConnections = 64;
    // A connection that sends nothing for this long is closed (a logged-in page pings every second).
    static constexpr std::int64_t kIdleCloseMs = 30000;

    // Takes a new connection unless the table is full; false refuses it.
    bool admit(const std::shared_ptr<void>& conn, std::int64_t now_ms);
    // The connection sent a message.
    void touch(const std::shared_ptr<void>& conn, std::int64_t now_ms);
    void remove(const std::shared_ptr<void>& conn);
    // Connections silent for longer than kIdleCloseMs (they stay in the table until removed).
    std::vector<std::shared_ptr<void>> idle(std::int64_t now_ms);
    std::size_t size();
    void clear();

private:
    struct Entry {
        std::weak_ptr<void> conn;
        std::int64_t last_ms = 0;
    };
    std::mutex mtx_;
    std::map<const void*, Entry> table_;
};

