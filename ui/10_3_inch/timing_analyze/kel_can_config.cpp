#include "ui/10_3_inch/timing_analyze/kel_can_config.h"

#include <cstdint>
#include <vector>

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "plugins/timing_analyze/bus_analyzers.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_hex_title.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"

namespace {
constexpr int kCustomRate = kCanRateCount; // the typed-rate entry follows the presets
constexpr int kRateKeyboard = 9;
constexpr uint16_t kDropWidth = 160;

CAN_Analyzer& can() { return *CAN_Analyzer::instance(); }

kel_drop_btn_title* make_drop(kel_page* page, int entry) {
    std::vector<const char*> o = page_row_options(page, entry);
    return new kel_drop_btn_title(page, page_row_caption(page, entry), (int)o.size(), o.data(), 0, kDropWidth, 0);
}
} // namespace

kel_can_config::kel_can_config(kel_obj* parent) : kel_page(parent, "CAN_CONFIG") {
    set_size(parent ? parent->get_width() : 840, 190);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    add_page_lines(this);

    source = make_drop(this, 0);
    source->set_pos(10, 20);
    source->update_layout();
    signal = make_drop(this, 1);
    signal->set_pos((int16_t)(source->get_x2() + 20), source->get_y());
    signal->update_layout();
    std::vector<const char*> rates = page_row_options(this, 2);
    const char* rate_caption = page_row_caption(this, 2);
    bit_rate = new kel_buad_mul(this, rate_caption, (int)rates.size(), rates.data(), kCustomRate,
                                keyboard_limits{kRateKeyboard, rate_caption, 10000, 10000000, 10000}, 0, kDropWidth, 0);
    bit_rate->set_pos((int16_t)(signal->get_x2() + 20), signal->get_y());
    screening = make_drop(this, 3);
    screening->set_pos(source->get_x(), (int16_t)(source->get_y2() + 40));
    screening->update_layout();
    frame_id = new kel_analyze_hex_title(this, page_row_caption(this, 4), 11, 1, 160, 0);
    frame_id->set_pos((int16_t)(screening->get_x2() + 20), screening->get_y());
    frame_id->update_layout();
    tolerance = make_drop(this, 5);
    tolerance->set_pos((int16_t)(frame_id->get_x2() + 20), frame_id->get_y());

    CAN_Analyzer& a = can();
    a.bind_source(source);
    a.bind_type(signal);
    a.bind_bit_rate(bit_rate);
    a.bind_screening(screening);
    a.bind_frame_id(frame_id);
    a.bind_bit_time_diff(tolerance);
    source->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_can_config::cb_source);
    signal->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_can_config::cb_signal);
    bit_rate->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_can_config::cb_bit_rate);
    bit_rate->add_event(get_event_keyboard(), this, &kel_can_config::cb_bit_rate_typed);
    screening->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_can_config::cb_screening);
    frame_id->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_can_config::cb_frame_id);
    frame_id->add_event(get_event_keyboard(), this, &kel_can_config::cb_frame_id);
    tolerance->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_can_config::cb_tolerance);
    source->add_event(get_event_update(), this, &kel_can_config::upd_source);
    signal->add_event(get_event_update(), this, &kel_can_config::upd_signal);
    bit_rate->add_event(get_event_update(), this, &kel_can_config::upd_bit_rate);
    screening->add_event(get_event_update(), this, &kel_can_config::upd_screening);
    frame_id->add_event(get_event_update(), this, &kel_can_config::upd_frame_id);
    tolerance->add_event(get_event_update(), this, &kel_can_config::upd_tolerance);

    upd_source(nullptr);
    upd_signal(nullptr);
    update_bit_rate();
    update_screening();
    update_frame_id();
    upd_tolerance(nullptr);
}

void kel_can_config::cb_source(kas_event_t*) {
    const int v = source->get_selected();
    flags.decoder_change_check(v != can().get_source());
    can().set_source((int16_t)v, true);
}

void kel_can_config::cb_signal(kas_event_t*) {
    const int v = signal->get_selected();
    flags.decoder_change_check(v != can().get_type());
    can().set_type((eAnalyzeCANType)v, true);
}

void kel_can_config::set_rate(uint32_t rate) {
    flags.decoder_change_check(rate != can().get_bit_rate());
    can().set_bit_rate(rate, true);
}

void kel_can_config::cb_bit_rate(kas_event_t*) {
    const int i = bit_rate->get_selected();
    if (i >= 0 && i < kCanRateCount)
        set_rate(kCanRates[i]);
}

void kel_can_config::cb_bit_rate_typed(kas_event_t*) {
    if (bit_rate->get_selected() == kCustomRate)
        set_rate((uint32_t)bit_rate->get_custom_value());
}

void kel_can_config::cb_screening(kas_event_t*) {
    const int v = screening->get_selected();
    flags.reanalyse_check(v != can().get_screening());
    can().set_screening((eAnalyzeCanScreening)v, true);
}

void kel_can_config::cb_tolerance(kas_event_t*) {
    const int v = tolerance->get_selected();
    flags.reanalyse_check(v != can().get_bit_time_diff());
    can().set_bit_time_diff((eAnalyzeCanBitTimeDiff)v, true);
}

void kel_can_config::upd_source(kas_event_t*) {
    source->set_selected(can().get_source());
    flags.decoder_step();
}

void kel_can_config::upd_signal(kas_event_t*) {
    signal->set_selected(can().get_type());
    flags.decoder_step();
}

void kel_can_config::upd_tolerance(kas_event_t*) {
    tolerance->set_selected(can().get_bit_time_diff());
    flags.reanalyse_step();
}

void kel_can_config::update_bit_rate() {
    show_rate(bit_rate, kCanRates, kCanRateCount, can().get_bit_rate());
    flags.decoder_step();
}

void kel_can_config::update_screening() {
    const int s = can().get_screening();
    if (s == CAN_SCREEN_NONE) {
        frame_id->set_disabled(true);
    } else {
        frame_id->set_bit_width(s == CAN_SCREEN_STANDARD ? 11 : 29);
        frame_id->set_disabled(false);
    }
    screening->set_selected(s);
    flags.reanalyse_step();
}

void kel_can_config::on_frame_id_entered() {
    uint8_t b[4] = {};
    frame_id->get_data(b, 4);
    uint32_t id;
    switch (can().get_screening()) {
    case CAN_SCREEN_STANDARD: id = b[0] | (uint32_t)(b[1] & 0x07) << 8; break;
    case CAN_SCREEN_EXTENDED:
        id = b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)(b[3] & 0x1F) << 24;
        break;
    default: id = b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
    }
    flags.reanalyse_check((int32_t)id != can().get_frame_id());
    can().set_frame_id((int32_t)id, true);
}

void kel_can_config::update_frame_id() {
    const uint32_t id = (uint32_t)can().get_frame_id();
    const uint8_t b[4] = {(uint8_t)id, (uint8_t)(id >> 8), (uint8_t)(id >> 16), (uint8_t)(id >> 24)};
    frame_id->set_value(b);
    flags.reanalyse_step();
}
