#include "ui/10_3_inch/search/kel_search_views.h"

#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "plugins/search/kel_search_control.h"
#include "ui/10_3_inch/search/kel_search_time_width.h"
#include "widgets/keyboard_limits.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"

#include <cstdint>

namespace {

kel_search_control* C() { return kel_search_control::instance(); }

// A scalar choice cell, a time cell and a two-element time cell of the search control.
#define CHOICE_CELL(id)                                                                          \
    [] { return static_cast<int>(C()->get_##id()); },                                            \
        [](int v) { C()->set_##id(static_cast<std::uint8_t>(v), true); },                        \
        [](kel_obj* o) { C()->bind_##id(o); }
#define TIME_CELL(id)                                                                            \
    [] { return static_cast<std::uint64_t>(C()->get_##id()); },                                  \
        [](std::uint64_t v) { C()->set_##id(v, true); }, [](kel_obj* o) { C()->bind_##id(o); }
#define WIDTH_CELL(id)                                                                           \
    kel_search_view::width_cell {                                                                \
        [](int i) { return C()->get_##id(i); }, [](int i, std::uint64_t v) { C()->set_##id(i, v, true); }, \
            [](kel_obj* o) { C()->bind_##id(o); }                                                \
    }

const char* const kHLX[] = {"H", "L", "X"};
const char* const kHLXRF[] = {"H", "L", "X", "R", "F"};

std::int16_t bottom_of(kel_obj* o, int gap) {
    o->update_layout();
    return static_cast<std::int16_t>(o->get_y() + o->get_height() + gap);
}

} // namespace

// ------------------------------------------------------------------------------------- edge
kel_search_edge::kel_search_edge(kel_obj* parent) : kel_search_view(parent, "SEARCH_EDGE") {
    if (!obj || !C())
        return;
    kel_img* a = band(10, 10);
    source(a, 0, 0, true, 10, 10);
    level(a, 1, 0, 0, static_cast<std::int16_t>(W() / 2), 10);
    fit_band(a);
    kel_img* b = band(10, bottom_of(a, 10));
    static const std::vector<const char*> pics = {TRIGGER_PICTURES "edge/rise.png", TRIGGER_PICTURES "edge/fall.png",
                                                  TRIGGER_PICTURES "edge/arb.png"};
    condition = choice(b, 2, true, 180, 10, 10, CHOICE_CELL(search_edge_type),
                       [this] { show_picture(graph, pics, C()->get_search_edge_type()); });
    fit_band(b);
    picture(this, 0, bottom_of(b, 20), pics[0]);
    graph->update_layout();
    graph->set_pos(static_cast<std::int16_t>(W() / 2 - graph->get_width() / 2), graph->get_y());
    refresh_all();
}

// ------------------------------------------------------------------------------ pulse width
kel_search_pulse_width::kel_search_pulse_width(kel_obj* parent) : kel_search_view(parent, "SEARCH_PULSE_WIDTH") {
    if (!obj || !C())
        return;
    static const std::vector<const char*> pics = {TRIGGER_PICTURES "pulse_width/passive.png",
                                                  TRIGGER_PICTURES "pulse_width/active.png"};
    kel_img* a = band(10, 10);
    source(a, 0, 0, true, 10, 10);
    choice(a, 1, false, 0, static_cast<std::int16_t>(W() / 3), 10, CHOICE_CELL(search_pulse_width_polarity),
           [this] { show_picture(graph, pics, C()->get_search_pulse_width_polarity()); });
    level(a, 2, 0, 0, static_cast<std::int16_t>(2 * W() / 3), 10);
    fit_band(a);
    kel_img* b = band(10, bottom_of(a, 10));
    condition = choice(b, 3, true, 120, 10, 10, CHOICE_CELL(search_pulse_width_condition), [this] {
        if (upper && lower)
            show_search_limits(limit_rule::plain, C()->get_search_pulse_width_condition(), lower, upper);
    });
    fit_band(b);
    limit_boxes(4, 5, SEARCH_FINE_NS, 20, bottom_of(b, 20), WIDTH_CELL(search_pulse_time_width));
    picture(this, static_cast<std::int16_t>(W() / 2), upper->get_y(), pics[0]);
    refresh_all();
}

// ------------------------------------------------------------------------------------ slope
kel_search_slope::kel_search_slope(kel_obj* parent) : kel_search_view(parent, "SEARCH_SLOPE") {
    if (!obj || !C())
        return;
    static const std::vector<const char*> pics = {TRIGGER_PICTURES "slope_rise.png", TRIGGER_PICTURES "slope_fall.png"};
    constexpr std::int64_t kSlopeMax = 625000000, kSlopeMin = 2;
    kel_img* a = band(10, 10);
    source(a, 0, 0, false, 10, 10);
    choice(a, 1, false, 0, static_cast<std::int16_t>(W() / 2), 10, CHOICE_CELL(search_slope_edge_type),
           [this] { show_picture(graph, pics, C()->get_search_slope_edge_type()); });
    fit_band(a);
    kel_img* b = band(10, bottom_of(a, 10));
    condition = choice(b, 2, true, 120, 10, 10, CHOICE_CELL(search_slope_condition), [this] {
        if (upper && lower)
            show_search_limits(limit_rule::plain, C()->get_search_slope_condition(), lower, upper);
    });
    fit_band(b);
    limit_boxes(3, 4, SEARCH_FINE_NS, 20, bottom_of(b, 20), WIDTH_CELL(search_slope_time_width));
    for (kel_search_time_width* t : {upper, lower}) {
        t->min_count = kSlopeMin;
        t->set_time_range(kSlopeMax, kSlopeMin);
    }
    picture(this, upper->get_x2(), upper->get_y(), pics[0]);
    level(this, 5, 0, 0, static_cast<std::int16_t>(2 * W() / 3), upper->get_y());
    level(this, 6, 0, 1, static_cast<std::int16_t>(2 * W() / 3), lower->get_y());
    refresh_all();
}

// ------------------------------------------------------------------------------------- runt
kel_search_runt::kel_search_runt(kel_obj* parent) : kel_search_view(parent, "SEARCH_RUNT") {
    if (!obj || !C())
        return;
    kel_img* a = band(10, 10);
    source(a, 0, 0, false, 10, 10);
    choice(a, 1, false, 0, static_cast<std::int16_t>(W() / 2), 10, CHOICE_CELL(search_runt_polarity));
    fit_band(a);
    kel_img* b = band(10, bottom_of(a, 10));
    condition = choice(b, 2, true, 120, 10, 10, CHOICE_CELL(search_runt_condition), [this] {
        if (upper && lower)
            show_search_limits(limit_rule::runt, C()->get_search_runt_condition(), lower, upper);
    });
    fit_band(b);
    limit_boxes(3, 4, SEARCH_COARSE_NS, 20, bottom_of(b, 20), WIDTH_CELL(search_runt_time_width));
    picture(this, static_cast<std::int16_t>(upper->get_x2() + 40), upper->get_y(), TRIGGER_PICTURES "runt_graph.png");
    level(this, 5, 0, 0, static_cast<std::int16_t>(2 * W() / 3 + 10), upper->get_y());
    level(this, 6, 0, 1, static_cast<std::int16_t>(2 * W() / 3 + 10), lower->get_y());
    refresh_all();
}

// ----------------------------------------------------------------------------------- window
kel_search_window::kel_search_window(kel_obj* parent) : kel_search_view(parent, "SEARCH_WINDOW") {
    if (!obj || !C())
        return;
    static const std::vector<const char*> pics = {
        TRIGGER_PICTURES "over/rise_enter.png", TRIGGER_PICTURES "over/rise_exit.png",
        TRIGGER_PICTURES "over/rise_time.png",  TRIGGER_PICTURES "over/fall_enter.png",
        TRIGGER_PICTURES "over/fall_exit.png",  TRIGGER_PICTURES "over/fall_time.png",
        TRIGGER_PICTURES "over/arb_enter.png",  TRIGGER_PICTURES "over/arb_exit.png",
        TRIGGER_PICTURES "over/arb_time.png"};
    auto show = [this] {
        // Condition 3 has no picture of its own: it shows that of condition 0.
        int c = C()->get_search_window_condition();
        if (c > 2)
            c = 0;
        show_picture(graph, pics, 3 * C()->get_search_window_edge_type() + c);
    };
    kel_img* a = band(10, 10);
    source(a, 0, 0, false, 10, 10);
    choice(a, 1, true, 100, static_cast<std::int16_t>(W() / 3), 10, CHOICE_CELL(search_window_edge_type), show);
    fit_band(a);
    kel_img* b = band(10, bottom_of(a, 10));
    condition = choice(b, 2, true, 100, 10, 10, CHOICE_CELL(search_window_condition), show);
    fit_band(b);
    time = time_box(this, 3, SEARCH_COARSE_NS, 20, bottom_of(b, 20), TIME_CELL(search_window_time));
    picture(this, static_cast<std::int16_t>(time->get_x2() + 40), time->get_y(), pics[0]);
    level(this, 4, 0, 0, static_cast<std::int16_t>(2 * W() / 3 + 10), time->get_y());
    level(this, 5, 0, 1, static_cast<std::int16_t>(2 * W() / 3 + 10), bottom_of(time, 20));
    refresh_all();
}

// ------------------------------------------------------------------------------------ delay
kel_search_delay::kel_search_delay(kel_obj* parent) : kel_search_view(parent, "SEARCH_DELAY") {
    if (!obj || !C())
        return;
    kel_img* a = band(10, 10);
    kel_decode_source* s0 = source(a, 0, 0, true, 10, 10);
    choice(a, 1, false, 0, static_cast<std::int16_t>(W() / 3), s0->get_y(), CHOICE_CELL(search_delay_edge_1));
    level(a, 2, 0, 0, static_cast<std::int16_t>(2 * W() / 3), s0->get_y());
    kel_decode_source* s1 = source(a, 3, 1, true, s0->get_x(), bottom_of(s0, 20));
    choice(a, 4, false, 0, static_cast<std::int16_t>(W() / 3), s1->get_y(), CHOICE_CELL(search_delay_edge_2));
    level(a, 5, 1, 0, static_cast<std::int16_t>(2 * W() / 3), s1->get_y());
    a->stretch(W() - 20, bottom_of(s1, 10));
    kel_img* b = band(10, bottom_of(a, 10));
    condition = choice(b, 6, true, 120, 10, 10, CHOICE_CELL(search_delay_condition), [this] {
        if (upper && lower)
            show_search_limits(limit_rule::delay, C()->get_search_delay_condition(), lower, upper);
    });
    fit_band(b);
    limit_boxes(7, 8, SEARCH_COARSE_NS, static_cast<std::int16_t>(b->get_x() + 10), bottom_of(b, 20),
                WIDTH_CELL(search_delay_time_width));
    picture(this, static_cast<std::int16_t>(W() / 2), upper->get_y(), TRIGGER_PICTURES "delay_graph.png");
    refresh_all();
}

// ---------------------------------------------------------------------------------- timeout
kel_search_timeout::kel_search_timeout(kel_obj* parent) : kel_search_view(parent, "SEARCH_TIMEOUT") {
    if (!obj || !C())
        return;
    static const std::vector<const char*> pics = {TRIGGER_PICTURES "timeout/rise.png", TRIGGER_PICTURES "timeout/fall.png",
                                                  TRIGGER_PICTURES "timeout/arb.png"};
    kel_img* a = band(10, 10);
    source(a, 0, 0, true, 10, 10);
    level(a, 1, 0, 0, static_cast<std::int16_t>(W() / 2), 10);
    fit_band(a);
    kel_img* b = band(10, bottom_of(a, 10));
    condition = choice(b, 2, true, 100, 10, 10, CHOICE_CELL(search_timeout_edge_type),
                       [this] { show_picture(graph, pics, C()->get_search_timeout_edge_type()); });
    fit_band(b);
    time = time_box(this, 3, SEARCH_COARSE_NS, 20, bottom_of(b, 20), TIME_CELL(search_timeout_time));
    picture(this, static_cast<std::int16_t>(2 * W() / 3), time->get_y(), pics[0]);
    refresh_all();
}

// --------------------------------------------------------------------------------- duration
kel_search_duration::kel_search_duration(kel_obj* parent) : kel_search_view(parent, "SEARCH_DURATION") {
    if (!obj || !C())
        return;
    kel_decode_level* l = level(this, 0, 0, 0, static_cast<std::int16_t>(W() / 2), 20);
    condition = choice(this, 1, true, 80, static_cast<std::int16_t>(W() / 2), bottom_of(l, 20),
                       CHOICE_CELL(search_duration_condition), [this] {
                           if (upper && lower)
                               show_search_limits(limit_rule::plain, C()->get_search_duration_condition(), lower,
                                                  upper);
                       });
    code_grid(false, kHLX, 3);
    limit_boxes(2, 3, SEARCH_COARSE_NS, static_cast<std::int16_t>(W() / 2), bottom_of(condition, 20),
                WIDTH_CELL(search_duration_time_width));
    refresh_all();
}

// -------------------------------------------------------------------------------- setuphold
kel_search_setuphold::kel_search_setuphold(kel_obj* parent) : kel_search_view(parent, "SEARCH_SETUPHOLD") {
    if (!obj || !C())
        return;
    static const std::vector<const char*> pics = {TRIGGER_PICTURES "setuphold/setup.png",
                                                  TRIGGER_PICTURES "setuphold/hold.png",
                                                  TRIGGER_PICTURES "setuphold/setuphold.png"};
    kel_img* a = band(10, 10);
    kel_decode_source* clk = source(a, 0, 0, true, 10, 10);
    choice(a, 1, false, 0, static_cast<std::int16_t>(W() / 3), clk->get_y(), CHOICE_CELL(search_setuphold_edge_type));
    level(a, 2, 0, 0, static_cast<std::int16_t>(2 * W() / 3), clk->get_y());
    kel_decode_source* dat = source(a, 3, 1, true, 10, bottom_of(clk, 20));
    choice(a, 4, false, 0, static_cast<std::int16_t>(W() / 3), dat->get_y(), CHOICE_CELL(search_setuphold_data_type));
    level(a, 5, 1, 0, static_cast<std::int16_t>(2 * W() / 3), dat->get_y());
    a->stretch(W() - 20, bottom_of(dat, 0) - clk->get_y() + 20);
    kel_img* b = band(10, bottom_of(a, 10));
    condition = choice(b, 6, true, 120, 10, 10, CHOICE_CELL(search_setuphold_condition),
                       [this] { show_picture(graph, pics, C()->get_search_setuphold_condition()); });
    fit_band(b);
    time = time_box(this, 7, SEARCH_COARSE_NS, 20, bottom_of(b, 20), TIME_CELL(search_setuphold_time));
    picture(this, static_cast<std::int16_t>(2 * W() / 3), time->get_y(), pics[0]);
    refresh_all();
}

// --------------------------------------------------------------------------------- Nth edge
kel_search_nth_edge::kel_search_nth_edge(kel_obj* parent) : kel_search_view(parent, "SEARCH_NTH_EDGE") {
    if (!obj || !C())
        return;
    static const std::vector<const char*> pics = {TRIGGER_PICTURES "Nth_edge/rise.png",
                                                  TRIGGER_PICTURES "Nth_edge/fall.png"};
    kel_img* a = band(10, 10);
    kel_decode_source* s = source(a, 0, 0, true, 10, 10);
    kel_one_check_box* slope =
        choice(a, 1, false, 0, static_cast<std::int16_t>(W() / 3), s->get_y(), CHOICE_CELL(search_nth_edge_slope),
               [this] { show_picture(graph, pics, C()->get_search_nth_edge_slope()); });
    level(a, 2, 0, 0, static_cast<std::int16_t>(2 * W() / 3), s->get_y());
    fit_band(a);
    static keyboard_limits limits{0, nullptr, 1, 65535, 1};
    auto* num = new kel_knob_box_num(this, item_caption(3), &limits, 0, false);
    num->set_value_limit(65535, 1);
    num->set_edit_width(150);
    num->set_pos(static_cast<std::int16_t>(a->get_x() + slope->get_x() + 10), bottom_of(a, 20));
    C()->bind_search_nth_edge_num(num);
    make_link(
        num, [num] { C()->set_search_nth_edge_num(static_cast<std::uint32_t>(num->get_value()), true); },
        [num] { num->set_value(static_cast<int>(C()->get_search_nth_edge_num())); });
    time = time_box(this, 4, SEARCH_COARSE_NS, num->get_x(), bottom_of(num, 20), TIME_CELL(search_nth_edge_idle_time));
    picture(this, static_cast<std::int16_t>(a->get_x() + s->get_x() + 10), time->get_y(), pics[0]);
    refresh_all();
}

// ---------------------------------------------------------------------------------- pattern
kel_search_pattern::kel_search_pattern(kel_obj* parent) : kel_search_view(parent, "SEARCH_PATTERN") {
    if (!obj || !C())
        return;
    (void)item_caption(0); // the section's first entry captions nothing here
    level(this, 1, 0, 0, static_cast<std::int16_t>(W() / 2), 20);
    code_grid(true, kHLXRF, 5);
    refresh_all();
}

// ------------------------------------------------------------------------------------ table
namespace {
struct view_row {
    const char* section;
    kel_search_view* (*make)(kel_obj*);
};
template <class V>
kel_search_view* make_view(kel_obj* p) {
    return new V(p);
}
constexpr view_row kViews[] = {
    {"SEARCH_EDGE", make_view<kel_search_edge>},
    {"SEARCH_PULSE_WIDTH", make_view<kel_search_pulse_width>},
    {"SEARCH_SLOPE", make_view<kel_search_slope>},
    {"SEARCH_RUNT", make_view<kel_search_runt>},
    {"SEARCH_WINDOW", make_view<kel_search_window>},
    {"SEARCH_DELAY", make_view<kel_search_delay>},
    {"SEARCH_TIMEOUT", make_view<kel_search_timeout>},
    {"SEARCH_DURATION", make_view<kel_search_duration>},
    {"SEARCH_SETUPHOLD", make_view<kel_search_setuphold>},
    {"SEARCH_NTH_EDGE", make_view<kel_search_nth_edge>},
    {"SEARCH_PATTERN", make_view<kel_search_pattern>},
};
} // namespace

kel_search_view* make_search_view(int type, kel_obj* parent) {
    if (type < 0 || type >= static_cast<int>(std::size(kViews)))
        return nullptr;
    return kViews[type].make(parent);
}

const char* search_view_section(int type) {
    return type >= 0 && type < static_cast<int>(std::size(kViews)) ? kViews[type].section : "";
}
