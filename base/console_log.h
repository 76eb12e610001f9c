#pragma once
// Console log lines. A line is a header naming the source file, function and line (printed
// only with console output on) followed by a body. Bodies of errors and warnings always
// print; standard output is discarded anyway when console output is off.
#include "base/run_switches.h"

#include <cstdio>

// Body of an error line in the error colour, cut to 255 characters.
void log_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Body of a warning line in the warning colour, cut to 255 characters.
void log_warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends formatted text to a file (created when missing); paths of 3 characters or fewer
// are ignored.
void log_to_file(const char* path, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

enum class LogKind { debug, debug_yellow, error, warning, scpi_debug, scpi_warning, scpi_error };

// Prints the header of one log line (no line end). Tests enUart only where the caller does.
void log_header(LogKind kind, const char* file, const char* func, int line);

#define OSC_LOG_ON() (get_run_switches()->enUart != 0)

// Headers alone, for sites that print their body themselves.
#define DEBUG_HEADER() \
    do { if (OSC_LOG_ON()) log_header(LogKind::debug, __FILE__, __func__, __LINE__); } while (0)
#define ERROR_HEADER() \
    do { if (OSC_LOG_ON()) log_header(LogKind::error, __FILE__, __func__, __LINE__); } while (0)
#define WARNING_HEADER() \
    do { if (OSC_LOG_ON()) log_header(LogKind::warning, __FILE__, __func__, __LINE__); } while (0)

// Whole lines.
#define DEBUG_PRINT(...)                                                      \
    do {                                                                    \
        if (OSC_LOG_ON()) {                                                 \
            log_header(LogKind::debug, __FILE__, __func__, __LINE__);       \
            std::printf(__VA_ARGS__);                                       \
        }                                                                   \
    } while (0)
#define DEBUG_PRINT_YELLOW(...)                                               \
    do {                                                                    \
        if (OSC_LOG_ON()) {                                                 \
            log_header(LogKind::debug_yellow, __FILE__, __func__, __LINE__);\
            std::printf(__VA_ARGS__);                                       \
        }                                                                   \
    } while (0)
#define ERROR_PRINT(...)                                                      \
    do {                                                                    \
        ERROR_HEADER();                                                     \
        log_error(__VA_ARGS__);                                             \
    } while (0)
#define WARNING_PRINT(...)                                                    \
    do {                                                                    \
        WARNING_HEADER();                                                   \
        log_warning(__VA_ARGS__);                                           \
    } while (0)
// The SCPI parser prints its debug lines whatever the switch says.
#define SCPI_DEBUG_PRINT(...)                                                     \
    do {                                                                    \
        log_header(LogKind::scpi_debug, __FILE__, __func__, __LINE__);      \
        std::printf(__VA_ARGS__);                                           \
    } while (0)
#define SCPI_WARNING_PRINT(...)                                                   \
    do {                                                                    \
        if (OSC_LOG_ON()) {                                                 \
            log_header(LogKind::scpi_warning, __FILE__, __func__, __LINE__);\
            std::printf(__VA_ARGS__);                                       \
        }                                                                   \
    } while (0)
#define SCPI_ERROR_PRINT(...)                                                     \
    do {                                                                    \
        if (OSC_LOG_ON()) {                                                 \
            log_header(LogKind::scpi_error, __FILE__, __func__, __LINE__);  \
            std::printf(__VA_ARGS__);                                       \
        }                                                                   \
    } while (0)
