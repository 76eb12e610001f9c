#include "freed_memory.h"

#include <malloc.h>

bool FreedMemory::give_back() {
    // Free bytes summed over every pool; cheap beside the trim, which walks each pool's free
    // chunks and releases the pages inside them.
    const std::size_t free_now = mallinfo2().fordblks;
    // Free memory taken again since the last give-back lowers the mark: what is freed after
    // that is new resident memory even where the total only comes back to where it was.
    if (free_now < free_low_)
        free_low_ = free_now;
    if (free_now <= cache_ || free_now <= free_low_)
        return false;
    const bool released = malloc_trim(0) != 0;
    // The main pool's top may have shrunk: the next give-back compares with what is left.
    free_low_ = mallinfo2().fordblks;
    return released;
}

void keep_freed_memory_in_one_pool() { mallopt(M_ARENA_MAX, 1); }
