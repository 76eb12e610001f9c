// The reply records: encoded by the server itself for the calls it answers later, queued per
// connection while the peer is slow to take them, and dropped with a peer that stalls.
#include "plugins/scpi/scpi_app/vxi11_server.h"
#include "plugins/scpi/scpi_app/vxi11_server_shared.h"
#include "platform/mono_clock.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <rpc/rpc_com.h>

using namespace vxi11_shared;

namespace {

// Reply records up to this size leave the memory file's pages in place for the next one.
constexpr off_t kSpoolKeep = 64 * 1024;
// The reply buffer keeps this size between replies; a larger reply has one of its own size
// for as long as larger replies follow.
constexpr std::size_t kReplyKeep = 128 * 1024;

} // namespace

void Vxi11Server::answer(const Caller& to, void* xdr_proc, void* result) {
    if (!to.xprt || (to.fd < 0 && to.xprt != udp_) || (to.fd >= 0 && closing_.count(to.fd)))
        return;
    struct rpc_msg msg;
    memset(&msg, 0, sizeof msg);
    msg.rm_direction = REPLY;
    msg.rm_reply.rp_stat = MSG_ACCEPTED;
    msg.acpted_rply.ar_verf = _null_auth;
    msg.acpted_rply.ar_stat = SUCCESS;
    msg.acpted_rply.ar_results.where = static_cast<caddr_t>(result);
    msg.acpted_rply.ar_results.proc = reinterpret_cast<xdrproc_t>(xdr_proc);
    if (to.fd >= 0) {
        encode_reply(to.fd, to.xid, &msg);
        return;
    }
    // One datagram, as the transport would send it (its buffer bounds what it carries).
    msg.rm_xid = to.xid;
    char buf[kTransportBuffer];
    XDR xdrs;
    xdrmem_create(&xdrs, buf, sizeof buf, XDR_ENCODE);
    const bool ok = xdr_replymsg(&xdrs, &msg);
    const u_int used = xdr_getpos(&xdrs);
    xdr_destroy(&xdrs);
    if (ok)
        (void)!sendto(udp_->xp_fd, buf, used, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to.addr), to.addr_len);
}

void Vxi11Server::answer_write(const Caller& to, int error, std::uint32_t size) {
    Device_WriteResp r;
    memset(&r, 0, sizeof r);
    r.error = error;
    r.size = size;
    answer(to, reinterpret_cast<void*>(xdr_Device_WriteResp), &r);
}

void Vxi11Server::answer_read(const Caller& to, Vxi11Link* link, std::uint32_t request_size) {
    Device_ReadResp r;
    fill_read(link, request_size, &r);
    answer(to, reinterpret_cast<void*>(xdr_Device_ReadResp), &r);
}

void Vxi11Server::answer_error_read(const Caller& to, int error) {
    Device_ReadResp r;
    memset(&r, 0, sizeof r);
    r.error = error;
    answer(to, reinterpret_cast<void*>(xdr_Device_ReadResp), &r);
}

bool Vxi11Server::send_reply(SVCXPRT* xprt, struct rpc_msg* msg) {
    const int fd = xprt->xp_fd;
    if (closing_.count(fd))
        return TRUE;
    auto call = g_calls.find(xprt);
    if (call != g_calls.end() && call->second.plain)
        return encode_reply(fd, call->second.xid, msg);
    if (spool_fd_ < 0)
        return g_conn_ops->xp_reply(xprt, msg);
    // Otherwise the library encodes the record, into the memory file instead of the socket,
    // which never blocks; the record then goes to the connection's queue.
    // The file is written over from its start, only the record's own length read back: small
    // replies reuse its pages, and a large one gives them back once it is taken.
    if (lseek(spool_fd_, 0, SEEK_SET) != 0)
        return g_conn_ops->xp_reply(xprt, msg);
    xprt->xp_fd = spool_fd_;
    const bool_t ok = g_conn_ops->xp_reply(xprt, msg);
    xprt->xp_fd = fd;
    const off_t n = lseek(spool_fd_, 0, SEEK_CUR);
    struct Shrink {
        int fd;
        off_t size;
        ~Shrink() {
            if (size > kSpoolKeep)
                (void)!ftruncate(fd, 0);
        }
    } shrink{spool_fd_, n};
    if (!ok || n <= 0)
        return ok;
    if (!reply_room(static_cast<std::size_t>(n)) ||
        pread(spool_fd_, reply_buf_.get(), static_cast<std::size_t>(n), 0) != n)
        return FALSE;
    return queue_reply(fd, reply_buf_.get(), static_cast<std::size_t>(n));
}

bool Vxi11Server::reply_room(std::size_t n) {
    if (reply_cap_ >= n && (n > kReplyKeep || reply_cap_ <= kReplyKeep))
        return true;
    // A buffer grown for a large reply goes back to the usual size with the next small one.
    const std::size_t cap = n > kReplyKeep ? n : kReplyKeep;
    reply_buf_.reset(new (std::nothrow) char[cap]);
    reply_cap_ = reply_buf_ ? cap : 0;
    return reply_buf_ != nullptr;
}

bool Vxi11Server::encode_reply(int fd, u_int32_t xid, struct rpc_msg* msg) {
    // The record is encoded here, as the library would (record mark, call id, verifier,
    // results), straight into memory: no file in between, and one send for all of it.
    msg->rm_xid = xid;
    const u_long body = xdr_sizeof(reinterpret_cast<xdrproc_t>(xdr_replymsg), msg);
    if (body == 0 || body > static_cast<u_long>(INT32_MAX) - 4 || !reply_room(4 + body))
        return FALSE;
    XDR xdrs;
    xdrmem_create(&xdrs, reply_buf_.get() + 4, static_cast<u_int>(body), XDR_ENCODE);
    const bool ok = xdr_replymsg(&xdrs, msg);
    const u_int used = xdr_getpos(&xdrs);
    xdr_destroy(&xdrs);
    if (!ok)
        return FALSE;
    // One fragment, the last one: the record mark is its length with the top bit set.
    const std::uint32_t mark = 0x80000000u | used;
    for (int i = 0; i < 4; ++i)
        reply_buf_[i] = static_cast<char>(mark >> (24 - 8 * i));
    return queue_reply(fd, reply_buf_.get(), 4 + used);
}

bool Vxi11Server::queue_reply(int fd, const char* data, std::size_t n) {
    const bool waiting = outbox_.count(fd) != 0;
    std::size_t sent = 0;
    if (!waiting) {
        // Nothing waits before it: what the socket takes now never enters the queue.
        while (sent < n) {
            const ssize_t w = send(fd, data + sent, n - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    drop_connection(fd);
                    return TRUE;
                }
                break;
            }
            sent += static_cast<std::size_t>(w);
        }
        if (sent == n)
            return TRUE;
    }
    const std::size_t rest = n - sent;
    while (queued_bytes_ + rest > VXI11_MAX_QUEUED_BYTES) {
        // The queue stalled longest gives way; when only this connection's is left, the
        // reply does not fit at all.
        int victim = -1;
        std::int64_t oldest = 0;
        for (const auto& [q, box] : outbox_) {
            if (q != fd && (victim < 0 || box.progress_ms < oldest)) {
                victim = q;
                oldest = box.progress_ms;
            }
        }
        if (victim < 0) {
            drop_connection(fd);
            return TRUE;
        }
        drop_connection(victim);
    }
    Outbox& box = outbox_[fd];
    if (box.data.empty())
        box.progress_ms = osc::mono_ms();
    box.data.append(data + sent, rest);
    queued_bytes_ += rest;
    if (waiting && !flush_output(fd))
        drop_connection(fd);
    return TRUE;
}

bool Vxi11Server::flush_output(int fd) {
    auto it = outbox_.find(fd);
    if (it == outbox_.end())
        return true;
    Outbox& box = it->second;
    while (box.sent < box.data.size()) {
        const ssize_t w = send(fd, box.data.data() + box.sent, box.data.size() - box.sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        box.sent += static_cast<std::size_t>(w);
        queued_bytes_ -= static_cast<std::size_t>(w);
        box.progress_ms = osc::mono_ms();
    }
    outbox_.erase(it);
    return true;
}

void Vxi11Server::drop_connection(int fd) {
    auto it = outbox_.find(fd);
    if (it != outbox_.end()) {
        queued_bytes_ -= it->second.data.size() - it->second.sent;
        outbox_.erase(it);
    }
    if (closing_.insert(fd).second)
        // The library sees the end on its next read and destroys the connection itself.
        shutdown(fd, SHUT_RDWR);
}

void Vxi11Server::drop_stalled_output() {
    const std::int64_t now = osc::mono_ms();
    std::vector<int> stalled;
    for (const auto& [fd, box] : outbox_)
        if (now - box.progress_ms >= VXI11_SEND_STALL_MS)
            stalled.push_back(fd);
    for (int fd : stalled)
        drop_connection(fd);
}
