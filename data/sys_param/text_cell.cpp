#include "data/sys_param/text_cell.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool set_text_cell(DataCellIO<char>* cell, const char* text, unsigned size, bool notify) {
    if (!cell || !text || cell->size() == 0)
        return false;
    std::vector<char> buf(cell->size(), '\0');
    const std::size_t n = ::strnlen(text, size);
    std::memcpy(buf.data(), text, std::min<std::size_t>(n, cell->size() - 1));
    return cell->set(buf.data(), cell->size(), notify);
}

bool get_text_cell(DataCellIO<char>* cell, char* buffer, unsigned size) {
    if (!cell || !buffer || size < cell->size())
        return false;
    return cell->get_buffer(buffer, size);
}
