#pragma once
// Copies of whole frames into buffers that are read later by someone else (the scan-out planes,
// the frame ring): the words are stored past the caches, so that a copy neither reads the
// destination in first nor pushes the drawing's own data out of the caches. Where the
// processor offers no such stores, a plain copy.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace osc {

// n words from src to each of the destinations (dst2 may be null), the same bytes as memcpy.
// The stores are ordered before the function returns.
inline void stream_copy_words(std::uint32_t* dst1, std::uint32_t* dst2, const std::uint32_t* src,
                              std::size_t n) {
#if defined(__SSE2__)
    // Streaming stores need 16-byte aligned destinations; both are brought there together
    // when they share their alignment, otherwise the plain copy does it.
    if (((reinterpret_cast<std::uintptr_t>(dst1) ^ reinterpret_cast<std::uintptr_t>(dst2 ? dst2 : dst1)) &
         15) == 0 &&
        (reinterpret_cast<std::uintptr_t>(dst1) & 3) == 0) {
        std::size_t i = 0;
        for (; i < n && (reinterpret_cast<std::uintptr_t>(dst1 + i) & 15) != 0; ++i) {
            dst1[i] = src[i];
            if (dst2)
                dst2[i] = src[i];
        }
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 12));
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst1 + i), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst1 + i + 4), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst1 + i + 8), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst1 + i + 12), d);
            if (dst2) {
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst2 + i), a);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst2 + i + 4), b);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst2 + i + 8), c);
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst2 + i + 12), d);
            }
        }
        for (; i < n; ++i) {
            dst1[i] = src[i];
            if (dst2)
                dst2[i] = src[i];
        }
        _mm_sfence();
        return;
    }
#endif
    std::memcpy(dst1, src, n * sizeof(std::uint32_t));
    if (dst2)
        std::memcpy(dst2, src, n * sizeof(std::uint32_t));
}

} // namespace osc
