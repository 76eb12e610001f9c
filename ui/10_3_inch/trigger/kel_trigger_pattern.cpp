#include "ui/10_3_inch/trigger/kel_trigger_pattern.h"

#include <cstring>

#include "core/channel_order/ChannelOrder.h"
#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_matrix_btns.h"
#include "widgets/kel_one_check_btns.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "widgets/logic_analyzer_links.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
constexpr unsigned char kSymbolX = 2, kRising = 3, kFalling = 4;
const char* kPadKeys[] = {"H", "L", "X", "R", "F"};

bool digital_on() {
    auto& l = get_logic_analyzer_links();
    return l.get_la_active && l.get_la_active(0);
}
int current_set() { return ChannelOrder::instance().get_current_channel(); }
bool is_edge_text(const char* t) { return t && (t[0] == 'R' || t[0] == 'F'); }
} // namespace

kel_trigger_conf_base* make_trigger_pattern(kel_obj* parent) { return new kel_trigger_pattern(parent); }

kel_trigger_pattern::kel_trigger_pattern(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_PATTERN") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    if (!digital_on()) {
        // Digital lines that are off take no part: don't care, stored quietly.
        auto code = t->get_digital_code();
        for (int i = 4; i < kPatternSources; i++)
            code[i] = kSymbolX;
        t->set_digital_code(code.data(), kPatternSources, false);
    }
    (void)item_caption(0); // the section's first item captions nothing here

    picture = new kel_img(this, TRIGGER_PICTURES "pattem_graph.png");
    picture->set_pos(500, 200);
    grid.build(this, 10, 40);
    t->bind_digital_code(grid.buttons);
    grid.buttons->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_pattern::cb_ch_sel_changed);
    grid.buttons->add_event(get_event_update(), this, &kel_trigger_pattern::cb_refresh);
    pad = new kel_matrix_btns(this, kPadKeys, 5, 4, 4, false);
    pad->set_pos(grid.buttons->get_x(), below(grid.buttons, 0));
    pad->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_pattern::cb_keyboard);
    level = new kel_trigger_level(this, item_caption(1), 0, 0);
    level->set_pos(column(2), 56);
    refresh();
}

void kel_trigger_pattern::choose_source(int button) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    t->set_trigger_src(current_set(), 0, (uint8_t)trigger_pattern_grid::source_of(button), true);
    t->set_trigger_src_select(current_set(), 0, true);
}

void kel_trigger_pattern::cb_ch_sel_changed(kas_event_t*) {
    const int b = grid.buttons->get_selected();
    if (b >= 0)
        choose_source(b);
}

void kel_trigger_pattern::cb_refresh(kas_event_t*) { refresh(); }

void kel_trigger_pattern::refresh() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const auto code = t->get_digital_code();
    const int s = t->get_trigger_src(0, t->get_trigger_src_select(current_set()));
    if (s > 19) {
        grid.buttons->set_selected(0);
        choose_source(0);
    } else {
        grid.buttons->set_selected(trigger_pattern_grid::button_of(s));
    }
    const bool on = digital_on();
    grid.show_digital(on);
    for (int k = 0; k < kPatternSources; k++) {
        const int b = trigger_pattern_grid::button_of(k);
        if (k >= 4 && !on) {
            grid.buttons->add_text(b, "X");
            continue;
        }
        grid.show_symbol(k, code[k]);
        if (code[k] == kRising || code[k] == kFalling) {
            // The edge's source triggers; with several edges the last one wins.
            grid.buttons->set_selected(b);
            choose_source(b);
        }
    }
}

void kel_trigger_pattern::cb_keyboard(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    const int b = grid.buttons->get_selected();
    const char* key = pad->get_selected_text();
    if (!t || b < 0 || !key)
        return;
    // One edge at most in the whole pattern.
    if (is_edge_text(key))
        for (int i = 0; i < kPatternButtons; i++)
            if (is_edge_text(grid.caption(i)))
                grid.buttons->add_text(i, "X");
    grid.buttons->add_text(b, key);
    const trigger_pattern code = grid.read();
    t->set_digital_code(code.data(), kPatternSources, true);
}
