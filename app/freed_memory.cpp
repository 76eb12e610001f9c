#include "freed_memory.h"

#include <malloc.h>

bool give_back_freed_memory(std::size_t cache_bytes) {
    // Free bytes summed over every pool; cheap beside the trim, which walks each pool's free
    // chunks and releases the pages inside them.
    const struct mallinfo2 info = mallinfo2();
    if (info.fordblks <= cache_bytes)
        return false;
    return malloc_trim(0) != 0;
}
