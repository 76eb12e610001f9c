#include "runtime_utils/md5.h"

#include <cstring>

namespace osc {
namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline std::uint32_t rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

inline std::uint32_t load_le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline void store_le32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

void process_block(Md5Context* ctx, const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = load_le32(block + 4 * i);
    std::uint32_t a = ctx->A, b = ctx->B, c = ctx->C, d = ctx->D;
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        std::uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kSine[i] + x[g], kShift[i / 16][i % 4]);
        a = t;
    }
    ctx->A += a;
    ctx->B += b;
    ctx->C += c;
    ctx->D += d;
}

} // namespace

void md5_init(Md5Context* ctx) {
    ctx->A = 0x67452301;
    ctx->B = 0xefcdab89;
    ctx->C = 0x98badcfe;
    ctx->D = 0x10325476;
    ctx->count[0] = ctx->count[1] = 0;
    ctx->buffered = 0;
}

void md5_update(Md5Context* ctx, const void* data, std::size_t length) {
    if (length == 0)
        return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint64_t total = (std::uint64_t(ctx->count[1]) << 32 | ctx->count[0]) + length;
    ctx->count[0] = std::uint32_t(total);
    ctx->count[1] = std::uint32_t(total >> 32);

    if (ctx->buffered > 0) {
        std::size_t take = 64 - ctx->buffered;
        if (take > length)
            take = length;
        std::memcpy(ctx->buffer + ctx->buffered, p, take);
        ctx->buffered += std::uint32_t(take);
        p += take;
        length -= take;
        if (ctx->buffered < 64)
            return;
        process_block(ctx, ctx->buffer);
        ctx->buffered = 0;
    }
    for (; length >= 64; p += 64, length -= 64)
        process_block(ctx, p);
    std::memcpy(ctx->buffer, p, length);
    ctx->buffered = std::uint32_t(length);
}

std::uint8_t* md5_final(Md5Context* ctx, std::uint8_t* out) {
    std::uint64_t bits = (std::uint64_t(ctx->count[1]) << 32 | ctx->count[0]) << 3;
    std::uint32_t n = ctx->buffered;
    // The length must fit behind the 0x80 marker; otherwise the padding spills into a second block.
    std::uint32_t padded = n < 56 ? 64 : 128;
    ctx->buffer[n] = 0x80;
    std::memset(ctx->buffer + n + 1, 0, padded - n - 1 - 8);
    store_le32(ctx->buffer + padded - 8, std::uint32_t(bits));
    store_le32(ctx->buffer + padded - 4, std::uint32_t(bits >> 32));
    process_block(ctx, ctx->buffer);
    if (padded == 128)
        process_block(ctx, ctx->buffer + 64);
    ctx->buffered = 0;
    return md5_read(ctx, out);
}

std::uint8_t* md5_read(const Md5Context* ctx, std::uint8_t* out) {
    store_le32(out, ctx->A);
    store_le32(out + 4, ctx->B);
    store_le32(out + 8, ctx->C);
    store_le32(out + 12, ctx->D);
    return out;
}

std::uint8_t* md5_digest(const void* data, std::size_t length, std::uint8_t* out) {
    Md5Context ctx;
    md5_init(&ctx);
    md5_update(&ctx, data, length);
    return md5_final(&ctx, out);
}

} // namespace osc
