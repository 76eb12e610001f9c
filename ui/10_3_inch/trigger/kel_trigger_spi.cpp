#include "ui/10_3_inch/trigger/kel_trigger_spi.h"

#include <vector>

#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "ui/10_3_inch/trigger/kel_trigger_level.h"
#include "ui/10_3_inch/trigger/kel_trigger_source.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_bus_fields.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

namespace {
constexpr int kPatternBits = 128; // words x bits per word never exceed the 16-byte pattern
constexpr int kPatternBytes = 16;
constexpr int64_t kIdleMin = 15, kIdleMax = 156250000;
constexpr int kModeCs = 1;
constexpr int kQualifierStart = 0;
// The middle column starts a little right of a third of the page and its check buttons are a
// little narrower than the usual 80: at W / 3 its captions ("Edge", "Polarity") touched the
// source buttons of the first column, which end there.
constexpr int kColumnGap = 10;
constexpr int16_t kCheckWidth = 76;

} // namespace

kel_trigger_conf_base* make_trigger_spi(kel_obj* parent) { return new kel_trigger_spi(parent); }

kel_trigger_spi::kel_trigger_spi(kel_obj* parent) : kel_trigger_conf_base(parent, "TRIGGER_SPI") {
    TriggerControl* t = get_trigger_controller();
    if (!obj || !t)
        return;
    const int W = get_width();
    auto check_box = [this](int k) {
        std::vector<const char*> o = item_options(k);
        auto* b = new kel_one_check_box(this, item_caption(k), (int)o.size(), o.data(), 0, 0);
        b->set_btn_width(kCheckWidth);
        return b;
    };

    clk_source = new kel_trigger_source(this, item_caption(0), true, false, 160, 0);
    clk_source->set_pos(10, 10);
    clk_edge = check_box(1);
    clk_edge->set_pos((int16_t)(W / 3 + kColumnGap), clk_source->get_y());
    clk_level = new kel_trigger_level(this, item_caption(2), 0, 0);
    clk_level->set_edit_width(160);
    clk_level->set_pos((int16_t)(2 * W / 3), clk_source->get_y());

    const int16_t row1 = below(clk_source, 20);
    data_source = new kel_trigger_source(this, item_caption(3), true, false, 160, 1);
    data_source->set_pos(10, row1);
    data_polarity = check_box(4);
    data_polarity->set_pos((int16_t)(W / 3 + kColumnGap), row1);
    data_level = new kel_trigger_level(this, item_caption(5), 1, 0);
    data_level->set_edit_width(160);
    data_level->set_pos((int16_t)(2 * W / 3), row1);

    mode = check_box(6);
    mode->set_pos(10, below(data_source, 20));
    std::vector<const char*> o = item_options(7);
    qualifier = new kel_drop_btn_title(this, item_caption(7), (int)o.size(), o.data(), 0, 160, 0);
    qualifier->set_pos((int16_t)(W / 3 + kColumnGap), mode->get_y());

    const int16_t row3 = below(mode, 20);
    idle_time = new kel_spinbox_time(this, item_caption(8), 160, 6, 1, -12, kTimeCountNs);
    idle_time->set_time_range(kIdleMax, kIdleMin);
    idle_time->set_pos(10, row3);
    cs_source = new kel_trigger_source(this, item_caption(9), true, false, 160, 2);
    cs_source->set_pos(10, row3);
    cs_polarity = check_box(10);
    cs_polarity->set_pos((int16_t)(W / 3 + kColumnGap), row3);
    cs_level = new kel_trigger_level(this, item_caption(11), 2, 0);
    cs_level->set_edit_width(160);
    cs_level->set_pos((int16_t)(2 * W / 3), row3);

    keyboard_limits l = integer_limits(item_caption(12), 4, 32, 4);
    word_width = new kel_knob_box_num(this, item_caption(12), &l, 0, true);
    word_width->set_edit_width(160);
    word_width->set_pos((int16_t)(W / 3 + kColumnGap), idle_time->get_y());
    l = integer_limits(item_caption(13), 4, 32, 1);
    word_count = new kel_knob_box_num(this, item_caption(13), &l, 0, true);
    word_count->set_edit_width(160);
    word_count->set_pos((int16_t)(2 * W / 3), idle_time->get_y());
    data = new kel_hex_box_title(this, item_caption(14), (uint8_t)t->get_spi_bit_wide(),
                                 (uint8_t)t->get_spi_frame_len(), 350, 0);
    data->set_pos(10, below(idle_time, 20));

    t->bind_spi_clk_polarity(clk_edge);
    t->bind_spi_mosi_polarity(data_polarity);
    t->bind_spi_cs_polarity(cs_polarity);
    t->bind_spi_bit_order(mode);
    t->bind_spi_condition(qualifier);
    t->bind_spi_idle_time(idle_time);
    t->bind_spi_bit_wide(word_width);
    t->bind_spi_frame_len(word_count);
    t->bind_spi_mosi_data(data);

    const auto upd = get_event_update();
    const auto key = get_event_keyboard();
    clk_edge->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_spi::cb_clk_edge);
    clk_edge->add_event(upd, this, &kel_trigger_spi::cb_clk_edge_refresh);
    data_polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_spi::cb_data_polarity);
    data_polarity->add_event(upd, this, &kel_trigger_spi::cb_data_polarity_refresh);
    cs_polarity->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_spi::cb_cs_polarity);
    cs_polarity->add_event(upd, this, &kel_trigger_spi::cb_cs_polarity_refresh);
    mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_spi::cb_mode);
    mode->add_event(upd, this, &kel_trigger_spi::cb_mode_refresh);
    qualifier->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_spi::cb_qualifier);
    qualifier->add_event(upd, this, &kel_trigger_spi::cb_qualifier_refresh);
    idle_time->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_spi::cb_idle_time);
    idle_time->add_event(key, this, &kel_trigger_spi::cb_idle_time);
    idle_time->add_event(upd, this, &kel_trigger_spi::cb_idle_time_refresh);
    word_width->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_spi::cb_word_width);
    word_width->add_event(key, this, &kel_trigger_spi::cb_word_width);
    word_width->add_event(upd, this, &kel_trigger_spi::cb_word_width_refresh);
    word_count->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_spi::cb_word_count);
    word_count->add_event(key, this, &kel_trigger_spi::cb_word_count);
    word_count->add_event(upd, this, &kel_trigger_spi::cb_word_count_refresh);
    data->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_spi::cb_mosi_data_changed);
    data->add_event(upd, this, &kel_trigger_spi::cb_data_refresh);

    qualifier->set_selected(t->get_spi_condition());
    update_display();
    cb_word_width_refresh(nullptr);
    cb_word_count_refresh(nullptr);
    cb_data_refresh(nullptr);
    cb_idle_time_refresh(nullptr);
    mode->set_selected(t->get_spi_bit_order());
    update_display();
    cb_clk_edge_refresh(nullptr);
    cb_data_polarity_refresh(nullptr);
    cb_cs_polarity_refresh(nullptr);
    update_display();
}

void kel_trigger_spi::update_display() {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int W = get_width();
    const bool data_hidden = t->get_spi_condition() == kQualifierStart;
    const bool cs = t->get_spi_bit_order() == kModeCs;
    for (kel_obj* o : {static_cast<kel_obj*>(word_width), static_cast<kel_obj*>(word_count),
                       static_cast<kel_obj*>(data)})
        o->set_hidden(data_hidden);
    if (cs) {
        cs_source->set_hidden(false);
        cs_polarity->set_hidden(false);
        cs_level->set_hidden(t->get_trigger_src(0, 2) >= 4);
        idle_time->set_hidden(true);
        if (!data_hidden) {
            word_width->set_pos(cs_source->get_x(), below(cs_source, 20));
            word_count->set_pos((int16_t)(W / 3 + kColumnGap), word_width->get_y());
            data->set_pos(word_width->get_x(), below(word_width, 20));
            return;
        }
    } else {
        cs_source->set_hidden(true);
        cs_polarity->set_hidden(true);
        cs_level->set_hidden(true);
        idle_time->set_hidden(false);
    }
    word_width->set_pos((int16_t)(W / 3 + kColumnGap), below(mode, 20));
    word_count->set_pos((int16_t)(2 * W / 3), word_width->get_y());
    data->set_pos(mode->get_x(), below(word_width, 20));
}

// The three polarities are stored without telling the observers (the view shows them itself).
void kel_trigger_spi::cb_clk_edge(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && clk_edge->get_selected() >= 0)
        t->set_spi_clk_polarity((uint8_t)clk_edge->get_selected(), false);
}
void kel_trigger_spi::cb_clk_edge_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        clk_edge->set_selected(t->get_spi_clk_polarity());
}
void kel_trigger_spi::cb_data_polarity(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && data_polarity->get_selected() >= 0)
        t->set_spi_mosi_polarity((uint8_t)data_polarity->get_selected(), false);
}
void kel_trigger_spi::cb_data_polarity_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        data_polarity->set_selected(t->get_spi_mosi_polarity());
}
void kel_trigger_spi::cb_cs_polarity(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && cs_polarity->get_selected() >= 0)
        t->set_spi_cs_polarity((uint8_t)cs_polarity->get_selected(), false);
}
void kel_trigger_spi::cb_cs_polarity_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        cs_polarity->set_selected(t->get_spi_cs_polarity());
}

void kel_trigger_spi::cb_mode(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && mode->get_selected() >= 0)
        t->set_spi_bit_order((uint8_t)mode->get_selected(), true);
}
void kel_trigger_spi::cb_mode_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        mode->set_selected(t->get_spi_bit_order());
    update_display();
}

void kel_trigger_spi::cb_qualifier(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller(); t && qualifier->get_selected() >= 0)
        t->set_spi_condition((uint8_t)qualifier->get_selected(), true);
}
void kel_trigger_spi::cb_qualifier_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        qualifier->set_selected(t->get_spi_condition());
    update_display();
}

void kel_trigger_spi::cb_idle_time(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_spi_idle_time((uint64_t)idle_time->get_time_width(), true);
}
void kel_trigger_spi::cb_idle_time_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        idle_time->set_time_width((int64_t)t->get_spi_idle_time());
}

void kel_trigger_spi::cb_word_width(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int v = word_width->get_value();
    t->set_spi_bit_wide((uint8_t)v, true);
    const int n_max = kPatternBits / (v > 0 ? v : 1);
    if (t->get_spi_frame_len() > n_max)
        t->set_spi_frame_len((uint8_t)n_max, true);
    data->set_bits((uint8_t)v);
}
void kel_trigger_spi::cb_word_width_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int w = t->get_spi_bit_wide();
    word_count->set_value_limit(kPatternBits / (w > 0 ? w : 1), 1);
    word_width->set_value(w);
    data->set_bits((uint8_t)w);
}

void kel_trigger_spi::cb_word_count(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int n = word_count->get_value();
    data->set_groups((uint8_t)n);
    t->set_spi_frame_len((uint8_t)n, true);
}
void kel_trigger_spi::cb_word_count_refresh(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int n = t->get_spi_frame_len();
    word_count->set_value(n);
    data->set_groups((uint8_t)n);
}

void kel_trigger_spi::cb_mosi_data_changed(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    uint8_t v[kPatternBytes] = {}, m[kPatternBytes] = {};
    read_pattern(data, v, m, kPatternBytes);
    t->set_spi_mosi_mask(m, kPatternBytes, false);
    t->set_spi_mosi_data(v, kPatternBytes, true);
}
void kel_trigger_spi::cb_data_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller()) {
        const auto v = t->get_spi_mosi_data();
        const auto m = t->get_spi_mosi_mask();
        data->set_data(v.data(), m.data());
    }
}
