#include "plugins/scpi/scpi_app/scpi_port.h"

#include "plugins/scpi/scpi_app/scpi_factory_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_parser.h"
#include "plugins/scpi/parser/scpi_units.h"

namespace {

// The most a session's reply may hold. The VXI-11 record fuzzer builds with a small limit: under
// the address sanitizer every 5 MB buffer is a fresh mapping with 640 KB of shadow to poison,
// and with a link made and dropped per input that was nine tenths of the fuzzer's time.
#ifdef OSC_FUZZ_REPLY_BUFFER
constexpr uint32_t kReplyBufferSize = OSC_FUZZ_REPLY_BUFFER;
#else
constexpr uint32_t kReplyBufferSize = SCPI_SEND_SIZE;
#endif
// The reply buffer starts this small and grows as replies need (up to the limit); a buffer
// grown beyond kReplyKeep goes back to the start size when the next message comes, so that a
// session holds a large reply only until it is replaced.
constexpr uint32_t kReplyStart = kReplyBufferSize < 4096 ? kReplyBufferSize : 4096;
constexpr uint32_t kReplyKeep = 64 * 1024;

// Reply buffers up to kReplyKeep come from the heap; larger ones are mappings of their own, so
// that the memory of a large reply goes back to the system when the buffer shrinks.
bool mapped(size_t cap) { return cap > kReplyKeep; }

// The buffer resized to new_cap with its first keep bytes, or NULL (the old one left as it was).
char* resize_reply(char* buf, size_t cap, size_t keep, size_t new_cap) {
    if (keep > new_cap)
        keep = new_cap;
    if (!mapped(new_cap)) {
        if (!mapped(cap))
            return static_cast<char*>(realloc(buf, new_cap));
        char* p = static_cast<char*>(malloc(new_cap));
        if (!p)
            return nullptr;
        memcpy(p, buf, keep);
        munmap(buf, cap);
        return p;
    }
    if (mapped(cap)) {
        void* p = mremap(buf, cap, new_cap, MREMAP_MAYMOVE);
        return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    }
    // Populated at once: a large reply (a screen picture, a long waveform) writes all of it
    // straight away, and one call costs far less than a page fault per page while it is written.
    void* p = mmap(nullptr, new_cap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    memcpy(p, buf, keep);
    free(buf);
    return static_cast<char*>(p);
}

void free_reply(char* buf, size_t cap) {
    if (buf && mapped(cap))
        munmap(buf, cap);
    else
        free(buf);
}

void log_memory_error() { fprintf(stderr, "\033[1;31mscpi_error: memory error \r\n\033[0m"); }

} // namespace

SCPI_Port::SCPI_Port() : ctx_(static_cast<scpi_context_t*>(calloc(1, sizeof(scpi_context_t)))) {}

SCPI_Port::~SCPI_Port() = default;

void SCPI_Port::release() {
    if (!ctx_)
        return;
    scpi_factory_forget_session(ctx_);
    scpi_deinit(ctx_);
    free(ctx_->recv_buf);
    free_reply(ctx_->send_buf, ctx_->send_cap);
    free(ctx_->saved_cmd);
    free(ctx_->block_buf);
    free(ctx_);
    ctx_ = nullptr;
}

int SCPI_Port::init() { return 0; }

int SCPI_Port::init_context(int port_type) {
    if (!ctx_)
        return -1;
    if (!scpi_init(ctx_, port_type, &scpi_session_callbacks_default, scpi_units, SCPI_INPUT_INITIAL,
                   ctx_->err_storage, SCPI_ERROR_QUEUE_SIZE))
        log_memory_error();
    ctx_->recv_buf = static_cast<char*>(malloc(SCPI_RECV_SIZE));
    if (ctx_->recv_buf) {
        ctx_->recv_cap = SCPI_RECV_SIZE;
        ctx_->recv_size = 0;
    } else {
        log_memory_error();
    }
    ctx_->send_buf = static_cast<char*>(malloc(kReplyStart));
    if (ctx_->send_buf) {
        ctx_->send_cap = kReplyStart;
        ctx_->send_len = 0;
        ctx_->send_buf[0] = '\0';
    } else {
        log_memory_error();
    }
    return 0;
}

int SCPI_Port::set_handlers(scpi_write_handler_t write_handler, scpi_read_handler_t read_handler) {
    if (!ctx_)
        return -1;
    ctx_->write_handler = write_handler;
    ctx_->read_handler = read_handler;
    return 0;
}

int scpi_port_input(scpi_context_t* ctx, unsigned offset, const char* data, int length) {
    if (!ctx)
        return -1;
    ctx->send_pos = ctx->send_buf && offset < ctx->send_cap ? ctx->send_buf + offset : nullptr;
    ctx->send_len_ptr = &ctx->send_len;
    ctx->send_len = 0;
    bool ok;
    if (ctx->block_pending && ctx->block_state == SCPI_BLOCK_COMPLETE) {
        ok = scpi_input(ctx, ctx->saved_cmd, ctx->saved_cmd ? ctx->saved_len : 0);
        ctx->block_pending = 0;
        ctx->block_state = SCPI_BLOCK_IDLE;
        ctx->block_len = 0;
        ctx->block_sized = 0;
    } else {
        ok = scpi_input(ctx, data, length > 0 && data ? static_cast<size_t>(length) : 0);
    }
    // A large buffer goes once a reply that a small one holds has replaced its reply: a client
    // asking for large replies again and again (screen pictures) keeps one mapping instead of
    // mapping, populating and unmapping it for each.
    // The reply ends at send_pos, on its terminating zero.
    const size_t used = ctx->send_pos ? static_cast<size_t>(ctx->send_pos - ctx->send_buf) + 1 : 0;
    if (ctx->send_buf && ctx->send_pos && ctx->send_cap > kReplyKeep && used <= kReplyKeep) {
        const size_t cap = used > kReplyStart ? used : kReplyStart;
        if (char* p = resize_reply(ctx->send_buf, ctx->send_cap, used, cap)) {
            ctx->send_buf = p;
            ctx->send_pos = p + used - 1;
            ctx->send_cap = static_cast<uint32_t>(cap);
        }
    }
    return ok ? 0 : -1;
}

int scpi_block_header(char* dst, int length) {
    if (!dst || length < 0 || length > 999999999)
        return 0;
    return snprintf(dst, scpi_block_header_len + 1, "#9%09d", length);
}

size_t scpi_reply_grow(scpi_context_t* ctx, size_t bytes) {
    if (!ctx || !ctx->send_buf || !ctx->send_pos || !ctx->send_len_ptr)
        return 0;
    const size_t used = static_cast<size_t>(ctx->send_pos - ctx->send_buf);
    if (used >= kReplyBufferSize)
        return scpi_reply_room(ctx);
    const size_t most = kReplyBufferSize - used - 1;
    const size_t want = bytes < most ? bytes : most;
    if (used + want + 1 <= ctx->send_cap)
        return scpi_reply_room(ctx);
    // Doubling keeps a reply written in many items from copying itself every time.
    size_t cap = static_cast<size_t>(ctx->send_cap) * 2;
    if (cap < used + want + 1)
        cap = used + want + 1;
    if (cap > kReplyBufferSize)
        cap = kReplyBufferSize;
    char* p = resize_reply(ctx->send_buf, ctx->send_cap, used, cap);
    if (!p)
        return scpi_reply_room(ctx);
    ctx->send_buf = p;
    ctx->send_pos = p + used;
    ctx->send_cap = static_cast<uint32_t>(cap);
    return scpi_reply_room(ctx);
}

size_t scpi_reply_room(const scpi_context_t* ctx) {
    if (!ctx || !ctx->send_buf || !ctx->send_pos || !ctx->send_len_ptr)
        return 0;
    const size_t used = static_cast<size_t>(ctx->send_pos - ctx->send_buf);
    return used + 1 <= ctx->send_cap ? ctx->send_cap - used - 1 : 0;
}

char* scpi_block_begin(scpi_context_t* ctx, size_t data_len) {
    if (!ctx)
        return nullptr;
    if (data_len > 999999999 || scpi_reply_grow(ctx, scpi_block_header_len + data_len + 2) < scpi_block_header_len + data_len + 2) {
        scpi_error_push_reply_full(ctx);
        return nullptr;
    }
    return ctx->send_pos + scpi_block_header_len;
}

int scpi_block_end(scpi_context_t* ctx, size_t data_len, bool line_end) {
    const size_t total = scpi_block_header_len + data_len + (line_end ? 2 : 0);
    if (!ctx || scpi_reply_room(ctx) < total)
        return -1;
    char head[scpi_block_header_len + 1];
    scpi_block_header(head, static_cast<int>(data_len));
    memcpy(ctx->send_pos, head, scpi_block_header_len);
    char* p = ctx->send_pos + scpi_block_header_len + data_len;
    if (line_end) {
        *p++ = '\r';
        *p++ = '\n';
    }
    *p = '\0';
    ctx->send_pos = p;
    *ctx->send_len_ptr += static_cast<uint32_t>(total);
    ++ctx->output_count;
    return 2;
}
