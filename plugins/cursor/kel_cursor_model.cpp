#include "plugins/cursor/kel_cursor_model.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <limits>

namespace {

DataCellIO<std::uint8_t>* byte_cell(int storage, const char* name, std::uint8_t* value) {
    return newDataCellIO<std::uint8_t>(storage, name, value, 0, 0, 255, clamp_to_limits<std::uint8_t>);
}

DataCellIO<std::uint16_t>* code_cell(const char* name, std::uint16_t* value, int def) {
    return newDataCellIO<std::uint16_t>(CELL_STORE_VOLATILE, name, value, def, 48, 4048,
                                        clamp_to_limits<std::uint16_t>);
}

} // namespace

// In this order: the settings files and the cell registry list them by it.
kel_cursor_model::kel_cursor_model()
    : current_line(byte_cell(CELL_STORE_VOLATILE, "current_line", &v.current_line)),
      current_result_change(byte_cell(CELL_STORE_VOLATILE, "current_result_change", &v.result_change)),
      current_on_off(byte_cell(CELL_STORE_FILE, "current_on_off", &v.on_off)),
      current_update_pos(byte_cell(CELL_STORE_VOLATILE, "current_update_pos", &v.update_pos)),
      cursor_type(byte_cell(CELL_STORE_FILE, "cursor_type", &v.type)),
      cursor_xy_type(byte_cell(CELL_STORE_VOLATILE, "cursor_xy_type", &v.xy_type)),
      cursor_together(byte_cell(CELL_STORE_FILE, "cursor_together", &v.together)),
      cursor_horiz_fix(byte_cell(CELL_STORE_VOLATILE, "cursor_horiz_fix", &v.horiz_fix)),
      cursor_channel_sel(newDataCellIO<std::uint32_t>(CELL_STORE_FILE, "cursor_channel_sel", &v.channel_sel, 0u, 0u,
                                                      std::numeric_limits<std::uint32_t>::max(),
                                                      clamp_to_limits<std::uint32_t>)),
      xy_x_ref1(code_cell("xy_x_ref1", &v.xy_x_ref1, 1048)),
      xy_x_ref2(code_cell("xy_x_ref2", &v.xy_x_ref2, 3048)),
      xy_y_ref1(code_cell("xy_y_ref1", &v.xy_y_ref1, 1048)),
      xy_y_ref2(code_cell("xy_y_ref2", &v.xy_y_ref2, 3048)) {}

kel_cursor_model::~kel_cursor_model() = default;

namespace {
template <class T>
void restore(const std::unique_ptr<DataCellIO<T>>& c) {
    if (c && c->default_value())
        c->set(*c->default_value(), false);
}
} // namespace

void kel_cursor_model::restore_defaults() {
    for (auto* c : {&current_line, &current_result_change, &current_on_off, &current_update_pos, &cursor_type,
                    &cursor_xy_type, &cursor_together, &cursor_horiz_fix})
        restore(*c);
    restore(cursor_channel_sel);
    for (auto* c : {&xy_x_ref1, &xy_x_ref2, &xy_y_ref1, &xy_y_ref2})
        restore(*c);
}
