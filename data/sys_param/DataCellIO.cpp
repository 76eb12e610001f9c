#include "data/sys_param/DataCellIO_impl.h"

#include "data/sys_param/cell_factory.h"

#include <cstdio>
#include <cstdlib>

void cell_limit_precision_lost(const char* factory, const char* name) {
    std::printf("%s -> %s: Limit parameter precision lost...\n", factory, name ? name : "");
    std::fflush(stdout);
    // Standard output may be discarded (no console switch): say why on the error output too.
    std::fprintf(stderr, "%s -> %s: Limit parameter precision lost...\n", factory,
                 name ? name : "");
    std::abort();
}

#define OSC_INSTANTIATE_CELL(T) template class DataCellIO<T>;
OSC_CELL_ALL_TYPES(OSC_INSTANTIATE_CELL)
