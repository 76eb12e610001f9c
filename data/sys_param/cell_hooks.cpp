#include "data/sys_param/cell_hooks.h"

#include <cstring>

namespace {

// Writes text (with its terminator) without passing the cell's buffer.
bool write_text(DataCellBase* cell, char* buf, const char* text) {
    if (!buf)
        return false;
    std::size_t cap = cell ? cell->size() : std::strlen(text) + 1;
    if (cap == 0)
        return true;
    std::size_t n = std::strlen(text);
    if (n > cap - 1)
        n = cap - 1;
    std::memcpy(buf, text, n);
    buf[n] = '\0';
    return true;
}

} // namespace

bool default_digital_code(DataCellBase* cell, unsigned char* buf) {
    if (!buf)
        return false;
    std::size_t n = DIGITAL_CODE_LEN;
    if (cell && cell->size() < n)
        n = cell->size();
    std::memset(buf, 2, n);
    return true;
}

bool default_arb_path(DataCellBase* cell, char* buf) {
    return write_text(cell, buf, DEFAULT_ARB_PATH);
}

bool default_expression_unit(DataCellBase* cell, char* buf) {
    return write_text(cell, buf, "U");
}
