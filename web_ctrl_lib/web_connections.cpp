#include "web_ctrl_lib/web_connections.h"

bool WebConnections::admit(const std::shared_ptr<void>& conn, std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(mtx_);
    if (table_.count(conn.get()))
        return true;
    // Handles of connections gone without a close notice do not count.
    for (auto it = table_.begin(); it != table_.end();)
        it = it->second.conn.expired() ? table_.erase(it) : std::next(it);
    if (table_.size() >= kMaxConnections)
        return false;
    table_[conn.get()] = Entry{conn, now_ms};
    return true;
}

void WebConnections::touch(const std::shared_ptr<void>& conn, std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = table_.find(conn.get());
    if (it != table_.end())
        it->second.last_ms = now_ms;
}

void WebConnections::remove(const std::shared_ptr<void>& conn) {
    std::lock_guard<std::mutex> lock(mtx_);
    table_.erase(conn.get());
}

std::vector<std::shared_ptr<void>> WebConnections::idle(std::int64_t now_ms) {
    std::vector<std::shared_ptr<void>> out;
    std::lock_guard<std::mutex> lock(mtx_);
    for (auto& e : table_)
        if (now_ms - e.second.last_ms > kIdleCloseMs)
            if (auto c = e.second.conn.lock())
                out.push_back(c);
    return out;
}

std::size_t WebConnections::size() {
    std::lock_guard<std::mutex> lock(mtx_);
    return table_.size();
}

void WebConnections::clear() {
    std::lock_guard<std::mutex> lock(mtx_);
    table_.clear();
}

