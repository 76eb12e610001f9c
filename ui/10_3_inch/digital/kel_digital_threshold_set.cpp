#include "ui/10_3_inch/digital/kel_digital_threshold_set.h"

#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "base/console_log.h"
#include "ui/10_3_inch/digital/digital_set_rules.h"
#include "data/lvgl_interface/kas_event.h"
#include "widgets/keyboard_limits.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/digital/kel_digital_pages.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_spinbox_title.h"
#include "widgets/kel_spinbox_copy.h"

#include <vector>

namespace {
constexpr int LA = 0;
constexpr int kLevelKinds[2] = {254, 255};
Logic_Analyzer_Control& la() { return *get_logic_analyzer_control(); }

bool custom_flag(int byte) {
    return (byte == 0 ? la().get_threshold_l8_is_custom(LA) : la().get_threshold_h8_is_custom(LA)) != 0;
}
int millivolts(int byte) {
    return byte == 0 ? la().get_l8_channel_threshold(LA) : la().get_h8_channel_threshold(LA);
}
void write_millivolts(int byte, int mv) {
    if (byte == 0)
        la().set_l8_channel_threshold(LA, mv, true);
    else
        la().set_h8_channel_threshold(LA, mv, true);
}
} // namespace

kel_digital_threshold_set::kel_digital_threshold_set(kel_obj* parent) : kel_page(parent, "DIGITAL_THRESHOLD_SET") {
    static keyboard_limits custom_limits;
    custom_limits.type = 1;
    custom_limits.max_value = 20;
    custom_limits.min_value = -20;
    double presets[DIGITAL_THRESHOLD_PRESETS];
    for (int i = 0; i < DIGITAL_THRESHOLD_PRESETS; ++i)
        presets[i] = digital_threshold_preset(i);
    LogicAnalyzerModel::AnalyzerCells& cells = la().model().cells();

    for (int byte = 0; byte < 2; ++byte) {
        std::vector<const char*> o = page_row_options(this, byte);
        auto* box = new kel_drop_btn_spinbox_title(this, page_row_caption(this, byte), (int)o.size(), o.data(), 0, 180, 0);
        if (byte == 0)
            box->set_pos(40, 20);
        else
            box->set_pos(boxes[0]->get_x(), digital_bottom_of(boxes[0], 20));
        box->set_values(presets, DIGITAL_THRESHOLD_PRESETS);
        box->set_spin_params(6, 2, -3, 4);
        custom_limits.title = page_row_caption(this, byte);
        box->set_list_custom(DIGITAL_THRESHOLD_CUSTOM, &custom_limits);
        (byte == 0 ? cells.l8_channel_threshold : cells.h8_channel_threshold)->bind(box);
        box->add_event(LV_EVENT_VALUE_CHANGED, this, byte == 0 ? &kel_digital_threshold_set::cb_l8
                                                               : &kel_digital_threshold_set::cb_h8);
        box->add_event(get_event_update(), this, &kel_digital_threshold_set::cb_update);
        boxes[byte] = box;
    }
    for (int i = 0; i < 2; ++i) {
        levels[i] = new kel_decode_level(this, page_row_caption(this, 2 + i), kLevelKinds[i], 0);
        levels[i]->set_pos(boxes[0]->get_x(), digital_bottom_of(i == 0 ? static_cast<kel_obj*>(boxes[1]) : levels[0], 20));
    }
    refresh_thresholds();
}

kel_digital_threshold_set::~kel_digital_threshold_set() = default;

void kel_digital_threshold_set::hook_spinbox(int byte) {
    kel_spinbox_copy* s = boxes[byte]->get_spinbox();
    if (!s || hooked_[byte])
        return;
    hooked_[byte] = true;
    s->add_event(get_event_keyboard(), this, &kel_digital_threshold_set::cb_typed);
}

void kel_digital_threshold_set::refresh_thresholds() {
    for (int byte = 1; byte >= 0; --byte) {
        boxes[byte]->set_value(custom_flag(byte), millivolts(byte) / 1000.0);
        hook_spinbox(byte);
    }
}

void kel_digital_threshold_set::choose(int byte) {
    kel_drop_btn_spinbox_title* box = boxes[byte];
    const int s = box->get_selected();
    const bool custom = s == DIGITAL_THRESHOLD_CUSTOM;
    if (byte == 0)
        la().set_threshold_l8_is_custom(LA, custom ? 1 : 0, false);
    else
        la().set_threshold_h8_is_custom(LA, custom ? 1 : 0, false);
    box->set_custom(custom);
    const double v = box->get_value();
    const int mv = threshold_millivolts(v);
    DEBUG_PRINT("%s: item %d, %f V, %d mV\n", byte == 0 ? "cb_LA_ThresholdL8" : "cb_LA_ThresholdH8", s, v, mv);
    write_millivolts(byte, mv);
}

void kel_digital_threshold_set::type_value(int byte, double volts) { write_millivolts(byte, typed_threshold_millivolts(volts)); }

void kel_digital_threshold_set::cb_typed(kas_event_t* e) {
    lv_obj_t* target = kas_event_get_current_target(e);
    for (int byte = 0; byte < 2; ++byte)
        if (kel_spinbox_copy* s = boxes[byte]->get_spinbox(); s && s->obj == target)
            type_value(byte, s->get_value());
}
