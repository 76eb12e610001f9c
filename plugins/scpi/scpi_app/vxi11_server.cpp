#include "plugins/scpi/scpi_app/vxi11_server.h"
#include "plugins/scpi/parser/scpi_session_buffers.h"
#include "platform/broken_pipe.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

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

namespace {

constexpr unsigned kTransportBuffer = 4000;
// A UDP reply must fit the transport's buffer together with the RPC and XDR headers.
constexpr std::uint32_t kUdpReadLimit = 3800;
// Largest RPC record a connection may send: a write beyond the parser's input limit could not
// be taken anyway. Setting it also makes the library read records without blocking.
constexpr int kMaxRecord = 1 << 20;
static_assert(VXI11_MAX_RECV_SIZE + 1024 <= kMaxRecord, "an advertised write and its call fields fit one record");
// Reply records up to this size leave the memory file's pages in place for the next one.
constexpr off_t kSpoolKeep = 64 * 1024;
// The reply buffer keeps this size between replies; a larger reply has one of its own size
// for as long as larger replies follow.
constexpr std::size_t kReplyKeep = 128 * 1024;
// How often the loop looks at stalled reply queues while any exists.
constexpr int kOutboxPollMs = 250;

std::atomic<Vxi11Server*> g_current{nullptr};

// Whether the RPC library still polls the descriptor (a transport of its own holds it).
bool polled_by_library(int fd) {
    for (int i = 0; i < svc_max_pollfd; ++i)
        if (svc_pollfd[i].fd == fd)
            return true;
    return false;
}

// What a worker's running message is: set on the worker's thread for the message's length.
struct Work {
    Vxi11Server* server;
    long lid;
    Vxi11Worker* worker;
    // The device_write's answer as far as it is known (the size fed, before the message runs).
    const Device_WriteResp* answer;
    bool long_told;
};
thread_local Work* t_work = nullptr;

// How long a message lets other clients' handlers that wait for the main lock go first.
constexpr long kLetInMs = 200;

bool unit_done_hook(scpi_context_t*) {
    if (!t_work)
        return true;
    if (t_work->worker->stop.load())
        return false;
    // Only a message that has run a long unit (an autoset holds the lock for seconds) makes
    // the others wait; a short message never waits for them.
    if (t_work->long_told)
        scpi_main_lock_let_in(kLetInMs);
    return true;
}

int long_unit_hook(scpi_context_t*, int (*work)(void*), void* arg) {
    // The write is answered now; the message goes on, its link busy until it ends.
    if (t_work && !t_work->long_told) {
        t_work->long_told = true;
        t_work->server->post_news(t_work->lid, false, t_work->answer->error,
                                  static_cast<std::uint32_t>(t_work->answer->size));
    }
    return work(arg);
}

// The bodies of device_write (on a worker) and device_read, and device clear (further down).
void run_write(Vxi11Link* link, const char* data, uint32_t n, bool end, Device_WriteResp* r);
bool quick_message(Vxi11Link* link, const char* data, uint32_t n, bool end);
void fill_read(Vxi11Link* link, uint32_t want, Device_ReadResp* r);
void clear_link(Vxi11Link* link);

// Connections of the TCP transport share one operations table; a copy of it whose destroy
// tells the server first lets links end with their connection.
using XpOps = std::remove_const_t<std::remove_pointer_t<decltype(SVCXPRT::xp_ops)>>;
std::mutex g_ops_mtx;
const XpOps* g_conn_ops = nullptr;
XpOps g_watched_ops;
// Connections whose reply could not be sent: the library would try once more to send an
// error reply, waiting out its send deadline again.
std::set<SVCXPRT*> g_dead;

// The call each connection is being answered for: its id, which its reply repeats, and
// whether its credentials leave the results as they are in the reply (no authentication, or
// the plain Unix kind; any other kind may wrap them, so its replies are left to the library).
struct CallOf {
    u_int32_t xid = 0;
    bool plain = false;
};
std::map<SVCXPRT*, CallOf> g_calls;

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
    if (Vxi11Server* s = g_current.load())
        s->watch_connection(xprt);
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
    for (std::size_t i = 0; i < served; ++i) {
        pollfd p = fds[i];
        if (!p.revents)
            continue;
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

bool Vxi11Server::start_write(Vxi11Link* link, const Caller& from, const char* data, std::uint32_t n, int flags,
                              void* reply) {
    auto* r = static_cast<Device_WriteResp*>(reply);
    memset(r, 0, sizeof *r);
    const bool end = (flags & VXI11_FLAG_END) != 0;
    if (link->discard_to_end) {
        r->size = n;
        link->discard_to_end = !end;
        return true;
    }
    // A message of one quick command (an identification query) runs here and is answered at
    // once: handing it to the link's worker and waiting for its news would cost two thread
    // wake-ups, several times what it takes to run.
    if (quick_message(link, data, n, end)) {
        run_write(link, data, n, end, r);
        return true;
    }
    if (!link->worker)
        link->worker = workers_.take();
    if (!from.xprt || !link->worker->ok()) {
        // Answered at once: the message runs here.
        run_write(link, data, n, end, r);
        return true;
    }
    const long lid = link->lid;
    Job& job = jobs_[lid];
    job = Job{};
    job.from = from;
    Vxi11Worker* worker = link->worker.get();
    worker->stop = false;
    auto payload = std::make_shared<std::string>(data, n);
    worker->run([this, link, lid, worker, payload, end] {
        Device_WriteResp answer;
        memset(&answer, 0, sizeof answer);
        Work work{this, lid, worker, &answer, false};
        t_work = &work;
        run_write(link, payload->data(), static_cast<uint32_t>(payload->size()), end, &answer);
        t_work = nullptr;
        post_news(lid, true, answer.error, static_cast<std::uint32_t>(answer.size));
    });
    return false;
}

bool Vxi11Server::wait_write(long lid, const Caller& from, const char* data, std::uint32_t n, int flags,
                             std::uint32_t io_timeout_ms, void* reply) {
    auto* r = static_cast<Device_WriteResp*>(reply);
    memset(r, 0, sizeof *r);
    if (repeated(lid, from))
        return false;
    Waiting w;
    w.from = from;
    w.write = true;
    w.data.assign(data, n);
    w.flags = flags;
    if (!queue_behind(lid, std::move(w), io_timeout_ms)) {
        r->error = VXI11_DEVICE_LOCKED;
        return true;
    }
    return false;
}

bool Vxi11Server::wait_read(long lid, const Caller& from, std::uint32_t request_size, std::uint32_t io_timeout_ms,
                            void* reply) {
    auto* r = static_cast<Device_ReadResp*>(reply);
    if (repeated(lid, from))
        return false;
    Waiting w;
    w.from = from;
    w.request_size = request_size;
    if (!queue_behind(lid, std::move(w), io_timeout_ms)) {
        r->error = VXI11_DEVICE_LOCKED;
        return true;
    }
    return false;
}

bool Vxi11Server::queue_behind(long lid, Waiting&& w, std::uint32_t io_timeout_ms) {
    auto it = jobs_.find(lid);
    if (it == jobs_.end() || !w.from.same_client(it->second.from))
        return false;
    w.deadline_ms = osc::mono_ms() + io_timeout_ms;
    it->second.waiting.push_back(std::move(w));
    return true;
}

bool Vxi11Server::stop_busy(long lid, const Caller& from, bool destroy) {
    auto it = jobs_.find(lid);
    auto link = links_.find(lid);
    if (it == jobs_.end() || link == links_.end() || !from.same_client(it->second.from))
        return false;
    link->second.worker->stop = true;
    if (destroy)
        it->second.orphaned = true;
    else
        it->second.clear = true;
    return true;
}

void Vxi11Server::abort_link(long lid) {
    auto it = jobs_.find(lid);
    auto link = links_.find(lid);
    if (it == jobs_.end() || link == links_.end())
        return;
    Job& job = it->second;
    link->second.worker->stop = true;
    if (!job.answered) {
        answer_write(job.from, VXI11_ABORTED, 0);
        job.answered = true;
    }
    for (const Waiting& w : job.waiting) {
        if (w.write)
            answer_write(w.from, VXI11_ABORTED, 0);
        else
            answer_error_read(w.from, VXI11_ABORTED);
    }
    job.waiting.clear();
}

void Vxi11Server::post_news(long lid, bool ended, int error, std::uint32_t size) {
    {
        std::lock_guard<std::mutex> lk(news_mtx_);
        news_.push_back(News{lid, ended, error, size});
    }
    const std::uint64_t one = 1;
    (void)!write(news_fd_, &one, sizeof one);
}

void Vxi11Server::take_worker_news() {
    std::vector<News> news;
    {
        std::lock_guard<std::mutex> lk(news_mtx_);
        news.swap(news_);
    }
    for (const News& n : news) {
        if (n.ended)
            message_ended(n.lid, n.error, n.size);
        else
            long_unit_started(n.lid, n.error, n.size);
    }
}

void Vxi11Server::long_unit_started(long lid, int error, std::uint32_t size) {
    auto it = jobs_.find(lid);
    if (it == jobs_.end() || it->second.answered)
        return;
    answer_write(it->second.from, error, size);
    it->second.answered = true;
}

void Vxi11Server::message_ended(long lid, int error, std::uint32_t size) {
    auto it = jobs_.find(lid);
    if (it == jobs_.end())
        return;
    Job job = std::move(it->second);
    jobs_.erase(it);
    if (!job.answered)
        answer_write(job.from, error, size);
    auto link_it = links_.find(lid);
    if (link_it == links_.end())
        return;
    Vxi11Link* link = &link_it->second;
    if (link->worker && link->worker->stop.load()) {
        // What the message held back unparsed goes with the units it did not run.
        scpi_context_t* ctx = link->session->context();
        ctx->in_pos = 0;
        if (ctx->in_buf)
            ctx->in_buf[0] = '\0';
        link->worker->stop = false;
    }
    if (job.clear)
        clear_link(link);
    if (job.orphaned) {
        for (const Waiting& w : job.waiting) {
            if (w.write)
                answer_write(w.from, VXI11_INVALID_LINK, 0);
            else
                answer_error_read(w.from, VXI11_INVALID_LINK);
        }
        links_.erase(link_it);
        link_count_ = links_.size();
        return;
    }
    // The calls that waited run in their order; a write starts the next message, and the
    // calls behind it wait for that one.
    while (!job.waiting.empty()) {
        Waiting w = std::move(job.waiting.front());
        job.waiting.pop_front();
        if (!w.write) {
            answer_read(w.from, link, w.request_size);
            continue;
        }
        Device_WriteResp r;
        if (start_write(link, w.from, w.data.data(), static_cast<std::uint32_t>(w.data.size()), w.flags, &r)) {
            answer_write(w.from, r.error, static_cast<std::uint32_t>(r.size));
            continue;
        }
        jobs_[lid].waiting = std::move(job.waiting);
        return;
    }
}

int Vxi11Server::expire_waits() {
    const std::int64_t now = osc::mono_ms();
    std::int64_t next = -1;
    for (auto& [lid, job] : jobs_) {
        for (auto w = job.waiting.begin(); w != job.waiting.end();) {
            if (w->deadline_ms > now) {
                const std::int64_t left = w->deadline_ms - now;
                next = next < 0 ? left : std::min(next, left);
                ++w;
                continue;
            }
            if (w->write)
                answer_write(w->from, VXI11_IO_TIMEOUT, 0);
            else
                answer_error_read(w->from, VXI11_IO_TIMEOUT);
            w = job.waiting.erase(w);
        }
    }
    return next < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(next, INT_MAX));
}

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
    // A new connection may have the number of one closed unseen.
    closing_.erase(xprt->xp_fd);
    gone_.erase(xprt->xp_fd);
}

void Vxi11Server::connection_closed(SVCXPRT* xprt) {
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

Vxi11Link* Vxi11Server::open_link(const char* device, SVCXPRT* xprt, int* error) {
    if (!device || strcmp(device, "inst0") != 0) {
        *error = VXI11_DEVICE_NOT_ACCESSIBLE;
        return nullptr;
    }
    const bool udp = xprt == udp_;
    free_idle_udp_links();
    std::size_t udp_links = 0;
    for (const auto& [lid, l] : links_)
        udp_links += l.connection ? 0 : 1;
    // UDP has no close that would end a link: datagrams have a share of their own beside the TCP
    // clients' VXI11_MAX_LINKS, and a further UDP link takes over the least recently used one.
    // Links left over UDP never hold a TCP client's slot.
    const bool room = udp ? udp_links < static_cast<std::size_t>(VXI11_MAX_UDP_LINKS) || free_least_used_udp_link()
                          : links_.size() - udp_links < static_cast<std::size_t>(VXI11_MAX_LINKS);
    if (!room) {
        *error = VXI11_OUT_OF_RESOURCES;
        return nullptr;
    }
    auto session = std::make_unique<SCPI_LAN>();
    if (session->init() < 0 || !session->context()->send_buf || !session->context()->in_buf) {
        *error = VXI11_OUT_OF_RESOURCES;
        return nullptr;
    }
    session->context()->unit_done = unit_done_hook;
    session->context()->run_long = long_unit_hook;
    do {
        next_lid_ = next_lid_ >= 0x7fffffffL ? 1 : next_lid_ + 1;
    } while (links_.count(next_lid_) || next_lid_ == VXI11_REFUSED_LID);
    Vxi11Link& link = links_[next_lid_];
    link.lid = next_lid_;
    link.last_used_ms = osc::mono_ms();
    link.session = std::move(session);
    if (xprt != udp_) {
        watch_connection(xprt);
        link.connection = xprt;
    }
    link_count_ = links_.size();
    *error = VXI11_OK;
    return &link;
}

int Vxi11Server::close_link(long lid) {
    if (is_busy(lid))
        return VXI11_DEVICE_LOCKED;
    auto it = links_.find(lid);
    if (it == links_.end())
        return VXI11_INVALID_LINK;
    links_.erase(it);
    link_count_ = links_.size();
    return VXI11_OK;
}

Vxi11Link* Vxi11Server::find_link(long lid) {
    auto it = links_.find(lid);
    if (it == links_.end())
        return nullptr;
    it->second.last_used_ms = osc::mono_ms();
    return &it->second;
}

bool Vxi11Server::free_least_used_udp_link() {
    auto victim = links_.end();
    for (auto it = links_.begin(); it != links_.end(); ++it) {
        if (it->second.connection || is_busy(it->first))
            continue;
        if (victim == links_.end() || it->second.last_used_ms < victim->second.last_used_ms)
            victim = it;
    }
    if (victim == links_.end())
        return false;
    links_.erase(victim);
    link_count_ = links_.size();
    return true;
}

void Vxi11Server::free_idle_udp_links() {
    // A UDP client that is gone says nothing: its link ends once unused for the idle limit.
    const std::int64_t now = osc::mono_ms();
    for (auto it = links_.begin(); it != links_.end();) {
        const Vxi11Link& l = it->second;
        if (!l.connection && !is_busy(it->first) && now - l.last_used_ms >= VXI11_UDP_LINK_IDLE_MS)
            it = links_.erase(it);
        else
            ++it;
    }
    link_count_ = links_.size();
}

// ------------------------------------------------------------------------------------------
// The procedures. Every reply record is static: the RPC library encodes it after the
// procedure returns, and device_read's data points straight into the session's reply.
namespace {

Vxi11Link* link_of(long lid) {
    Vxi11Server* s = g_current.load();
    return s ? s->find_link(lid) : nullptr;
}

// Some clients (pyvisa-py 0.5) set END only on a piece of at most 1,024 bytes and cut a
// message into pieces of the advertised size, so the last piece of a longer message comes
// without END. A piece of that shape (over 1,024 bytes, shorter than the advertised size,
// ending with a line feed) is therefore taken as the message's end. Clients cutting at the
// advertised size send a short piece only last; pieces of 1,024 bytes and less (the size
// advertised before) keep waiting for END.
bool ends_message(const char* data, uint32_t n, bool end) {
    return end || (n > 1024 && n < VXI11_MAX_RECV_SIZE && data[n - 1] == '\n');
}

using scpi_buffers::block_limit;
using scpi_buffers::clear_block;
using scpi_buffers::reserve;

// Every input of a link goes through here. A new message discards a reply no read has
// taken to its end; the client is told so in the error queue.
int feed(Vxi11Link* link, const char* data, uint32_t n) {
    scpi_context_t* ctx = link->session->context();
    if (link->reply_unread)
        scpi_error_push(ctx, -410);
    link->read_pos = 0;
    const int r = scpi_lan_input(ctx, data, static_cast<int>(n));
    link->reply_unread = ctx->send_buf && ctx->send_len > 0;
    return r;
}

// Device clear: the link's pending input, unread reply and block transfer are forgotten; the
// error queue and status stay.
void clear_link(Vxi11Link* link) {
    scpi_context_t* ctx = link->session->context();
    ctx->in_pos = 0;
    if (ctx->in_buf)
        ctx->in_buf[0] = '\0';
    ctx->send_len = 0;
    ctx->send_pos = ctx->send_buf;
    if (ctx->send_buf)
        ctx->send_buf[0] = '\0';
    clear_block(ctx);
    link->read_pos = 0;
    link->reply_unread = false;
    link->discard_to_end = false;
}

void write_block_data(Vxi11Link* link, const char* data, uint32_t n, bool end, Device_WriteResp* r) {
    scpi_context_t* ctx = link->session->context();
    end = ends_message(data, n, end);
    r->size = n;
    if (static_cast<uint64_t>(ctx->block_len) + n > block_limit(ctx)) {
        // More than the waiting command could ever take: drop what was collected and the
        // rest of this message.
        free(ctx->block_buf);
        ctx->block_buf = nullptr;
        ctx->block_cap = 0;
        clear_block(ctx);
        scpi_error_push(ctx, -223);
        link->discard_to_end = !end;
        return;
    }
    if (!reserve(&ctx->block_buf, &ctx->block_cap, ctx->block_len, ctx->block_len + n)) {
        free(ctx->block_buf);
        ctx->block_buf = nullptr;
        ctx->block_cap = 0;
        clear_block(ctx);
        r->error = 5;
        return;
    }
    if (n)
        memcpy(ctx->block_buf + ctx->block_len, data, n);
    ctx->block_len += n;
    // A definite-length block ends where its header says. Some clients send the last piece of a
    // message without END when it is longer than 1,024 bytes: the block still takes effect
    // before the write is answered, instead of waiting for the next message.
    if (!end && ctx->block_sized && scpi_buffers::sized_block_whole(ctx->block_buf, ctx->block_len))
        end = true;
    if (!end) {
        ctx->block_state = SCPI_BLOCK_PARTIAL;
        return;
    }
    ctx->block_state = SCPI_BLOCK_COMPLETE;
    // The saved command runs again and takes the data; a failure stays in the error queue.
    if (feed(link, data, n) < 0)
        clear_block(ctx);
}

void write_message(Vxi11Link* link, const char* data, uint32_t n, bool end, Device_WriteResp* r) {
    scpi_context_t* ctx = link->session->context();
    if (n == 0) {
        // A zero-byte write with END ends a message held without its terminator; otherwise
        // it changes nothing (the pending reply stays readable).
        r->size = 0;
        if (end && ctx->in_pos > 0) {
            if (feed(link, "\n", 1) < 0)
                clear_block(ctx);
        }
        return;
    }
    end = ends_message(data, n, end);
    const char* text = data;
    uint32_t fed = n;
    if (end && data[n - 1] != '\n') {
        if (link->newline_cap < n + 2) {
            link->newline_buf.reset(new (std::nothrow) char[n + 10]);
            link->newline_cap = link->newline_buf ? n + 10 : 0;
        }
        if (!link->newline_buf) {
            r->error = 5;
            r->size = n;
            return;
        }
        memcpy(link->newline_buf.get(), data, n);
        link->newline_buf[n] = '\n';
        link->newline_buf[n + 1] = '\0';
        text = link->newline_buf.get();
        fed = n + 1;
    }
    // The message as fed is kept: a block command re-parses it once its data is in, and
    // without its line end it would wait in the parser instead of running.
    if (!reserve(&ctx->saved_cmd, &ctx->saved_cap, 0, fed)) {
        clear_block(ctx);
        r->error = 5;
        r->size = n;
        return;
    }
    memcpy(ctx->saved_cmd, text, fed);
    ctx->saved_cmd[fed] = '\0';
    ctx->saved_len = fed;
    clear_block(ctx);
    r->size = fed;
    // Until the END arrives the parser is told that more of the message follows: an
    // indefinite-length block runs to the message's end.
    ctx->input_more = end ? 0 : 1;
    // A failed message is answered like any other: its errors wait in the session's queue.
    const int fed_ok = feed(link, text, fed);
    ctx->input_more = 0;
    if (fed_ok < 0)
        clear_block(ctx);
}

} // namespace

extern "C" {

Create_LinkResp* create_link_1_svc(Create_LinkParms* args, struct svc_req* rq) {
    static Create_LinkResp r;
    memset(&r, 0, sizeof r);
    Vxi11Server* s = g_current.load();
    int error = VXI11_OUT_OF_RESOURCES;
    Vxi11Link* link = s ? s->open_link(args->device, rq->rq_xprt, &error) : nullptr;
    r.error = error;
    if (!link) {
        r.lid = error == VXI11_DEVICE_NOT_ACCESSIBLE ? VXI11_REFUSED_LID : 0;
        return &r;
    }
    r.lid = link->lid;
    r.abortPort = s->tcp_port();
    r.maxRecvSize = s->is_udp(rq->rq_xprt) ? VXI11_UDP_MAX_RECV_SIZE : VXI11_MAX_RECV_SIZE;
    return &r;
}

Device_WriteResp* device_write_1_svc(Device_WriteParms* args, struct svc_req* rq) {
    // A reply sent later (the message runs on the link's worker) answers from the server's
    // own record: null tells the dispatch to send nothing now.
    static Device_WriteResp r;
    memset(&r, 0, sizeof r);
    Vxi11Server* s = g_current.load();
    Vxi11Link* link = link_of(args->lid);
    if (!link) {
        r.error = VXI11_INVALID_LINK;
        return &r;
    }
    Vxi11Server::Caller from;
    const bool later = s->caller_of(rq->rq_xprt, &from);
    const uint32_t n = args->data.data_len;
    if (s->is_busy(args->lid)) {
        if (!later) {
            r.error = VXI11_DEVICE_LOCKED;
            return &r;
        }
        return s->wait_write(args->lid, from, args->data.data_val, n, args->flags, args->io_timeout, &r) ? &r
                                                                                                        : nullptr;
    }
    return s->start_write(link, from, args->data.data_val, n, args->flags, &r) ? &r : nullptr;
}

Device_ReadResp* device_read_1_svc(Device_ReadParms* args, struct svc_req* rq) {
    static Device_ReadResp r;
    memset(&r, 0, sizeof r);
    r.reason = VXI11_REASON_END;
    Vxi11Link* link = link_of(args->lid);
    Vxi11Server* s = g_current.load();
    if (!link) {
        r.error = VXI11_INVALID_LINK;
        return &r;
    }
    uint32_t want = static_cast<uint32_t>(args->requestSize);
    if (s->is_udp(rq->rq_xprt) && want > kUdpReadLimit)
        want = kUdpReadLimit;
    if (s->is_busy(args->lid)) {
        Vxi11Server::Caller from;
        if (!s->caller_of(rq->rq_xprt, &from)) {
            r.error = VXI11_DEVICE_LOCKED;
            return &r;
        }
        return s->wait_read(args->lid, from, want, args->io_timeout, &r) ? &r : nullptr;
    }
    fill_read(link, want, &r);
    return &r;
}

} // extern "C"

namespace {

void run_write(Vxi11Link* link, const char* data, uint32_t n, bool end, Device_WriteResp* r) {
    scpi_context_t* ctx = link->session->context();
    if (ctx->block_pending && ctx->block_state != SCPI_BLOCK_COMPLETE)
        write_block_data(link, data, n, end, r);
    else
        write_message(link, data, n, end, r);
}

// Whether the write is a whole message of one command whose entry is quick (SCPI_FLAG_QUICK),
// with nothing of an earlier write held: its header alone (from the root: "*" or ":"), then
// at most blanks and the line end. Anything else (parameters, several units, a block, a
// message in parts, a header the tables do not hold) runs on the worker.
bool quick_message(Vxi11Link* link, const char* data, uint32_t n, bool end) {
    constexpr uint32_t kLongestQuick = 64;
    if (n == 0 || n > kLongestQuick || (data[0] != '*' && data[0] != ':'))
        return false;
    uint32_t len = 0;
    while (len < n && (std::isalnum(static_cast<unsigned char>(data[len])) || data[len] == '*' ||
                       data[len] == ':' || data[len] == '?'))
        ++len;
    for (uint32_t i = len; i < n; ++i)
        if (data[i] != ' ' && data[i] != '\t' && data[i] != '\r' && data[i] != '\n')
            return false;
    if (!end && data[n - 1] != '\n')
        return false;
    scpi_context_t* ctx = link->session->context();
    if (ctx->in_pos != 0 || ctx->block_pending)
        return false;
    const scpi_cmd_entry_t* table = scpi_cmd_registry_lookup(data, len, scpi_group_match);
    for (const scpi_cmd_entry_t* e = table; e && e->pattern; ++e) {
        ctx->value_count = 0;
        if (scpi_entry_match(ctx, e, e->pattern, data, len)) {
            ctx->value_count = 0;
            return (e->flags & SCPI_FLAG_QUICK) != 0;
        }
    }
    ctx->value_count = 0;
    return false;
}

void fill_read(Vxi11Link* link, uint32_t want, Device_ReadResp* r) {
    memset(r, 0, sizeof *r);
    r->reason = VXI11_REASON_END;
    scpi_context_t* ctx = link->session->context();
    const uint32_t len = ctx->send_buf ? ctx->send_len : 0;
    if (link->read_pos > len)
        link->read_pos = 0;
    const uint32_t rest = len - link->read_pos;
    r->data.data_val = ctx->send_buf ? ctx->send_buf + link->read_pos : nullptr;
    if (want >= rest) {
        // The last piece carries END; the next read starts at the beginning again.
        r->data.data_len = rest;
        link->read_pos = 0;
        link->reply_unread = false;
    } else {
        r->data.data_len = want;
        r->reason = VXI11_REASON_REQCNT;
        link->read_pos += want;
    }
}

} // namespace

extern "C" {

Device_ReadStbResp* device_readstb_1_svc(Device_GenericParms* args, struct svc_req*) {
    static Device_ReadStbResp r;
    memset(&r, 0, sizeof r);
    if (!link_of(args->lid))
        r.error = VXI11_INVALID_LINK;
    return &r;
}

} // extern "C"

namespace {

Device_Error* answer_link(long lid) {
    static Device_Error r;
    r.error = link_of(lid) ? VXI11_OK : VXI11_INVALID_LINK;
    return &r;
}

Device_Error* answer_ok() {
    static Device_Error r;
    r.error = VXI11_OK;
    return &r;
}

} // namespace

extern "C" {

Device_Error* device_trigger_1_svc(Device_GenericParms* a, struct svc_req*) { return answer_link(a->lid); }
Device_Error* device_clear_1_svc(Device_GenericParms* a, struct svc_req* rq) {
    static Device_Error r;
    Vxi11Server* s = g_current.load();
    Vxi11Link* link = link_of(a->lid);
    r.error = link ? VXI11_OK : VXI11_INVALID_LINK;
    if (link && s->is_busy(a->lid)) {
        // Only the client of the running message may clear it.
        Vxi11Server::Caller from;
        if (!s->caller_of(rq->rq_xprt, &from) || !s->stop_busy(a->lid, from, false))
            r.error = VXI11_DEVICE_LOCKED;
    } else if (link) {
        clear_link(link);
    }
    return &r;
}
Device_Error* device_remote_1_svc(Device_GenericParms* a, struct svc_req*) { return answer_link(a->lid); }
Device_Error* device_local_1_svc(Device_GenericParms* a, struct svc_req*) { return answer_link(a->lid); }
Device_Error* device_lock_1_svc(Device_LockParms* a, struct svc_req*) { return answer_link(a->lid); }
Device_Error* device_unlock_1_svc(Device_Link* lid, struct svc_req*) { return answer_link(*lid); }
Device_Error* device_enable_srq_1_svc(Device_EnableSrqParms* a, struct svc_req*) { return answer_link(a->lid); }

Device_DocmdResp* device_docmd_1_svc(Device_DocmdParms* a, struct svc_req*) {
    static Device_DocmdResp r;
    memset(&r, 0, sizeof r);
    r.error = link_of(a->lid) ? VXI11_OK : VXI11_INVALID_LINK;
    return &r;
}

Device_Error* destroy_link_1_svc(Device_Link* lid, struct svc_req* rq) {
    static Device_Error r;
    Vxi11Server* s = g_current.load();
    Vxi11Server::Caller from;
    if (s && s->is_busy(*lid) && s->caller_of(rq->rq_xprt, &from) && s->stop_busy(*lid, from, true))
        r.error = VXI11_OK;
    else
        r.error = s ? s->close_link(*lid) : VXI11_INVALID_LINK;
    return &r;
}

Device_Error* create_intr_chan_1_svc(Device_RemoteFunc*, struct svc_req*) { return answer_ok(); }
Device_Error* destroy_intr_chan_1_svc(void*, struct svc_req*) { return answer_ok(); }
Device_Error* device_abort_1_svc(Device_Link* lid, struct svc_req*) {
    if (Vxi11Server* s = g_current.load())
        s->abort_link(*lid);
    return answer_ok();
}

void* device_intr_srq_1_svc(Device_SrqParms*, struct svc_req*) {
    static char empty;
    return &empty;
}

int device_core_1_freeresult(SVCXPRT*, xdrproc_t, caddr_t) { return 1; }
int device_async_1_freeresult(SVCXPRT*, xdrproc_t, caddr_t) { return 1; }
int device_intr_1_freeresult(SVCXPRT*, xdrproc_t, caddr_t) { return 1; }

} // extern "C"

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
