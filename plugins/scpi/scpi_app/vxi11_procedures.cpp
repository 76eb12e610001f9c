#include "plugins/scpi/scpi_app/vxi11_server.h"
#include "plugins/scpi/scpi_app/vxi11_server_shared.h"
#include "plugins/scpi/parser/scpi_session_buffers.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_match.h"
#include "plugins/scpi/scpi_app/SCPI_LAN.h"
#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"

#include <cctype>
#include <cstring>

using namespace vxi11_shared;

// ------------------------------------------------------------------------------------------
// The procedures. Every reply record is static: the RPC library encodes it after the
// procedure returns, and device_read's data points straight into the session's reply.
namespace {

// A UDP reply must fit the transport's buffer together with the RPC and XDR headers.
constexpr std::uint32_t kUdpReadLimit = 3800;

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

} // namespace

namespace vxi11_shared {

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

} // namespace vxi11_shared

namespace {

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

namespace vxi11_shared {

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

} // namespace vxi11_shared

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
