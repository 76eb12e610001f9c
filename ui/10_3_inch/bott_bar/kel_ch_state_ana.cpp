#include "ui/10_3_inch/bott_bar/kel_ch_state_ana.h"

#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YSystem.h"
#include "base/console_log.h"
#include "ui/10_3_inch/channel/kel_ch_set_ana.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/language/kel_language_win.h"
#include "data/language/menu_text.h"
#include "data/language/utility_basic_control.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

constexpr std::int16_t kUnitHz = 2, kUnitVPerA = 18, kUnitX = 32;
// The coupling entry of the channel window's menu section ("CHANNEL"): its items name DC, AC
// and GND.
constexpr std::size_t kCouplingEntry = 6;

std::string ch_pic(int ch, const char* look) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "ch%d/ch%d_%s.png", ch + 1, ch + 1, look);
    return std::string(kChannelPicDir) + buf;
}

std::string state_pic(const char* name) { return std::string(kChannelPicDir) + "ch_state/" + name; }

std::string value_text(double v, std::int16_t unit, int size) {
    Assistant a;
    a.set_value(v, unit, MULTIPLE_UNITY);
    char buf[32] = {};
    a.LogicValueToStr(buf, size < 32 ? size : 32, 2, 5, true);
    return buf;
}

YModel* model(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_model(ch) : nullptr;
}

void align(kel_obj* o, lv_align_t a, int x, int y) {
    if (o && o->obj)
        lv_obj_align(o->obj, a, static_cast<lv_coord_t>(x), static_cast<lv_coord_t>(y));
}

} // namespace

kel_ch_state_ana::kel_ch_state_ana(kel_obj* parent, uint8_t channel)
    : kel_ch_state_base(parent, channel), ana_ch(channel) {
    create_items();
    update_channel();
    update_scale_text();
    impedance_update();
    bandwidth_update();
    coupling_update();
    reverse_update();
    probe_update();
    offset_update();
}

void kel_ch_state_ana::create_items() {
    const uint32_t upd = get_event_update();
    char name[4];
    std::snprintf(name, sizeof name, "C%d", ana_ch + 1);
    name_label = new kel_label(this, 16, name);
    name_label->set_pos(10, 10);
    impedance_label = new kel_label(this, 12, "50\xCE\xA9");
    align(impedance_label, LV_ALIGN_TOP_LEFT, 6, 30);
    bandwidth_label = new kel_label(this, 12, "20MHz");
    align(bandwidth_label, LV_ALIGN_TOP_RIGHT, -6, 30);
    coupling_pic = new kel_img(this, state_pic("coupling_dc.png").c_str());
    align(coupling_pic, LV_ALIGN_TOP_LEFT, 6, 66);
    // The coupling's name beside its picture, as the channel window's coupling list words it.
    coupling_label = new kel_label(this, 12, "");
    align(coupling_label, LV_ALIGN_TOP_LEFT, 36, 66);
    invert_pic = new kel_img(this, state_pic("reverse_off.png").c_str());
    align(invert_pic, LV_ALIGN_TOP_LEFT, 6, 48);
    probe_label = new kel_label(this, 12, "10000x");
    align(probe_label, LV_ALIGN_TOP_RIGHT, -6, 48);
    offset_label = new kel_label(this, 12, "100.00mV");
    align(offset_label, LV_ALIGN_TOP_RIGHT, -6, 66);
    if (YModel* m = model(ana_ch)) {
        m->bind(YCell::Impedance, impedance_label);
        m->bind_scale(bandwidth_label);
        m->bind(YCell::Bandwidth, bandwidth_label);
        m->bind(YCell::CustomBw, bandwidth_label);
        m->bind(YCell::Coupling, coupling_pic);
        utility_basic_control::instance().bind_language(coupling_pic); // the coupling's name
        m->bind(YCell::Invert, invert_pic);
        m->bind(YCell::Probe, probe_label);
        m->bind(YCell::Unit, probe_label);
        m->bind(YCell::Offset, offset_label);
        m->bind(YCell::Unit, offset_label);
        m->bind(YCell::Probe, offset_label);
    }
    for (int ch = 0; ch < 4; ++ch)
        if (YModel* m = model(ch))
            m->bind_active(this);
    impedance_label->add_event(upd, this, &kel_ch_state_ana::cb_impedance);
    bandwidth_label->add_event(upd, this, &kel_ch_state_ana::cb_bandwidth);
    coupling_pic->add_event(upd, this, &kel_ch_state_ana::cb_coupling);
    invert_pic->add_event(upd, this, &kel_ch_state_ana::cb_reverse);
    probe_label->add_event(upd, this, &kel_ch_state_ana::cb_probe);
    offset_label->add_event(upd, this, &kel_ch_state_ana::cb_offset);
    add_event(upd, this, &kel_ch_state_ana::cb_channel);
}

#define OSC_NEED_Y_SYSTEM()                                                                            \
    do {                                                                                               \
        if (!get_y_system()) {                                                                         \
            ERROR_HEADER();                                                                            \
            log_error("y_sys is NULL\r\n");                                                            \
            return;                                                                                    \
        }                                                                                              \
    } while (0)

void kel_ch_state_ana::impedance_update() {
    OSC_NEED_Y_SYSTEM();
    YModel* m = model(ana_ch);
    const int v = m ? m->get_impedance() : -1;
    if (v == 1)
        impedance_label->set_text("50\xCE\xA9");
    else if (v == 0)
        impedance_label->set_text("1M\xCE\xA9");
    align(impedance_label, LV_ALIGN_TOP_LEFT, 6, 30);
}

void kel_ch_state_ana::bandwidth_update() {
    OSC_NEED_Y_SYSTEM();
    YModel* m = model(ana_ch);
    if (!m)
        return;
    const int bw = m->get_bandwidth();
    if (bw == 0)
        bandwidth_label->set_text("FULL");
    else if (bw == 1)
        bandwidth_label->set_text("20MHz");
    else if (bw == 2) {
        const double hz = m->has_cell(YCell::CustomBw) ? m->get_custom_bw() : 50;
        bandwidth_label->set_text(value_text(hz, kUnitHz, 32).c_str());
    }
    align(bandwidth_label, LV_ALIGN_TOP_RIGHT, -6, 30);
}

void kel_ch_state_ana::coupling_update() {
    OSC_NEED_Y_SYSTEM();
    YModel* m = model(ana_ch);
    static const char* const kPics[3] = {"coupling_dc.png", "coupling_ac.png", "coupling_gnd.png"};
    const int c = m ? m->get_coupling() : 0;
    if (c >= 0 && c < 3)
        coupling_pic->set_src(state_pic(kPics[c]).c_str());
    menu_text texts;
    kel_language_win loader;
    {
        std::lock_guard<std::mutex> l(menu_text_mtx);
        loader.load_menu_str("CHANNEL", &texts);
    }
    const char* name = "";
    if (kCouplingEntry < texts.rows.size() && texts.rows[kCouplingEntry] && c >= 0 &&
        static_cast<std::size_t>(c) < texts.rows[kCouplingEntry]->items.size())
        name = texts.rows[kCouplingEntry]->items[static_cast<std::size_t>(c)];
    coupling_label->set_text(name ? name : "");
}

void kel_ch_state_ana::reverse_update() {
    OSC_NEED_Y_SYSTEM();
    YModel* m = model(ana_ch);
    invert_pic->set_src(state_pic(m && m->get_invert() ? "reverse_on.png" : "reverse_off.png").c_str());
}

void kel_ch_state_ana::probe_update() {
    OSC_NEED_Y_SYSTEM();
    YModel* m = model(ana_ch);
    double p = m && m->has_cell(YCell::Probe) ? m->get_probe() : 1.0;
    if (p == 0)
        p = 1.0;
    const bool ampere = m && m->get_unit() == 1;
    probe_label->set_text(value_text(ampere ? 1.0 / p : p, ampere ? kUnitVPerA : kUnitX, 20).c_str());
    align(probe_label, LV_ALIGN_TOP_RIGHT, -6, 48);
}

void kel_ch_state_ana::offset_update() {
    YControl* y = get_y_controller();
    if (!get_y_system() || !y)
        return;
    char buf[64] = {};
    if (y->get_bias_str(ana_ch, buf, sizeof buf))
        offset_label->set_text(buf);
    align(offset_label, LV_ALIGN_TOP_RIGHT, -6, 66);
}

#undef OSC_NEED_Y_SYSTEM

void kel_ch_state_ana::update_channel() {
    const int sel = ChannelOrder::instance().selected();
    std::printf("top=%d\r\n", sel);
    YModel* m = model(ana_ch);
    if (m && m->get_active()) {
        show_on();
        if (sel == ana_ch)
            show_selected();
    } else {
        show_off();
    }
}

void kel_ch_state_ana::picture(const char* l) {
    look = l;
    set_src(ch_pic(ana_ch, l).c_str());
}

void kel_ch_state_ana::show_readouts(bool shown) {
    for (kel_obj* o : {static_cast<kel_obj*>(impedance_label), static_cast<kel_obj*>(bandwidth_label),
                       static_cast<kel_obj*>(coupling_pic), static_cast<kel_obj*>(coupling_label),
                       static_cast<kel_obj*>(invert_pic),
                       static_cast<kel_obj*>(probe_label), static_cast<kel_obj*>(scale_label),
                       static_cast<kel_obj*>(offset_label)})
        if (o)
            o->set_hidden(!shown);
    if (name_label)
        name_label->set_hidden(false);
}

void kel_ch_state_ana::show_off() {
    picture("dark");
    show_readouts(false);
}

void kel_ch_state_ana::show_on() {
    picture("light");
    show_readouts(true);
}

void kel_ch_state_ana::show_selected() {
    picture("focus");
    show_readouts(true);
}

void kel_ch_state_ana::click_handle() {
    YControl* y = get_y_controller();
    YModel* m = model(ana_ch);
    if (!y || !m)
        return;
    const bool act = m->get_active();
    const int sel = ChannelOrder::instance().selected();
    std::printf("ch_ana_debug ch_act_sta=%d\r\n", act ? 1 : 0);
    std::printf("ch_ana_debug top=%d\r\n", sel);
    kel_ch_set_ana* win = kel_ch_set_ana::open_instance();
    if (act && sel == ana_ch) {
        if (!win) {
            kel_ch_set_ana::get_instance(gScreen(), ana_ch);
        } else {
            win->close();
            y->set_channel_active(ana_ch, false);
        }
        return;
    }
    y->set_channel_active(ana_ch, true);
    if (win)
        win->select_channel(ana_ch);
}
