#include "plugins/scpi/scpi_app/vxi11_server.h"
#include "plugins/scpi/scpi_app/vxi11_server_shared.h"
#include "plugins/scpi/parser/scpi_session_buffers.h"
#include "platform/broken_pipe.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "plugins/scpi/scpi_app/SCPI_LAN.h"
#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_match.h"
#include "vxi11_gen.h"

#include <rpc/pmap_clnt.h>
#include <rpc/rpc_com.h>

// The dispatchers rpcgen writes for the three programs.
extern "C" {
void device_async_1(struct svc_req* rqstp, SVCXPRT* transp);
void device_core_1(struct svc_req* rqstp, SVCXPRT* transp);
void device_intr_1(struct svc_req* rqstp, SVCXPRT* transp);
}

namespace vxi11_shared {

std::atomic<Vxi11Server*> g_current{nullptr};
const XpOps* g_conn_ops = nullptr;
std::map<SVCXPRT*, CallOf> g_calls;

} // namespace vxi11_shared

using namespace vxi11_shared;

namespace {

// Largest RPC record a connection may send: a write beyond the parser's input limit could not
// be taken anyway. Setting it also makes the library read records without blocking.
constexpr int kMaxRecord = 1 << 20;
static_assert(VXI11_MAX_RECV_SIZE + 1024 <= kMaxRecord, "an advertised write and its call fields fit one record");
// How often the loop looks at stalled reply queues while any exists.
constexpr int kOutboxPollMs = 250;

// Whether the RPC library still polls the descriptor (a transport of its own holds it).
bool polled_by_library(int fd) {
    for (int i = 0; i < svc_max_pollfd; ++i)
        if (svc_pollfd[i].fd == fd)
            return true;
    return false;
}

// Connections of the TCP transport share one operations table; a copy of it whose destroy
// tells the server first lets links end with their connection.
std::mutex g_ops_mtx;
XpOps g_watched_ops;
// Connections whose reply could not be sent: the library would try once more to send an
// error reply, waiting out its send deadline again.
std::set<SVCXPRT*> g_dead;

// Notes the call a transport's receive took (or forgets the last one when it took none).
bool_t note_call(SVCXPRT* xprt, struct rpc_msg* msg, bool_t ok) {
    if (ok) {
        const auto flavor = msg->rm_call.cb_cred.oa_flavor;
        g_calls[xprt] = CallOf{msg->rm_xid, flavor == AUTH_NONE || flavor == AUTH_SYS};
    } else {
        g_calls.erase(xprt);
    }
    return ok;
}

bool_t watched_recv(SVCXPRT* xprt, struct rpc_msg* msg) { return note_call(xprt, msg, g_conn_ops->xp_recv(xprt, msg)); }

// The UDP transport's operations, with a receive that notes each call the same way.
XpOps g_udp_ops;
const XpOps* g_udp_base_ops = nullptr;

bool_t udp_recv(SVCXPRT* xprt, struct rpc_msg* msg) { return note_call(xprt, msg, g_udp_base_ops->xp_recv(xprt, msg)); }

void watched_destroy(SVCXPRT* xprt) {
    g_dead.erase(xprt);
    g_calls.erase(xprt);
    if (Vxi11Server* s = g_current.load())
        s->connection_closed(xprt);
    g_conn_ops->xp_destroy(xprt);
}

bool_t watched_reply(SVCXPRT* xprt, struct rpc_msg* msg) {
    if (g_dead.count(xprt))
        return FALSE;
    if (Vxi11Server* s = g_current.load())
        return s->send_reply(xprt, msg);
    const bool_t ok = g_conn_ops->xp_reply(xprt, msg);
    if (!ok && g_conn_ops->xp_stat(xprt) == XPRT_DIED)
        g_dead.insert(xprt);
    return ok;
}

// Every call on a connection passes here first, so that each connection is watched.
template <void (*Dispatch)(struct svc_req*, SVCXPRT*)>
void watched_dispatch(struct svc_req* rq, SVCXPRT* xprt) {
    if (Vxi11Server* s = g_current.load()) {
        s->watch_connection(xprt);
        s->count_call(xprt);
    }
    Dispatch(rq, xprt);
}

void fail(const char* text) { fputs(text, stderr); }

} // namespace

Vxi11Worker::Vxi11Worker() {
    try {
        thread_ = std::thread(loop, &state_);
    } catch (const std::system_error&) {
        // No thread to be had: ok() says so, and the messages run on the server's thread.
    }
}

Vxi11Worker::~Vxi11Worker() {
    {
        std::lock_guard<std::mutex> lk(state_.m);
        state_.quit = true;
    }
    state_.cv.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void Vxi11Worker::run(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lk(state_.m);
        state_.task = std::move(task);
    }
    state_.cv.notify_all();
}

void Vxi11Worker::loop(State* state) {
    std::unique_lock<std::mutex> lk(state->m);
    for (;;) {
        state->cv.wait(lk, [&] { return state->quit || state->task; });
        if (!state->task)
            return;
        std::function<void()> task = std::move(state->task);
        state->task = nullptr;
        state->running = true;
        lk.unlock();
        task();
        // The task's captures go before the worker counts as idle.
        task = nullptr;
        lk.lock();
        state->running = false;
        state->cv.notify_all();
    }
}

void Vxi11Worker::wait_idle() {
    std::unique_lock<std::mutex> lk(state_.m);
    state_.cv.wait(lk, [&] { return !state_.running && !state_.task; });
}

void Vxi11WorkerPool::GiveBack::operator()(Vxi11Worker* worker) const {
    std::unique_ptr<Vxi11Worker> owned(worker);
    if (!pool || !worker->ok() || pool->idle_.size() >= static_cast<std::size_t>(VXI11_MAX_LINKS))
        return;
    pool->idle_.push_back(std::move(owned));
}

Vxi11WorkerPool::Handle Vxi11WorkerPool::take() {
    if (!idle_.empty()) {
        Handle worker(idle_.back().release(), GiveBack{this});
        idle_.pop_back();
        return worker;
    }
    ++made_;
    return Handle(new Vxi11Worker(), GiveBack{this});
}

Vxi11Server::Vxi11Server() = default;

Vxi11Server::~Vxi11Server() {
    shutdown_transports();
    if (news_fd_ >= 0)
        close(news_fd_);
    if (spool_fd_ >= 0)
        close(spool_fd_);
    if (wake_[0] >= 0)
        close(wake_[0]);
    if (wake_[1] >= 0)
        close(wake_[1]);
    Vxi11Server* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

Vxi11Server* Vxi11Server::current() { return g_current.load(); }

bool Vxi11Server::start(bool with_portmapper) {
    with_portmapper_ = with_portmapper;
    if (wake_[0] < 0 && pipe(wake_) != 0) {
        fail("cannot create udp service.");
        return false;
    }
    if (news_fd_ < 0)
        news_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (news_fd_ < 0) {
        fail("cannot create udp service.");
        return false;
    }
    if (with_portmapper) {
        pmap_unset(DEVICE_ASYNC, DEVICE_ASYNC_VERSION);
        pmap_unset(DEVICE_CORE, DEVICE_CORE_VERSION);
        pmap_unset(DEVICE_INTR, DEVICE_INTR_VERSION);
    }
    // A client that closes before its reply is sent must not end the instrument: the write
    // then fails and the library drops the connection.
    fail_writes_to_broken_pipes();
    int max_record = kMaxRecord;
    rpc_control(RPC_SVC_CONNMAXREC_SET, &max_record);
    // Without the memory file replies go out the library's way, blocking up to its deadline.
    if (spool_fd_ < 0)
        spool_fd_ = memfd_create("vxi11-reply", MFD_CLOEXEC);
    const int udp_proto = with_portmapper ? IPPROTO_UDP : 0;
    const int tcp_proto = with_portmapper ? IPPROTO_TCP : 0;
    g_current = this;

    udp_ = svcudp_bufcreate(RPC_ANYSOCK, kTransportBuffer, kTransportBuffer);
    if (!udp_) {
        fail("cannot create udp service.");
        return false;
    }
    udp_port_ = udp_->xp_port;
    if (udp_->xp_ops != &g_udp_ops) {
        g_udp_base_ops = udp_->xp_ops;
        g_udp_ops = *g_udp_base_ops;
        g_udp_ops.xp_recv = udp_recv;
        udp_->xp_ops = &g_udp_ops;
    }
    struct Program {
        rpcprog_t prog;
        rpcvers_t vers;
        void (*dispatch)(struct svc_req*, SVCXPRT*);
        const char* name;
    };
    const Program programs[] = {
        {DEVICE_ASYNC, DEVICE_ASYNC_VERSION, watched_dispatch<device_async_1>, "DEVICE_ASYNC, DEVICE_ASYNC_VERSION"},
        {DEVICE_CORE, DEVICE_CORE_VERSION, watched_dispatch<device_core_1>, "DEVICE_CORE, DEVICE_CORE_VERSION"},
        {DEVICE_INTR, DEVICE_INTR_VERSION, watched_dispatch<device_intr_1>, "DEVICE_INTR, DEVICE_INTR_VERSION"},
    };
    for (const Program& p : programs) {
        if (!svc_register(udp_, p.prog, p.vers, p.dispatch, udp_proto)) {
            fprintf(stderr, "unable to register (%s, udp).", p.name);
            shutdown_transports();
            return false;
        }
    }
    tcp_ = svctcp_create(RPC_ANYSOCK, kTransportBuffer, kTransportBuffer);
    if (!tcp_) {
        fail("cannot create tcp service.");
        shutdown_transports();
        return false;
    }
    tcp_port_ = tcp_->xp_port;
    for (const Program& p : programs) {
        if (!svc_register(tcp_, p.prog, p.vers, p.dispatch, tcp_proto)) {
            fprintf(stderr, "unable to register (%s, tcp).", p.name);
            shutdown_transports();
            return false;
        }
    }
    return true;
}

void Vxi11Server::shutdown_transports() {
    if (!udp_ && !tcp_)
        return;
    // Running messages stop after their running unit; the links' workers are waited for when
    // the links go.
    for (auto& [lid, job] : jobs_) {
        auto it = links_.find(lid);
        if (it != links_.end() && it->second.worker)
            it->second.worker->stop = true;
    }
    // Open connections end here; their links go with them.
    while (!connections_.empty()) {
        SVCXPRT* c = *connections_.begin();
        connections_.erase(connections_.begin());
        connection_closed(c);
        svc_destroy(c);
    }
    // A link's worker outlives the link: its message must end before the session goes.
    for (auto& [lid, link] : links_)
        if (link.worker && link.worker->ok())
            link.worker->wait_idle();
    links_.clear();
    jobs_.clear();
    {
        std::lock_guard<std::mutex> lk(news_mtx_);
        news_.clear();
    }
    link_count_ = 0;
    outbox_.clear();
    queued_bytes_ = 0;
    conn_activity_.clear();
    closing_.clear();
    connection_count_ = 0;
    // Unregistering also withdraws the programs from the portmapper, where they may be
    // another server's (the instrument beside a test): a server started without the
    // portmapper leaves the dispatch entries, which the next server takes over unchanged.
    if (with_portmapper_) {
        svc_unregister(DEVICE_ASYNC, DEVICE_ASYNC_VERSION);
        svc_unregister(DEVICE_CORE, DEVICE_CORE_VERSION);
        svc_unregister(DEVICE_INTR, DEVICE_INTR_VERSION);
    }
    if (udp_)
        svc_destroy(udp_);
    if (tcp_)
        svc_destroy(tcp_);
    udp_ = tcp_ = nullptr;
}

bool Vxi11Server::run() {
    while (!stopping_.load()) {
        if (!serve_once(-1))
            return false;
    }
    shutdown_transports();
    return true;
}

bool Vxi11Server::serve_once(int timeout_ms) {
    if (!poll_and_serve(fds_, timeout_ms))
        return false;
    drop_stalled_output();
    free_idle_udp_links();
    track_connections();
    return true;
}

bool Vxi11Server::poll_and_serve(std::vector<pollfd>& fds, int timeout_ms) {
    const int wait_end = expire_waits();
    fds.assign(svc_pollfd, svc_pollfd + svc_max_pollfd);
    const std::size_t served = fds.size();
    for (pollfd& p : fds) {
        if (p.fd < 0)
            continue;
        // A connection with replies waiting is written to, not read from: its next calls wait
        // in its socket until the client has taken what it asked for. So do the calls of a
        // connection whose call waits for a running message.
        if (outbox_.count(p.fd))
            p.events = POLLOUT;
        else if (held(p.fd))
            // Its calls stay unread, but its end is watched: a client that leaves takes its
            // running message with it.
            p.events = gone_.count(p.fd) ? 0 : POLLRDHUP;
        if (p.events == 0)
            p.fd = -1;
    }
    fds.push_back(pollfd{wake_[0], POLLIN, 0});
    fds.push_back(pollfd{news_fd_, POLLIN, 0});
    if (!outbox_.empty() && (timeout_ms < 0 || timeout_ms > kOutboxPollMs))
        timeout_ms = kOutboxPollMs;
    if (wait_end >= 0 && (timeout_ms < 0 || timeout_ms > wait_end))
        timeout_ms = wait_end;
    const int r = poll(fds.data(), fds.size(), timeout_ms);
    if (r < 0)
        return errno == EINTR;
    if (fds[served + 1].revents) {
        std::uint64_t count = 0;
        (void)!read(news_fd_, &count, sizeof count);
        take_worker_news();
    }
    expire_waits();
    if (r == 0 || fds[served].revents)
        return true;
    note_activity(fds);
    link_report_.begin_round();
    // The transports' own sockets (new connections, datagrams) are served first, as the
    // library lists them; the connections with news then in turn, starting one further on
    // each round: the one first in the library's table would otherwise be answered first in
    // every round, and its client, first to send again, be ready for the next round more
    // often than the one answered last.
    ready_.clear();
    std::size_t own = 0;
    for (std::size_t i = 0; i < served; ++i) {
        if (!fds[i].revents)
            continue;
        const bool transport = (udp_ && fds[i].fd == udp_->xp_fd) || (tcp_ && fds[i].fd == tcp_->xp_fd);
        ready_.insert(transport ? ready_.begin() + static_cast<std::ptrdiff_t>(own++) : ready_.end(), i);
    }
    const std::size_t conns = ready_.size() - own;
    if (conns > 1)
        std::rotate(ready_.begin() + static_cast<std::ptrdiff_t>(own),
                    ready_.begin() + static_cast<std::ptrdiff_t>(own + round_start_++ % conns), ready_.end());
    for (const std::size_t i : ready_) {
        pollfd p = fds[i];
        if (outbox_.count(p.fd)) {
            if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) || !flush_output(p.fd))
                drop_connection(p.fd);
            continue;
        }
        if (p.events == POLLRDHUP && held(p.fd)) {
            if (p.revents & (POLLRDHUP | POLLHUP | POLLERR))
                client_left(p.fd);
            continue;
        }
        // A connection that ended meanwhile (the library destroyed it and closed its socket)
        // polls as an invalid descriptor: the library would look up its connection, find none
        // and abort the program.
        if ((p.revents & POLLNVAL) && !polled_by_library(p.fd))
            continue;
        link_report_.ready(p.fd);
        svc_getreq_poll(&p, 1);
    }
    std::size_t waiting = 0;
    for (const auto& [lid, job] : jobs_)
        waiting += job.waiting.size();
    waiting_count_ = waiting;
    return true;
}

bool Vxi11Server::Caller::same_client(const Caller& o) const {
    if (!xprt || xprt != o.xprt)
        return false;
    return fd >= 0 || (addr_len == o.addr_len && memcmp(&addr, &o.addr, addr_len) == 0);
}

bool Vxi11Server::caller_of(SVCXPRT* xprt, Caller* out) const {
    if (!xprt || xprt == tcp_)
        return false;
    auto call = g_calls.find(xprt);
    if (call == g_calls.end() || !call->second.plain)
        return false;
    if (xprt == udp_) {
        // A datagram's answer goes back to where it came from.
        const netbuf& from = xprt->xp_rtaddr;
        if (xprt->xp_ops != &g_udp_ops || !from.buf || from.len == 0 || from.len > sizeof out->addr)
            return false;
        memcpy(&out->addr, from.buf, from.len);
        out->addr_len = static_cast<socklen_t>(from.len);
        out->fd = -1;
    } else {
        if (xprt->xp_ops != &g_watched_ops)
            return false;
        out->fd = xprt->xp_fd;
    }
    out->xprt = xprt;
    out->xid = call->second.xid;
    return true;
}

bool Vxi11Server::repeated(long lid, const Caller& from) const {
    // A UDP client that hears nothing sends its call again, with the same id.
    auto it = jobs_.find(lid);
    if (from.fd >= 0 || it == jobs_.end())
        return false;
    const Job& job = it->second;
    if (from.same_client(job.from) && from.xid == job.from.xid)
        return true;
    for (const Waiting& w : job.waiting)
        if (from.same_client(w.from) && from.xid == w.from.xid)
            return true;
    return false;
}

bool Vxi11Server::held(int fd) const {
    for (const auto& [lid, job] : jobs_)
        if (job.from.fd == fd && (!job.answered || !job.waiting.empty()))
            return true;
    return false;
}

void Vxi11Server::client_left(int fd) {
    // Its connection goes once the message has ended and the library reads the end; until then
    // the socket is not watched again.
    gone_.insert(fd);
    for (const auto& [lid, job] : jobs_) {
        if (job.from.fd != fd)
            continue;
        auto link = links_.find(lid);
        if (link != links_.end() && link->second.worker)
            link->second.worker->stop = true;
    }
}

void Vxi11Server::note_activity(const std::vector<pollfd>& fds) {
    for (const pollfd& p : fds) {
        if (!p.revents)
            continue;
        auto it = conn_activity_.find(p.fd);
        if (it != conn_activity_.end())
            it->second = ++activity_;
    }
}

void Vxi11Server::track_connections() {
    std::set<int> present;
    for (int i = 0; i < svc_max_pollfd; ++i) {
        const int fd = svc_pollfd[i].fd;
        if (fd >= 0 && !(udp_ && fd == udp_->xp_fd) && !(tcp_ && fd == tcp_->xp_fd))
            present.insert(fd);
    }
    for (auto it = conn_activity_.begin(); it != conn_activity_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        closing_.erase(it->first);
        it = conn_activity_.erase(it);
    }
    for (int fd : present)
        if (!conn_activity_.count(fd))
            conn_activity_[fd] = ++activity_;
    for (auto it = closing_.begin(); it != closing_.end();)
        it = present.count(*it) ? std::next(it) : closing_.erase(it);
    for (auto it = gone_.begin(); it != gone_.end();)
        it = present.count(*it) ? std::next(it) : gone_.erase(it);

    std::size_t open = conn_activity_.size() - closing_.size();
    if (open > VXI11_MAX_CONNECTIONS) {
        std::set<int> linked;
        for (const auto& [lid, link] : links_)
            if (link.connection)
                linked.insert(link.connection->xp_fd);
        while (open > VXI11_MAX_CONNECTIONS) {
            // The quietest connection without a link goes first; only when every connection
            // holds one does the quietest of all go.
            int victim = -1;
            std::uint64_t oldest = 0;
            bool victim_linked = true;
            for (const auto& [fd, stamp] : conn_activity_) {
                if (closing_.count(fd))
                    continue;
                const bool has_link = linked.count(fd) != 0;
                if (victim < 0 || (victim_linked && !has_link) || (has_link == victim_linked && stamp < oldest)) {
                    victim = fd;
                    oldest = stamp;
                    victim_linked = has_link;
                }
            }
            if (victim < 0)
                break;
            drop_connection(victim);
            --open;
        }
    }
    connection_count_ = open;
}

void Vxi11Server::stop() {
    stopping_ = true;
    if (wake_[1] >= 0) {
        const char c = 1;
        (void)!write(wake_[1], &c, 1);
    }
}

void Vxi11Server::watch_connection(SVCXPRT* xprt) {
    if (!xprt || xprt == udp_ || xprt == tcp_)
        return;
    std::lock_guard<std::mutex> lk(g_ops_mtx);
    if (xprt->xp_ops == &g_watched_ops)
        return;
    if (!g_conn_ops) {
        g_conn_ops = xprt->xp_ops;
        g_watched_ops = *g_conn_ops;
        g_watched_ops.xp_destroy = watched_destroy;
        g_watched_ops.xp_reply = watched_reply;
        g_watched_ops.xp_recv = watched_recv;
    }
    if (xprt->xp_ops != g_conn_ops)
        return;
    xprt->xp_ops = &g_watched_ops;
    connections_.insert(xprt);
    link_report_.opened(xprt->xp_fd);
    // A new connection may have the number of one closed unseen.
    closing_.erase(xprt->xp_fd);
    gone_.erase(xprt->xp_fd);
}

void Vxi11Server::count_call(SVCXPRT* xprt) {
    if (xprt && xprt != udp_ && xprt != tcp_)
        link_report_.call(xprt->xp_fd);
}

void Vxi11Server::connection_closed(SVCXPRT* xprt) {
    if (link_report_.on()) {
        std::vector<long> lids;
        for (const auto& [lid, link] : links_)
            if (link.connection == xprt)
                lids.push_back(lid);
        link_report_.closed(xprt->xp_fd, lids);
    }
    connections_.erase(xprt);
    // The socket number may come back with the next connection.
    closing_.erase(xprt->xp_fd);
    gone_.erase(xprt->xp_fd);
    auto box = outbox_.find(xprt->xp_fd);
    if (box != outbox_.end()) {
        queued_bytes_ -= box->second.data.size() - box->second.sent;
        outbox_.erase(box);
    }
    for (auto it = links_.begin(); it != links_.end();) {
        if (it->second.connection != xprt) {
            ++it;
        } else if (is_busy(it->first)) {
            // The message running on the link still uses it: the link ends with that message.
            jobs_[it->first].orphaned = true;
            it->second.connection = nullptr;
            ++it;
        } else {
            it = links_.erase(it);
        }
    }
    link_count_ = links_.size();
    // Whatever waits for an answer on the connection has no one to take it. A message whose
    // client has gone ends after its running unit: nobody reads what the rest would do, and its
    // link (and the link's slot) would be held for as long as the rest runs.
    for (auto& [lid, job] : jobs_) {
        if (job.from.xprt == xprt) {
            job.from = Caller{};
            job.answered = true;
            auto link = links_.find(lid);
            if (link != links_.end() && link->second.worker)
                link->second.worker->stop = true;
        }
        for (auto w = job.waiting.begin(); w != job.waiting.end();)
            w = w->from.xprt == xprt ? job.waiting.erase(w) : std::next(w);
    }
}

int vxi11_server_run() {
    Vxi11Server server;
    if (!server.start(true))
        return -1;
    server.run();
    fputs("svc_run returned", stderr);
    return 0;
}

int scpi_lan_run() { return vxi11_server_run(); }

void* scpi_lan_thread(void* start_index) {
    register_thread_name("scpi_lan_thread");
    wait_thread_turn(start_index, "scpi_lan_thread");
    scpi_lan_run();
    return nullptr;
}
