#include "ui/10_3_inch/decode/kel_decode_bus.h"

#include "plugins/decode/DecodeControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "toolkit/lvgl.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr const char* kStripPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/decode/decode_bus/bus.png";
constexpr int kStripRoom = 54;
DecodeControl* control() { return DecodeControl::instance(); }
} // namespace

kel_decode_bus::kel_decode_bus(kel_obj* parent, std::uint8_t b) : kel_img(parent, kStripPic), bus(b) {
    set_drag_move();
    if (obj)
        lv_obj_set_style_opa(obj, LV_OPA_TRANSP, 0); // invisible, yet it takes touches
    add_event(LV_EVENT_PRESSING, this, &kel_decode_bus::cb_pressing);
    add_event(get_event_update(), this, &kel_decode_bus::cb_update);
    if (DecodeControl* c = control()) {
        c->bind_bus_line_pos(bus, this);
        c->bind_bus_switch(bus, this);
    }
    cb_update(nullptr);
}

void kel_decode_bus::set_area(const std::int16_t rect[4]) {
    std::copy(rect, rect + 4, area);
    DecodeControl* c = control();
    const int max = rect[3] - kStripRoom;
    if (c) {
        c->set_bus_max_pos(static_cast<std::int16_t>(max), true);
        for (int b = 0; b < 4; ++b)
            if (c->get_bus_line_pos(b) > max)
                c->set_bus_line_pos(b, static_cast<std::int16_t>(max), true);
    }
    set_img_width(rect[2]);
}

void kel_decode_bus::drag_to(std::int16_t px, std::int16_t py) {
    y = std::clamp<std::int16_t>(py, area[1], static_cast<std::int16_t>(area[1] + area[3]));
    x = std::clamp<std::int16_t>(px, area[0], static_cast<std::int16_t>(area[0] + area[2]));
    set_pos(x, y);
    if (DecodeControl* c = control())
        c->set_bus_line_pos(bus, y, true);
}

void kel_decode_bus::cb_pressing(kas_event_t*) { drag_to(get_x(), get_y()); }

void kel_decode_bus::cb_update(kas_event_t*) {
    DecodeControl* c = control();
    if (!c)
        return;
    y = c->get_bus_line_pos(bus);
    set_pos(x, y);
    set_hidden(c->get_bus_switch(bus) == 0);
}

decode_dock_links decode_dock_program_links() {
    auto strips = std::make_shared<std::array<kel_decode_bus*, 4>>();
    return {
        .create_overlay = [strips](kel_main_dock_win* win) {
            kel_obj* bg = win->get_background() ? static_cast<kel_obj*>(win->get_background()) : win;
            for (std::uint8_t b = 0; b < 4; ++b)
                (*strips)[b] = new kel_decode_bus(bg, b); // live as long as the window
        },
        .layout_overlay = [strips](kel_main_dock_win* win) {
            for (kel_decode_bus* s : *strips)
                if (s)
                    s->set_area(win->overlay_rect);
        },
    };
}

void connect_decode_bus_strips() { get_decode_dock_links() = decode_dock_program_links(); }
