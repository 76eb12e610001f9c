#pragma once
// Log lines with the function that wrote them, and the assertion that halts.
#include <cstdint>

#define LV_LOG_LEVEL_TRACE 0
#define LV_LOG_LEVEL_INFO 1
#define LV_LOG_LEVEL_WARN 2
#define LV_LOG_LEVEL_ERROR 3
#define LV_LOG_LEVEL_USER 4
#define LV_LOG_LEVEL_NONE 5
typedef int8_t lv_log_level_t;

// Receives each formatted line ("[Error]\t(0.123, +5)\t func: text \t(in file line #n)").
typedef void (*lv_log_print_g_cb_t)(const char* buf);
void lv_log_register_print_cb(lv_log_print_g_cb_t print_cb);

// Lines below this level are dropped; default WARN.
void lv_log_set_level(lv_log_level_t level);

void _lv_log_add(lv_log_level_t level, const char* file, int line, const char* func, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

#define LV_LOG_TRACE(...) _lv_log_add(LV_LOG_LEVEL_TRACE, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LV_LOG_INFO(...) _lv_log_add(LV_LOG_LEVEL_INFO, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LV_LOG_WARN(...) _lv_log_add(LV_LOG_LEVEL_WARN, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LV_LOG_ERROR(...) _lv_log_add(LV_LOG_LEVEL_ERROR, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define LV_LOG_USER(...) _lv_log_add(LV_LOG_LEVEL_USER, __FILE__, __LINE__, __func__, __VA_ARGS__)

// Called after an assertion was logged; the default halts the process. Tests may replace it.
typedef void (*lv_assert_handler_cb_t)(void);
void lv_assert_set_handler(lv_assert_handler_cb_t cb);
void _lv_assert_halt(void);

#define LV_ASSERT_MSG(expr, msg)                                                                             \
    do {                                                                                                     \
        if (!(expr)) {                                                                                       \
            LV_LOG_ERROR("Asserted at expression: %s (%s)", #expr, msg);                                     \
            _lv_assert_halt();                                                                               \
        }                                                                                                    \
    } while (0)
#define LV_ASSERT(expr) LV_ASSERT_MSG(expr, "")
#define LV_ASSERT_NULL(p) LV_ASSERT_MSG(p != NULL, "NULL pointer")
#define LV_ASSERT_MALLOC(p) LV_ASSERT_MSG(p != NULL, "Out of memory")
