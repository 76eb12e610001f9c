#include "ui/10_3_inch/decode/kel_decode_page.h"

#include "plugins/decode/DecodeControl.h"
#include "ui/10_3_inch/decode/kel_decode_can.h"
#include "ui/10_3_inch/decode/kel_decode_can_fd.h"
#include "ui/10_3_inch/decode/kel_decode_i2c.h"
#include "ui/10_3_inch/decode/kel_decode_lin.h"
#include "ui/10_3_inch/decode/kel_decode_spi.h"
#include "ui/10_3_inch/decode/kel_decode_uart.h"
#include "ui/10_3_inch/decode/kel_decode_1553.h"
#include "ui/10_3_inch/decode/kel_decode_arinc429.h"
#include "ui/10_3_inch/decode/kel_decode_can_xl.h"
#include "ui/10_3_inch/decode/kel_decode_flexray.h"
#include "ui/10_3_inch/decode/kel_decode_i2s.h"
#include "ui/10_3_inch/decode/kel_decode_i3c.h"
#include "ui/10_3_inch/decode/kel_decode_manchester.h"
#include "ui/10_3_inch/decode/kel_decode_sent.h"
#include "base/console_log.h"
#include "ui/10_3_inch/trigger/kel_buad_mul.h"
#include "ui/10_3_inch/decode/kel_decode_level.h"
#include "ui/10_3_inch/decode/kel_decode_source.h"
#include "widgets/kel_knob_box_num.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {
constexpr const char* kWithoutMenu = "without menu";
constexpr const char* kMenuError = "menu error";
constexpr int kCaptionWidth = 100; // a caption left of its field takes this much

std::array<decode_page_factory, DECODE_TYPE_LAST + 1>& pages() {
    static std::array<decode_page_factory, DECODE_TYPE_LAST + 1> p{};
    return p;
}

template <class Page>
kel_decode_page* make_page(kel_obj* parent) {
    return new Page(parent);
}
} // namespace

kel_decode_page::kel_decode_page(kel_obj* parent, const char* menu_name)
    : kel_page(parent, menu_name), ctl(DecodeControl::instance()) {}

const char* kel_decode_page::item_caption(int k) const {
    const menu_text* s = menu ? menu->section : nullptr;
    if (!s || k < 0 || k >= static_cast<int>(s->rows.size()) || !s->rows[static_cast<std::size_t>(k)]->label)
        return kWithoutMenu;
    return s->rows[static_cast<std::size_t>(k)]->label;
}

std::vector<const char*> kel_decode_page::item_options(int k) const {
    const menu_text* s = menu ? menu->section : nullptr;
    if (!s || k < 0 || k >= static_cast<int>(s->rows.size()) || s->rows[static_cast<std::size_t>(k)]->items.empty())
        return {kMenuError, kMenuError};
    const auto& items = s->rows[static_cast<std::size_t>(k)]->items;
    return {items.begin(), items.end()};
}

int kel_decode_page::edited_bus() const { return ctl ? ctl->get_decode_bus_id() : 0; }

kel_decode_source* kel_decode_page::make_source(int k, int16_t width, bool digital, int line, int16_t x, int16_t y) {
    auto* s = new kel_decode_source(this, item_caption(k), width, digital, line, false);
    s->set_pos(x, y);
    return s;
}

kel_decode_level* kel_decode_page::make_level(int k, int line, int level, int16_t edit_width, int16_t x, int16_t y) {
    auto* l = new kel_decode_level(this, item_caption(k), line, level);
    l->set_edit_width(edit_width);
    l->set_pos(x, y);
    return l;
}

kel_one_check_box* kel_decode_page::make_choice(int k, int16_t btn_width, int16_t x, int16_t y) {
    const std::vector<const char*> o = item_options(k);
    auto* b = new kel_one_check_box(this, item_caption(k), static_cast<int>(o.size()), o.data(), 0, 0);
    if (btn_width > 0)
        b->set_btn_width(btn_width);
    b->set_pos(x, y);
    // More choices than fit in a row up to the window's edge (the seven word types of 1553)
    // continue in further rows.
    if (lv_obj_t* p = obj ? lv_obj_get_parent(obj) : nullptr) {
        b->update_layout();
        // The caption narrows to its text where the row is short of room (fit_control_rows).
        const int caption = std::min<int>(kCaptionWidth, b->get_title_width() + 8);
        const int room = lv_obj_get_width(p) - 12 - x - caption;
        const int each = std::max<int>(1, b->get_btns()->get_btn(0) ? b->get_btns()->get_btn(0)->get_width() : btn_width);
        const int per_row = std::max(1, room / each);
        if (static_cast<int>(o.size()) > per_row)
            b->get_btns()->set_per_track(per_row);
    }
    return b;
}

kel_knob_box_num* kel_decode_page::make_number(int k, int def, int max, int min, int16_t edit_width, int16_t x,
                                               int16_t y) {
    keyboard_limits l{7, item_caption(k), static_cast<double>(def), static_cast<double>(max), static_cast<double>(min)};
    auto* n = new kel_knob_box_num(this, item_caption(k), &l, 0, true);
    n->set_edit_width(edit_width);
    n->set_pos(x, y);
    return n;
}

kel_buad_mul* kel_decode_page::make_rate(int k, int custom, double def, double max, double min, int16_t x, int16_t y) {
    const std::vector<const char*> o = item_options(k);
    keyboard_limits l{9, item_caption(k), def, max, min};
    auto* r = new kel_buad_mul(this, item_caption(k), static_cast<int>(o.size()), o.data(),
                               static_cast<std::uint8_t>(custom), l, 0, 160, 0);
    r->set_pos(x, y);
    return r;
}

int16_t kel_decode_page::below(kel_obj* o, int gap) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y2() + gap);
}

bool kel_decode_page::controller_ready() const {
    if (ctl)
        return true;
    ERROR_HEADER();
    std::printf("get_decode_controller failed\n");
    return false;
}

void kel_decode_page::write_rate_choice(const kel_buad_mul* list, const std::uint32_t* presets, int custom,
                                        rate_getter get, rate_setter set, bool preset_notify) {
    const int bus = edited_bus();
    const int i = list->get_selected();
    if (i == custom)
        (ctl->*set)(bus, (ctl->*get)(bus), true);
    else
        (ctl->*set)(bus, i >= 0 && i < custom ? presets[i] : 0, preset_notify);
}

void kel_decode_page::write_custom_rate(kel_buad_mul* list, int custom, rate_setter set) {
    if (list->get_selected() == custom)
        (ctl->*set)(edited_bus(), static_cast<std::uint32_t>(list->get_custom_value()), true);
}

void register_decode_page(int type, decode_page_factory make) {
    if (type >= 0 && type <= DECODE_TYPE_LAST)
        pages()[static_cast<std::size_t>(type)] = make;
}

decode_page_factory decode_page_for(int type) {
    if (type < 0 || type > DECODE_TYPE_LAST)
        type = DECODE_TYPE_UART;
    return pages()[static_cast<std::size_t>(type)];
}

void register_decode_pages() {
    register_decode_page(DECODE_TYPE_UART, make_page<kel_decode_uart>);
    register_decode_page(DECODE_TYPE_I2C, make_page<kel_decode_i2c>);
    register_decode_page(DECODE_TYPE_SPI, make_page<kel_decode_spi>);
    register_decode_page(DECODE_TYPE_CAN, make_page<kel_decode_can>);
    register_decode_page(DECODE_TYPE_CAN_FD, make_page<kel_decode_can_fd>);
    register_decode_page(DECODE_TYPE_LIN, make_page<kel_decode_lin>);
    register_decode_page(DECODE_TYPE_FLEXRAY, make_page<kel_decode_flexray>);
    register_decode_page(DECODE_TYPE_I2S, make_page<kel_decode_i2s>);
    register_decode_page(DECODE_TYPE_MIL1553, make_page<kel_decode_1553>);
    register_decode_page(DECODE_TYPE_MANCHESTER, make_page<kel_decode_manchester>);
    register_decode_page(DECODE_TYPE_SENT, make_page<kel_decode_sent>);
    register_decode_page(DECODE_TYPE_ARINC429, make_page<kel_decode_arinc429>);
    register_decode_page(DECODE_TYPE_1WIRE, make_page<kel_decode_1_wire>);
    register_decode_page(DECODE_TYPE_I3C, make_page<kel_decode_i3c>);
    register_decode_page(DECODE_TYPE_CAN_XL, make_page<kel_decode_can_xl>);
}
