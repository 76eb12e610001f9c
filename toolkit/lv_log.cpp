#include "toolkit/lv_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/lv_timer.h"

namespace {
lv_log_print_g_cb_t g_print_cb = nullptr;
lv_log_level_t g_level = LV_LOG_LEVEL_WARN;
lv_assert_handler_cb_t g_assert_cb = nullptr;
constexpr const char* kLevelNames[] = {"Trace", "Info", "Warn", "Error", "User"};
} // namespace

void lv_log_register_print_cb(lv_log_print_g_cb_t print_cb) {
    g_print_cb = print_cb;
}
void lv_log_set_level(lv_log_level_t level) {
    g_level = level;
}

void _lv_log_add(lv_log_level_t level, const char* file, int line, const char* func, const char* format,
                 ...) {
    if (level < g_level || level >= LV_LOG_LEVEL_NONE)
        return;
    char msg[512];
    va_list args;
    va_start(args, format);
    vsnprintf(msg, sizeof msg, format, args);
    va_end(args);
    const char* base = file ? strrchr(file, '/') : nullptr;
    base = base ? base + 1 : (file ? file : "");
    char buf[768];
    uint32_t t = lv_tick_get();
    snprintf(buf, sizeof buf, "[%s]\t(%u.%03u)\t %s: %s \t(in %s line #%d)\n", kLevelNames[level], t / 1000,
             t % 1000, func ? func : "", msg, base, line);
    if (g_print_cb)
        g_print_cb(buf);
    else
        fputs(buf, stderr);
}

void lv_assert_set_handler(lv_assert_handler_cb_t cb) {
    g_assert_cb = cb;
}

void _lv_assert_halt(void) {
    if (g_assert_cb) {
        g_assert_cb();
        return;
    }
    // A broken invariant leaves the toolkit in no state to go on; stop here.
    abort();
}
