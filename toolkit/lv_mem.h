#pragma once
// The toolkit's heap. Style arrays, local styles, timers and font descriptors live here, so
// callers that build such records by hand allocate them with these functions too.
#include <cstddef>
#include <cstdint>
#include <cstring>

void* lv_mem_alloc(size_t size);
void* lv_mem_realloc(void* data_p, size_t new_size);
void lv_mem_free(void* data);

inline void lv_memset_00(void* dst, size_t len) {
    memset(dst, 0, len);
}
inline void lv_memset(void* dst, uint8_t v, size_t len) {
    memset(dst, v, len);
}
inline void* lv_memcpy(void* dst, const void* src, size_t len) {
    return memcpy(dst, src, len);
}
