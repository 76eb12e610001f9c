#include "vxi11_server.h"
#include "scpi_session_buffers.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "SCPI_LAN.h"
#include "ThreadNameRegistry.h"
#include "ThreadStartBarrier.h"
#include "vxi11_gen.h"

#include <rpc/pmap_clnt.h>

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

std::atomic<Vxi11Server*> g_current{nullptr};

// Connections of the TCP transport share one operations table; a copy of it whose destroy
// tells the server first lets links end with their connection.
using XpOps = std::remove_const_t<std::remove_pointer_t<decltype(SVCXPRT::xp_ops)>>;
std::mutex g_ops_mtx;
const XpOps* g_conn_ops = nullptr;
XpOps g_watched_ops;

void watched_destroy(SVCXPRT* xprt) {
    if (Vxi11Server* s = g_current.load())
        s->connection_closed(xprt);
    g_conn_ops->xp_destroy(xprt);
}

void fail(const char* text) { fputs(text, stderr); }

} // namespace

Vxi11Server::Vxi11Server() = default;

Vxi11Server::~Vxi11Server() {
    shutdown_transports();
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
    if (with_portmapper) {
        pmap_unset(DEVICE_ASYNC, DEVICE_ASYNC_VERSION);
        pmap_unset(DEVICE_CORE, DEVICE_CORE_VERSION);
        pmap_unset(DEVICE_INTR, DEVICE_INTR_VERSION);
    }
    const int udp_proto = with_portmapper ? IPPROTO_UDP : 0;
    const int tcp_proto = with_portmapper ? IPPROTO_TCP : 0;
    g_current = this;

    udp_ = svcudp_bufcreate(RPC_ANYSOCK, kTransportBuffer, kTransportBuffer);
    if (!udp_) {
        fail("cannot create udp service.");
        return false;
    }
    udp_port_ = udp_->xp_port;
    struct Program {
        rpcprog_t prog;
        rpcvers_t vers;
        void (*dispatch)(struct svc_req*, SVCXPRT*);
        const char* name;
    };
    const Program programs[] = {
        {DEVICE_ASYNC, DEVICE_ASYNC_VERSION, device_async_1, "DEVICE_ASYNC, DEVICE_ASYNC_VERSION"},
        {DEVICE_CORE, DEVICE_CORE_VERSION, device_core_1, "DEVICE_CORE, DEVICE_CORE_VERSION"},
        {DEVICE_INTR, DEVICE_INTR_VERSION, device_intr_1, "DEVICE_INTR, DEVICE_INTR_VERSION"},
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
    // Open connections end here; their links go with them.
    while (!connections_.empty()) {
        SVCXPRT* c = *connections_.begin();
        connections_.erase(connections_.begin());
        connection_closed(c);
        svc_destroy(c);
    }
    links_.clear();
    link_count_ = 0;
    svc_unregister(DEVICE_ASYNC, DEVICE_ASYNC_VERSION);
    svc_unregister(DEVICE_CORE, DEVICE_CORE_VERSION);
    svc_unregister(DEVICE_INTR, DEVICE_INTR_VERSION);
    if (udp_)
        svc_destroy(udp_);
    if (tcp_)
        svc_destroy(tcp_);
    udp_ = tcp_ = nullptr;
}

bool Vxi11Server::run() {
    std::vector<pollfd> fds;
    while (!stopping_.load()) {
        const int n = svc_max_pollfd;
        fds.assign(svc_pollfd, svc_pollfd + n);
        fds.push_back(pollfd{wake_[0], POLLIN, 0});
        const int r = poll(fds.data(), fds.size(), -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (fds.back().revents)
            break;
        if (r > 0)
            svc_getreq_poll(fds.data(), r);
    }
    shutdown_transports();
    return true;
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
    }
    if (xprt->xp_ops != g_conn_ops)
        return;
    xprt->xp_ops = &g_watched_ops;
    connections_.insert(xprt);
}

void Vxi11Server::connection_closed(SVCXPRT* xprt) {
    connections_.erase(xprt);
    for (auto it = links_.begin(); it != links_.end();) {
        if (it->second.connection == xprt)
            it = links_.erase(it);
        else
            ++it;
    }
    link_count_ = links_.size();
}

Vxi11Link* Vxi11Server::open_link(const char* device, SVCXPRT* xprt, int* error) {
    if (!device || strcmp(device, "inst0") != 0) {
        *error = VXI11_DEVICE_NOT_ACCESSIBLE;
        return nullptr;
    }
    if (links_.size() >= VXI11_MAX_LINKS) {
        *error = VXI11_OUT_OF_RESOURCES;
        return nullptr;
    }
    auto session = std::make_unique<SCPI_LAN>();
    if (session->init() < 0 || !session->context()->send_buf || !session->context()->in_buf) {
        *error = VXI11_OUT_OF_RESOURCES;
        return nullptr;
    }
    do {
        next_lid_ = next_lid_ >= 0x7fffffffL ? 1 : next_lid_ + 1;
    } while (links_.count(next_lid_) || next_lid_ == VXI11_REFUSED_LID);
    Vxi11Link& link = links_[next_lid_];
    link.lid = next_lid_;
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
    auto it = links_.find(lid);
    if (it == links_.end())
        return VXI11_INVALID_LINK;
    links_.erase(it);
    link_count_ = links_.size();
    return VXI11_OK;
}

Vxi11Link* Vxi11Server::find_link(long lid) {
    auto it = links_.find(lid);
    return it == links_.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------------------------------
// The procedures. Every reply record is static: the RPC library encodes it after the
// procedure returns, and device_read's data points straight into the session's reply.
namespace {

Vxi11Link* link_of(long lid) {
    Vxi11Server* s = g_current.load();
    return s ? s->find_link(lid) : nullptr;
}

using scpi_buffers::clear_block;
using scpi_buffers::reserve;

void write_block_data(Vxi11Link* link, const char* data, uint32_t n, bool end, Device_WriteResp* r) {
    scpi_context_t* ctx = link->session->context();
    r->size = n;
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
    if (!end) {
        ctx->block_state = SCPI_BLOCK_PARTIAL;
        return;
    }
    ctx->block_state = SCPI_BLOCK_COMPLETE;
    link->read_pos = 0;
    // The saved command runs again and takes the data; a failure stays in the error queue.
    if (scpi_lan_input(ctx, data, static_cast<int>(n)) < 0)
        clear_block(ctx);
}

void write_message(Vxi11Link* link, const char* data, uint32_t n, bool end, Device_WriteResp* r) {
    scpi_context_t* ctx = link->session->context();
    if (n == 0) {
        // A zero-byte write with END ends a message held without its terminator; otherwise
        // it changes nothing (the pending reply stays readable).
        r->size = 0;
        if (end && ctx->in_pos > 0) {
            link->read_pos = 0;
            if (scpi_lan_input(ctx, "\n", 1) < 0)
                clear_block(ctx);
        }
        return;
    }
    const char* feed = data;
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
        feed = link->newline_buf.get();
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
    memcpy(ctx->saved_cmd, feed, fed);
    ctx->saved_cmd[fed] = '\0';
    ctx->saved_len = fed;
    clear_block(ctx);
    link->read_pos = 0;
    r->size = fed;
    // A failed message is answered like any other: its errors wait in the session's queue.
    if (scpi_lan_input(ctx, feed, static_cast<int>(fed)) < 0)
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
    r.maxRecvSize = VXI11_MAX_RECV_SIZE;
    return &r;
}

Device_WriteResp* device_write_1_svc(Device_WriteParms* args, struct svc_req*) {
    static Device_WriteResp r;
    memset(&r, 0, sizeof r);
    Vxi11Link* link = link_of(args->lid);
    if (!link) {
        r.error = VXI11_INVALID_LINK;
        return &r;
    }
    scpi_context_t* ctx = link->session->context();
    const uint32_t n = args->data.data_len;
    const bool end = (args->flags & VXI11_FLAG_END) != 0;
    if (ctx->block_pending && ctx->block_state != SCPI_BLOCK_COMPLETE)
        write_block_data(link, args->data.data_val, n, end, &r);
    else
        write_message(link, args->data.data_val, n, end, &r);
    return &r;
}

Device_ReadResp* device_read_1_svc(Device_ReadParms* args, struct svc_req* rq) {
    static Device_ReadResp r;
    memset(&r, 0, sizeof r);
    r.reason = VXI11_REASON_END;
    Vxi11Link* link = link_of(args->lid);
    if (!link) {
        r.error = VXI11_INVALID_LINK;
        return &r;
    }
    scpi_context_t* ctx = link->session->context();
    uint32_t want = static_cast<uint32_t>(args->requestSize);
    Vxi11Server* s = g_current.load();
    if (s && s->is_udp(rq->rq_xprt) && want > kUdpReadLimit)
        want = kUdpReadLimit;
    const uint32_t len = ctx->send_buf ? ctx->send_len : 0;
    if (link->read_pos > len)
        link->read_pos = 0;
    const uint32_t rest = len - link->read_pos;
    r.data.data_val = ctx->send_buf ? ctx->send_buf + link->read_pos : nullptr;
    if (want >= rest) {
        // The last piece carries END; the next read starts at the beginning again.
        r.data.data_len = rest;
        link->read_pos = 0;
    } else {
        r.data.data_len = want;
        r.reason = VXI11_REASON_REQCNT;
        link->read_pos += want;
    }
    return &r;
}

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
Device_Error* device_clear_1_svc(Device_GenericParms* a, struct svc_req*) { return answer_link(a->lid); }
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

Device_Error* destroy_link_1_svc(Device_Link* lid, struct svc_req*) {
    static Device_Error r;
    Vxi11Server* s = g_current.load();
    r.error = s ? s->close_link(*lid) : VXI11_INVALID_LINK;
    return &r;
}

Device_Error* create_intr_chan_1_svc(Device_RemoteFunc*, struct svc_req*) { return answer_ok(); }
Device_Error* destroy_intr_chan_1_svc(void*, struct svc_req*) { return answer_ok(); }
Device_Error* device_abort_1_svc(Device_Link*, struct svc_req*) { return answer_ok(); }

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
