#pragma once
// The session buffers a transport feeds into the parser: a block being received and the
// message kept for re-parsing. Both transports (LAN and USB) grow and reset them alike.
#include "plugins/scpi/parser/scpi_types.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace scpi_buffers {

// Forgets a block being received.
inline void clear_block(scpi_context_t* ctx) {
    ctx->block_pending = 0;
    ctx->block_state = SCPI_BLOCK_IDLE;
    ctx->block_len = 0;
    ctx->block_limit = 0;
    ctx->block_sized = 0;
}

// Most data bytes the waiting block command takes.
inline uint32_t block_limit(const scpi_context_t* ctx) {
    return ctx->block_limit ? ctx->block_limit : static_cast<uint32_t>(SCPI_INPUT_LIMIT);
}

// The collected data holds a whole definite-length block: "#", a digit d of 1-9, d digits of
// the length n, then at least n bytes.
inline bool sized_block_whole(const char* p, uint32_t len) {
    if (len < 2 || p[0] != '#' || p[1] < '1' || p[1] > '9')
        return false;
    const uint32_t digits = static_cast<uint32_t>(p[1] - '0');
    if (len < 2 + digits)
        return false;
    uint64_t n = 0;
    for (uint32_t i = 2; i < 2 + digits; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        n = n * 10 + static_cast<uint64_t>(p[i] - '0');
    }
    return len >= 2 + digits + n;
}

// Grows a session buffer to more than need bytes (need + 10, zero-filled), keeping keep bytes.
inline bool reserve(char** buf, uint32_t* cap, uint32_t keep, uint32_t need) {
    if (*buf && *cap > need)
        return true;
    char* p = static_cast<char*>(calloc(static_cast<size_t>(need) + 10, 1));
    if (!p)
        return false;
    if (*buf && keep)
        memcpy(p, *buf, keep);
    free(*buf);
    *buf = p;
    *cap = need + 10;
    return true;
}

}  // namespace scpi_buffers
