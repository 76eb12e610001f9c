#include "ui/10_3_inch/timing_analyze/kel_iic_config.h"

#include <cstdint>
#include <vector>

#include "plugins/timing_analyze/bus_analyzers.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_title.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint16_t kDropWidth = 160;

IIC_Analyzer& iic() { return *IIC_Analyzer::instance(); }

kel_drop_btn_title* make_drop(kel_page* page, int entry) {
    std::vector<const char*> o = page_row_options(page, entry);
    return new kel_drop_btn_title(page, page_row_caption(page, entry), (int)o.size(), o.data(), 0, kDropWidth, 0);
}
} // namespace

kel_iic_config::kel_iic_config(kel_obj* parent) : kel_page(parent, "IIC_CONFIG") {
    set_size(parent ? parent->get_width() : 840, 190);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    add_page_lines(this);

    sda = make_drop(this, 0);
    scl = make_drop(this, 1);
    speed = make_drop(this, 2);
    screening = make_drop(this, 3);
    address = new kel_analyze_hex_title(this, page_row_caption(this, 4), 7, 1, 160, 0);
    std::vector<const char*> lengths = page_row_options(this, 5);
    address_length = new kel_one_check_box(this, page_row_caption(this, 5), (int)lengths.size(), lengths.data(), 0, 0);
    address_length->set_check_look(true);
    address_length->set_btn_width(80);

    scl->set_pos(10, 20);
    scl->update_layout();
    sda->set_pos((int16_t)(scl->get_x2() + 20), 20);
    sda->update_layout();
    speed->set_pos((int16_t)(sda->get_x2() + 20), 20);
    speed->update_layout();
    screening->set_pos(10, (int16_t)(sda->get_y2() + 40));
    screening->update_layout();
    address_length->set_pos((int16_t)(screening->get_x2() + 20), screening->get_y());
    address->set_pos(speed->get_x(), screening->get_y());

    IIC_Analyzer& a = iic();
    a.bind_sda_source(sda);
    a.bind_scl_source(scl);
    a.bind_speed(speed);
    a.bind_screening(screening);
    a.bind_address(address);
    a.bind_address_length(address_length);
    const uint32_t upd = get_event_update();
    sda->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_iic_config::cb_sda);
    scl->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_iic_config::cb_scl);
    speed->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_iic_config::cb_speed);
    screening->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_iic_config::cb_screening);
    address->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_iic_config::cb_addr_changed);
    address->add_event(get_event_keyboard(), this, &kel_iic_config::cb_addr_changed);
    address_length->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_iic_config::cb_addr_len);
    sda->add_event(upd, this, &kel_iic_config::upd_sda);
    scl->add_event(upd, this, &kel_iic_config::upd_scl);
    speed->add_event(upd, this, &kel_iic_config::upd_speed);
    screening->add_event(upd, this, &kel_iic_config::upd_screening);
    address->add_event(upd, this, &kel_iic_config::upd_addr);
    address_length->add_event(upd, this, &kel_iic_config::upd_addr_len);

    sda->set_selected(a.get_sda_source());
    scl->set_selected(a.get_scl_source());
    speed->set_selected(a.get_speed());
    update_screening();
    update_addr_len();
    update_addr();
}

int kel_iic_config::entry_address(int length) {
    uint8_t b[2] = {};
    address->get_data(b, 2);
    return length == 1 ? ((b[1] & 3) << 8) + b[0] : b[0] & 0x7F;
}

void kel_iic_config::cb_sda(kas_event_t*) {
    const int v = sda->get_selected();
    flags.decoder_change_check(v != iic().get_sda_source());
    iic().set_sda_source((int16_t)v, true);
}

void kel_iic_config::cb_scl(kas_event_t*) {
    const int v = scl->get_selected();
    flags.decoder_change_check(v != iic().get_scl_source());
    iic().set_scl_source((int16_t)v, true);
}

void kel_iic_config::cb_speed(kas_event_t*) {
    const int v = speed->get_selected();
    flags.reanalyse_check(v != iic().get_speed());
    iic().set_speed((eAnalyzeIICSpeed)v, true);
}

void kel_iic_config::cb_screening(kas_event_t*) {
    const int v = screening->get_selected();
    flags.reanalyse_check(v != iic().get_screening());
    iic().set_screening((eAnalyzeIICScreening)v, true);
}

void kel_iic_config::cb_addr_changed(kas_event_t*) {
    const int addr = entry_address(iic().get_address_length());
    flags.reanalyse_check(addr != iic().get_address());
    iic().set_address((int16_t)addr, true);
}

void kel_iic_config::cb_addr_len(kas_event_t*) {
    const int v = address_length->get_selected();
    if (v != iic().get_address_length()) {
        iic().set_address((int16_t)entry_address(v), true);
        flags.decoder_change_check(true);
    }
    iic().set_address_length((int16_t)v, true);
}

void kel_iic_config::upd_sda(kas_event_t*) {
    flags.decoder_step();
    sda->set_selected(iic().get_sda_source());
}

void kel_iic_config::upd_scl(kas_event_t*) {
    flags.decoder_step();
    scl->set_selected(iic().get_scl_source());
}

void kel_iic_config::upd_speed(kas_event_t*) {
    flags.reanalyse_step();
    speed->set_selected(iic().get_speed());
}

void kel_iic_config::update_screening() {
    const bool none = iic().get_screening() == IIC_SCREEN_NONE;
    address->set_disabled(none);
    address_length->set_disabled(none);
    flags.reanalyse_step();
    screening->set_selected(iic().get_screening());
}

void kel_iic_config::update_addr() {
    flags.reanalyse_step();
    const int a = iic().get_address();
    const uint8_t b[2] = {(uint8_t)(a & 0xFF), (uint8_t)(a >> 8)};
    address->set_value(b);
}

void kel_iic_config::update_addr_len() {
    address->set_bit_width(iic().get_address_length() == 1 ? 10 : 7);
    flags.decoder_step();
    address_length->set_selected(iic().get_address_length());
}
