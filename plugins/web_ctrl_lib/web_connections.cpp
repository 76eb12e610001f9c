#include "plugins/web_ctrl_lib/web_connections.h"

#include <algorithm>
#include <cmath>

void WebConnections::prune() {
    // Handles of connections gone without a close notice do not count.
    for (auto it = table_.begin(); it != table_.end();)
        it = it->second.conn.expired() ? table_.erase(it) : std::next(it);
}

WebConnections::Entry* WebConnections::find(const std::shared_ptr<void>& conn) {
    auto it = table_.find(conn.get());
    if (it == table_.end())
        return nullptr;
    // One connection, one owner: the same address under another owner is a new connection.
    const std::weak_ptr<void>& known = it->second.conn;
    if (known.owner_before(conn) || conn.owner_before(known)) {
        table_.erase(it);
        return nullptr;
    }
    return &it->second;
}

bool WebConnections::owner_address(const std::string& peer) const {
    return !peer.empty() && std::find(owners_.begin(), owners_.end(), peer) != owners_.end();
}

double WebConnections::record_of(const std::string& peer, std::int64_t now_ms) {
    if (peer.empty() || owner_address(peer))
        return 0;
    for (const auto& e : table_)
        if (e.second.trusted && !e.second.leaving && e.second.peer == peer)
            return 0;
    auto it = records_.find(peer);
    if (it == records_.end())
        return 0;
    const double age = static_cast<double>(std::max<std::int64_t>(now_ms - it->second.at_ms, 0));
    return it->second.strikes * std::exp2(-age / static_cast<double>(kStrikeHalfLifeMs));
}

void WebConnections::strike(const std::string& peer, std::int64_t now_ms) {
    if (peer.empty() || owner_address(peer))
        return;
    const double before = record_of(peer, now_ms);
    Record& r = records_[peer];
    r.strikes = before + 1;
    r.at_ms = now_ms;
    if (records_.size() <= kMaxRecordedAddresses)
        return;
    // Too many addresses: the faded records go, then the oldest ones.
    for (auto it = records_.begin(); it != records_.end();)
        it = it->first != peer && record_of(it->first, now_ms) < 1.0 ? records_.erase(it) : std::next(it);
    while (records_.size() > kMaxRecordedAddresses) {
        auto oldest = records_.end();
        for (auto it = records_.begin(); it != records_.end(); ++it)
            if (it->first != peer && (oldest == records_.end() || it->second.at_ms < oldest->second.at_ms))
                oldest = it;
        if (oldest == records_.end())
            break;
        records_.erase(oldest);
    }
}

double WebConnections::strikes(const std::string& peer, std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(mtx_);
    return record_of(peer, now_ms);
}

bool WebConnections::accept(const std::shared_ptr<void>& conn, const std::string& peer, std::int64_t now_ms,
                            std::shared_ptr<void>* evicted) {
    if (evicted)
        evicted->reset();
    std::lock_guard<std::mutex> lock(mtx_);
    last_now_ms_ = now_ms;
    if (find(conn))
        return true;
    prune();
    // A connection shed at once leaves without the login too.
    const auto refuse = [this, &peer, now_ms] {
        strike(peer, now_ms);
        return false;
    };
    std::size_t all = 0, from_peer = 0, untrusted = 0, untrusted_from_peer = 0;
    Entry *oldest = nullptr, *oldest_from_peer = nullptr;
    // Connections without the login by address, with the oldest of each.
    std::map<std::string, std::pair<std::size_t, Entry*>> by_peer;
    for (auto& e : table_) {
        Entry& x = e.second;
        if (x.leaving)
            continue;
        ++all;
        const bool same = x.peer == peer;
        from_peer += same ? 1 : 0;
        if (x.trusted)
            continue;
        ++untrusted;
        untrusted_from_peer += same ? 1 : 0;
        auto& held = by_peer[x.peer];
        ++held.first;
        if (!held.second || x.accepted_ms < held.second->accepted_ms)
            held.second = &x;
        if (now_ms - x.accepted_ms < kLoginGraceMs)
            continue;
        if (!oldest || x.accepted_ms < oldest->accepted_ms)
            oldest = &x;
        if (same && (!oldest_from_peer || x.accepted_ms < oldest_from_peer->accepted_ms))
            oldest_from_peer = &x;
    }
    if (from_peer >= kMaxPerAddress)
        return refuse();
    // Room is made only in a full share, and only when the caller closes the one pushed out.
    Entry* victim = nullptr;
    if (untrusted_from_peer >= kMaxUntrustedPerAddress) {
        // The address's own share: its oldest past the grace.
        if (!(victim = oldest_from_peer))
            return refuse();
    } else if (untrusted >= kMaxUntrusted) {
        // The share of all: the address holding the most of it gives up its oldest, grace or
        // not, while it holds at least two more than the newcomer's address, so that a few
        // addresses that keep opening connections cannot shut out one that opens a single one
        // (the owner's page). A newcomer from an address that has shown the login (the owner's)
        // takes the place of the oldest of any other address, grace or not. Many addresses that
        // each hold one or two cannot be told apart by what they hold, but by what they left:
        // the address with the worst record of connections gone without the login gives up its
        // oldest, grace or not, to a newcomer whose record is clearly better. Otherwise the
        // oldest past the grace.
        const std::pair<std::size_t, Entry*>* most = nullptr;
        for (const auto& held : by_peer)
            if (!most || held.second.first > most->first)
                most = &held.second;
        if (most && most->first >= untrusted_from_peer + 2) {
            victim = most->second;
        } else if (owner_address(peer)) {
            for (auto& e : table_) {
                Entry& x = e.second;
                if (!x.leaving && !x.trusted && !owner_address(x.peer) &&
                    (!victim || x.accepted_ms < victim->accepted_ms))
                    victim = &x;
            }
        } else {
            const double mine = record_of(peer, now_ms);
            Entry* worst = nullptr;
            double worst_record = 0;
            for (const auto& held : by_peer) {
                if (held.first == peer)
                    continue;
                const double r = record_of(held.first, now_ms);
                if (!worst || r > worst_record ||
                    (r == worst_record && held.second.second->accepted_ms < worst->accepted_ms)) {
                    worst = held.second.second;
                    worst_record = r;
                }
            }
            if (worst && worst_record >= mine + kStrikeMargin) {
                victim = worst;
            } else {
                // A flood from more addresses than any record keeps apart, each new: what tells
                // a client from the flood is that it goes on. A connection that has not even
                // begun its handshake gives up its place first, grace or not (the oldest of
                // them), unless its address showed the login (the owner's page opening its
                // picture connection on a loaded machine); one that has, only past its grace.
                for (auto& e : table_) {
                    Entry& x = e.second;
                    if (!x.leaving && !x.trusted && !x.opened && x.peer != peer && !owner_address(x.peer) &&
                        (!victim || x.accepted_ms < victim->accepted_ms))
                        victim = &x;
                }
                if (!victim)
                    victim = oldest;
            }
        }
        if (!victim)
            return refuse();
    }
    if (all - (victim ? 1 : 0) >= kMaxConnections)
        return refuse();
    if (victim) {
        std::shared_ptr<void> out = evicted ? victim->conn.lock() : nullptr;
        if (!out)
            return refuse();
        victim->leaving = true;
        *evicted = out;
    }
    Entry e;
    e.conn = conn;
    e.peer = peer;
    e.accepted_ms = now_ms;
    e.attempt_ms = now_ms;
    e.last_ms = now_ms;
    table_[conn.get()] = e;
    return true;
}

bool WebConnections::admit(const std::shared_ptr<void>& conn, std::int64_t now_ms) {
    {
        std::lock_guard<std::mutex> lock(mtx_);
        last_now_ms_ = now_ms;
        if (Entry* e = find(conn)) {
            e->opened = !e->leaving;
            return !e->leaving;
        }
    }
    if (!accept(conn, std::string(), now_ms))
        return false;
    std::lock_guard<std::mutex> lock(mtx_);
    if (Entry* e = find(conn))
        e->opened = true;
    return true;
}

void WebConnections::trust(const std::shared_ptr<void>& conn) {
    std::lock_guard<std::mutex> lock(mtx_);
    if (Entry* e = find(conn)) {
        e->trusted = true;
        if (!e->peer.empty()) {
            records_.erase(e->peer);
            owners_.erase(std::remove(owners_.begin(), owners_.end(), e->peer), owners_.end());
            owners_.insert(owners_.begin(), e->peer);
            if (owners_.size() > kMaxOwnerAddresses)
                owners_.pop_back();
        }
    }
}

bool WebConnections::trusted(const std::shared_ptr<void>& conn) {
    std::lock_guard<std::mutex> lock(mtx_);
    const Entry* e = find(conn);
    return e && e->trusted;
}

void WebConnections::attempt(const std::shared_ptr<void>& conn, std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(mtx_);
    last_now_ms_ = now_ms;
    if (Entry* e = find(conn))
        e->attempt_ms = now_ms;
}

void WebConnections::touch(const std::shared_ptr<void>& conn, std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(mtx_);
    last_now_ms_ = now_ms;
    if (Entry* e = find(conn))
        e->last_ms = now_ms;
}

void WebConnections::remove(const std::shared_ptr<void>& conn) {
    std::lock_guard<std::mutex> lock(mtx_);
    if (const Entry* e = find(conn)) {
        const bool without_login = !e->trusted;
        const std::string peer = e->peer;
        table_.erase(conn.get());
        if (without_login)
            strike(peer, last_now_ms_);
    }
}

std::vector<std::shared_ptr<void>> WebConnections::idle(std::int64_t now_ms) {
    std::vector<std::shared_ptr<void>> out;
    std::lock_guard<std::mutex> lock(mtx_);
    last_now_ms_ = now_ms;
    for (auto& e : table_) {
        const bool silent = now_ms - e.second.last_ms > kIdleCloseMs;
        const bool overdue = !e.second.trusted && now_ms - e.second.attempt_ms > kLoginDeadlineMs;
        if (silent || overdue)
            if (auto c = e.second.conn.lock()) {
                e.second.leaving = true;
                out.push_back(c);
            }
    }
    return out;
}

std::size_t WebConnections::size() {
    std::lock_guard<std::mutex> lock(mtx_);
    prune();
    std::size_t n = 0;
    for (const auto& e : table_)
        n += e.second.leaving ? 0 : 1;
    return n;
}

std::size_t WebConnections::untrusted() {
    std::lock_guard<std::mutex> lock(mtx_);
    prune();
    std::size_t n = 0;
    for (const auto& e : table_)
        n += !e.second.leaving && !e.second.trusted ? 1 : 0;
    return n;
}

void WebConnections::clear() {
    std::lock_guard<std::mutex> lock(mtx_);
    table_.clear();
    records_.clear();
    owners_.clear();
}
