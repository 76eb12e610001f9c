#include "plugins/scpi/scpi_app/scpi_factory_state.h"

#include <atomic>

namespace {

std::atomic<scpi_context_t*> g_session{nullptr};
std::atomic<int> g_status[2] = {{1}, {1}};
std::atomic<int> g_flag{0};

} // namespace

void scpi_factory_record_session(scpi_context_t* ctx) { g_session.store(ctx); }

void scpi_factory_forget_session(scpi_context_t* ctx) {
    scpi_context_t* expected = ctx;
    g_session.compare_exchange_strong(expected, nullptr);
}

scpi_context_t* scpi_factory_session() { return g_session.load(); }

int scpi_factory_set_session_busy(int value) {
    // Written from the acquisition thread, read by the session's transport thread.
    if (scpi_context_t* ctx = g_session.load())
        scpi_set_opc_pending(ctx, value);
    return 1;
}

void scpi_factory_set_cal_status(int kind, int value) {
    if (kind == 0 || kind == 1)
        g_status[kind].store(value);
}

int scpi_factory_get_cal_status(int kind) { return kind == 0 || kind == 1 ? g_status[kind].load() : -1; }

void scpi_factory_set_flag(int value) { g_flag.store(value != 0 ? 1 : 0); }

int scpi_factory_get_flag() { return g_flag.load(); }

bool scpi_factory_enabled() { return g_flag.load() == 1; }

void scpi_factory_clear_flag() { g_flag.store(0); }
