#include "ui/10_3_inch/trigger/kel_trigger_i3c.h"

#include <algorithm>

#include "core/trigger/TriggerControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_controls.h"

namespace {
constexpr int kLastSdrMethod = 11;
constexpr int kSdrMaxBytes = 4, kHdrMaxBytes = 2, kDataBytes = 4;
const char* const kMenuError = "menu error";
} // namespace

kel_trigger_conf_base* make_trigger_i3c(kel_obj* parent) {
    return new kel_trigger_i3c(parent);
}

kel_trigger_i3c::kel_trigger_i3c(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_I3C") {
    TriggerControl* t = trigger_page_controller(this);
    if (!t)
        return;
    const int16_t right = (int16_t)(get_width() / 2 + 10);

    scl_source = new kel_trigger_source(this, item_caption(0), true, false, 160, 0);
    scl_source->set_pos(10, 10);
    scl_level = new kel_trigger_level(this, item_caption(1), 0, 0);
    scl_level->set_edit_width(160);
    scl_level->set_pos(right, 10);
    sda_source = new kel_trigger_source(this, item_caption(2), true, false, 160, 1);
    sda_source->set_pos(10, below(scl_source));
    sda_level = new kel_trigger_level(this, item_caption(3), 1, 0);
    sda_level->set_edit_width(160);
    sda_level->set_pos(right, sda_source->get_y());

    mode = make_entry_buttons(this, 4, 80);
    mode->set_pos(10, below(sda_source));
    method = make_entry_list(this, 5, 160);
    method->set_pos(right, below(sda_level));
    // The I2C list takes its choices from the full list's entries by position; a short entry
    // gives "menu error" for the positions it lacks rather than reading past its end.
    const std::vector<const char*> all = item_options(5);
    std::vector<const char*> i2c;
    for (int m : kI2cMethods)
        i2c.push_back(m < (int)all.size() ? all[m] : kMenuError);
    i2c_method = new kel_drop_btn_title(this, item_caption(5), kI2cEntries, i2c.data(), 0, 160, 0);
    i2c_method->set_pos(method->get_x(), method->get_y());
    i2c_method->set_hidden(true);

    direction = make_entry_buttons(this, 6, 80);
    command_code = make_entry_hex(this, 7, 8, 1, 160);
    address = make_entry_hex(this, 8, 7, 1, 160);
    hdr_word = make_entry_hex(this, 9, 7, 1, 160);
    byte_count = make_entry_count(this, 10, 1, 1, kSdrMaxBytes, 0);
    data = make_entry_hex(this, 11, 32, 1, 160);

    for (int m : {5, 7, 17, 19})
        lists[m].push_back(direction);
    for (int m : {4, 16})
        lists[m].push_back(command_code);
    for (int m : {5, 7})
        lists[m].push_back(address);
    for (int m : {17, 19})
        lists[m].push_back(hdr_word);
    for (int m : {6, 7, 18, 19})
        lists[m].push_back(byte_count);
    for (int m : {6, 7, 18, 19})
        lists[m].push_back(data);
    lists[kAllFields] = {direction, command_code, address, hdr_word, byte_count, data};

    t->bind_i3c_modes(mode);
    mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i3c::cb_mode);
    mode->add_event(get_event_update(), this, &kel_trigger_i3c::cb_mode_refresh);
    t->bind_i3c_trigger_method(method);
    method->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i3c::cb_method);
    method->add_event(get_event_update(), this, &kel_trigger_i3c::cb_method_refresh);
    i2c_method->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i3c::cb_i2c_method);
    t->bind_i3c_operation_direction(direction);
    direction->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i3c::cb_direction);
    direction->add_event(get_event_update(), this, &kel_trigger_i3c::cb_direction_refresh);
    t->bind_i3c_general_cmd_codes(command_code);
    command_code->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i3c::cb_command_code);
    t->bind_i3c_address(address);
    address->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i3c::cb_address);
    t->bind_i3c_hdr_cmd_word(hdr_word);
    hdr_word->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i3c::cb_hdr_word);
    t->bind_i3c_sdr_data(data);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i3c::cb_data);
    for (kel_obj* f : {(kel_obj*)command_code, (kel_obj*)address, (kel_obj*)hdr_word, (kel_obj*)data})
        f->add_event(get_event_update(), this, &kel_trigger_i3c::cb_fields_refresh);
    t->bind_i3c_bytes_num(byte_count);
    byte_count->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_i3c::cb_byte_count);
    byte_count->add_event(get_event_keyboard(), this, &kel_trigger_i3c::cb_byte_count);
    byte_count->add_event(get_event_update(), this, &kel_trigger_i3c::cb_byte_count_refresh);

    update_all();
}

const std::vector<kel_obj*>& kel_trigger_i3c::fields_of(int m) const {
    static const std::vector<kel_obj*> none;
    // Method 23 is a value the cell admits but no method: it shows no field.
    return m >= 0 && m < kMethods ? lists[m] : none;
}

void kel_trigger_i3c::update_layout() {
    if (!method)
        return;
    for (kel_obj* f : lists[kAllFields])
        f->set_hidden(true);
    lv_obj_update_layout(method->obj);
    const int h = get_width() / 2;
    const int H = method->get_height();
    // The method list stands in the right half, so the grid starts in the left column of the
    // next row; beside it otherwise.
    const int c = method->get_x() < h ? 1 : 0;
    const int y0 = c ? method->get_y() : method->get_y() + H + 20;
    const auto& fields = fields_of(method->get_selected());
    for (int i = 0; i < (int)fields.size(); i++) {
        kel_obj* f = fields[i];
        f->set_hidden(false);
        f->move_foreground();
        f->set_pos((int16_t)(10 + h * ((c + i) % 2)), (int16_t)(y0 + (H + 20) * ((c + i) / 2)));
    }
}

void kel_trigger_i3c::update_mode() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !mode)
        return;
    const int m = t->get_i3c_modes();
    mode->set_selected(m);
    method->set_hidden(m != 0);
    i2c_method->set_hidden(m == 0);
    method->set_selected(t->get_i3c_trigger_method());
    update_byte_count();
    update_layout();
    if (m != 0) {
        select_i2c_method(t->get_i3c_trigger_method());
        update_layout();
    }
}

void kel_trigger_i3c::select_i2c_method(int m) {
    const auto it = std::find(kI2cMethods.begin(), kI2cMethods.end(), m);
    if (it != kI2cMethods.end()) {
        i2c_method->set_selected((int)(it - kI2cMethods.begin()));
        return;
    }
    // An I3C-only method has no place in I2C mode.
    i2c_method->set_selected(0);
    method->set_selected(0);
    if (TriggerControl* t = get_trigger_controller())
        t->set_i3c_trigger_method(0, false);
}

void kel_trigger_i3c::update_byte_count() {
    TriggerControl* t = get_trigger_controller();
    if (!t || !byte_count)
        return;
    int n = t->get_i3c_bytes_num();
    const int max = t->get_i3c_trigger_method() > kLastSdrMethod ? kHdrMaxBytes : kSdrMaxBytes;
    if (n > max) {
        n = max;
        t->set_i3c_bytes_num((uint16_t)n, false, true);
    }
    byte_count->set_value(n);
    data->set_bits((uint8_t)(8 * n));
    set_count_limits(byte_count, 1, 1, max);
}

int kel_trigger_i3c::current_count() const {
    TriggerControl* t = get_trigger_controller();
    return t ? t->get_i3c_bytes_num() : 1;
}

void kel_trigger_i3c::update_all() {
    update_mode();
    TriggerControl* t = get_trigger_controller();
    if (!t || !method)
        return;
    method->set_selected(t->get_i3c_trigger_method());
    update_byte_count();
    update_layout();
    direction->set_selected(t->get_i3c_operation_direction());
    show_fields();
    update_byte_count();
}

void kel_trigger_i3c::show_fields() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    command_code->set_data(t->get_i3c_general_cmd_codes().data(), t->get_i3c_general_cmd_codes_mask().data());
    address->set_data(t->get_i3c_address().data(), t->get_i3c_address_mask().data());
    hdr_word->set_data(t->get_i3c_hdr_cmd_word().data(), t->get_i3c_hdr_cmd_word_mask().data());
    data->set_data(t->get_i3c_sdr_data().data(), t->get_i3c_sdr_data_mask().data());
}

void kel_trigger_i3c::cb_mode(kas_event_t*) {
    const int m = mode->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && m >= 0)
        t->set_i3c_modes((uint8_t)m, true);
}

void kel_trigger_i3c::cb_mode_refresh(kas_event_t*) {
    update_mode();
}

void kel_trigger_i3c::cb_method(kas_event_t*) {
    const int m = method->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && m >= 0)
        t->set_i3c_trigger_method((uint8_t)m, false);
    update_byte_count();
    update_layout();
}

void kel_trigger_i3c::cb_method_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        method->set_selected(t->get_i3c_trigger_method());
    update_byte_count();
    update_layout();
}

void kel_trigger_i3c::cb_i2c_method(kas_event_t*) {
    const int e = i2c_method->get_selected();
    if (e < 0 || e >= kI2cEntries)
        return;
    const int m = kI2cMethods[e];
    method->set_selected(m);
    if (TriggerControl* t = get_trigger_controller())
        t->set_i3c_trigger_method((uint8_t)m, false);
    update_layout();
}

void kel_trigger_i3c::cb_direction(kas_event_t*) {
    const int d = direction->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && d >= 0)
        t->set_i3c_operation_direction((uint8_t)d, false);
}

void kel_trigger_i3c::cb_direction_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        direction->set_selected(t->get_i3c_operation_direction());
}

void kel_trigger_i3c::cb_command_code(kas_event_t*) {
    write_hex_pair(command_code, 1, &TriggerControl::set_i3c_general_cmd_codes_mask,
                   &TriggerControl::set_i3c_general_cmd_codes, false);
}

void kel_trigger_i3c::cb_address(kas_event_t*) {
    write_hex_pair(address, 1, &TriggerControl::set_i3c_address_mask, &TriggerControl::set_i3c_address,
                   false);
}

void kel_trigger_i3c::cb_hdr_word(kas_event_t*) {
    write_hex_pair(hdr_word, 1, &TriggerControl::set_i3c_hdr_cmd_word_mask,
                   &TriggerControl::set_i3c_hdr_cmd_word, false);
}

void kel_trigger_i3c::cb_byte_count(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int n = std::clamp(byte_count->get_value(), 1, kSdrMaxBytes);
    data->set_bits((uint8_t)(8 * n));
    t->set_i3c_bytes_num((uint16_t)n, false, true);
    cb_data(nullptr);
}

void kel_trigger_i3c::cb_byte_count_refresh(kas_event_t*) {
    update_byte_count();
    cb_data(nullptr);
}

void kel_trigger_i3c::cb_data(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    hex_pair p = read_hex(data, kDataBytes);
    // Bytes past the count take no part in the comparison.
    for (int i = current_count(); i < kDataBytes; i++)
        p.mask[i] = 0xFF;
    t->set_i3c_sdr_data_mask(p.mask, kDataBytes, false);
    t->set_i3c_sdr_data(p.value, kDataBytes, false);
}

void kel_trigger_i3c::cb_fields_refresh(kas_event_t*) {
    show_fields();
}
