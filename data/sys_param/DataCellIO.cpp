#include "data/sys_param/DataCellIO_impl.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_repair.h"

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

namespace {

template <typename T>
bool restore_damaged(DataCellIO<T>* c) {
    CELL_LOCK("restore_damaged_value");
    if (c->is_raw()) {
        if constexpr (std::is_same_v<T, char>) {
            char* text = c->value_ptr();
            const std::uint32_t n = c->size();
            if (n > 0 && text[n - 1] != '\0') {
                if (!c->default_hook() || !c->default_hook()(c, text))
                    std::memset(text, 0, n);
                text[n - 1] = '\0';
                return true;
            }
        }
        return false;
    }
    const T* def = c->default_value();
    const T v = *c->value_ptr();
    if (!def || v == *def)
        return false;
    const T* lo = c->min_value();
    const T* hi = c->max_value();
    if (!cell_traits::is_nan(v) && !(lo && hi && (cell_traits::greater(v, *hi) || cell_traits::less(v, *lo))))
        return false;
    *c->value_ptr() = *def;
    return true;
}

} // namespace

bool restore_damaged_cell_value(DataCellBase* cell) {
#define OSC_REPAIR_CELL(T)                                   \
    if (auto* c = dynamic_cast<DataCellIO<T>*>(cell))        \
        return restore_damaged(c);
    OSC_CELL_ALL_TYPES(OSC_REPAIR_CELL)
#undef OSC_REPAIR_CELL
    return false;
}
