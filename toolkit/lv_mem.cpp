#include "toolkit/lv_mem.h"

#include <cstdlib>

void* lv_mem_alloc(size_t size) {
    return malloc(size ? size : 1);
}

void* lv_mem_realloc(void* data_p, size_t new_size) {
    if (new_size == 0) {
        free(data_p);
        return nullptr;
    }
    return realloc(data_p, new_size);
}

void lv_mem_free(void* data) {
    free(data);
}
