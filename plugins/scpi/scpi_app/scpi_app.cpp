#include "plugins/scpi/scpi_app/scpi_app.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_port.h"

namespace {

std::atomic<bool> g_debug{false};


size_t trailing_line_end(const char* end, uint32_t len) {
    if (len >= 2 && end[-2] == '\r' && end[-1] == '\n')
        return 2;
    if (len >= 1 && (end[-1] == '\r' || end[-1] == '\n'))
        return 1;
    return 0;
}

} // namespace

namespace {

// The threads inside a long unit now (one entry per unit, nested units included).
std::mutex g_long_units_mtx;
std::vector<std::thread::id> g_long_units;

struct LongUnitMark {
    LongUnitMark() {
        std::lock_guard<std::mutex> lk(g_long_units_mtx);
        g_long_units.push_back(std::this_thread::get_id());
    }
    ~LongUnitMark() {
        std::lock_guard<std::mutex> lk(g_long_units_mtx);
        auto it = std::find(g_long_units.begin(), g_long_units.end(), std::this_thread::get_id());
        if (it != g_long_units.end())
            g_long_units.erase(it);
    }
};

} // namespace

int scpi_run_long_unit(scpi_context_t* ctx, const std::function<int()>& work) {
    const LongUnitMark mark;
    if (!ctx || !ctx->run_long)
        return work();
    return ctx->run_long(
        ctx, [](void* arg) { return (*static_cast<const std::function<int()>*>(arg))(); },
        const_cast<std::function<int()>*>(&work));
}

bool scpi_runs_long_unit(std::thread::id thread) {
    if (thread == std::thread::id{})
        return false;
    std::lock_guard<std::mutex> lk(g_long_units_mtx);
    return std::find(g_long_units.begin(), g_long_units.end(), thread) != g_long_units.end();
}


void scpi_set_debug(bool on) { g_debug = on; }
bool scpi_debug_enabled() { return g_debug; }

int SCPI_Error(scpi_context_t*, int16_t code) {
    if (g_debug)
        printf("\033[1;37mscpi_debug:**ERROR: %d, \"%s\"\033[0m\n", code, scpi_error_text(code));
    return 0;
}

int SCPI_Control(scpi_context_t*, int ctrl, int value) {
    if (g_debug) {
        if (ctrl == SCPI_CTRL_SRQ)
            printf("\033[1;37mscpi_debug:**SRQ: 0x%X (%d)\033[0m\n", value, value);
        else
            printf("\033[1;37mscpi_debug:**CTRL %02x: 0x%X (%d)\033[0m\n", ctrl, value, value);
    }
    return 1;
}

int SCPI_Reset(scpi_context_t*) {
    if (g_debug)
        printf("\033[1;37mscpi_debug:**Reset\033[0m\n");
    return 1;
}

int scpi_flush(scpi_context_t*) { return 1; }

size_t scpi_write(scpi_context_t* ctx, const char* data, size_t len) {
    if (!ctx || !ctx->send_pos || !ctx->send_len_ptr || !ctx->send_buf)
        return len;
    uint32_t& sent = *ctx->send_len_ptr;
    const size_t strip = trailing_line_end(ctx->send_pos, sent);
    if (len + 1 > strip)
        scpi_reply_grow(ctx, len + 1 - strip);
    const size_t used = static_cast<size_t>(ctx->send_pos - ctx->send_buf) - strip;
    // Room for the item and the NUL kept behind the reply.
    if (used > ctx->send_cap || ctx->send_cap - used < len + 1) {
        scpi_error_push_reply_full(ctx);
        return 0;
    }
    ctx->send_pos -= strip;
    sent -= static_cast<uint32_t>(strip);
    if (len)
        memcpy(ctx->send_pos, data, len);
    ctx->send_pos += len;
    sent += static_cast<uint32_t>(len);
    *ctx->send_pos = '\0';
    return len;
}

const scpi_session_callbacks scpi_session_callbacks_default = {
    SCPI_Error, scpi_write, SCPI_Control, scpi_flush, SCPI_Reset,
};
