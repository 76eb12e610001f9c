#include "plugins/scpi/usb/SCPI_USBTMC.h"
#include "plugins/scpi/parser/scpi_session_buffers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "platform/command_runner.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "platform/sys_path.h"

namespace {

constexpr std::uint8_t kDevDepMsgOut = 1;
constexpr std::uint8_t kRequestDevDepMsgIn = 2;
constexpr std::uint8_t kDevDepMsgIn = 2;
constexpr std::uint8_t kEom = 1;
constexpr int kErrorRetryMs = 20;
constexpr int kModuleSettleMs = 2000;

// The session whose context the transport handlers were given.
SCPI_USBTMC* g_bound = nullptr;

std::uint32_t align4(std::uint32_t n) { return (n + 3u) & ~3u; }

std::uint32_t get_u32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void put_u32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(v >> (8 * i));
}

using scpi_buffers::block_limit;
using scpi_buffers::clear_block;
using scpi_buffers::reserve;

} // namespace

SCPI_USBTMC::SCPI_USBTMC() = default;

SCPI_USBTMC::~SCPI_USBTMC() {
    if (g_bound == this)
        g_bound = nullptr;
    release();
}

int SCPI_USBTMC::init() {
    const int r = init_context(SCPI_PORT_USBTMC);
    if (r < 0)
        return r;
    g_bound = this;
    return set_handlers(write_handler, read_handler);
}

SCPI_USBTMC& SCPI_USBTMC::instance() {
    static SCPI_USBTMC session;
    return session;
}

std::string SCPI_USBTMC::usb_serial() {
    scpi_identity id;
    const auto& identity = scpi_services().identity;
    if (identity && identity(&id) && !id.serial.empty())
        return id.serial;
    return "0123456789";
}

void SCPI_USBTMC::load_modules() {
    const std::string serial = usb_serial();
    const std::string dir = osc::sys_path(USBTMC_DRIVER_DIR);
    osc::run_argv({"rmmod", "-f", "usbtmc"}, nullptr);
    osc::run_argv({"rmmod", "-f", "f_usbtmc"}, nullptr);
    osc::hw_delay_ms(kModuleSettleMs);
    osc::run_argv({"insmod", dir + "f_usbtmc.ko"}, nullptr);
    printf("device_sn = %s\n", serial.c_str());
    // The serial is a value of its own argument: whatever it holds stays one word.
    osc::run_argv({"insmod", dir + "usbtmc.ko", "USB_SN=" + serial}, nullptr);
}

void SCPI_USBTMC::run() {
    init();
    scpi_context_t* ctx = context();
    if (!ctx)
        return;
    load_modules();
    if (device_->open()) {
        ctx->usb_state = USBTMC_RECEIVE;
    } else {
        ctx->usb_state = USBTMC_ERROR;
        first_open_failed_ = true;
    }
    while (!stop_.load())
        step();
    device_->close();
}

void SCPI_USBTMC::step() {
    scpi_context_t* ctx = context();
    switch (ctx->usb_state) {
    case USBTMC_RECEIVE:
        ctx->write_handler(ctx, nullptr, 0);
        break;
    case USBTMC_ANSWER:
        ctx->read_handler(ctx, nullptr, 0);
        break;
    default:
        osc::sleep_ms(kErrorRetryMs);
        if (first_open_failed_) {
            first_open_failed_ = false;
            load_modules();
            osc::hw_delay_ms(kModuleSettleMs);
        }
        if (ctx->recv_buf)
            memset(ctx->recv_buf, 0, ctx->recv_cap);
        ctx->recv_size = 0;
        device_->close();
        if (device_->open())
            ctx->usb_state = USBTMC_RECEIVE;
        break;
    }
}

void SCPI_USBTMC::enter_error() { context()->usb_state = USBTMC_ERROR; }

// True when the buffer holds a whole transfer (payload and alignment bytes); its size then.
bool SCPI_USBTMC::transfer_in(std::uint32_t* transfer_size) const {
    const scpi_context_t* ctx = context();
    if (ctx->recv_size < USBTMC_HEADER_SIZE)
        return false;
    if (static_cast<std::uint8_t>(ctx->recv_buf[0]) == kRequestDevDepMsgIn)
        return true;
    *transfer_size = get_u32(ctx->recv_buf + 4);
    return *transfer_size <= USBTMC_MAX_TRANSFER && ctx->recv_size >= align4(USBTMC_HEADER_SIZE + *transfer_size);
}

void SCPI_USBTMC::consume(std::uint32_t length) {
    scpi_context_t* ctx = context();
    if (length >= ctx->recv_size) {
        memset(ctx->recv_buf, 0, ctx->recv_size);
        ctx->recv_size = 0;
        return;
    }
    const std::uint32_t rest = ctx->recv_size - length;
    // What follows is the start of the host's next transfer: keep it, in front.
    memmove(ctx->recv_buf, ctx->recv_buf + length, rest);
    memset(ctx->recv_buf + rest, 0, length);
    ctx->recv_size = rest;
}

int SCPI_USBTMC::receive() {
    scpi_context_t* ctx = context();
    if (!ctx || !ctx->recv_buf) {
        enter_error();
        return -1;
    }
    std::uint32_t ts = 0;
    if (!transfer_in(&ts)) {
        if (ctx->recv_size >= ctx->recv_cap) {
            enter_error();
            return -1;
        }
        const long n = device_->read(ctx->recv_buf + ctx->recv_size, ctx->recv_cap - ctx->recv_size);
        if (n <= 0) {
            enter_error();
            return -1;
        }
        ctx->recv_size += static_cast<std::uint32_t>(n);
        if (ctx->recv_size < ctx->recv_cap)
            ctx->recv_buf[ctx->recv_size] = '\0';
    }
    if (ctx->recv_size < USBTMC_HEADER_SIZE)
        return 1;

    const auto* h = reinterpret_cast<const unsigned char*>(ctx->recv_buf);
    if (h[1] != static_cast<unsigned char>(~h[2])) {
        enter_error();
        return -1;
    }
    if (h[0] == kRequestDevDepMsgIn) {
        ctx->usb_state = USBTMC_ANSWER;
        return 0;
    }
    if (h[0] != kDevDepMsgOut) {
        enter_error();
        return -1;
    }
    ts = get_u32(ctx->recv_buf + 4);
    const std::uint32_t whole = align4(USBTMC_HEADER_SIZE + ts);
    if (ts > USBTMC_MAX_TRANSFER) {
        enter_error();
        return -1;
    }
    if (ctx->recv_size < whole) {
        if (ctx->recv_cap < whole) {
            const std::uint32_t cap = (whole + 511u) & ~511u;
            char* grown = static_cast<char*>(calloc(cap, 1));
            if (!grown) {
                // Without room for the transfer it cannot be received: drop it by a reopen.
                enter_error();
                return -1;
            }
            memcpy(grown, ctx->recv_buf, ctx->recv_size);
            free(ctx->recv_buf);
            ctx->recv_buf = grown;
            ctx->recv_cap = cap;
        }
        if (ctx->block_pending)
            ctx->block_state = SCPI_BLOCK_PARTIAL;
        return 1;
    }

    const char* payload = ctx->recv_buf + USBTMC_HEADER_SIZE;
    const bool eom = h[8] == kEom;
    const char* feed = payload;
    std::uint32_t fed = ts;
    if (discard_to_eom_) {
        discard_to_eom_ = !eom;
        consume(whole);
        return 1;
    }
    if (ctx->block_pending && ctx->block_state != SCPI_BLOCK_COMPLETE) {
        if (static_cast<std::uint64_t>(ctx->block_len) + ts > block_limit(ctx)) {
            // More than the waiting command could ever take: drop what was collected and
            // the rest of this message.
            free(ctx->block_buf);
            ctx->block_buf = nullptr;
            ctx->block_cap = 0;
            clear_block(ctx);
            scpi_error_push(ctx, -223);
            discard_to_eom_ = !eom;
            consume(whole);
            return 1;
        }
        if (!reserve(&ctx->block_buf, &ctx->block_cap, ctx->block_len, ctx->block_len + ts)) {
            free(ctx->block_buf);
            ctx->block_buf = nullptr;
            ctx->block_cap = 0;
            clear_block(ctx);
            enter_error();
            return -1;
        }
        memcpy(ctx->block_buf + ctx->block_len, payload, ts);
        ctx->block_len += ts;
        if (!eom) {
            ctx->block_state = SCPI_BLOCK_WAITING;
            consume(whole);
            return 1;
        }
        ctx->block_state = SCPI_BLOCK_COMPLETE;
    } else {
        if (eom && (ts == 0 || payload[ts - 1] != '\n')) {
            // The line end goes into a copy: in the receive buffer it would land on the
            // alignment bytes or on the first byte of the host's next transfer.
            fed_.assign(payload, payload + ts);
            fed_.push_back('\n');
            feed = fed_.data();
            fed = ts + 1;
        }
        if (!reserve(&ctx->saved_cmd, &ctx->saved_cap, 0, fed)) {
            clear_block(ctx);
            enter_error();
            return -1;
        }
        memcpy(ctx->saved_cmd, feed, fed);
        ctx->saved_cmd[fed] = '\0';
        ctx->saved_len = fed;
        clear_block(ctx);
    }
    reply_sent_ = 0;
    // A transfer without EOM leaves the message open: an indefinite-length block waits for it.
    ctx->input_more = eom ? 0 : 1;
    const int r = scpi_port_input(ctx, USBTMC_HEADER_SIZE, feed, static_cast<int>(fed));
    ctx->input_more = 0;
    if (r < 0)
        clear_block(ctx);
    consume(whole);
    ctx->usb_state = USBTMC_RECEIVE;
    return 0;
}

int SCPI_USBTMC::answer() {
    scpi_context_t* ctx = context();
    if (!ctx)
        return -1;
    const std::uint32_t wanted = ctx->recv_size >= USBTMC_HEADER_SIZE ? get_u32(ctx->recv_buf + 4) : 0;
    const std::uint32_t len = ctx->send_buf ? ctx->send_len : 0;
    std::uint32_t off = reply_sent_ <= len ? reply_sent_ : 0;
    const std::uint32_t rest = len - off;
    const std::uint32_t chunk = rest < wanted ? rest : wanted;
    const bool last = chunk == rest;
    const std::uint32_t total = USBTMC_HEADER_SIZE + align4(chunk);

    // The transfer is built in place: its header over the 12 bytes in front of the piece
    // (the free room on the first piece, already-sent reply bytes later) and its alignment
    // bytes behind it; both are put back afterwards, so the reply stays whole for a repeat.
    static char empty_reply[USBTMC_HEADER_SIZE + 4];
    char* base = ctx->send_buf ? ctx->send_buf + off : empty_reply;
    std::vector<char> copy;
    if (ctx->send_buf && static_cast<std::uint64_t>(off) + total > ctx->send_cap) {
        copy.assign(base, base + USBTMC_HEADER_SIZE + chunk);
        copy.resize(total, 0);
        base = copy.data();
    }
    char saved_head[USBTMC_HEADER_SIZE];
    char saved_tail[4];
    const std::uint32_t pad = total - USBTMC_HEADER_SIZE - chunk;
    memcpy(saved_head, base, USBTMC_HEADER_SIZE);
    memcpy(saved_tail, base + USBTMC_HEADER_SIZE + chunk, pad);
    memset(base + USBTMC_HEADER_SIZE + chunk, 0, pad);
    memset(base, 0, USBTMC_HEADER_SIZE);
    base[0] = static_cast<char>(kDevDepMsgIn);
    base[1] = ctx->recv_buf[1];
    base[2] = ctx->recv_buf[2];
    put_u32(base + 4, chunk);
    base[8] = last ? static_cast<char>(kEom) : 0;

    long written = device_->write(base, total);
    if (written >= 0 && total % 512 == 0)
        written = device_->write(base, 0);
    memcpy(base, saved_head, USBTMC_HEADER_SIZE);
    memcpy(base + USBTMC_HEADER_SIZE + chunk, saved_tail, pad);

    reply_sent_ = last ? 0 : off + chunk;
    consume(USBTMC_HEADER_SIZE);
    ctx->usb_state = written < 0 ? USBTMC_ERROR : USBTMC_RECEIVE;
    return written < 0 ? -1 : static_cast<int>(total);
}

int write_handler(scpi_context_t* ctx, const char*, int) {
    if (!g_bound || g_bound->context() != ctx)
        return -1;
    return g_bound->receive();
}

int read_handler(scpi_context_t* ctx, char*, int) {
    if (!g_bound || g_bound->context() != ctx)
        return -1;
    return g_bound->answer();
}

void* scpi_usb_thread(void* start_index) {
    register_thread_name("scpi_usb_thread");
    wait_thread_turn(start_index, "scpi_usb_thread");
    SCPI_USBTMC::instance().run();
    return nullptr;
}
